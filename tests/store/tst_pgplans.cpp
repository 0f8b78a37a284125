#include "pgtestserver.h"
#include "testdatabase.h"

#include "calendar/daykeys.h"
#include "store/database.h"
#include "store/dayrecordstream.h"
#include "store/pgconnection.h"
#include "store/pgengine.h"
#include "store/pgschema.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/statements.h"

#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace velmora;

Q_DECLARE_METATYPE(velmora::Statement)

// How the server reads one person's days: through an index on the person and
// the day, not by reading everyone's records of those days and keeping the
// person's (which costs an agency's whole roster per day).
class TestPgPlans : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<PgTestServer> m_server;
    PgConnection m_connection;
    Database m_database; // makes the store's statements in the server's words

    static QStringList monthKeys()
    {
        QStringList keys;
        for (int day = 1; day <= 31; ++day)
            keys << dayKeyOf(QDate(2024, 3, day));
        return keys;
    }

    // The server's plan of a statement of the store, as the store would send it.
    QString planOf(const Statement& statement)
    {
        QStringList lines;
        const bool ok = m_connection.query(u"EXPLAIN "_s + statement.sql, statement.params,
                                           [&](const PgRow& row) {
                                               lines << row.text(0);
                                               return true;
                                           });
        return ok ? lines.join(u'\n') : u"<failed: %1>"_s.arg(m_connection.lastError());
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PgTestServer>();
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->problem()));
        QString error;
        QVERIFY2(m_server->createDatabase(u"plans"_s, &error), qPrintable(error));
        QVERIFY2(m_connection.open(m_server->conninfo(u"plans"_s), &error), qPrintable(error));
        QCOMPARE(pgschema::initialise(m_connection, builtinAdminPasswordHash(), schema::builtinNewFileTexts(), &error),
                 pgschema::InitOutcome::Done);
        QVERIFY2(m_database.connectServer(m_server->conninfo(u"plans"_s), &error, Database::OtherPcsChanges::Ignored),
                 qPrintable(error));
        // A small agency: 60 people, every day of a year and a half, so that a
        // day holds many people's records; analysed and vacuumed, as the
        // server's own autovacuum leaves a table.
        QVERIFY2(m_connection.execute(
                     u"INSERT INTO who (myname, mydate, myinfo, mytime) "
                     u"SELECT 'Person ' || p, to_char(d, 'YYYY/MM/DD'), (p + d::date - date '2024-01-01') % 9, "
                     u"to_char(d, 'YYYY-MM-DD 00:00:00') "
                     u"FROM generate_series(1, 60) AS p, generate_series(date '2024-01-01', date '2025-06-30', "
                     u"interval '1 day') AS d"_s) &&
                     m_connection.execute(u"ANALYZE who"_s),
                 qPrintable(m_connection.lastError()));
        // A vacuum marks the pages visible to everyone unless another session
        // (the server's own autovacuum on the new tables) still holds a snapshot
        // from before the rows: it is run again until it has.
        QTRY_VERIFY2(m_connection.execute(u"VACUUM who"_s) &&
                         m_connection.queryValue(u"SELECT relallvisible = relpages FROM pg_class WHERE relname = 'who'"_s)
                                 .toString() == u"t"_s,
                     qPrintable(m_connection.lastError()));
    }
    // The whole roster's month (全员月表) reads every record of the days: from
    // the index on the day alone, without a visit to the table per record.
    void aRostersMonthIsReadFromTheDayIndexAlone()
    {
        QVariantList keys;
        for (const QString& key : monthKeys())
            keys << key;
        const QString plan = planOf({schema::who, recordsOfDaysSql(int(keys.size())), keys});
        QVERIFY2(plan.contains(u"Index Only Scan using who_date"_s), qPrintable(plan));
    }
    void cleanupTestCase()
    {
        m_database.close();
        m_connection.close();
        m_server.reset();
    }

    void aPersonsDaysAreReadThroughTheirIndex_data()
    {
        QTest::addColumn<QString>("statementName");
        QTest::addColumn<Statement>("statement");
        // The name in another letter case finds the same records.
        QTest::newRow("month grid") << u"monthGridQuery"_s << monthGridQuery(m_database, u"PERSON 17"_s, monthKeys());
        QTest::newRow("day being marked") << u"dayMarkQuery"_s << dayMarkQuery(m_database, u"Person 17"_s, monthKeys().at(4));
        QTest::newRow("day's note") << u"dayNoteQuery"_s << dayNoteQuery(m_database, u"person 17"_s, monthKeys().at(9));
    }
    void aPersonsDaysAreReadThroughTheirIndex()
    {
        QFETCH(QString, statementName);
        QFETCH(Statement, statement);
        const QString plan = planOf(statement);
        QVERIFY2(plan.contains(u"using who_month_grid"_s), qPrintable(statementName + u":\n"_s + plan));
        // Never everyone's records of the days, nor the whole table.
        QVERIFY2(!plan.contains(u"who_date"_s) && !plan.contains(u"Seq Scan"_s),
                 qPrintable(statementName + u":\n"_s + plan));
    }
};

QTEST_GUILESS_MAIN(TestPgPlans)
#include "tst_pgplans.moc"
