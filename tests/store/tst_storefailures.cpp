// The database file after failures from outside: a stale "-wal" beside a copied-in
// file, write protection, a file deleted or replaced while open, a full disk, an
// unusable key in the settings file, and the "-wal" brought into the file.
#include "hostilefiles.h"
#include "store/logfingerprint.h"
#include "store/database.h"
#include "store/options.h"
#include "store/recordset.h"
#include "store/settings.h"
#include "store/statements.h"
#include "testdatabase.h"
#include "testfolders.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sqlcipher/sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Read when used: the option list is itself a static of another file.
#define kKey optionItem(10)

// Reads the whole file; a file that cannot be opened gives "<missing>" rather than an empty array,
// so a vanished file never compares equal to an empty one.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Opens the record of `name` on day `key` through the program's own recordset and adds one only
// when none is found, so a second call for the same day overwrites its status. It returns false
// when the query cannot open or the update is refused, which the read-only and deleted-file tests
// rely on.
bool markStatus(Database& db, const QString& name, const QString& key, const QString& status)
{
    Recordset rs(db);
    if (!rs.open(dayMarkQuery(db, name, key)))
        return false;
    if (rs.recordCount() <= 0)
        rs.addNew();
    rs.writeText(u"myname"_s, name);
    rs.writeText(u"mydate"_s, key);
    rs.writeText(u"myinfo"_s, status);
    return rs.update();
}

// The statuses of the person's records, read with a connection of its own.
QStringList storedStatuses(const QString& path, const QString& name)
{
    // Uses an engine connection of its own, apart from any Database object, so the result shows
    // the file, and any "-wal" beside it, as another process would read it.
    sqlite3* db = nullptr;
    QStringList statuses;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed
        // before the marker is returned.
        sqlite3_close_v2(db);
        return {u"<cannot open>"_s};
    }
    const QByteArray key = kKey.toUtf8();
    // The key must be given before the first statement reads the file.
    sqlite3_key(db, key.constData(), int(key.size()));
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = "SELECT myinfo FROM who WHERE myname = '" + name.toUtf8() + "' ORDER BY mydate";
    // On a failed prepare `stmt` stays null, so the loop below is skipped and the list holds only
    // "<error>"; sqlite3_finalize accepts a null statement.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        statuses << u"<error>"_s;
    // Rows come in mydate order, so days 2012/05/10, 11 and 12 with statuses "1", "2", "3" read
    // back as {"1","2","3"}.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        statuses << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return statuses;
}

// A new database file at `path` holding one record of `name` per status.
void makeDatabase(const QString& path, const QString& name, const QStringList& statuses)
{
    QString error;
    // A QVERIFY failure here returns from this helper only: the failure is recorded, but the
    // caller carries on.
    QVERIFY2(Database::createIfMissing(path, kKey, builtinAdminPasswordHash(), &error), qPrintable(error));
    Database db;
    QVERIFY2(db.connect(path, kKey, &error), qPrintable(error));
    // Days start at 10, so they stay two digits and sort in the order the statuses were given.
    for (int i = 0; i < statuses.size(); ++i)
        QVERIFY(markStatus(db, name, u"2012/05/%1"_s.arg(i + 10), statuses.at(i)));
}

// A "-wal" holding committed changes, as a killed run leaves it: copies of the
// file and its "-wal" taken while a connection still has them open.
void copyWhileOpen(const QString& source, const QString& name, const QStringList& statuses, const QString& target)
{
    // The source gets status "1" first and is closed, so "1" lies in the main file while the later
    // statuses go only into the "-wal".
    makeDatabase(source, name, {u"1"_s});
    Database db;
    QString error;
    QVERIFY(db.connect(source, kKey, &error));
    for (int i = 0; i < statuses.size(); ++i)
        QVERIFY(markStatus(db, name, u"2012/06/%1"_s.arg(i + 10), statuses.at(i)));
    // With `db` still open, the new records are still in the "-wal". Copying both files now gives
    // the pair that a killed run leaves behind.
    QVERIFY(QFileInfo(source + u"-wal"_s).size() > 0);
    // QFile::copy does not overwrite an existing target, so old copies are removed first.
    QFile::remove(target);
    QFile::remove(target + u"-wal"_s);
    QVERIFY(QFile::copy(source, target));
    QVERIFY(QFile::copy(source + u"-wal"_s, target + u"-wal"_s));
}

bool writeWholeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate makes the new content replace a longer file entirely; this is true only when every
    // byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool execSql(Database& db, const char* sql)
{
    // Runs SQL straight on the Database's handle, bypassing Recordset; the engine's error text is
    // dropped and only success is returned.
    return sqlite3_exec(db.handle(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

// Each slot builds its files in a fresh TestFolders root and brings about one outside failure. It
// then checks what Database or Settings opens, refuses or reports, and what is left on disk.
class TestStoreFailures : public QObject {
    Q_OBJECT
private slots:
    // Another good file copied in beside a killed run's "-wal" (of another file,
    // which left no mark here): the file alone is sound, so the log is set aside
    // and the file opens as it was copied, with a word of what was done.
    void staleWalBesideACopiedInFileIsSetAside()
    {
        TestFolders folders;
        const QString root = folders.root();
        // A killed run of one file leaves its "-wal"; another good file is copied in.
        copyWhileOpen(root + u"killed.dat"_s, u"甲"_s, {u"2"_s, u"3"_s, u"4"_s}, root + u"stale.dat"_s);
        makeDatabase(root + u"other.dat"_s, u"乙"_s, {u"5"_s});
        const QString path = root + u"Velmora.dat"_s;
        // Velmora.dat holds only 乙's record. It gets the foreign log, and no mark file is written
        // for it.
        QVERIFY(QFile::copy(root + u"other.dat"_s, path));
        QVERIFY(QFile::copy(root + u"stale.dat-wal"_s, path + u"-wal"_s));
        const QByteArray before = fileBytes(path);
        const QByteArray walBefore = fileBytes(path + u"-wal"_s);

        Database db;
        QString error;
        QVERIFY2(db.connect(path, kKey, &error), qPrintable(error));
        // The notice must say the log was set aside ("not-this-file") without calling the file
        // damaged ("损坏").
        QVERIFY2(!db.openNotice().contains(u"损坏"_s) && db.openNotice().contains(u"not-this-file"_s),
                 qPrintable(db.openNotice()));
        db.close();
        // 乙 keeps status "5" and none of 甲's records appear, so none of the log's pages reached
        // the file.
        QCOMPARE(storedStatuses(path, u"乙"_s), QStringList({u"5"_s}));
        QCOMPARE(storedStatuses(path, u"甲"_s), QStringList());
        // The log is renamed, not deleted: exactly one set-aside file exists, byte for byte the
        // log that was placed there.
        const QStringList aside = QDir(root).entryList({u"Velmora.dat-wal.not-this-file-*"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(root + aside.first()), walBefore);
        Q_UNUSED(before);
    }

    // A killed run's "-wal", then a copy of the same database from another
    // moment put in the file's place by hand: the log's pages would fit the copy
    // and overwrite its newer pages. The mark the run left tells the file was
    // replaced; the log is set aside and the copy opens whole. The run's own file
    // takes its log as before.
    void aKilledRunsLogGoesOnlyIntoItsOwnFile_data()
    {
        QTest::addColumn<QString>("inPlace");
        QTest::addColumn<bool>("logApplied");
        // Only the run's own file, with its change time restored below, expects the log to be
        // applied; every copy or other file expects it set aside.
        QTest::newRow("the run's own file") << u"own"_s << true;
        QTest::newRow("a newer copy of the same file") << u"newer copy"_s << false;
        QTest::newRow("an older copy of the same file") << u"older copy"_s << false;
        QTest::newRow("another file") << u"another"_s << false;
    }
    void aKilledRunsLogGoesOnlyIntoItsOwnFile()
    {
        QFETCH(QString, inPlace);
        QFETCH(bool, logApplied);
        TestFolders folders;
        const QString root = folders.root();
        const QString path = root + u"Velmora.dat"_s;
        makeDatabase(path, u"甲"_s, {u"1"_s});
        // Taken after makeDatabase has closed its connection: a copy from before the 3000 records
        // below.
        const QByteArray older = fileBytes(path);
        QString error;
        {
            Database db;
            QVERIFY(db.connect(path, kKey, &error));
            // The block ends the connection, so these 3000 records are in the file itself before
            // it is copied elsewhere.
            QVERIFY(addRecordsInOneTransaction(db, u"小张"_s, 3000));
        }
        // The same database carried on elsewhere: two newer records.
        QDir().mkpath(root + u"elsewhere"_s);
        const QString elsewhere = root + u"elsewhere/Velmora.dat"_s;
        // `elsewhere` starts as this file and then gains two 小李 records, so it is newer than
        // `path` and differs from it.
        QVERIFY(QFile::copy(path, elsewhere));
        {
            Database db;
            QVERIFY(db.connect(elsewhere, kKey, &error));
            QVERIFY(addTestRecord(db, u"小李"_s, u"2012/05/07"_s, u"2"_s, {}));
            QVERIFY(addTestRecord(db, u"小李"_s, u"2012/05/08"_s, u"3"_s, {}));
        }
        makeDatabase(root + u"another.dat"_s, u"乙"_s, {u"5"_s});

        // The run that is killed: its file, log and mark as they lie at the kill.
        QByteArray killedFile;
        QByteArray killedLog;
        QByteArray killedMark;
        struct stat killedTimes {};
        {
            Database db;
            QVERIFY(db.connect(path, kKey, &error));
            // The run to be killed makes a delete and 400 records of 小王, and they stay in its log
            // while this connection is open.
            QVERIFY(execSql(db, "DELETE FROM who WHERE myname = '小张' AND mydate > '2025'"));
            QVERIFY(addRecordsInOneTransaction(db, u"小王"_s, 400));
            // File, log and mark are read, and the file's times are taken, while the connection is
            // still open: the state a kill would leave.
            killedFile = fileBytes(path);
            killedLog = fileBytes(path + u"-wal"_s);
            killedMark = fileBytes(logMarkPath(path));
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &killedTimes), 0);
            // Without pages in the log and a mark with its heading, the case would prove nothing.
            QVERIFY(!killedLog.isEmpty() && killedMark.startsWith("velmora-logmark"));
        }
        QByteArray inPlaceBytes = killedFile;
        if (inPlace == u"newer copy"_s)
            inPlaceBytes = fileBytes(elsewhere);
        else if (inPlace == u"older copy"_s)
            inPlaceBytes = older;
        else if (inPlace == u"another"_s)
            inPlaceBytes = fileBytes(root + u"another.dat"_s);
        // The killed run's "-shm" is removed, so the next open has to build it afresh.
        QFile::remove(path + u"-shm"_s);
        // Rewriting the file changes its modification time, even when the bytes are the same as
        // before.
        QVERIFY(writeWholeBytes(path, inPlaceBytes));
        QVERIFY(writeWholeBytes(path + u"-wal"_s, killedLog));
        QVERIFY(writeWholeBytes(logMarkPath(path), killedMark));
        if (inPlace == u"own"_s) {
            // Untouched since the kill: its time of last change as it was.
            const struct timespec times[2] = {killedTimes.st_atim, killedTimes.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        }

        Database db;
        QVERIFY2(db.connect(path, kKey, &error), qPrintable(error));
        // 小王's 400 records appear only when the log was applied. 小李's two records appear only with
        // the newer copy, which is the one file that ever held them.
        QCOMPARE(countRows(db, "SELECT count(*) FROM who WHERE myname = '小王'"), logApplied ? qint64(400) : 0);
        QCOMPARE(countRows(db, "SELECT count(*) FROM who WHERE myname = '小李'"),
                 inPlace == u"newer copy"_s ? qint64(2) : 0);
        sqlite3_stmt* check = nullptr;
        // integrity_check gives a single "ok" row on a sound file, confirming the opened file is
        // whole in every case.
        QCOMPARE(sqlite3_prepare_v2(db.handle(), "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(check), SQLITE_ROW);
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))), u"ok"_s);
        sqlite3_finalize(check);
        const QStringList aside = QDir(root).entryList({u"Velmora.dat-wal.not-this-file-*"_s}, QDir::Files);
        QCOMPARE(aside.size(), logApplied ? 0 : 1);
        // An empty notice goes with an applied log; a set-aside log must be named in the notice,
        // which must not call the file damaged.
        QCOMPARE(db.openNotice().isEmpty(), logApplied);
        if (!logApplied) {
            QCOMPARE(fileBytes(root + aside.first()), killedLog);
            QVERIFY2(db.openNotice().contains(aside.first()) && !db.openNotice().contains(u"损坏"_s),
                     qPrintable(db.openNotice()));
        }
    }

    void aKilledRunsChangesGoIntoTheFileAtStart()
    {
        TestFolders folders;
        const QString path = folders.root() + u"Velmora.dat"_s;
        copyWhileOpen(folders.root() + u"killed.dat"_s, u"甲"_s, {u"2"_s, u"3"_s}, path);
        // Before any Database opens it, the engine reading the file together with its "-wal"
        // already sees all three statuses.
        QCOMPARE(storedStatuses(path, u"甲"_s), QStringList({u"1"_s, u"2"_s, u"3"_s}));

        Database db;
        QString error;
        QVERIFY2(db.connect(path, kKey, &error), qPrintable(error));
        // A copy of the file alone, made now, holds the marks.
        const QString copy = folders.root() + u"copy.dat"_s;
        // A copy of the main file alone, without its "-wal", still shows all three statuses, so
        // connect brought the log into the file.
        QVERIFY(QFile::copy(path, copy));
        QCOMPARE(storedStatuses(copy, u"甲"_s), QStringList({u"1"_s, u"2"_s, u"3"_s}));
    }

    void closingBringsTheWalIntoTheFile()
    {
        TestFolders folders;
        const QString path = folders.root() + u"Velmora.dat"_s;
        makeDatabase(path, u"甲"_s, {});
        // Another running copy holds the file open, so the engine alone would leave
        // the marks in the "-wal".
        Database other;
        QString error;
        // `other` keeps a second connection open for the rest of the test.
        QVERIFY(other.connect(path, kKey, &error));
        Database db;
        QVERIFY(db.connect(path, kKey, &error));
        QVERIFY(markStatus(db, u"甲"_s, u"2012/05/07"_s, u"6"_s));
        // This close must bring status "6" into the main file even though `other` still has it
        // open.
        db.close();
        const QString copy = folders.root() + u"copy.dat"_s;
        // The copy is of the main file alone, so status "6" can only come from the file.
        QVERIFY(QFile::copy(path, copy));
        QCOMPARE(storedStatuses(copy, u"甲"_s), QStringList({u"6"_s}));
    }

    void writeProtectedFileOpensForReadingOnly_data()
    {
        QTest::addColumn<bool>("protectFolder");
        QTest::newRow("file") << false;
        QTest::newRow("folder") << true;
    }
    void writeProtectedFileOpensForReadingOnly()
    {
        QFETCH(bool, protectFolder);
        TestFolders folders;
        const QString folder = folders.root() + u"data"_s;
        QDir().mkpath(folder);
        const QString path = folder + u"/Velmora.dat"_s;
        makeDatabase(path, u"甲"_s, {u"2"_s});
        const QByteArray before = fileBytes(path);
        // Protecting the folder leaves the file writable, but no new file can be made beside it.
        Immutable guard(protectFolder ? folder : path);
        if (!guard.isSet())
            QSKIP("chattr +i does not work on this file system");

        Database db;
        QStringList errors;
        db.setErrorSink([&](const QString& e) { errors << e; });
        QString message;
        // Connect still succeeds. Its message says the file is read-only ("只读") and that changes
        // cannot be saved.
        QVERIFY2(db.connect(path, kKey, &message), qPrintable(message));
        QVERIFY(db.isReadOnly());
        QVERIFY2(message.contains(u"只读"_s) && message.contains(u"修改不能保存"_s), qPrintable(message));

        // Reading works; each change is refused in Chinese and nothing changes.
        QStringList read;
        QVERIFY(readTexts(db, allRecordsQuery(db, u"甲"_s), {u"myinfo"_s},
                          [&](const QStringList& texts) { read << texts.first(); }));
        QCOMPARE(read, QStringList({u"2"_s}));
        // Changing an existing day and adding another person's record are both refused. Each sends
        // exactly one message to the sink, hence two in all.
        QVERIFY(!markStatus(db, u"甲"_s, u"2012/05/10"_s, u"7"_s));
        QVERIFY(!markStatus(db, u"乙"_s, u"2012/05/11"_s, u"3"_s));
        QCOMPARE(errors.size(), 2);
        for (const QString& e : std::as_const(errors)) {
            QVERIFY2(e.contains(u"只读"_s) && e.contains(u"没有保存"_s), qPrintable(e));
            // The engine's English word must not reach the user.
            QVERIFY2(!e.contains(u"readonly"_s), qPrintable(e));
        }
        db.close();
        // The protection is lifted so the folder can be cleaned up. The bytes must then equal
        // those taken before the open: nothing was written.
        guard.release();
        QCOMPARE(fileBytes(path), before);
    }

    void aFileDeletedOrReplacedWhileOpenIsNotWritten_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("deleted") << false;
        QTest::newRow("replaced") << true;
    }
    void aFileDeletedOrReplacedWhileOpenIsNotWritten()
    {
        QFETCH(bool, replace);
        TestFolders folders;
        const QString path = folders.root() + u"Velmora.dat"_s;
        makeDatabase(path, u"甲"_s, {u"2"_s});
        makeDatabase(folders.root() + u"restored.dat"_s, u"甲"_s, {u"4"_s});
        Database db;
        QStringList errors;
        db.setErrorSink([&](const QString& e) { errors << e; });
        QString error;
        QVERIFY(db.connect(path, kKey, &error));
        // A first change succeeds while the file is still in place.
        QVERIFY(markStatus(db, u"甲"_s, u"2012/05/11"_s, u"3"_s));

        // A sync tool removes the file, or puts another in its place.
        QVERIFY(QFile::remove(path));
        QFile::remove(path + u"-wal"_s);
        QFile::remove(path + u"-shm"_s);
        if (replace)
            QVERIFY(QFile::copy(folders.root() + u"restored.dat"_s, path));
        const QByteArray before = fileBytes(path);

        // The next change is refused, with one message saying the file was deleted or replaced.
        QVERIFY(!markStatus(db, u"甲"_s, u"2012/05/12"_s, u"5"_s));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.constFirst().contains(u"已被删除或换成了另一个文件"_s), qPrintable(errors.constFirst()));
        db.close();
        // In the deleted case the path stays "<missing>"; in the replaced case the replacement
        // keeps its own bytes and status "4".
        QCOMPARE(fileBytes(path), before);
        if (replace)
            QCOMPARE(storedStatuses(path, u"甲"_s), QStringList({u"4"_s}));
    }

    void startMessagesSayWhatIsWrong()
    {
        TestFolders folders;
        const QString path = folders.root() + u"Velmora.dat"_s;
        makeDatabase(path, u"甲"_s, {u"2"_s});
        Database db;
        QString error;

        // The same Database object is reused for every failed connect below.
        QVERIFY(!db.connect(path, u"another key"_s, &error));
        QVERIFY2(error.contains(u"数据库密码不对"_s), qPrintable(error));

        // Three folders of 200 characters each make a path of over 600 characters, while each
        // single name stays short enough to be made.
        const QString longFolder =
            folders.root() + QString(200, u'a') + u'/' + QString(200, u'b') + u'/' + QString(200, u'c') + u'/';
        QVERIFY(QDir().mkpath(longFolder));
        QVERIFY(QFile::copy(path, longFolder + u"Velmora.dat"_s));
        QVERIFY(!db.connect(longFolder + u"Velmora.dat"_s, kKey, &error));
        QVERIFY2(error.contains(u"路径太长"_s), qPrintable(error));

        // 260 characters plus ".dat" make a single name too long, as opposed to a path too long.
        QVERIFY(!db.connect(folders.root() + QString(260, u'c') + u".dat"_s, kKey, &error));
        QVERIFY2(error.contains(u"名称太长"_s), qPrintable(error));

        // An empty "-shm" is made and then protected, so opening finds one it cannot write to.
        QFile shm(path + u"-shm"_s);
        QVERIFY(shm.open(QIODevice::WriteOnly));
        shm.close();
        Immutable guard(path + u"-shm"_s);
        if (!guard.isSet())
            QSKIP("chattr +i does not work on this file system");
        QVERIFY(!db.connect(path, kKey, &error));
        QVERIFY2(error.contains(u"-shm"_s) && error.contains(u"不能写入"_s), qPrintable(error));
    }

    void aFullDiskIsNamedAtStart()
    {
        SmallDisk disk(256);
        // Mounting needs root, so elsewhere the test is skipped.
        if (!disk.isMounted())
            QSKIP("cannot mount a small file system here (needs root)");
        TestFolders folders;
        makeDatabase(folders.root() + u"full.dat"_s, u"甲"_s, {u"2"_s});
        const QString path = disk.path() + u"Velmora.dat"_s;
        // The file is copied in whole before the disk is filled, so only the room for new files is
        // missing.
        QVERIFY(QFile::copy(folders.root() + u"full.dat"_s, path));
        disk.fill();
        const QByteArray before = fileBytes(path);

        Database db;
        QString error;
        // Opening needs room for the "-shm": the message names the full disk, not
        // the key, and the file is left as it was.
        QVERIFY(!db.connect(path, kKey, &error));
        // A failed open must not be blamed on the key.
        QVERIFY2(error.contains(u"磁盘已满"_s), qPrintable(error));
        QVERIFY2(!error.contains(u"密码不对"_s), qPrintable(error));
        QCOMPARE(fileBytes(path), before);

        // A new file on a full disk says so too.
        QString createError;
        // Creating a file on the full disk must fail and leave no partial file behind.
        QVERIFY(!Database::createIfMissing(disk.path() + u"new.dat"_s, kKey, builtinAdminPasswordHash(), &createError));
        QVERIFY2(createError.contains(u"磁盘已满"_s), qPrintable(createError));
        QVERIFY(!QFile::exists(disk.path() + u"new.dat"_s));
    }

    void theKeyIsReadAsOneLiteral_data()
    {
        QTest::addColumn<QByteArray>("line");
        // The key column holds what the line should read back as.
        QTest::addColumn<QString>("key"); // empty: refused
        QTest::newRow("plain") << QByteArray("password=abc123") << u"abc123"_s;
        QTest::newRow("chinese") << QByteArray("password=密钥12") << u"密钥12"_s;
        // Spaces around the key are trimmed.
        QTest::newRow("spaces around") << QByteArray("password = k9 ") << u"k9"_s;
        QTest::newRow("comma") << QByteArray("password=ab,cd") << QString();
        QTest::newRow("backslash") << QByteArray("password=ab\\cd") << QString();
        QTest::newRow("quotes") << QByteArray("password=\"abcd\"") << QString();
        QTest::newRow("semicolon") << QByteArray("password=ab;cd") << QString();
        QTest::newRow("variant") << QByteArray("password=@Invalid()") << QString();
    }
    void theKeyIsReadAsOneLiteral()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, key);
        TestFolders folders;
        const QString ini = folders.root() + u"Velmora.ini"_s;
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The line is written raw, bypassing Settings, so the text is exactly as a user would type
        // it.
        file.write("[database]\n" + line + "\n");
        file.close();
        Settings settings(ini);
        QString problem;
        const std::optional<QString> read = settings.databaseKey(&problem);
        if (key.isEmpty()) {
            QVERIFY(!read);
            QVERIFY2(problem.contains(u"不能把它原样保存"_s), qPrintable(problem));
        } else {
            // A refused key reads back as "<refused>", which no expected key equals.
            QCOMPARE(read.value_or(u"<refused>"_s), key);
        }
    }

    void aKeyIsStoredExactlyOrRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("storable");
        QTest::newRow("digits") << u"470586"_s << true;
        QTest::newRow("chinese") << u"考勤密钥"_s << true;
        QTest::newRow("symbols") << u"a!b$c%d^e&f*(g)"_s << true;
        QTest::newRow("comma") << u"ab,cd"_s << false;
        QTest::newRow("backslash") << u"ab\\cd"_s << false;
        QTest::newRow("quote") << u"ab\"cd"_s << false;
        QTest::newRow("semicolon") << u"ab;cd"_s << false;
        // Refused, because reading trims spaces, as the "spaces around" row above shows: "abcd "
        // would come back as "abcd".
        QTest::newRow("trailing space") << u"abcd "_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void aKeyIsStoredExactlyOrRefused()
    {
        QFETCH(QString, key);
        QFETCH(bool, storable);
        TestFolders folders;
        const QString ini = folders.root() + u"Velmora.ini"_s;
        {
            Settings settings(ini);
            QString problem;
            QCOMPARE(settings.setDatabasePassword(key, &problem), storable);
            // The return value and the problem text must agree: no problem text exactly when the
            // key was stored.
            QCOMPARE(problem.isEmpty(), storable);
        }
        // A fresh Settings reads the file, so what is checked is what was saved, not a value held
        // in memory.
        Settings reread(ini);
        QString problem;
        const std::optional<QString> read = reread.databaseKey(&problem);
        // A refused key leaves the key read back the same as kKey.
        QCOMPARE(read.value_or(u"<refused>"_s), storable ? key : optionItem(10));
    }

    void aStatementBeingSteppedIsNeverFinalized()
    {
        TestDatabase t;
        // Three days of 甲, with statuses "1" to "3".
        for (int day = 1; day <= 3; ++day)
            QVERIFY(addTestRecord(t.db, u"甲"_s, u"2012/05/0%1"_s.arg(day), QString::number(day)));
        QStringList outer;
        QStringList inner;
        // Each row runs more texts than the connection keeps, and the same text too.
        const bool read = readTexts(t.db, allRecordsQuery(t.db, u"甲"_s), {u"myinfo"_s}, [&](const QStringList& texts) {
            outer << texts.first();
            // Seventy different texts, each released at once, while the outer statement is still
            // being stepped.
            for (int n = 0; n < 70; ++n) {
                sqlite3_stmt* other = t.db.statement(u"SELECT %1 FROM who"_s.arg(n));
                QVERIFY(other);
                t.db.releaseStatement(other);
            }
            // The same query text runs again inside, while the outer one is still stepping.
            readTexts(t.db, allRecordsQuery(t.db, u"甲"_s), {u"mydate"_s},
                      [&](const QStringList& dates) { inner << dates.first(); });
        });
        QVERIFY(read);
        // Newest first, as allRecordsQuery orders them.
        QCOMPARE(outer, QStringList({u"3"_s, u"2"_s, u"1"_s}));
        // Three outer rows each read the three inner rows, 3 × 3 = 9, newest first each time.
        QCOMPARE(inner.size(), 9);
        QCOMPARE(inner.mid(0, 3), QStringList({u"2012/05/03"_s, u"2012/05/02"_s, u"2012/05/01"_s}));
        QVERIFY(t.errors.isEmpty());
    }
};

QTEST_MAIN(TestStoreFailures)
#include "tst_storefailures.moc"
