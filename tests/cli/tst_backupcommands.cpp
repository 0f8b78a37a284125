/*
 * Exercises the backup, restore and check subcommands against a throwaway test database. Each test
 * adds records, then makes, damages or replaces files, and runs the command line through run()
 * with a captured console. It then compares row counts, raw file bytes, kept copies and the error
 * text. The check test starts the built program as a separate process instead. recordCount reopens
 * a file read-only with the test key to count its rows, and damageMiddle corrupts a file in place.
 */
#include "access/adminpassword.h"
#include "access/passwordhash.h"
#include "backup/backupcopy.h"
#include "backup/backupfiles.h"
#include "cli/commandline.h"
#include "damagedfiles.h"
#include "hostilefiles.h"
#include "store/database.h"
#include "store/programlock.h"
#include "store/settings.h"
#include "testconsole.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;
using namespace velmora::cli;

namespace {

// Returns -1 when the file will not open with the test key, so a missing or wrongly keyed file
// fails any count comparison.
qint64 recordCount(const QString& path)
{
    Database db;
    QString error;
    if (!db.connectReadOnly(path, kTestDatabaseKey, &error))
        return -1;
    return countRows(db, "SELECT count(*) FROM who");
}

// Overwrites a stretch in the middle of the file, past its header and schema.
bool damageMiddle(const QString& path)
{
    QFile file(path);
    // Half the size lands past the header only in a large enough file, which is why callers first
    // add 2000 records.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(file.size() / 2))
        return false;
    // Success means all 4096 bytes were written; a short write reports failure.
    return file.write(QByteArray(4096, '\x42')) == 4096;
}

int run(TestDatabase& test, TestConsole& console, const QStringList& arguments)
{
    // The context points the command at the test's own folders, where it looks for the database.
    CommandContext context{console.console, test.folders.folders()};
    const int code = runCommandLine(arguments, context);
    // Flushed before returning so that the caller's checks of outText and errText see everything
    // the command wrote.
    console.out.flush();
    console.err.flush();
    return code;
}

} // namespace

class TestBackupCommands : public QObject {
    Q_OBJECT
private slots:
    void backupIntoTheFolderHoldsTheSameRows()
    {
        TestDatabase test;
        QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 300));
        TestConsole console;
        QCOMPARE(run(test, console, {u"backup"_s}), 0);
        // A backup with no options goes into the default backup folder derived from the database
        // path, and exactly one entry must appear there.
        const QList<BackupEntry> backups = listBackups(defaultBackupFolder(test.folders.databasePath()));
        QCOMPARE(backups.size(), 1);
        // The printed path uses native separators, so the listed path is converted the same way
        // before the search.
        QVERIFY2(console.outText.contains(QDir::toNativeSeparators(backups.first().path)), qPrintable(console.outText));
        QCOMPARE(recordCount(backups.first().path), qint64(300));
    }

    void backupToAFileNamedOnTheCommandLine()
    {
        TestDatabase test;
        QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 25));
        const QString output = test.folders.root() + u"elsewhere/copy.dat"_s;
        TestConsole console;
        QCOMPARE(run(test, console, {u"backup"_s, u"--output"_s, output}), 0);
        QCOMPARE(recordCount(output), qint64(25));
        // A second run does not replace the file.
        QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 5));
        TestConsole again;
        // Exit code 1, and the file still holding 25 rows rather than 30, show that the existing
        // file was left as it was.
        QCOMPARE(run(test, again, {u"backup"_s, u"--output"_s, output}), 1);
        QVERIFY2(again.errText.contains(u"已经存在"_s), qPrintable(again.errText));
        QCOMPARE(recordCount(output), qint64(25));
    }

    void restoreRefusesABadFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("damaged") << u"damaged"_s;
        QTest::newRow("another key") << u"another key"_s;
        QTest::newRow("missing") << u"missing"_s;
    }
    void restoreRefusesABadFile()
    {
        QFETCH(QString, kind);
        TestDatabase test;
        // 2000 records make the file big enough for damageMiddle's overwrite to land in row data.
        QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 2000));
        const QString candidate = test.folders.root() + u"candidate.dat"_s;
        QString error;
        // The missing case creates nothing, so candidate names a file that does not exist.
        if (kind == u"another key"_s) {
            QVERIFY(makeSqliteFile(candidate, u"not-the-key"_s, {u"CREATE TABLE who (id INTEGER)"_s}));
        } else if (kind == u"damaged"_s) {
            QVERIFY(copyDatabase(test.db, kTestDatabaseKey, candidate, &error));
            QVERIFY(damageMiddle(candidate));
        }
        // Bytes are taken before the run so that any change to the live database is caught, even
        // one that keeps the row count.
        const QByteArray before = fileBytes(test.folders.databasePath());
        TestConsole console;
        QCOMPARE(run(test, console, {u"restore"_s, candidate}), 1);
        QVERIFY2(console.errText.contains(u"数据库没有改动"_s), qPrintable(console.errText));
        QVERIFY2(!console.errText.contains(u"。。"_s), qPrintable(console.errText)); // one full stop between sentences
        QCOMPARE(fileBytes(test.folders.databasePath()), before);
        // No backup folder may appear: the candidate is refused before the current file is copied
        // anywhere.
        QVERIFY(!QFileInfo::exists(defaultBackupFolder(test.folders.databasePath())));
    }

    void restoreKeepsTheCurrentFileFirst()
    {
        TestDatabase test;
        QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 12));
        const QString copy = test.folders.root() + u"copy.dat"_s;
        QString error;
        QVERIFY(copyDatabase(test.db, kTestDatabaseKey, copy, &error));
        QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 30));
        // The test's own connection is closed before the restore, as in the lock test below, where
        // the restore succeeds only after the close.
        test.db.close();
        TestConsole console;
        QCOMPARE(run(test, console, {u"restore"_s, copy}), 0);
        QCOMPARE(recordCount(test.folders.databasePath()), qint64(12));
        const QList<BackupEntry> kept = listBackups(defaultBackupFolder(test.folders.databasePath()));
        QCOMPARE(kept.size(), 1);
        // 12 + 30 = 42 rows: the kept backup holds the file as it was just before the restore, not
        // the older copy.
        QCOMPARE(recordCount(kept.first().path), qint64(42));
        QVERIFY(QFileInfo::exists(copy)); // the backup itself stays
        // The sound file that was in place is not called damaged, and the
        // output names it as it is kept.
        const QString folder = QFileInfo(test.folders.databasePath()).absolutePath();
        QCOMPARE(QDir(folder).entryList({u"Velmora.dat.damaged-*"_s}, QDir::Files), QStringList{});
        // Besides the backup, the replaced file is also set aside in the database's folder under a
        // before-restore name.
        const QStringList aside = QDir(folder).entryList({u"Velmora.dat.before-restore-*"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(recordCount(folder + u'/' + aside.first()), qint64(42));
        QVERIFY2(console.outText.contains(aside.first()), qPrintable(console.outText));
    }

    // A current file that does not open at all may be a sound file whose key is
    // not the one in Velmora.ini: its administrator password cannot be checked,
    // so the restore leaves it alone and says how to go on; moved aside by hand,
    // the restore goes ahead.
    void restoreOverAFileThatDoesNotOpen()
    {
        TestDatabase test;
        QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 12));
        const QString copy = test.folders.root() + u"copy.dat"_s;
        QString error;
        QVERIFY(copyDatabase(test.db, kTestDatabaseKey, copy, &error));
        test.db.close();
        const QString path = test.folders.databasePath();
        // The live file is replaced with bytes that do not open at all.
        QVERIFY(makeDamagedFile(u"random bytes"_s, path));
        const QByteArray damaged = fileBytes(path);
        TestConsole refused;
        QCOMPARE(run(test, refused, {u"restore"_s, copy}), 1);
        QVERIFY2(refused.errText.contains(u"管理员密码"_s) && refused.errText.contains(u"改名移开"_s),
                 qPrintable(refused.errText));
        QVERIFY(!refused.errText.contains(u"。。"_s));
        QCOMPARE(fileBytes(path), damaged);

        // Moved aside by hand, as the refusal tells the user to do; with no current file in place
        // the restore goes ahead.
        QVERIFY(QFile::rename(path, path + u".moved"_s));
        TestConsole console;
        QCOMPARE(run(test, console, {u"restore"_s, copy}), 0);
        QCOMPARE(recordCount(path), qint64(12));
        // The successful restore leaves the moved file untouched.
        QCOMPARE(fileBytes(path + u".moved"_s), damaged);
    }

    // The current file's administrator password guards it against a restore,
    // however the file opens; a restore that cannot check it does not run.
    void restoreAsksTheCurrentFilesPassword_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("code");
        // Rows give the situation, the password lines the console will answer with and the
        // expected exit code; sesame is the password set below.
        QTest::newRow("no answer") << u"healthy"_s << QStringList{} << 1;
        QTest::newRow("wrong answer") << u"healthy"_s << QStringList{u"guess"_s} << 1;
        QTest::newRow("right answer") << u"healthy"_s << QStringList{u"sesame"_s} << 0;
        // Velmora.ini names another key, the one the offered backup was made with.
        QTest::newRow("key in Velmora.ini is not the file's") << u"other key"_s << QStringList{u"sesame"_s} << 1;
        // Every -shm row expects failure, the right password included.
        QTest::newRow("-shm cannot be written, no answer") << u"immutable shm"_s << QStringList{} << 1;
        QTest::newRow("-shm cannot be written, wrong answer") << u"immutable shm"_s << QStringList{u"guess"_s} << 1;
        QTest::newRow("-shm cannot be written, right answer") << u"immutable shm"_s << QStringList{u"sesame"_s} << 1;
    }
    void restoreAsksTheCurrentFilesPassword()
    {
        QFETCH(QString, situation);
        QFETCH(QStringList, answers);
        QFETCH(int, code);
        TestDatabase test;
        const QString path = test.folders.databasePath();
        QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 20));
        // Only the other-key row makes the candidate with a key that differs from the test key.
        const QString key = situation == u"other key"_s ? u"other-key"_s : kTestDatabaseKey;
        const QString candidate = test.folders.root() + u"old.dat"_s;
        QString error;
        // An old copy from before the password was set.
        QVERIFY2(copyDatabase(test.db, key, candidate, &error), qPrintable(error));
        // The password is set after the copy, so the candidate has none, and only the current
        // file's password can be asked for.
        QVERIFY(writeAdminPassword(test.db, hashPassword(u"sesame"_s)));
        // Five more rows give the current file 25 rows against the candidate's 20, so a row count
        // tells which file is in place.
        QVERIFY(addRecordsInOneTransaction(test.db, u"小李"_s, 5));
        test.db.close();
        if (situation == u"other key"_s) {
            // Velmora.ini now names other-key, which opens the candidate but not the current file.
            Settings settings(QFileInfo(path).absolutePath() + u"/Velmora.ini"_s);
            QVERIFY(settings.setDatabasePassword(key));
        }
        std::optional<Immutable> guard;
        if (situation == u"immutable shm"_s) {
            // An empty -shm file is created first so that there is a file to set the immutable
            // flag on.
            QVERIFY(writeWholeFile(path + u"-shm"_s, {}));
            guard.emplace(path + u"-shm"_s);
            // The row is skipped where the flag cannot be set, rather than run without the
            // condition it tests.
            if (!guard->isSet())
                QSKIP("chattr +i does not work on this file system");
        }
        const QByteArray before = fileBytes(path);
        TestConsole console;
        // The answers the password prompts will receive; an empty list gives no answer.
        console.passwords = answers;
        QCOMPARE(run(test, console, {u"restore"_s, candidate}), code);
        // The password is asked of a file that can be read; one that cannot be
        // read cannot have it checked, and the refusal says so.
        if (situation == u"healthy"_s)
            QCOMPARE(console.passwordAsks, 1);
        else
            QVERIFY2(console.errText.contains(u"管理员密码"_s), qPrintable(console.errText));
        if (code == 0) {
            QCOMPARE(recordCount(path), qint64(20));
            return;
        }
        QVERIFY(!console.errText.isEmpty());
        QCOMPARE(fileBytes(path), before);
        // The pattern needs a dot after Velmora.dat, so the -shm and -wal files do not match,
        // while any before-restore or damaged copy would.
        QVERIFY(QDir(QFileInfo(path).absolutePath()).entryList({u"Velmora.dat.*"_s}, QDir::Files).isEmpty());
    }

    // A program that has the file open holds it: a restore under it would pull
    // the file from under the program.
    void restoreRefusesWhileAProgramRuns()
    {
        TestDatabase test;
        const QString path = test.folders.databasePath();
        QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 20));
        const QString candidate = test.folders.root() + u"old.dat"_s;
        QString error;
        QVERIFY2(copyDatabase(test.db, kTestDatabaseKey, candidate, &error), qPrintable(error));
        QVERIFY(addRecordsInOneTransaction(test.db, u"小李"_s, 5));
        {
            // A shared lock is what a running program holds on the file; while it is held, the
            // restore must refuse.
            const ProgramLock running(path, ProgramLock::Shared);
            QVERIFY(running.isHeld());
            TestConsole console;
            QCOMPARE(run(test, console, {u"restore"_s, candidate}), 1);
            QVERIFY2(console.errText.contains(u"正在使用"_s) && console.errText.contains(u"数据库没有改动"_s),
                     qPrintable(console.errText));
            // 25 is the current file's count, so nothing was restored.
            QCOMPARE(recordCount(path), qint64(25));
        }
        // The lock was released at the end of the block and the test's connection is now closed,
        // so the second restore may run.
        test.db.close();
        TestConsole console;
        QCOMPARE(run(test, console, {u"restore"_s, candidate}), 0);
        QCOMPARE(recordCount(path), qint64(20));
    }

    // The real program's exit code tells a good file from a bad one.
    void checkTellsGoodFromBad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("good") << u"good"_s << 0 << u"完好"_s;
        QTest::newRow("damaged page") << u"damaged page"_s << 1 << u"损坏"_s;
        QTest::newRow("random bytes") << u"random bytes"_s << 1 << u"无法打开"_s;
        QTest::newRow("wrong key in Velmora.ini") << u"wrong key"_s << 1 << u"密码"_s;
        QTest::newRow("missing") << u"missing"_s << 1 << u"找不到"_s;
    }
    void checkTellsGoodFromBad()
    {
        QFETCH(QString, kind);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        TestDatabase test;
        // Records first make the file large enough for damageMiddle; the connection is then closed
        // so that the file is altered only on disk.
        QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 2000));
        test.db.close();
        const QString path = test.folders.databasePath();
        if (kind == u"damaged page"_s)
            QVERIFY(damageMiddle(path));
        else if (kind == u"random bytes"_s)
            QVERIFY(makeDamagedFile(kind, path));
        else if (kind == u"missing"_s)
            QVERIFY(QFile::remove(path));
        else if (kind == u"wrong key"_s)
            QVERIFY(Settings(QFileInfo(path).absolutePath() + u"/Velmora.ini"_s).setDatabasePassword(u"999999"_s));
        const QByteArray before = fileBytes(path);

        QProcess program;
        // VELMORA_PROGRAM gives the built program's path as UTF-8; --database points the check at
        // this file.
        program.start(QString::fromUtf8(VELMORA_PROGRAM), {u"check"_s, u"--database"_s, path});
        // The check is given up to 60 seconds to finish.
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        // The expected words are looked for in both streams together, since the test does not fix
        // which stream carries them.
        const QString said = QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
        QVERIFY2(said.contains(says), qPrintable(said));
        QCOMPARE(fileBytes(path), before); // a check changes nothing
    }
};

QTEST_GUILESS_MAIN(TestBackupCommands)
#include "tst_backupcommands.moc"
