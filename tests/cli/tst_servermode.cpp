#include "damagedfiles.h"
#include "pgtestserver.h"
#include "store/filecopy.h"
#include "store/pgconnection.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The real program as a script runs it; `program` defaults to the built one.
ProgramRun runProgram(const QStringList& arguments, const QString& program = QString::fromUtf8(VELMORA_PROGRAM))
{
    QTemporaryDir runtime;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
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

// A roster and records with what trips an export up: quotes, a tab, line
// breaks, a name that differs only in letter case from the roster's.
bool fillFile(TestDatabase& test)
{
    const char* statements[] = {
        "UPDATE namess SET namelists = 'O''Brien' || char(13, 10) || 'x'' or ''1''=''1' || char(13, 10) || 'XIAO' || "
        "char(13, 10) || '张' || char(9) || '三' || char(13, 10)",
        "INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES "
        "('O''Brien', '2024/02/29', '1', 'line one' || char(10) || 'line \"two\"', '2024-02-29 00:00:00'),"
        "('O''Brien', '2024/03/01', '5', NULL, '2024-03-01 00:00:00'),"
        "('x'' or ''1''=''1', '2024/03/01', '3', NULL, '2024-03-01 00:00:00'),"
        "('xiao', '2024/03/01', '2', '', '2024-03-01 00:00:00'),"
        "('XIAO', '2024/03/02', '7', '加班, 到九点', '2024-03-02 00:00:00'),"
        "('张' || char(9) || '三', '2024/03/02', '8', 'back\\slash', NULL),"
        "('张' || char(9) || '三', '2024/04/01', '4', NULL, NULL)",
    };
    for (const char* statement : statements) {
        if (!test.exec(statement))
            return false;
    }
    return true;
}

} // namespace

class TestServerMode : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<PgTestServer> m_server;
    int m_databases = 0;

    // A server database with the file's data moved onto it by the program.
    QString serverWithFile(const QString& filePath)
    {
        const QString name = u"mode%1"_s.arg(++m_databases);
        QString error;
        if (!m_server->createDatabase(name, &error)) {
            qWarning("%s", qPrintable(error));
            return {};
        }
        const QString conninfo = m_server->conninfo(name);
        const ProgramRun init = runProgram({u"server"_s, u"init"_s, u"--server"_s, conninfo});
        const ProgramRun up = runProgram({u"migrate"_s, u"--to-server"_s, conninfo, u"--database"_s, filePath});
        if (init.exitCode != 0 || up.exitCode != 0)
            qWarning("%s%s", qPrintable(init.err), qPrintable(up.err));
        return conninfo;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<PgTestServer>();
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->problem()));
    }
    void cleanupTestCase() { m_server.reset(); }

    void exportFromTheServerEqualsTheFilesExport_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("everything") << QStringList{};
        QTest::newRow("one month") << QStringList{u"--month"_s, u"2024-03"_s};
        QTest::newRow("one person, a range") << QStringList{u"--person"_s, u"O'Brien"_s, u"--from"_s, u"2024-02-01"_s,
                                                            u"--to"_s, u"2024-03-31"_s};
        QTest::newRow("everyone's month") << QStringList{u"--month"_s, u"2024-03"_s, u"--overview"_s};
    }
    void exportFromTheServerEqualsTheFilesExport()
    {
        QFETCH(QStringList, options);
        TestDatabase test;
        QVERIFY(fillFile(test));
        const QString file = test.folders.databasePath();
        test.db.close();
        const QString conninfo = serverWithFile(file);
        QVERIFY(!conninfo.isEmpty());
        QTemporaryDir out;
        const QString fromFile = out.filePath(u"file.csv"_s);
        const QString fromServer = out.filePath(u"server.csv"_s);
        const QStringList common = QStringList{u"export"_s, u"--format"_s, u"csv"_s} + options;

        const ProgramRun byFile = runProgram(common + QStringList{u"--output"_s, fromFile, u"--database"_s, file});
        QVERIFY2(byFile.exitCode == 0, qPrintable(byFile.err));
        const ProgramRun byServer =
            runProgram(common + QStringList{u"--output"_s, fromServer, u"--server"_s, conninfo});
        QVERIFY2(byServer.exitCode == 0, qPrintable(byServer.err));
        const QByteArray expected = fileBytes(fromFile);
        QVERIFY(expected.contains("O'Brien"));
        QCOMPARE(fileBytes(fromServer), expected);
    }

    // Where the program finds its settings: a copy of it in a folder of its
    // own, which it then takes as its portable folder.
    void unreachableServerIsOneMessageAndNoFile_data()
    {
        QTest::addColumn<bool>("fromSettings");
        QTest::newRow("--server") << false;
        QTest::newRow("Velmora.ini") << true;
    }
    void unreachableServerIsOneMessageAndNoFile()
    {
        QFETCH(bool, fromSettings);
        QTemporaryDir folder;
        const QString program = folder.filePath(u"velmora"_s);
        QVERIFY(QFile::copy(QString::fromUtf8(VELMORA_PROGRAM), program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString conninfo = u"host=/nonexistent/velmora-pg port=5999 dbname=agency"_s;
        QStringList arguments{u"export"_s, u"--format"_s, u"csv"_s, u"--output"_s, folder.filePath(u"out.csv"_s)};
        if (fromSettings)
            QVERIFY(writeFile(folder.filePath(u"Velmora.ini"_s), "[database]\nserver=" + conninfo.toUtf8() + "\n"));
        else
            arguments << u"--server"_s << conninfo;

        const ProgramRun run = runProgram(arguments, program);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err.count(u'\n'), 1);
        for (const QString& part : {u"/nonexistent/velmora-pg"_s, u"5999"_s, u"agency"_s})
            QVERIFY2(run.err.contains(part), qPrintable(run.err));
        QVERIFY2(!QFile::exists(folder.filePath(u"Velmora.dat"_s)), "a file was made instead");
        QVERIFY(!QFile::exists(folder.filePath(u"out.csv"_s)));
    }

    void settingsRefuseAConnectionStringWithAPassword_data()
    {
        QTest::addColumn<QString>("conninfo");
        QTest::newRow("key=value") << u"host=/nonexistent port=5999 dbname=agency password=Hush-99"_s;
        QTest::newRow("uri") << u"postgresql://clerk:Hush-99@db.example/agency?sslmode=verify-full"_s;
        QTest::newRow("unreadable") << u"host='open password=Hush-99"_s;
    }
    void settingsRefuseAConnectionStringWithAPassword()
    {
        QFETCH(QString, conninfo);
        QTemporaryDir folder;
        const QString program = folder.filePath(u"velmora"_s);
        QVERIFY(QFile::copy(QString::fromUtf8(VELMORA_PROGRAM), program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(writeFile(folder.filePath(u"Velmora.ini"_s), "[database]\nserver=" + conninfo.toUtf8() + "\n"));

        const ProgramRun run = runProgram(
            {u"export"_s, u"--format"_s, u"csv"_s, u"--output"_s, folder.filePath(u"out.csv"_s)}, program);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY2(run.err.contains(u"Velmora.ini"_s), qPrintable(run.err));
        QVERIFY2(!run.err.contains(u"Hush-99"_s), qPrintable(run.err));
        QVERIFY(!QFile::exists(folder.filePath(u"Velmora.dat"_s)));
    }

    void serverAndDatabaseTogetherIsAUsageError()
    {
        const ProgramRun run = runProgram({u"export"_s, u"--format"_s, u"csv"_s, u"--output"_s, u"-"_s,
                                           u"--server"_s, u"dbname=x"_s, u"--database"_s, u"/nonexistent/Velmora.dat"_s});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(u"--server"_s) && run.err.contains(u"--database"_s), qPrintable(run.err));
    }

    // An import first keeps a copy of the data as it was: on a server the same
    // keyed file a backup of the server is, in the backup folder of the
    // program's Velmora.ini; only then are the records written.
    void importOnTheServerKeepsACopyFirst()
    {
        TestDatabase test;
        QVERIFY(fillFile(test));
        const QString file = test.folders.databasePath();
        test.db.close();
        const QString conninfo = serverWithFile(file);
        QTemporaryDir out;
        const QString exportedCsv = out.filePath(u"all.csv"_s);
        const ProgramRun exported =
            runProgram({u"export"_s, u"--format"_s, u"csv"_s, u"--output"_s, exportedCsv, u"--database"_s, file});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        // The records of every name an import takes (not the one with a tab).
        QByteArray records;
        for (const QByteArray& line : fileBytes(exportedCsv).split('\n'))
            if (!line.contains('\t'))
                records += line + '\n';
        records.chop(1);
        const QString csv = out.filePath(u"records.csv"_s);
        QVERIFY(writeFile(csv, records));
        QString error;
        const QString database = u"mode%1"_s.arg(m_databases);
        QVERIFY2(m_server->runSql(database, u"DELETE FROM who"_s, &error), qPrintable(error));

        // The program in a folder of its own, whose backups go beside it.
        const QString program = out.filePath(u"velmora"_s);
        QVERIFY(QFile::copy(QString::fromUtf8(VELMORA_PROGRAM), program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const ProgramRun run = runProgram({u"import"_s, csv, u"--server"_s, conninfo}, program);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        PgConnection server;
        QVERIFY2(server.open(conninfo, &error), qPrintable(error));
        QCOMPARE(server.queryValue(u"SELECT count(*) FROM who"_s).toLongLong(), 5);

        const QStringList backups = QDir(out.filePath(u"Velmora-backups"_s)).entryList(QDir::Files);
        QCOMPARE(backups.size(), 1);
        Database copy;
        QVERIFY2(copy.connectReadOnly(out.filePath(u"Velmora-backups/"_s) + backups.first(), kTestDatabaseKey, &error),
                 qPrintable(error));
        QCOMPARE(countAttendanceRecords(copy), 0);
    }

    void payOnTheServerReadsTheMovedWages()
    {
        TestDatabase test;
        QVERIFY(fillFile(test));
        QVERIFY(test.exec("INSERT INTO paywage (myname, mymonth, wagefen) VALUES ('XIAO', '2024-03', 650000)"));
        const QString file = test.folders.databasePath();
        test.db.close();
        const QString conninfo = serverWithFile(file);
        const QStringList pay{u"pay"_s, u"--person"_s, u"XIAO"_s, u"--month"_s, u"2024-03"_s};
        const ProgramRun byFile = runProgram(pay + QStringList{u"--database"_s, file});
        const ProgramRun byServer = runProgram(pay + QStringList{u"--server"_s, conninfo});
        QVERIFY2(byFile.exitCode == 0, qPrintable(byFile.err));
        QVERIFY2(byServer.exitCode == 0, qPrintable(byServer.err));
        QVERIFY2(byFile.out.contains(u"6500"_s), qPrintable(byFile.out));
        QCOMPARE(byServer.out, byFile.out);
    }
};

QTEST_GUILESS_MAIN(TestServerMode)
#include "tst_servermode.moc"
