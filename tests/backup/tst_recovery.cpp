// The program started on a damaged file with backups beside it: it offers the
// newest backup that passes the check, brings the data back when accepted, and
// keeps the damaged file under its own name.
#include "app/shell.h"
#include "backup/backupcopy.h"
#include "backup/backupfiles.h"
#include "damagedfiles.h"
#include "fixedclock.h"
#include "scripteddialogs.h"
#include "store/programlock.h"
#include "testdatabase.h"
#include "testfolders.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

bool damageMiddle(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(file.size() / 2))
        return false;
    return file.write(QByteArray(4096, '\x42')) == 4096;
}

// A clock on which time goes on: every reading is some seconds after the last,
// as when the user takes a while to answer a question.
class MovingClock final : public Clock {
public:
    explicit MovingClock(QDateTime start) : m_next(std::move(start)) {}
    QDateTime now() const override
    {
        const QDateTime reading = m_next;
        m_next = m_next.addSecs(7);
        return reading;
    }

private:
    mutable QDateTime m_next;
};

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    // The running program holds its file for its whole run, so that a restore
    // from the command line cannot put another file in its place; closed, it
    // lets go.
    void theRunningProgramHoldsItsFile()
    {
        TestFolders folders;
        ScriptedDialogs dialogs;
        FixedClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        const QString path = folders.databasePath();
        {
            Shell shell(folders.folders(), dialogs, clock);
            QVERIFY(shell.start());
            const ProgramLock restore(path, ProgramLock::Exclusive);
            QVERIFY(!restore.isHeld());
            QVERIFY2(restore.problem().contains(u"正在使用"_s), qPrintable(restore.problem()));
            // A second copy of the program starts beside it as before.
            const ProgramLock second(path, ProgramLock::Shared);
            QVERIFY(second.isHeld());
            // Files in the folder opened and closed by the program (a file
            // dialog reading it) do not take the hold away.
            for (const QString& name : QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files)) {
                QFile file(QFileInfo(path).absolutePath() + u'/' + name);
                QVERIFY(file.open(QIODevice::ReadOnly));
            }
            QVERIFY(!ProgramLock(path, ProgramLock::Exclusive).isHeld());
        }
        QVERIFY(ProgramLock(path, ProgramLock::Exclusive).isHeld());
    }

    void damagedFileAtStart_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("accept");
        QTest::newRow("random bytes, accepted") << u"random bytes"_s << true;
        QTest::newRow("random bytes, declined") << u"random bytes"_s << false;
    }
    void damagedFileAtStart()
    {
        QFETCH(QString, damage);
        QFETCH(bool, accept);
        TestFolders folders;
        ScriptedDialogs dialogs;
        FixedClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        const QString path = folders.databasePath();
        const QString backupFolder = defaultBackupFolder(path);
        {
            Shell shell(folders.folders(), dialogs, clock);
            QVERIFY(shell.start());
            QVERIFY(addRecordsInOneTransaction(shell.database(), u"小张"_s, 3000));
            QString error;
            // An older good backup, then the newest good one, then a newer damaged one.
            QVERIFY(!takeBackup(shell.database(), kTestDatabaseKey, backupFolder, clock, &error).isEmpty());
            QVERIFY(addRecordsInOneTransaction(shell.database(), u"小张"_s, 10));
            clock.set(QDateTime(QDate(2024, 3, 11), QTime(18, 45)));
            QVERIFY(!takeBackup(shell.database(), kTestDatabaseKey, backupFolder, clock, &error).isEmpty());
            clock.set(QDateTime(QDate(2024, 3, 12), QTime(8, 0)));
            const QString broken = takeBackup(shell.database(), kTestDatabaseKey, backupFolder, clock, &error);
            QVERIFY(!broken.isEmpty());
            QVERIFY(damageMiddle(broken));
        }
        if (damage == u"damaged page"_s)
            QVERIFY(damageMiddle(path));
        else
            QVERIFY(makeDamagedFile(damage, path));
        const QByteArray damagedBytes = fileBytes(path);

        clock.set(QDateTime(QDate(2024, 3, 13), QTime(7, 30, 5)));
        dialogs.clear();
        dialogs.queueAnswer(accept);
        Shell shell(folders.folders(), dialogs, clock);
        QCOMPARE(shell.start(), accept);
        QVERIFY(!dialogs.shown().isEmpty());
        QCOMPARE(dialogs.shown().first().kind, u"ask"_s);
        const QString question = dialogs.shown().first().text;
        QVERIFY2(question.contains(u"2024年3月11日 18:45"_s), qPrintable(question));
        QVERIFY2(question.contains(u"Velmora.dat.damaged-20240313-073005"_s), qPrintable(question));

        const QString kept = path + u".damaged-20240313-073005"_s;
        if (accept) {
            QVERIFY(shell.database().isConnected());
            QCOMPARE(countRows(shell.database(), "SELECT count(*) FROM who"), qint64(3010));
            QCOMPARE(fileBytes(kept), damagedBytes);
        } else {
            QVERIFY(!shell.database().isConnected());
            QVERIFY(!QFileInfo::exists(kept));
            QCOMPARE(fileBytes(path), damagedBytes);
        }
        QCOMPARE(listBackups(backupFolder).size(), 3); // no backup is removed or changed by a recovery
    }

    // A sound file copied in by hand beside the "-wal" a killed run of another
    // file left: not "damaged", and no older backup is offered; the log is set
    // aside and the user told so.
    void aSoundFileBesideAnotherFilesLogOpens()
    {
        TestFolders folders;
        ScriptedDialogs dialogs;
        FixedClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        const QString path = folders.databasePath();
        const QString other = folders.root() + u"other.dat"_s;
        QByteArray otherLog;
        {
            Shell shell(folders.folders(), dialogs, clock);
            QVERIFY(shell.start());
            QVERIFY(addRecordsInOneTransaction(shell.database(), u"小张"_s, 30));
            QString error;
            QVERIFY(!takeBackup(shell.database(), kTestDatabaseKey, defaultBackupFolder(path), clock, &error)
                         .isEmpty());
            QVERIFY(QFile::copy(path, other + u".copy"_s));
            // Another file's run, killed with changes in its log.
            QVERIFY(Database::createIfMissing(other, kTestDatabaseKey, builtinAdminPasswordHash(), &error));
            Database killed;
            QVERIFY(killed.connect(other, kTestDatabaseKey, &error));
            QVERIFY(addRecordsInOneTransaction(killed, u"小王"_s, 50));
            otherLog = fileBytes(other + u"-wal"_s);
            QVERIFY(!otherLog.isEmpty());
        }
        QVERIFY(writeWholeFile(path + u"-wal"_s, otherLog));
        QFile::remove(path + u"-shm"_s);
        QFile::remove(path + u"-logmark"_s); // left by no run of this file
        dialogs.clear();
        Shell shell(folders.folders(), dialogs, clock);
        QVERIFY(shell.start());
        QCOMPARE(countRows(shell.database(), "SELECT count(*) FROM who WHERE myname = '小张'"), qint64(30));
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().first().kind, u"inform"_s);
        const QString told = dialogs.shown().first().text;
        QVERIFY2(told.contains(u"not-this-file"_s) && !told.contains(u"损坏"_s), qPrintable(told));
    }

    // The name the question gives the damaged file is the name it is kept
    // under, however long the answer takes and when an earlier damaged file
    // already has the first name the clock gives.
    void theQuestionNamesTheKeptFile()
    {
        TestFolders folders;
        ScriptedDialogs dialogs;
        const QString path = folders.databasePath();
        {
            FixedClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
            Shell shell(folders.folders(), dialogs, clock);
            QVERIFY(shell.start());
            QVERIFY(addRecordsInOneTransaction(shell.database(), u"小张"_s, 25));
            QString error;
            QVERIFY(!takeBackup(shell.database(), kTestDatabaseKey, defaultBackupFolder(path), clock, &error).isEmpty());
        }
        QVERIFY(makeDamagedFile(u"random bytes"_s, path));
        const QByteArray damagedBytes = fileBytes(path);
        const QString earlier = path + u".damaged-20240313-073005"_s;
        QVERIFY(writeWholeFile(earlier, "an earlier damaged file"));

        MovingClock clock(QDateTime(QDate(2024, 3, 13), QTime(7, 30, 5)));
        dialogs.clear();
        dialogs.queueAnswer(true);
        Shell shell(folders.folders(), dialogs, clock);
        QVERIFY(shell.start());
        QCOMPARE(dialogs.shown().first().kind, u"ask"_s);
        const QString question = dialogs.shown().first().text;
        const QStringList kept = QDir(QFileInfo(path).absolutePath())
                                     .entryList({u"Velmora.dat.damaged-*"_s}, QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 2);
        QCOMPARE(fileBytes(earlier), QByteArray("an earlier damaged file"));
        const QString keptName = kept.last();
        QVERIFY2(question.contains(keptName), qPrintable(question + u" / "_s + keptName));
        QCOMPARE(fileBytes(QFileInfo(path).absolutePath() + u'/' + keptName), damagedBytes);
        QCOMPARE(countRows(shell.database(), "SELECT count(*) FROM who"), qint64(25));
    }

    void noGoodBackupMeansNoOffer()
    {
        TestFolders folders;
        ScriptedDialogs dialogs;
        FixedClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        QVERIFY(QDir().mkpath(QFileInfo(folders.databasePath()).absolutePath()));
        QVERIFY(makeDamagedFile(u"random bytes"_s, folders.databasePath()));
        QVERIFY(QDir().mkpath(defaultBackupFolder(folders.databasePath())));
        QVERIFY(makeDamagedFile(u"truncated"_s,
                                defaultBackupFolder(folders.databasePath()) + u"/Velmora-20240309-090000.dat"_s));
        Shell shell(folders.folders(), dialogs, clock);
        QVERIFY(!shell.start());
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().first().kind, u"inform"_s);
    }
};

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
