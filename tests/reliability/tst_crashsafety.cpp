// Kills a process that is marking days and writing notes at random moments and
// checks after every kill that each change that had returned is in the file,
// nothing else changed, and the file is intact. Also runs two copies at once.
#include "workeroperations.h"

#include "store/database.h"
#include "testdatabase.h"
#include "store/schema.h"
#include "testfolders.h"

#include <QMap>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

using Days = QMap<QString, DayState>;

const int kKills = 100;

void apply(Days& days, const WorkerOperation& op)
{
    DayState& day = days[op.dayKey]; // a missing day gets a new record
    if (op.kind == WorkerOperation::Mark) {
        day.status = QString::number(op.status);
        if (op.status == 0)
            day.note.clear();
    } else {
        day.note = op.note;
    }
}

struct FileState {
    Days days;
    int rows = 0;
    QString integrity;
    QString otherTables;
};

FileState readFile(const QString& path)
{
    FileState state;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray key = workerDatabaseKey().toUtf8();
    sqlite3_key(db, key.constData(), int(key.size()));
    auto text = [](sqlite3_stmt* stmt, int column) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return value ? QString::fromUtf8(value) : QString();
    };
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT myname, mydate, myinfo, beizhu, mytime FROM who", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++state.rows;
        if (text(stmt, 0) != workerPerson() || text(stmt, 4) != text(stmt, 1).replace(u'/', u'-') + u" 00:00:00"_s)
            state.days[u"<foreign row>"_s] = {};
        state.days[text(stmt, 1)] = {text(stmt, 2), text(stmt, 3)};
    }
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        state.integrity += text(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db,
                       "SELECT (SELECT group_concat(colors || biaoti) FROM colorset) || "
                       "(SELECT namelists FROM namess) || (SELECT count(*) FROM sqlite_master)",
                       -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW)
        state.otherTables = text(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return state;
}

// The lines of the worker's output that are complete.
int completeLines(const QByteArray& output)
{
    return int(output.count('\n'));
}

QString workerPath()
{
    return QStringLiteral(VELMORA_ATTENDANCE_WORKER);
}

} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT
private slots:
    void killedWriterLosesNothingThatReturned()
    {
        TestFolders folders;
        const QString path = folders.databasePath();
        QString error;
        QVERIFY(Database::createIfMissing(path, workerDatabaseKey(), builtinAdminPasswordHash(), &error));
        const QString untouched = readFile(path).otherTables;

        Days model;
        QRandomGenerator timing(20261213);
        int acknowledgedTotal = 0;
        int inFlightCommitted = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            QProcess worker;
            worker.start(workerPath(), {path, QString::number(kill), u"100000"_s});
            QVERIFY(worker.waitForStarted());
            // Kill it once it has acknowledged a random number of changes (none:
            // during its first write), a little later still so that the kill lands
            // anywhere in the next change. Counting acknowledgements rather than
            // waiting a fixed time keeps the kills inside running work however
            // slow the disk or the build is.
            const int target = int(timing.bounded(0, 4));
            QByteArray output;
            while (completeLines(output) < target + 1) { // "ready" and `target` changes
                QVERIFY2(worker.waitForReadyRead(60000),
                         qPrintable(u"kill %1: the worker stopped before %2 changes"_s.arg(kill).arg(target)));
                output += worker.readAllStandardOutput();
            }
            QTest::qWait(int(timing.bounded(0, 10)));
            ::kill(pid_t(worker.processId()), SIGKILL);
            QVERIFY(worker.waitForFinished());
            QCOMPARE(worker.exitStatus(), QProcess::CrashExit);
            const QByteArray errors = worker.readAllStandardError();
            QVERIFY2(errors.isEmpty(), errors.constData());
            output += worker.readAllStandardOutput();

            const QList<QByteArray> lines = output.split('\n');
            int acknowledged = 0; // changes that returned before the kill
            for (const QByteArray& line : lines) {
                if (line.isEmpty() || line == "ready")
                    continue;
                QCOMPARE(line.toInt(), acknowledged);
                ++acknowledged;
            }
            for (int i = 0; i < acknowledged; ++i)
                apply(model, workerOperation(quint32(kill), i));
            acknowledgedTotal += acknowledged;

            // The change in flight at the kill may or may not have been committed,
            // but nothing else may differ.
            Days withInFlight = model;
            apply(withInFlight, workerOperation(quint32(kill), acknowledged));
            const FileState file = readFile(path);
            QCOMPARE(file.integrity, u"ok"_s);
            QCOMPARE(file.otherTables, untouched);
            QCOMPARE(file.rows, int(file.days.size()));
            if (file.days == withInFlight && file.days != model) {
                model = withInFlight;
                ++inFlightCommitted;
            }
            QVERIFY2(file.days == model,
                     qPrintable(u"after kill %1 with %2 changes acknowledged"_s.arg(kill).arg(acknowledged)));
        }
        qInfo("%d kills, %d changes acknowledged, %d in-flight changes found committed", kKills, acknowledgedTotal,
              inFlightCommitted);
    }

    void twoRunningCopiesLoseNoMark()
    {
        TestFolders folders;
        const QString path = folders.databasePath();
        QString error;
        QVERIFY(Database::createIfMissing(path, workerDatabaseKey(), builtinAdminPasswordHash(), &error));
        const int operations = 150;
        QProcess first;
        QProcess second;
        first.start(workerPath(), {path, u"1001"_s, QString::number(operations), u"0"_s});
        second.start(workerPath(), {path, u"2002"_s, QString::number(operations), u"100"_s});
        QVERIFY(first.waitForFinished(120000));
        QVERIFY(second.waitForFinished(120000));
        QCOMPARE(first.readAllStandardError(), QByteArray());
        QCOMPARE(second.readAllStandardError(), QByteArray());
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);

        // Each copy wrote its own days of the same person: every change of both is there.
        Days expected;
        for (int i = 0; i < operations; ++i) {
            apply(expected, workerOperation(1001, i, 0));
            apply(expected, workerOperation(2002, i, 100));
        }
        const FileState file = readFile(path);
        QCOMPARE(file.integrity, u"ok"_s);
        QCOMPARE(file.rows, int(file.days.size()));
        QVERIFY(file.days == expected);
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
