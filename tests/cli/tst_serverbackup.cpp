#include "access/passwordhash.h"
#include "backup/backupfiles.h"
#include "damagedfiles.h"
#include "pgtestserver.h"
#include "store/pgconnection.h"
#include "store/pgschema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Not the built-in key: a backup that opens with it was keyed from Velmora.ini.
const QByteArray kKey = "Kx-2718";

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The program copied into `folder`, which it then takes as its portable
// folder (Velmora.ini and Velmora-backups/ beside it), run as a script runs
// it. `input`, when given, is its standard input; otherwise it has none.
ProgramRun runProgram(const QString& folder, const QStringList& arguments, const std::optional<QByteArray>& input = {})
{
    QTemporaryDir runtime;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    process.setProcessEnvironment(environment);
    process.start(folder + u"/velmora"_s, arguments);
    if (process.waitForStarted()) {
        if (input)
            process.write(*input);
        process.closeWriteChannel();
    }
    ProgramRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        run.err = u"the program did not finish: "_s + process.errorString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A program folder of its own: the program, and a Velmora.ini with the key
// and, when given, the server.
bool makeProgramFolder(const QString& folder, const QString& conninfo = {})
{
    const QString program = folder + u"/velmora"_s;
    QByteArray settings = "[database]\npassword=" + kKey + "\n";
    if (!conninfo.isEmpty())
        settings += "server=" + conninfo.toUtf8() + "\n";
    return QDir().mkpath(folder) && QFile::copy(QString::fromUtf8(VELMORA_PROGRAM), program) &&
           QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
           writeFile(folder + u"/Velmora.ini"_s, settings);
}

// What the server's tables hold, one line a table, independent of row order.
QStringList serverState(PgConnection& server)
{
    QStringList state;
    for (const pgschema::TableShape& table : pgschema::tables())
        state << table.name + u":"_s +
                     server
                         .queryValue(u"SELECT count(*) || ' ' || coalesce(md5(string_agg(t::text, ',' ORDER BY "
                                     u"t::text)), '') FROM %1 t"_s.arg(table.name))
                         .toString();
    return state;
}

// The files in a folder, hidden ones too.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestServerBackup : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<PgTestServer> m_server;
    QTemporaryDir m_programs;
    QString m_program; // a program folder without a server in its settings
    int m_databases = 0;
    int m_roles = 0;

    // A new initialised database holding a roster, records with notes that trip
    // a copy up, and a changed legend caption. Its connection string.
    QString filledDatabase()
    {
        const QString name = u"backup%1"_s.arg(++m_databases);
        QString error;
        if (!m_server->createDatabase(name, &error)) {
            qWarning("%s", qPrintable(error));
            return {};
        }
        PgConnection connection;
        QString message;
        if (!connection.open(m_server->conninfo(name), &error) ||
            pgschema::initialise(connection, hashPassword(initialAdminPassword()), schema::builtinNewFileTexts(),
                                 &message) != pgschema::InitOutcome::Done ||
            !connection.execute(
                u"UPDATE namess SET namelists = E'O''Brien\\r\\nXIAO\\r\\n张\\t三\\r\\n'; "
                u"UPDATE colorset SET biaoti = '上班 ''早''' WHERE id = 1; "
                u"INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES "
                u"('O''Brien', '2024/02/29', '1', E'line one\\nline \"two\"', '2024-02-29 00:00:00'), "
                u"('XIAO', '2024/03/01', '2', '', '2024-03-01 00:00:00'), "
                u"('张\t三', '2024/03/02', '8', E'back\\\\slash', NULL); "
                u"INSERT INTO paywage (myname, mymonth, wagefen) VALUES ('XIAO', '2024-03', 650000)"_s)) {
            qWarning("%s %s %s", qPrintable(error), qPrintable(message), qPrintable(connection.lastError()));
            return {};
        }
        return m_server->conninfo(name);
    }

    QString loginRole(const QString& conninfo, const QString& group)
    {
        const QString name = u"person%1"_s.arg(++m_roles);
        QString error;
        if (!m_server->createLoginRole(name, {group}, &error))
            qWarning("%s", qPrintable(error));
        return conninfo + u" user="_s + name;
    }

    // The CSV export of every record, from the server or from a file.
    QByteArray exported(const QStringList& source)
    {
        QTemporaryDir out;
        const QString path = out.filePath(u"export.csv"_s);
        const ProgramRun run =
            runProgram(m_program, QStringList{u"export"_s, u"--format"_s, u"csv"_s, u"--output"_s, path} + source);
        if (run.exitCode != 0) {
            qWarning("export failed: %s", qPrintable(run.err));
            return {};
        }
        return fileBytes(path);
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PgTestServer>();
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->problem()));
        m_program = m_programs.filePath(u"plain"_s);
        QVERIFY(makeProgramFolder(m_program));
    }
    void cleanupTestCase() { m_server.reset(); }

    // The server named on the command line or in Velmora.ini: the backup is a
    // file in the backup folder, under the same name and keeping rule as a
    // file's, that opens as a file and holds what the server holds.
    void backupOfTheServerOpensAsAFile_data()
    {
        QTest::addColumn<bool>("fromSettings");
        QTest::newRow("--server") << false;
        QTest::newRow("Velmora.ini") << true;
    }
    void backupOfTheServerOpensAsAFile()
    {
        QFETCH(bool, fromSettings);
        const QString conninfo = filledDatabase();
        QVERIFY(!conninfo.isEmpty());
        const QString folder = m_programs.filePath(fromSettings ? u"ini"_s : u"option"_s);
        QVERIFY(makeProgramFolder(folder, fromSettings ? conninfo : QString()));
        const QString backups = folder + u"/Velmora-backups"_s;
        QVERIFY(QDir().mkpath(backups));
        // Three earlier copies of today give way to the new one; the only copy
        // of a month long past stays as that month's.
        const QDate today = QDate::currentDate();
        QStringList earlier;
        for (int second = 1; second <= 3; ++second)
            earlier << backupFileName(QDateTime(today, QTime(0, 0, second)));
        const QString monthCopy = backupFileName(QDateTime(QDate(today.year() - 2, 1, 15), QTime(12, 0)));
        for (const QString& name : earlier + QStringList{monthCopy})
            QVERIFY(writeFile(backups + u'/' + name, "an older copy"));

        QStringList arguments{u"backup"_s};
        if (!fromSettings)
            arguments << u"--server"_s << conninfo;
        const ProgramRun run = runProgram(folder, arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.err, QString());

        const QStringList left = filesIn(backups);
        QCOMPARE(left.size(), 2);
        QVERIFY2(left.contains(monthCopy), qPrintable(left.join(u' ')));
        const QString written = left.at(left.indexOf(monthCopy) == 0 ? 1 : 0);
        QCOMPARE(backupTimeOf(written).date(), today);
        QVERIFY2(run.out.contains(written), qPrintable(run.out));

        // The copy opens with the key of Velmora.ini, the key beside it.
        QVERIFY(writeFile(backups + u"/Velmora.ini"_s, "[database]\npassword=" + kKey + "\n"));
        const QByteArray fromServer = exported({u"--server"_s, conninfo});
        QVERIFY(fromServer.contains("O'Brien") && fromServer.contains("back\\slash"));
        QCOMPARE(exported({u"--database"_s, backups + u'/' + written}), fromServer);
    }

    // A copy that fails half way (here the file refuses a second record of a
    // day that the server was made to hold) leaves nothing in the backup
    // folder: no file under a backup's name, no partial one, and the copies
    // that were there untouched.
    void aFailedBackupLeavesNothingBehind()
    {
        const QString conninfo = filledDatabase();
        QVERIFY(!conninfo.isEmpty());
        PgConnection server;
        QString error;
        QVERIFY2(server.open(conninfo, &error), qPrintable(error));
        QVERIFY2(server.execute(u"DROP INDEX who_one_day; "
                                u"INSERT INTO who (myname, mydate, myinfo) VALUES ('xiao', '2024/03/01', '5')"_s),
                 qPrintable(server.lastError()));
        const QString folder = m_programs.filePath(u"failing"_s);
        QVERIFY(makeProgramFolder(folder));
        const QString backups = folder + u"/Velmora-backups"_s;
        QVERIFY(QDir().mkpath(backups));
        const QString older = backupFileName(QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0)));
        QVERIFY(writeFile(backups + u'/' + older, "yesterday's copy"));

        const ProgramRun run = runProgram(folder, {u"backup"_s, u"--server"_s, conninfo});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY2(run.err.contains(u"备份没有完成"_s), qPrintable(run.err));
        QCOMPARE(filesIn(backups), QStringList{older});
        QCOMPARE(fileBytes(backups + u'/' + older), QByteArray("yesterday's copy"));
    }

    // A server's copy given a file name of its own, as a file's is.
    void backupToAFileOfItsOwn()
    {
        const QString conninfo = filledDatabase();
        QTemporaryDir out;
        const QString target = out.filePath(u"agency.dat"_s);
        const ProgramRun run = runProgram(m_program, {u"backup"_s, u"--server"_s, conninfo, u"--output"_s, target});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(filesIn(out.path()), QStringList{u"agency.dat"_s});
        QVERIFY(writeFile(out.filePath(u"Velmora.ini"_s), "[database]\npassword=" + kKey + "\n"));
        QCOMPARE(exported({u"--database"_s, target}), exported({u"--server"_s, conninfo}));

        // Never over a file that is there.
        const QByteArray before = fileBytes(target);
        const ProgramRun again = runProgram(m_program, {u"backup"_s, u"--server"_s, conninfo, u"--output"_s, target});
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(fileBytes(target), before);
    }

    // A restore into the server: only an administrator's role, only once
    // confirmed, all of it or nothing; what the server held is kept first.
    void restoreOntoTheServer_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("prepare"); // run on the server after the change
        QTest::addColumn<QString>("refusal"); // empty: the restore is done
        QTest::addColumn<bool>("keptFirst");
        const QString admin = u"velmora_admin"_s;
        QTest::newRow("administrator, --yes") << admin << QStringList{u"--yes"_s} << QByteArray() << QString()
                                              << QString() << true;
        QTest::newRow("administrator answers yes")
            << admin << QStringList{} << QByteArray("yes\n") << QString() << QString() << true;
        QTest::newRow("administrator answers no")
            << admin << QStringList{} << QByteArray("no\n") << QString() << u"没有确认"_s << false;
        QTest::newRow("nobody to answer") << admin << QStringList{} << QByteArray() << QString() << u"没有确认"_s
                                          << false;
        QTest::newRow("clerk") << u"velmora_clerk"_s << QStringList{u"--yes"_s} << QByteArray() << QString()
                               << u"velmora_admin"_s << false;
        // Something on the server changes rows as they arrive: the check before
        // the commit finds it, and nothing of the restore stays.
        QTest::newRow("rows changed on arrival")
            << admin << QStringList{u"--yes"_s} << QByteArray()
            << u"CREATE FUNCTION shout() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               u"NEW.beizhu := upper(NEW.beizhu); RETURN NEW; END $$; "
               u"CREATE TRIGGER shout BEFORE INSERT ON who FOR EACH ROW EXECUTE FUNCTION shout()"_s
            << u"核对不符"_s << true;
    }
    void restoreOntoTheServer()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        QFETCH(QString, prepare);
        QFETCH(QString, refusal);
        QFETCH(bool, keptFirst);
        const QString conninfo = filledDatabase();
        QVERIFY(!conninfo.isEmpty());
        PgConnection server;
        QString error;
        QVERIFY2(server.open(conninfo, &error), qPrintable(error));
        const QStringList atBackup = serverState(server);

        const QString folder = m_programs.filePath(u"restore%1"_s.arg(m_databases));
        QVERIFY(makeProgramFolder(folder));
        const QString backups = folder + u"/Velmora-backups"_s;
        const ProgramRun backup = runProgram(folder, {u"backup"_s, u"--server"_s, conninfo});
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.err));
        QCOMPARE(filesIn(backups).size(), 1);
        const QString backupPath = backups + u'/' + filesIn(backups).constFirst();

        // The server goes on: a record, a name and a caption change, and the
        // numbers handed out pass the backup's.
        QVERIFY2(server.execute(u"INSERT INTO who (myname, mydate, myinfo) VALUES ('XIAO', '2024/03/05', '3'); "
                                u"INSERT INTO who (myname, mydate, myinfo) VALUES ('XIAO', '2024/03/06', '3'); "
                                u"DELETE FROM who WHERE mydate = '2024/03/06'; "
                                u"UPDATE namess SET namelists = namelists || E'李四\\r\\n'; "
                                u"UPDATE colorset SET biaoti = '休息' WHERE id = 2"_s),
                 qPrintable(server.lastError()));
        if (!prepare.isEmpty())
            QVERIFY2(server.execute(prepare), qPrintable(server.lastError()));
        const QStringList changed = serverState(server);
        QVERIFY(changed != atBackup);
        const qint64 usedBefore =
            server.queryValue(u"SELECT last_value FROM who_id_seq"_s).toLongLong();

        PgConnection otherPc;
        QVERIFY2(otherPc.open(conninfo, &error), qPrintable(error));
        QVERIFY(otherPc.listen(u"velmora"_s));
        QSignalSpy announced(&otherPc, &PgConnection::notified);

        const ProgramRun run =
            runProgram(folder,
                       QStringList{u"restore"_s, backupPath, u"--server"_s, loginRole(conninfo, group)} + options,
                       input.isEmpty() ? std::nullopt : std::optional<QByteArray>(input));
        QVERIFY2(filesIn(backups).size() == (keptFirst ? 2 : 1), qPrintable(filesIn(backups).join(u' ')));
        if (!refusal.isEmpty()) {
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(refusal), qPrintable(run.err));
            QVERIFY2(run.err.contains(u"没有改动"_s), qPrintable(run.err));
            QCOMPARE(serverState(server), changed);
            return;
        }
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(serverState(server), atBackup);
        // A new record never takes a number another PC may still hold.
        QVERIFY(server.execute(u"INSERT INTO who (myname, mydate, myinfo) VALUES ('XIAO', '2024/03/07', '1')"_s));
        QVERIFY(server.queryValue(u"SELECT max(id) FROM who"_s).toLongLong() > usedBefore);
        // The other PCs hear of every table that changed.
        QTRY_VERIFY_WITH_TIMEOUT(announced.size() >= 3, 10000);
        QStringList tables;
        for (const QList<QVariant>& signal : announced)
            tables << signal.at(1).toString();
        for (const QString& table : {u"who"_s, u"namess"_s, u"colorset"_s})
            QVERIFY2(tables.contains(table), qPrintable(tables.join(u' ')));

        // What the server held before is the other backup, whole.
        QStringList kept = filesIn(backups);
        kept.removeAll(QFileInfo(backupPath).fileName());
        QVERIFY2(run.out.contains(kept.constFirst()), qPrintable(run.out));
        QVERIFY(writeFile(backups + u"/Velmora.ini"_s, "[database]\npassword=" + kKey + "\n"));
        const QByteArray keptExport = exported({u"--database"_s, backups + u'/' + kept.constFirst()});
        const QByteArray addedDay = keptExport.contains("2024-03-05") ? "2024-03-05" : "2024/03/05";
        QVERIFY(keptExport.contains(addedDay));
        const QByteArray restored = exported({u"--server"_s, conninfo});
        QVERIFY(restored.contains("O'Brien"));
        QVERIFY(!restored.contains(addedDay));
    }

    // Another PC commits while the restore waits for its lock: its change is
    // in the kept copy of what the restore replaced, not lost from both.
    void aChangeCommittedDuringTheRestoreIsInTheKeptCopy()
    {
        const QString conninfo = filledDatabase();
        QVERIFY(!conninfo.isEmpty());
        const QString folder = m_programs.filePath(u"race"_s);
        QVERIFY(makeProgramFolder(folder));
        const QString backups = folder + u"/Velmora-backups"_s;
        const ProgramRun backup = runProgram(folder, {u"backup"_s, u"--server"_s, conninfo});
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.err));
        const QString backupPath = backups + u'/' + filesIn(backups).constFirst();

        PgConnection otherPc;
        QString error;
        QVERIFY2(otherPc.open(conninfo, &error), qPrintable(error));
        QVERIFY(otherPc.begin());
        QVERIFY(otherPc.execute(u"INSERT INTO who (myname, mydate, myinfo) VALUES ('XIAO', '2024/03/09', '4')"_s));

        QTemporaryDir runtime;
        QProcess restore;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"QT_QPA_PLATFORM"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        restore.setProcessEnvironment(environment);
        restore.start(folder + u"/velmora"_s, {u"restore"_s, backupPath, u"--server"_s, conninfo, u"--yes"_s});
        QVERIFY(restore.waitForStarted());
        restore.closeWriteChannel();
        // The restore waits for the other PC's transaction.
        PgConnection watcher;
        QVERIFY2(watcher.open(conninfo, &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(
            watcher.queryValue(u"SELECT count(*) FROM pg_locks WHERE NOT granted"_s).toLongLong() > 0, 30000);
        QVERIFY(otherPc.commit());
        QVERIFY(restore.waitForFinished(120000));
        QVERIFY2(restore.exitCode() == 0, restore.readAllStandardError().constData());

        QStringList kept = filesIn(backups);
        kept.removeAll(QFileInfo(backupPath).fileName());
        QCOMPARE(kept.size(), 1);
        QVERIFY(writeFile(backups + u"/Velmora.ini"_s, "[database]\npassword=" + kKey + "\n"));
        const QByteArray keptExport = exported({u"--database"_s, backups + u'/' + kept.constFirst()});
        QVERIFY2(keptExport.contains("03-09") || keptExport.contains("03/09"), keptExport.constData());
        const QByteArray restored = exported({u"--server"_s, conninfo});
        QVERIFY(restored.contains("O'Brien"));
        QVERIFY(!restored.contains("03-09") && !restored.contains("03/09"));
    }

    // A file that is no backup of this key never reaches the server.
    void restoreRefusesABackupThatDoesNotOpen()
    {
        const QString conninfo = filledDatabase();
        PgConnection server;
        QString error;
        QVERIFY2(server.open(conninfo, &error), qPrintable(error));
        const QStringList before = serverState(server);
        QTemporaryDir out;
        const QString garbage = out.filePath(u"Velmora-20240101-000000.dat"_s);
        QVERIFY(writeFile(garbage, QByteArray(8192, 'x')));
        const ProgramRun run = runProgram(m_program, {u"restore"_s, garbage, u"--server"_s, conninfo, u"--yes"_s});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY2(run.err.contains(garbage), qPrintable(run.err));
        QCOMPARE(serverState(server), before);
        QVERIFY(!QFileInfo::exists(m_program + u"/Velmora-backups"_s));
    }
};

QTEST_GUILESS_MAIN(TestServerBackup)
#include "tst_serverbackup.moc"
