// Eight clients marking the same five people's days on one server at once,
// each through the real program, one `velmora mark --server` after another.
//
// A trigger the test adds to `who` logs every row the server writes, numbered
// from one sequence. Writes of one record never interleave (the first writer
// holds the row until it commits), so for each record the numbers give the
// order in which the marks committed. Every mark carries a note of its own, so
// each logged row names the mark that wrote it. The test then checks: every
// command exits 0; each mark that said so committed exactly once, and the
// record it left holds its own status with its own note (a mark never carries
// another's status: no update half lost); each record's final state is that of
// the last mark committed on it; one record per person and day; and no
// deadlock in the server's log.
//
// LOAD_MARKS_PER_CLIENT is set by the build: 500 normally, fewer in the
// AddressSanitizer build, where each start of the program is several times
// slower and the suite must still finish in time.

#include "pgtestserver.h"
#include "store/database.h"
#include "store/engine.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

constexpr int kClients = 8;
constexpr int kMarksPerClient = LOAD_MARKS_PER_CLIENT;
const QStringList kPeople{u"张伟"_s, u"李娜"_s, u"王芳"_s, u"Zoe"_s, u"anna"_s};
const QStringList kDays{u"2024-03-04"_s, u"2024-03-05"_s, u"2024-03-06"_s};

// What mark `step` of `client` asks for. Every client walks the same people
// and days, from a place of its own, so that several clients are on one
// record at every moment.
struct Mark {
    QString person;
    QString day;
    QString status; // "1".."8", or "clear"
    QString note;   // names the mark: "c3-0042"

    QString storedStatus() const { return status == u"clear" ? u"0"_s : status; }
};

Mark markOf(int client, int step)
{
    const int place = client * 7 + step;
    Mark mark;
    mark.person = kPeople.at(place % kPeople.size());
    mark.day = kDays.at((place / kPeople.size()) % kDays.size());
    const int status = (client + step) % 9;
    mark.status = status == 0 ? u"clear"_s : QString::number(status);
    mark.note = u"c%1-%2"_s.arg(client).arg(step, 4, 10, QChar(u'0'));
    return mark;
}

// The day key the program stores for a YYYY-MM-DD day.
QString dayKeyOf(const QString& isoDay)
{
    return QString(isoDay).replace(u'-', u'/');
}

// One client: its marks one after another, each a run of the program.
class Client : public QObject {
    Q_OBJECT
public:
    Client(int number, QString program, QString conninfo, QProcessEnvironment environment)
        : m_number(number), m_program(std::move(program)), m_conninfo(std::move(conninfo))
    {
        m_process.setProcessEnvironment(environment);
        connect(&m_process, &QProcess::finished, this, &Client::markDone);
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                m_failures << u"c%1: the program did not start: %2"_s.arg(m_number).arg(m_process.errorString());
                emit finished();
            }
        });
    }

    void start() { startMark(); }

    const QStringList& failures() const { return m_failures; }
    const QStringList& committedNotes() const { return m_committed; }
    qint64 busyMs() const { return m_busyMs; }
    int marksRun() const { return m_step; }

signals:
    void finished();

private:
    void startMark()
    {
        const Mark mark = markOf(m_number, m_step);
        m_timer.start();
        m_process.start(m_program, {u"mark"_s, mark.person, mark.day, mark.status, u"--note"_s, mark.note,
                                    u"--server"_s, m_conninfo});
    }

    void markDone(int exitCode, QProcess::ExitStatus status)
    {
        m_busyMs += m_timer.elapsed();
        const Mark mark = markOf(m_number, m_step);
        if (status == QProcess::NormalExit && exitCode == 0)
            m_committed << mark.note;
        else
            m_failures << u"%1 (%2 %3 %4) exited %5: %6"_s.arg(mark.note, mark.person, mark.day, mark.status)
                              .arg(exitCode)
                              .arg(QString::fromUtf8(m_process.readAllStandardError()).trimmed());
        m_process.readAll();
        if (++m_step < kMarksPerClient)
            startMark();
        else
            emit finished();
    }

    int m_number;
    QString m_program;
    QString m_conninfo;
    QProcess m_process;
    QElapsedTimer m_timer;
    int m_step = 0;
    qint64 m_busyMs = 0;
    QStringList m_failures;
    QStringList m_committed;
};

// One row as the server logged it.
struct LoggedRow {
    qint64 sequence = 0;
    qint64 transaction = 0;
    QString name;
    QString day;
    QString status;
    QString note;
};

} // namespace

class TestLoadMarks : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<PgTestServer> m_server;
    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        m_server = std::make_unique<PgTestServer>();
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->problem()));
    }
    void cleanupTestCase() { m_server.reset(); }

    void eightClientsMarkTheSameDays()
    {
        QString error;
        QVERIFY2(m_server->createDatabase(u"load"_s, &error), qPrintable(error));
        const QString conninfo = m_server->conninfo(u"load"_s);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"QT_QPA_PLATFORM"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        environment.insert(u"HOME"_s, m_runtime.path());
        const QString program = QString::fromUtf8(VELMORA_PROGRAM);
        {
            QProcess init;
            init.setProcessEnvironment(environment);
            init.start(program, {u"server"_s, u"init"_s, u"--server"_s, conninfo});
            QVERIFY(init.waitForFinished(60000));
            QVERIFY2(init.exitCode() == 0, init.readAllStandardError().constData());
        }
        QVERIFY2(m_server->runSql(u"load"_s,
                                  u"UPDATE namess SET namelists = '%1'"_s.arg(kPeople.join(u"\r\n"_s) + u"\r\n"_s),
                                  &error),
                 qPrintable(error));
        QVERIFY2(m_server->runSql(
                     u"load"_s,
                     u"CREATE TABLE mark_log (seq bigserial PRIMARY KEY, tx bigint NOT NULL DEFAULT txid_current(), "
                     u"myname text, mydate text, myinfo text, beizhu text);"
                     u"CREATE FUNCTION log_mark() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     u"INSERT INTO mark_log (myname, mydate, myinfo, beizhu) "
                     u"VALUES (NEW.myname, NEW.mydate, NEW.myinfo, NEW.beizhu); RETURN NULL; END $$;"
                     u"CREATE TRIGGER who_logged AFTER INSERT OR UPDATE ON who "
                     u"FOR EACH ROW EXECUTE FUNCTION log_mark()"_s,
                     &error),
                 qPrintable(error));

        std::vector<std::unique_ptr<Client>> clients;
        QEventLoop loop;
        int running = kClients;
        for (int c = 0; c < kClients; ++c) {
            clients.push_back(std::make_unique<Client>(c, program, conninfo, environment));
            connect(clients.back().get(), &Client::finished, &loop, [&] {
                if (--running == 0)
                    loop.quit();
            });
        }
        QElapsedTimer wall;
        wall.start();
        for (const auto& client : clients)
            client->start();
        loop.exec();
        const qint64 wallMs = wall.elapsed();

        QStringList failures;
        QSet<QString> committed;
        qint64 busyMs = 0;
        int marks = 0;
        for (const auto& client : clients) {
            failures << client->failures();
            for (const QString& note : client->committedNotes())
                committed.insert(note);
            busyMs += client->busyMs();
            marks += client->marksRun();
        }
        qInfo("%d marks by %d clients in %lld ms; one run of the program took %.1f ms on average", marks, kClients,
              wallMs, double(busyMs) / std::max(marks, 1));
        QCOMPARE(marks, kClients * kMarksPerClient);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 5).join(u'\n')));
        QCOMPARE(committed.size(), kClients * kMarksPerClient);

        Database db;
        QVERIFY2(db.connectServer(conninfo, &error), qPrintable(error));
        Engine& engine = *db.engine();

        // Each transaction's last row is the record as its mark left it.
        QHash<qint64, LoggedRow> lastOfTransaction;
        QVERIFY(engine.query(u"SELECT seq, tx, myname, mydate, myinfo, beizhu FROM mark_log ORDER BY seq"_s, {},
                             [&](const EngineRow& row) {
                                 lastOfTransaction[row.number(1)] = {row.number(0), row.number(1), row.text(2),
                                                                     row.text(3),   row.text(4),   row.text(5)};
                                 return true;
                             }));
        QHash<QString, Mark> markOfNote;
        for (int c = 0; c < kClients; ++c) {
            for (int step = 0; step < kMarksPerClient; ++step) {
                const Mark mark = markOf(c, step);
                markOfNote.insert(mark.note, mark);
            }
        }
        QHash<QString, LoggedRow> lastOfRecord; // by person and day key
        QSet<QString> loggedNotes;
        for (const LoggedRow& row : std::as_const(lastOfTransaction)) {
            QVERIFY2(markOfNote.contains(row.note), qPrintable(row.note));
            const Mark& mark = markOfNote[row.note];
            QVERIFY2(!loggedNotes.contains(row.note), qPrintable(u"%1 committed twice"_s.arg(row.note)));
            loggedNotes.insert(row.note);
            QCOMPARE(row.name, mark.person);
            QCOMPARE(row.day, dayKeyOf(mark.day));
            QVERIFY2(row.status == mark.storedStatus(),
                     qPrintable(u"%1 left status %2, asked for %3"_s.arg(row.note, row.status, mark.status)));
            LoggedRow& last = lastOfRecord[row.name + u'|' + row.day];
            if (row.sequence > last.sequence)
                last = row;
        }
        QCOMPARE(loggedNotes, committed);

        // One record per person and day, each as the last committed mark left it.
        int records = 0;
        QVERIFY(engine.query(u"SELECT myname, mydate, myinfo, beizhu FROM who"_s, {}, [&](const EngineRow& row) {
            ++records;
            const QString key = row.text(0) + u'|' + row.text(1);
            const LoggedRow last = lastOfRecord.value(key);
            if (last.note != row.text(3) || last.status != row.text(2))
                failures << u"%1 holds %2 %3, the last commit was %4 %5"_s.arg(key, row.text(2), row.text(3),
                                                                               last.status, last.note);
            return true;
        }));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 5).join(u'\n')));
        QCOMPARE(records, int(lastOfRecord.size()));
        QCOMPARE(records, int(kPeople.size() * kDays.size()));

        const QString log = m_server->log();
        QVERIFY2(!log.contains(u"deadlock"_s, Qt::CaseInsensitive), qPrintable(log.right(2000)));
    }
};

QTEST_GUILESS_MAIN(TestLoadMarks)
#include "tst_loadmarks.moc"
