// Two PCs writing the same person's day on one server at the same moment. The
// first write holds its transaction open with the day written; the second runs
// on its own connection in a thread and waits for the first's row; then the
// first commits and the second goes on. Whatever the two writes are, both
// succeed, the day keeps one record, and each write's own values are kept
// unless the later commit set them itself.

#include "pgtestserver.h"

#include "store/database.h"
#include "store/dayrecords.h"
#include "store/engine.h"
#include "store/pgconnection.h"
#include "store/pgschema.h"
#include "store/schema.h"

#include <QThread>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

const QString kName = u"张三"_s;
const QString kDay = u"2024/05/06"_s;
const QString kTime = u"2024-05-06 00:00:00"_s;

// One write of the day, as the windows and the command line make them.
enum class Write { Ensure, Mark3, Mark5, Note, Clear, Undo, MarkOneWithNote };

bool runWrite(Database& db, Write write)
{
    switch (write) {
    case Write::Ensure:
        return ensureDayRecord(db, kName, kDay, kTime);
    case Write::Mark3:
        return writeDayStatus(db, kName, kDay, u"3"_s, kTime, false);
    case Write::Mark5:
        return writeDayStatus(db, kName, kDay, u"5"_s, kTime, false);
    case Write::Note:
        return writeDayNote(db, kName, kDay, u"迟到十分钟"_s, kTime);
    case Write::Clear:
        return writeDayStatus(db, kName, kDay, u"0"_s, kTime, true);
    case Write::MarkOneWithNote:
        // As `velmora mark NAME DAY 1 --note TEXT`: both in one transaction.
        return db.writeTransaction([&] {
            return writeDayStatus(db, kName, kDay, u"1"_s, kTime, false) &&
                   writeDayNote(db, kName, kDay, u"迟到十分钟"_s, kTime);
        });
    case Write::Undo: {
        StoredDay before{1, u"7"_s, u"复原"_s, kTime};
        return putDay(db, kName, kDay, &before);
    }
    }
    return false;
}

qint64 countOf(Database& db, const QString& sql, const QVariantList& params = {})
{
    qint64 n = -1;
    db.engine()->query(sql, params, [&](const EngineRow& row) {
        n = row.number(0);
        return false;
    });
    return n;
}

} // namespace

Q_DECLARE_METATYPE(Write)

class TestServerRaces : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<PgTestServer> m_server;
    int m_databases = 0;

    QString newServerDatabase()
    {
        const QString name = u"race%1"_s.arg(++m_databases);
        QString error;
        if (!m_server->createDatabase(name, &error)) {
            qWarning("%s", qPrintable(error));
            return {};
        }
        const QString conninfo = m_server->conninfo(name);
        PgConnection connection;
        QString message;
        if (!connection.open(conninfo, &message) ||
            pgschema::initialise(connection, u"hash"_s, schema::builtinNewFileTexts(), &message) !=
                pgschema::InitOutcome::Done)
            qWarning("%s", qPrintable(message));
        return conninfo;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PgTestServer>();
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->problem()));
    }
    void cleanupTestCase() { m_server.reset(); }

    void twoPcsWriteOneDay_data()
    {
        QTest::addColumn<bool>("recorded"); // the day has a record before the race
        QTest::addColumn<Write>("first");
        QTest::addColumn<Write>("second");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("note");
        const QString note = u"迟到十分钟"_s;
        QTest::newRow("empty day: two copies add it") << false << Write::Ensure << Write::Ensure << u"0"_s << QString();
        QTest::newRow("empty day: a mark, then added") << false << Write::Mark3 << Write::Ensure << u"3"_s << QString();
        QTest::newRow("empty day: added, then a mark") << false << Write::Ensure << Write::Mark5 << u"5"_s << QString();
        QTest::newRow("empty day: two marks") << false << Write::Mark3 << Write::Mark5 << u"5"_s << QString();
        QTest::newRow("empty day: a mark, then a note") << false << Write::Mark3 << Write::Note << u"3"_s << note;
        QTest::newRow("empty day: a note, then a mark") << false << Write::Note << Write::Mark5 << u"5"_s << note;
        QTest::newRow("empty day: a note, then cleared") << false << Write::Note << Write::Clear << u"0"_s << QString();
        QTest::newRow("empty day: a mark, then undone") << false << Write::Mark3 << Write::Undo << u"7"_s << u"复原"_s;
        QTest::newRow("recorded day: two marks") << true << Write::Mark3 << Write::Mark5 << u"5"_s << QString();
        QTest::newRow("recorded day: a mark, then a note") << true << Write::Mark3 << Write::Note << u"3"_s << note;
        // The second finds the status it sets already there, until the first commits.
        QTest::newRow("recorded day: a mark, then the old status again with a note")
            << true << Write::Mark5 << Write::MarkOneWithNote << u"1"_s << note;
        QTest::newRow("recorded day: undone, then a mark")
            << true << Write::Undo << Write::Mark5 << u"5"_s << u"复原"_s;
    }
    void twoPcsWriteOneDay()
    {
        QFETCH(bool, recorded);
        QFETCH(Write, first);
        QFETCH(Write, second);
        QFETCH(QString, status);
        QFETCH(QString, note);
        const QString conninfo = newServerDatabase();
        QVERIFY(!conninfo.isEmpty());
        Database firstPc;
        Database watcher;
        QString error;
        QVERIFY2(firstPc.connectServer(conninfo, &error), qPrintable(error));
        QVERIFY2(watcher.connectServer(conninfo, &error), qPrintable(error));
        QStringList firstErrors;
        firstPc.setErrorSink([&](const QString& message) { firstErrors << message; });
        if (recorded)
            QVERIFY(writeDayStatus(firstPc, kName, kDay, u"1"_s, kTime, false));

        bool secondWritten = false;
        QStringList secondErrors;
        std::unique_ptr<QThread> secondPc(QThread::create([&] {
            Database db;
            QString failure;
            if (!db.connectServer(conninfo, &failure)) {
                secondErrors << failure;
                return;
            }
            db.setErrorSink([&](const QString& message) { secondErrors << message; });
            secondWritten = runWrite(db, second);
        }));

        bool secondWaited = false;
        const bool firstWritten = firstPc.writeTransaction([&] {
            if (!runWrite(firstPc, first))
                return false;
            secondPc->start();
            // The second write is held up by the first's uncommitted day.
            secondWaited = QTest::qWaitFor(
                [&] {
                    return countOf(watcher, u"SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                            u"AND datname = current_database()"_s) > 0;
                },
                20000);
            return true;
        });
        QVERIFY(secondPc->wait(30000));
        QVERIFY(firstWritten);
        QCOMPARE(firstErrors, QStringList());
        QVERIFY(secondWaited);
        QCOMPARE(secondErrors, QStringList());
        QVERIFY(secondWritten);

        QCOMPARE(countOf(watcher, u"SELECT count(*) FROM who"_s), 1);
        const std::optional<StoredDay> day = readStoredDay(watcher, kName, kDay);
        QVERIFY(day);
        QCOMPARE(day->status, status);
        QCOMPARE(day->note, note);
    }
};

QTEST_GUILESS_MAIN(TestServerRaces)
#include "tst_serverraces.moc"
