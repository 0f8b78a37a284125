#include "backup/backupcopy.h"
#include "backup/backupfiles.h"
#include "backup/dailybackup.h"
#include "damagedfiles.h"
#include "fixedclock.h"
#include "scripteddialogs.h"
#include "store/database.h"
#include "store/logfingerprint.h"
#include "testdatabase.h"
#include "testfolders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(velmora::CopyMethod)
Q_DECLARE_METATYPE(velmora::CheckResult)

namespace velmora {
namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList fileNamesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void namesTellTheMoment();
    void freeNameNeverReplacesABackup_data();
    void freeNameNeverReplacesABackup();
    void keepingRuleOverDays_data();
    void keepingRuleOverDays();
    void futureCopiesDoNotCount_data();
    void futureCopiesDoNotCount();
    void clockPutRightKeepsTheMonths();
    void closingCopyDueDespiteAFutureOne();
    void copyHoldsTheSameRows();
    void aKilledRunsLogStaysItsOwnAfterABackup();
    void copyWhileAnotherConnectionWrites_data();
    void copyWhileAnotherConnectionWrites();
    void copyMethods_data();
    void copyMethods();
    void verifyTellsGoodFromBad_data();
    void verifyTellsGoodFromBad();
    void checkGivesWayWhenAsked_data();
    void checkGivesWayWhenAsked();
    void closingBackupShowsItIsBusy_data();
    void closingBackupShowsItIsBusy();
    void restoreRoundTrip();
    void restoreRefusesADamagedBackup();
    void failedRestorePutsTheFileBack();
    void fullDiskLeavesNoPartialFile();
    void unwritableFolderIsTold();
};

void TestBackup::namesTellTheMoment()
{
    const QDateTime moment(QDate(2024, 2, 29), QTime(7, 5, 9));
    QCOMPARE(backupFileName(moment), u"Velmora-20240229-070509.dat"_s);
    QCOMPARE(backupTimeOf(backupFileName(moment)), moment);
    QVERIFY(!backupTimeOf(u"Velmora-20240229-070509.dat.partial"_s).isValid());
    QVERIFY(!backupTimeOf(u"Velmora.dat"_s).isValid());
    QVERIFY(!backupTimeOf(u"Velmora-20241340-070509.dat"_s).isValid());
}

// Backups taken within one second each get a name of their own, the next free
// second's; a name a link holds, even one that leads nowhere, is not free.
void TestBackup::freeNameNeverReplacesABackup_data()
{
    QTest::addColumn<QStringList>("taken"); // "->" before a name: a link to nowhere
    QTest::addColumn<QString>("free");
    QTest::newRow("nothing taken") << QStringList() << u"Velmora-20241231-235959.dat"_s;
    QTest::newRow("two seconds taken, over the new year")
        << QStringList{u"Velmora-20241231-235959.dat"_s, u"Velmora-20250101-000000.dat"_s}
        << u"Velmora-20250101-000001.dat"_s;
    QTest::newRow("a link to nowhere") << QStringList{u"->Velmora-20241231-235959.dat"_s}
                                       << u"Velmora-20250101-000000.dat"_s;
}

void TestBackup::freeNameNeverReplacesABackup()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, free);
    QTemporaryDir folder;
    const QDateTime moment(QDate(2024, 12, 31), QTime(23, 59, 59));
    for (const QString& name : taken) {
        if (name.startsWith(u"->"_s)) {
            QVERIFY(QFile::link(folder.filePath(u"nowhere"_s), folder.filePath(name.mid(2))));
            continue;
        }
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(freeBackupPath(folder.path(), moment), folder.path() + u'/' + free);
}

// A backup every day (or every few days, or twice a day) from the first day to
// the last, with the old ones pruned after each, as the program does.
void TestBackup::keepingRuleOverDays_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("everyDays");
    QTest::addColumn<int>("perDay");
    QTest::addColumn<QStringList>("kept");

    QTest::newRow("a year, daily") << QDate(2023, 1, 1) << QDate(2023, 12, 31) << 1 << 1
                                   << QStringList{u"20230131"_s, u"20230228"_s, u"20230331"_s, u"20230430"_s,
                                                  u"20230531"_s, u"20230630"_s, u"20230731"_s, u"20230831"_s,
                                                  u"20230930"_s, u"20231031"_s, u"20231130"_s, u"20231225"_s,
                                                  u"20231226"_s, u"20231227"_s, u"20231228"_s, u"20231229"_s,
                                                  u"20231230"_s, u"20231231"_s};
    QTest::newRow("eighteen months, daily, leap February")
        << QDate(2023, 1, 1) << QDate(2024, 6, 15) << 1 << 1
        << QStringList{u"20230731"_s, u"20230831"_s, u"20230930"_s, u"20231031"_s, u"20231130"_s, u"20231231"_s,
                       u"20240131"_s, u"20240229"_s, u"20240331"_s, u"20240430"_s, u"20240531"_s, u"20240609"_s,
                       u"20240610"_s, u"20240611"_s, u"20240612"_s, u"20240613"_s, u"20240614"_s, u"20240615"_s};
    // Seven days that have a copy, however far apart.
    QTest::newRow("every tenth day") << QDate(2023, 1, 1) << QDate(2023, 4, 30) << 10 << 1
                                     << QStringList{u"20230131"_s, u"20230220"_s, u"20230302"_s, u"20230312"_s,
                                                    u"20230322"_s, u"20230401"_s, u"20230411"_s, u"20230421"_s};
    // Two copies a day: the newest of each day stays.
    QTest::newRow("twice a day") << QDate(2023, 3, 1) << QDate(2023, 3, 10) << 1 << 2
                                 << QStringList{u"20230304"_s, u"20230305"_s, u"20230306"_s, u"20230307"_s,
                                                u"20230308"_s, u"20230309"_s, u"20230310"_s};
}

void TestBackup::keepingRuleOverDays()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(int, everyDays);
    QFETCH(int, perDay);
    QFETCH(QStringList, kept);

    QTemporaryDir dir;
    FixedClock clock(QDateTime(first, QTime(9, 0)));
    while (clock.today() <= last) {
        for (int copy = 0; copy < perDay; ++copy) {
            const QDateTime taken(clock.today(), QTime(9 + 10 * copy, 0));
            QFile file(dir.path() + u'/' + backupFileName(taken));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        pruneBackups(dir.path(), clock.today());
        clock.addDays(everyDays);
    }
    QStringList days;
    for (const QString& name : fileNamesIn(dir.path()))
        days << name.mid(8, 8);
    QCOMPARE(days, kept);
    // Of two copies a day, the evening one is the one kept.
    if (perDay == 2)
        QCOMPARE(fileNamesIn(dir.path()).first(), u"Velmora-20230304-190000.dat"_s);
}

// Copies named by a clock that ran ahead: they are kept, and neither take the
// place of a day or a month of the real copies nor push them out.
void TestBackup::futureCopiesDoNotCount_data()
{
    QTest::addColumn<QList<QDateTime>>("future");
    const QTime nine(9, 0);
    QTest::newRow("one in 2031") << QList<QDateTime>{QDateTime(QDate(2031, 3, 2), nine)};
    QTest::newRow("tomorrow") << QList<QDateTime>{QDateTime(QDate(2026, 12, 14), nine)};
    QTest::newRow("a week of 2031") << QList<QDateTime>{
        QDateTime(QDate(2031, 3, 1), nine), QDateTime(QDate(2031, 3, 2), nine), QDateTime(QDate(2031, 3, 3), nine),
        QDateTime(QDate(2031, 3, 4), nine), QDateTime(QDate(2031, 3, 5), nine), QDateTime(QDate(2031, 3, 6), nine),
        QDateTime(QDate(2031, 4, 7), nine), QDateTime(QDate(2031, 5, 8), nine)};
}

void TestBackup::futureCopiesDoNotCount()
{
    QFETCH(QList<QDateTime>, future);
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0));
    // A copy every day of the last two years, the newest this morning.
    QList<QDateTime> real;
    for (QDate day = now.date().addYears(-2); day <= now.date(); day = day.addDays(1))
        real.append(QDateTime(day, QTime(8, 0)));
    const QList<QDateTime> removedWithout = backupsToRemove(real, now.date());
    const QList<QDateTime> removedWith = backupsToRemove(real + future, now.date());
    QCOMPARE(removedWith, removedWithout);
    QCOMPARE(real.size() - removedWithout.size(), 7 + 11); // this month's copy is also one of the days
}

// A copy taken while the clock said 2031, then the clock put right: a year of
// monthly copies is still there, and the days go on being kept as before.
void TestBackup::clockPutRightKeepsTheMonths()
{
    QTemporaryDir dir;
    FixedClock clock(QDateTime(QDate(2025, 12, 1), QTime(9, 0)));
    const auto takeAndPrune = [&] {
        QFile file(dir.path() + u'/' + backupFileName(clock.now()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        pruneBackups(dir.path(), clock.today());
    };
    while (clock.today() < QDate(2026, 12, 10)) {
        takeAndPrune();
        clock.addDays(1);
    }
    const QDateTime rightNow = clock.now();
    clock.set(QDateTime(QDate(2031, 12, 10), QTime(9, 0)));
    takeAndPrune();
    clock.set(rightNow);
    for (int day = 0; day < 3; ++day) {
        takeAndPrune();
        clock.addDays(1);
    }
    QStringList months;
    QStringList days;
    for (const QString& name : fileNamesIn(dir.path())) {
        months << name.mid(8, 6);
        days << name.mid(8, 8);
    }
    months.removeDuplicates();
    // While the clock said 2031 its copy was the newest month: only the oldest
    // of the twelve gave way to it, not the whole year before it.
    QCOMPARE(months, QStringList({u"202602"_s, u"202603"_s, u"202604"_s, u"202605"_s, u"202606"_s, u"202607"_s,
                                  u"202608"_s, u"202609"_s, u"202610"_s, u"202611"_s, u"202612"_s, u"203112"_s}));
    QVERIFY2(days.contains(u"20261212"_s) && days.contains(u"20261206"_s), qPrintable(days.join(u' ')));
    QVERIFY(days.contains(u"20311210"_s)); // kept: it may hold what no other copy holds
}

// The newest copy by its name lies in the future: the file changed after the
// newest real copy still gets its closing copy.
void TestBackup::closingCopyDueDespiteAFutureOne()
{
    TestDatabase test;
    QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 30));
    const QString path = test.folders.databasePath();
    const QString folder = defaultBackupFolder(path);
    const QDateTime changed = QFileInfo(path).lastModified();
    FixedClock clock(changed.addDays(-1));
    QString error;
    QVERIFY2(!takeBackup(test.db, kTestDatabaseKey, folder, clock, &error).isEmpty(), qPrintable(error));
    clock.set(changed.addYears(5));
    QVERIFY2(!takeBackup(test.db, kTestDatabaseKey, folder, clock, &error).isEmpty(), qPrintable(error));
    clock.set(changed.addSecs(3600));
    ScriptedDialogs dialogs;
    DailyBackup daily(path, kTestDatabaseKey, folder, clock, dialogs);
    QVERIFY(daily.dueAtClose());
    daily.finishAtClose();
    QCOMPARE(listBackups(folder).size(), 3);
}

// The copy of the file's bytes first brings the log into the file: the file
// changes under the running program, and a log the run leaves after it still
// belongs to it and is applied at the next start.
void TestBackup::aKilledRunsLogStaysItsOwnAfterABackup()
{
    TestFolders folders;
    const QString path = folders.databasePath();
    QString error;
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY2(Database::createIfMissing(path, kTestDatabaseKey, builtinAdminPasswordHash(), &error), qPrintable(error));
    QByteArray killedFile;
    QByteArray killedLog;
    QByteArray killedMark;
    struct stat killedTimes {};
    {
        Database db;
        QVERIFY2(db.connect(path, kTestDatabaseKey, &error), qPrintable(error));
        QVERIFY(addRecordsInOneTransaction(db, u"小张"_s, 100));
        CopyMethod used = CopyMethod::EngineBackup;
        QVERIFY2(copyDatabase(db, kTestDatabaseKey, folders.root() + u"copy.dat"_s, &error, &used), qPrintable(error));
        QCOMPARE(used, CopyMethod::FileBytes);
        QVERIFY(addRecordsInOneTransaction(db, u"小李"_s, 50));
        killedFile = readAll(path);
        killedLog = readAll(path + u"-wal"_s);
        killedMark = readAll(logMarkPath(path));
        QVERIFY(!killedLog.isEmpty());
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &killedTimes), 0);
    }
    // The file, its log and the mark as the kill left them.
    QFile::remove(path + u"-shm"_s);
    QVERIFY(writeAll(path, killedFile) && writeAll(path + u"-wal"_s, killedLog) &&
            writeAll(logMarkPath(path), killedMark));
    const struct timespec times[2] = {killedTimes.st_atim, killedTimes.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);

    Database db;
    QVERIFY2(db.connect(path, kTestDatabaseKey, &error), qPrintable(error));
    QCOMPARE(db.openNotice(), QString());
    QCOMPARE(countRows(db, "SELECT count(*) FROM who"), qint64(150));
}

void TestBackup::copyHoldsTheSameRows()
{
    TestDatabase test;
    QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 500));
    const QString target = test.folders.root() + u"copies/one.dat"_s;
    QString error;
    QVERIFY2(copyDatabase(test.db, kTestDatabaseKey, target, &error), qPrintable(error));
    QCOMPARE(fileNamesIn(test.folders.root() + u"copies"_s), QStringList{u"one.dat"_s});

    QString problem;
    QVERIFY2(verifyDatabaseFile(target, kTestDatabaseKey, false, &problem), qPrintable(problem));
    Database copy;
    QVERIFY(copy.connectReadOnly(target, kTestDatabaseKey, &error));
    QCOMPARE(countRows(copy, "SELECT count(*) FROM who"), qint64(500));
    QCOMPARE(countRows(copy, "SELECT count(*) FROM colorset"), countRows(test.db, "SELECT count(*) FROM colorset"));
    const BackupSummary summary = summarizeDatabaseFile(target, kTestDatabaseKey);
    QCOMPARE(summary.records, qint64(500));
    QCOMPARE(summary.people, 1); // the built-in roster holds one name
    // The copy does not open without the key.
    QVERIFY(!verifyDatabaseFile(target, u"wrong"_s, false, &problem));
}

void TestBackup::copyWhileAnotherConnectionWrites_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<CopyMethod>("method");
    QTest::newRow("file's bytes under the write lock") << false << CopyMethod::FileBytes;
    QTest::newRow("engine's backup from a reading connection") << true << CopyMethod::EngineBackup;
}

// Another connection keeps committing pairs of records, numbered 0, 1, 2, ...,
// while the copy is made: the copy holds whole transactions only, a prefix of
// the numbered pairs (a moment's snapshot), and passes the integrity check.
void TestBackup::copyWhileAnotherConnectionWrites()
{
    QFETCH(bool, readOnly);
    QFETCH(CopyMethod, method);
    TestDatabase test;
    QVERIFY(addRecordsInOneTransaction(test.db, u"底"_s, 20000));
    std::atomic<bool> stop = false;
    std::atomic<int> pairs = 0;
    std::thread writer([&] {
        Database other;
        QString error;
        if (!other.connect(test.folders.databasePath(), kTestDatabaseKey, &error))
            return;
        while (!stop) {
            const int day = pairs;
            const QByteArray sql =
                u"BEGIN; INSERT INTO who (myname, mydate, myinfo) VALUES ('对', '%1-a', '1');"
                u"INSERT INTO who (myname, mydate, myinfo) VALUES ('对', '%1-b', '2'); COMMIT;"_s.arg(day)
                    .toUtf8();
            if (sqlite3_exec(other.handle(), sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
                ++pairs;
            // Another running copy of the program commits, faster than any hand.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    while (pairs < 5)
        std::this_thread::yield();
    const QString target = test.folders.root() + u"copy.dat"_s;
    QString error;
    Database source;
    const bool opened = readOnly ? source.connectReadOnly(test.folders.databasePath(), kTestDatabaseKey, &error)
                                 : source.connect(test.folders.databasePath(), kTestDatabaseKey, &error);
    CopyMethod used = readOnly ? CopyMethod::FileBytes : CopyMethod::EngineBackup;
    const bool copied = opened && copyDatabase(source, kTestDatabaseKey, target, &error, &used);
    const int pairsAtEnd = pairs;
    stop = true;
    writer.join();
    QVERIFY2(copied, qPrintable(error));
    QCOMPARE(used, method);

    QString problem;
    QVERIFY2(verifyDatabaseFile(target, kTestDatabaseKey, false, &problem), qPrintable(problem));
    Database copy;
    QVERIFY(copy.connectReadOnly(target, kTestDatabaseKey, &error));
    const qint64 written = countRows(copy, "SELECT count(*) FROM who WHERE myname = '对'");
    QCOMPARE(countRows(copy, "SELECT count(*) FROM who WHERE myname = '底'"), qint64(20000));
    QVERIFY(written >= 10);
    QCOMPARE(written % 2, qint64(0));
    QVERIFY(written <= 2 * qint64(pairsAtEnd));
    // Pairs 0 .. n-1, each whole: no later pair without the ones before it.
    QCOMPARE(countRows(copy, "SELECT count(DISTINCT CAST(mydate AS INTEGER)) FROM who WHERE myname = '对'"),
             written / 2);
    QCOMPARE(countRows(copy, "SELECT max(CAST(mydate AS INTEGER)) + 1 FROM who WHERE myname = '对'"), written / 2);
    // The copy is a plain file: no log is needed beside it.
    QVERIFY(!QFileInfo::exists(target + u"-wal"_s));
}

void TestBackup::copyMethods_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("copyKey");
    QTest::addColumn<CopyMethod>("method");
    QTest::newRow("open for writing") << u"writing"_s << kTestDatabaseKey << CopyMethod::FileBytes;
    QTest::newRow("open for reading") << u"reading"_s << kTestDatabaseKey << CopyMethod::EngineBackup;
    QTest::newRow("inside a transaction") << u"transaction"_s << kTestDatabaseKey << CopyMethod::EngineBackup;
    QTest::newRow("copy keyed differently") << u"writing"_s << u"another-key"_s << CopyMethod::EngineBackup;
}

// Each way of copying gives a file that opens with the asked key and holds the
// source's rows, including those still in the source's write-ahead log.
void TestBackup::copyMethods()
{
    QFETCH(QString, source);
    QFETCH(QString, copyKey);
    QFETCH(CopyMethod, method);
    TestDatabase test;
    QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 3000));
    QVERIFY(test.exec("UPDATE who SET beizhu = 'late' WHERE mydate < '2020-02-01'"));
    const char* digest = "SELECT count(*) * 7 + sum(length(mydate || myname || myinfo || coalesce(beizhu, ''))) "
                         "FROM who";
    const qint64 expected = countRows(test.db, digest);
    Database from;
    QString error;
    if (source == u"reading"_s)
        QVERIFY(from.connectReadOnly(test.folders.databasePath(), kTestDatabaseKey, &error));
    else
        QVERIFY(from.connect(test.folders.databasePath(), kTestDatabaseKey, &error));
    if (source == u"transaction"_s)
        QVERIFY(sqlite3_exec(from.handle(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK);
    const QString target = test.folders.root() + u"copies/one.dat"_s;
    CopyMethod used = method == CopyMethod::FileBytes ? CopyMethod::EngineBackup : CopyMethod::FileBytes;
    QVERIFY2(copyDatabase(from, copyKey, target, &error, &used), qPrintable(error));
    QCOMPARE(used, method);
    QCOMPARE(fileNamesIn(test.folders.root() + u"copies"_s), QStringList{u"one.dat"_s});
    QString problem;
    QVERIFY2(verifyDatabaseFile(target, copyKey, false, &problem), qPrintable(problem));
    Database copy;
    QVERIFY(copy.connectReadOnly(target, copyKey, &error));
    QCOMPARE(countRows(copy, digest), expected);
    QCOMPARE(countRows(copy, "SELECT count(*) FROM who WHERE beizhu = 'late'"), qint64(31));
    // The source's connection goes on writing after the copy.
    QVERIFY(test.exec("DELETE FROM who WHERE mydate < '2020-01-05'"));
}

void TestBackup::verifyTellsGoodFromBad_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("good");
    QTest::newRow("good") << u"good"_s << true;
    QTest::newRow("damaged page") << u"damaged page"_s << false;
    QTest::newRow("another key") << u"another key"_s << false;
    QTest::newRow("truncated") << u"truncated"_s << false;
}

void TestBackup::verifyTellsGoodFromBad()
{
    QFETCH(QString, kind);
    QFETCH(bool, good);
    TestDatabase test;
    QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 3000));
    const QString path = test.folders.root() + u"file.dat"_s;
    QString error;
    const QString key = kind == u"another key"_s ? u"other-key"_s : kTestDatabaseKey;
    {
        // The copy is keyed with the test's key; "another key" then opens it with another.
        QVERIFY2(copyDatabase(test.db, kTestDatabaseKey, path, &error), qPrintable(error));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    if (kind == u"damaged page"_s) {
        QVERIFY(file.seek(file.size() / 2));
        file.write(QByteArray(4096, '\x5a'));
    } else if (kind == u"truncated"_s) {
        QVERIFY(file.resize(file.size() / 3));
    }
    file.close();
    QString problem;
    QCOMPARE(verifyDatabaseFile(path, key, false, &problem), good);
    QCOMPARE(problem.isEmpty(), good);
}

void TestBackup::checkGivesWayWhenAsked_data()
{
    QTest::addColumn<int>("stopAfterPolls"); // -1: never asked to stop
    QTest::addColumn<CheckResult>("expected");
    QTest::newRow("never") << -1 << CheckResult::Passed;
    QTest::newRow("before it starts") << 0 << CheckResult::Stopped;
    QTest::newRow("while it reads the pages") << 20 << CheckResult::Stopped;
}

void TestBackup::checkGivesWayWhenAsked()
{
    QFETCH(int, stopAfterPolls);
    QFETCH(CheckResult, expected);
    TestDatabase test;
    QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 20000));
    test.db.close();
    int polls = 0;
    const StopRequested stop = [&] { return stopAfterPolls >= 0 && ++polls > stopAfterPolls; };
    QString problem;
    QCOMPARE(checkDatabaseFile(test.folders.databasePath(), kTestDatabaseKey, true, stop, &problem), expected);
    QCOMPARE(problem, QString());
    // A stop asked during the walk is seen there, not only once it is over.
    if (stopAfterPolls > 0)
        QVERIFY2(polls > stopAfterPolls + 1, qPrintable(QString::number(polls)));
}

void TestBackup::closingBackupShowsItIsBusy_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QStringList>("shownKinds");
    QTest::addColumn<int>("newBackups");
    QTest::newRow("changed since the last backup") << u"changed"_s << QStringList{u"busy"_s} << 1;
    QTest::newRow("unchanged") << u"unchanged"_s << QStringList{} << 0;
    QTest::newRow("known to be damaged") << u"damaged"_s << QStringList{} << 0;
    QTest::newRow("folder cannot be made") << u"blocked"_s << QStringList{u"busy"_s, u"inform"_s} << 0;
}

// The close waits for its backup: the dialogs show that the program is busy
// meanwhile, and what the close leaves is whole backups only.
void TestBackup::closingBackupShowsItIsBusy()
{
    QFETCH(QString, situation);
    QFETCH(QStringList, shownKinds);
    QFETCH(int, newBackups);
    TestDatabase test;
    QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 3000));
    const QString path = test.folders.databasePath();
    QString folder = defaultBackupFolder(path);
    const QDateTime changed = QFileInfo(path).lastModified();
    // The last backup: before the last change, or after it.
    FixedClock clock(situation == u"unchanged"_s ? changed.addSecs(3600) : changed.addDays(-2));
    QString error;
    QVERIFY2(!takeBackup(test.db, kTestDatabaseKey, folder, clock, &error).isEmpty(), qPrintable(error));
    clock.set(changed.addSecs(7200));
    if (situation == u"blocked"_s) {
        folder = test.folders.root() + u"blocker/backups"_s;
        QVERIFY(writeWholeFile(test.folders.root() + u"blocker"_s, "not a folder"));
    }
    const QStringList before = fileNamesIn(folder);

    ScriptedDialogs dialogs;
    DailyBackup daily(path, kTestDatabaseKey, folder, clock, dialogs);
    daily.finishAtClose(situation == u"damaged"_s);

    QStringList kinds;
    for (const ScriptedDialogs::Shown& shown : dialogs.shown())
        kinds << shown.kind;
    QCOMPARE(kinds, shownKinds);
    if (!kinds.isEmpty())
        QCOMPARE(dialogs.shown().first().text, u"正在备份…"_s);
    const QStringList after = fileNamesIn(folder);
    QCOMPARE(after.size(), before.size() + newBackups);
    for (const QString& name : after) {
        QVERIFY2(backupTimeOf(name).isValid(), qPrintable(name)); // no partial file beside them
        QString problem;
        QVERIFY2(verifyDatabaseFile(folder + u'/' + name, kTestDatabaseKey, false, &problem), qPrintable(problem));
    }
}

void TestBackup::restoreRoundTrip()
{
    TestDatabase test;
    QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 40));
    const QString folder = defaultBackupFolder(test.folders.databasePath());
    FixedClock clock(QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    QString error;
    const QString backup = takeBackup(test.db, kTestDatabaseKey, folder, clock, &error);
    QVERIFY2(!backup.isEmpty(), qPrintable(error));
    QCOMPARE(QFileInfo(backup).fileName(), u"Velmora-20240501-080000.dat"_s);

    // Later changes, then the backup is put back.
    QVERIFY(test.exec("DELETE FROM who WHERE mydate > '2020-01-10'"));
    QVERIFY(addRecordsInOneTransaction(test.db, u"小李"_s, 7));
    QCOMPARE(countRows(test.db, "SELECT count(*) FROM who"), qint64(17));
    clock.addDays(1);
    QVERIFY2(restoreBackup(test.db, test.folders.databasePath(), kTestDatabaseKey, backup, folder, clock, &error),
             qPrintable(error));
    QVERIFY(!test.db.isConnected());
    QVERIFY2(test.db.connect(test.folders.databasePath(), kTestDatabaseKey, &error), qPrintable(error));
    QCOMPARE(countRows(test.db, "SELECT count(*) FROM who"), qint64(40));
    QCOMPARE(countRows(test.db, "SELECT count(*) FROM who WHERE myname = '小李'"), qint64(0));

    // The file as it was before the restore was kept as a backup of its own.
    const QList<BackupEntry> backups = listBackups(folder);
    QCOMPARE(backups.size(), 2);
    QCOMPARE(backups.first().taken, clock.now());
    const BackupSummary before = summarizeDatabaseFile(backups.first().path, kTestDatabaseKey);
    QCOMPARE(before.records, qint64(17));
    QCOMPARE(fileNamesIn(QFileInfo(test.folders.databasePath()).absolutePath()).filter(u"restoring"_s), QStringList{});
    // The sound file that was in place is kept beside it under a name that says
    // what it is, not as a damaged one.
    const QStringList keptBeside =
        fileNamesIn(QFileInfo(test.folders.databasePath()).absolutePath()).filter(u"Velmora.dat."_s);
    QCOMPARE(keptBeside, QStringList{u"Velmora.dat.before-restore-20240502-080000"_s});
    QCOMPARE(summarizeDatabaseFile(test.folders.databasePath() + u".before-restore-20240502-080000"_s, kTestDatabaseKey)
                 .records,
             qint64(17));
}

void TestBackup::restoreRefusesADamagedBackup()
{
    TestDatabase test;
    QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 3000));
    const QString folder = defaultBackupFolder(test.folders.databasePath());
    FixedClock clock(QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    QString error;
    const QString backup = takeBackup(test.db, kTestDatabaseKey, folder, clock, &error);
    QVERIFY2(!backup.isEmpty(), qPrintable(error));
    QFile file(backup);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(file.size() / 2));
    file.write(QByteArray(4096, '\x33'));
    file.close();
    QVERIFY(test.exec("DELETE FROM who WHERE mydate > '2020-01-10'"));

    QVERIFY(!restoreBackup(test.db, test.folders.databasePath(), kTestDatabaseKey, backup, folder, clock, &error));
    QVERIFY2(error.contains(u"数据库没有改动"_s), qPrintable(error));
    QVERIFY(test.db.isConnected());
    QCOMPARE(countRows(test.db, "SELECT count(*) FROM who"), qint64(10));
    QCOMPARE(listBackups(folder).size(), 1);
}

// A file system of 256 KiB cannot hold the copy: the backup fails with one
// message, and neither the backup's name nor a temporary file is left in it.
// A damaged file is moved out of the way before the backup is copied in; when
// the copy cannot be made, the file goes back to its name.
void TestBackup::failedRestorePutsTheFileBack()
{
    TestDatabase test;
    QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 3000));
    const QString path = test.folders.databasePath();
    const QString folder = defaultBackupFolder(path);
    FixedClock clock(QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    QString error;
    const QString backup = takeBackup(test.db, kTestDatabaseKey, folder, clock, &error);
    QVERIFY2(!backup.isEmpty(), qPrintable(error));
    test.db.close();
    QVERIFY(damageMiddlePage(path));
    const QByteArray damaged = fileBytes(path);
    // The name the backup is copied to first is taken by a folder.
    QVERIFY(QDir().mkpath(path + u".restoring/x"_s));

    QVERIFY(!restoreBackup(test.db, path, kTestDatabaseKey, backup, folder, clock, &error));
    QVERIFY2(error.contains(u"数据库文件没有换掉"_s), qPrintable(error));
    QCOMPARE(fileBytes(path), damaged);
    QVERIFY(!QFileInfo::exists(damagedFileName(path, clock.now())));
}

void TestBackup::fullDiskLeavesNoPartialFile()
{
    TestDatabase test;
    QVERIFY(addRecordsInOneTransaction(test.db, u"小张"_s, 15000));
    QVERIFY(QFileInfo(test.folders.databasePath()).size() > 512 * 1024);
    const QString small = test.folders.root() + u"small"_s;
    QVERIFY(QDir().mkpath(small));
    if (QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=256k"_s, u"tmpfs"_s, small}) != 0)
        QSKIP("mounting a small tmpfs needs root");
    FixedClock clock(QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    QString error;
    const QString backup = takeBackup(test.db, kTestDatabaseKey, small + u"/backups"_s, clock, &error);
    const QStringList left = fileNamesIn(small + u"/backups"_s);
    QProcess::execute(u"umount"_s, {small});
    QVERIFY(backup.isEmpty());
    QVERIFY2(error.contains(u"磁盘已满"_s), qPrintable(error));
    QVERIFY2(error.contains(u"没有留下不完整的备份文件"_s), qPrintable(error));
    QCOMPARE(left, QStringList{});
    QVERIFY(test.db.isConnected());
}

void TestBackup::unwritableFolderIsTold()
{
    TestDatabase test;
    // A folder that cannot be made: its parent is a file.
    const QString blocker = test.folders.root() + u"blocker"_s;
    QVERIFY(writeWholeFile(blocker, "not a folder"));
    FixedClock clock(QDateTime(QDate(2024, 5, 1), QTime(8, 0)));
    QString error;
    QVERIFY(takeBackup(test.db, kTestDatabaseKey, blocker + u"/backups"_s, clock, &error).isEmpty());
    QVERIFY2(error.contains(u"不能写入备份文件夹"_s), qPrintable(error));
}

} // namespace velmora

QTEST_GUILESS_MAIN(velmora::TestBackup)
#include "tst_backup.moc"
