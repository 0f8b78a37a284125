// A file that opens but is damaged further in: the program starts on it, shows
// its window, and only then finds the damage in the background; it offers the
// newest good backup once, and keeps the damaged file under its own name.
#include "apptestfixture.h"
#include "backup/backupcopy.h"
#include "backup/backupfiles.h"
#include "backup/integritycheck.h"
#include "damagedfiles.h"
#include "roster/namelist.h"
#include "testdatabase.h"
#include "testdatabasekey.h"

#include <QDir>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

constexpr int kWaitMs = 60000; // a loaded machine; the wait ends as soon as the offer is made

const QDateTime kBackupTaken(QDate(2012, 5, 6), QTime(18, 45));

int asked(const ScriptedDialogs& dialogs)
{
    int count = 0;
    for (const ScriptedDialogs::Shown& shown : dialogs.shown())
        count += shown.kind == u"ask"_s;
    return count;
}

QString firstQuestion(const ScriptedDialogs& dialogs)
{
    for (const ScriptedDialogs::Shown& shown : dialogs.shown())
        if (shown.kind == u"ask"_s)
            return shown.text;
    return {};
}

QStringList damagedNamesBeside(const QString& path)
{
    return QDir(QFileInfo(path).absolutePath())
        .entryList({QFileInfo(path).fileName() + u".damaged-*"_s}, QDir::Files | QDir::Hidden);
}

// Writes the program's file on the fixture's folders with 小张 and 3000 records,
// a backup of it taken at kBackupTaken, then 小李 and 10 more records after the
// backup; `damage` then breaks one page in the middle. Returns the file's bytes.
QByteArray prepareFile(AppTestFixture& app, bool damage)
{
    {
        ScriptedDialogs quiet;
        FixedClock clock(kBackupTaken);
        Shell first(app.folders.folders(), quiet, clock);
        if (!first.start() || !writeNameList(first.database(), u"小张"_s) ||
            !addRecordsInOneTransaction(first.database(), u"小张"_s, 3000))
            return {};
        QString error;
        if (takeBackup(first.database(), kTestDatabaseKey, defaultBackupFolder(app.folders.databasePath()),
                       clock, &error)
                .isEmpty())
            return {};
        if (!writeNameList(first.database(), u"小张\r\n小李"_s) ||
            !addRecordsInOneTransaction(first.database(), u"小李"_s, 10))
            return {};
    }
    if (damage && !damageMiddlePage(app.folders.databasePath()))
        return {};
    return fileBytes(app.folders.databasePath());
}

} // namespace

class TestRunningCheck : public QObject {
    Q_OBJECT
private slots:
    void damageFoundAfterTheWindowShows_data()
    {
        QTest::addColumn<bool>("backupDue");
        QTest::addColumn<bool>("accept");
        // Not due: the check of the file finds it; due: the day's copy fails its
        // check, and the file is found to be the damaged one.
        QTest::newRow("check, accepted") << false << true;
        QTest::newRow("check, declined") << false << false;
        QTest::newRow("day's backup, accepted") << true << true;
        QTest::newRow("day's backup, declined") << true << false;
    }
    void damageFoundAfterTheWindowShows()
    {
        QFETCH(bool, backupDue);
        QFETCH(bool, accept);
        AppTestFixture app(backupDue ? QDateTime(QDate(2012, 5, 7), QTime(9, 30, 5))
                                     : QDateTime(QDate(2012, 5, 6), QTime(20, 0, 5)));
        const QString path = app.folders.databasePath();
        const QString backupFolder = defaultBackupFolder(path);
        const QByteArray damaged = prepareFile(app, true);
        QVERIFY(!damaged.isEmpty());

        app.start();
        // The file opens: the window shows with its roster, and nothing is asked yet.
        QVERIFY(app.database().isConnected());
        QVERIFY(app.window->isVisible());
        QCOMPARE(app.find<QListWidget>(u"超级列表框1"_s)->count(), 2);
        QCOMPARE(asked(app.dialogs), 0);

        app.dialogs.queueAnswer(accept);
        app.shell.afterWindowShown(*app.window);
        QTRY_COMPARE_WITH_TIMEOUT(asked(app.dialogs), 1, kWaitMs);
        const QString question = firstQuestion(app.dialogs);
        const QString keptName =
            QFileInfo(path).fileName() + (backupDue ? u".damaged-20120507-093005"_s : u".damaged-20120506-200005"_s);
        QVERIFY2(question.contains(u"2012年5月6日 18:45"_s), qPrintable(question));
        QVERIFY2(question.contains(u"丢失"_s), qPrintable(question));
        QVERIFY2(question.contains(keptName), qPrintable(question));
        // A day's copy that failed its check is not kept as a backup.
        QCOMPARE(listBackups(backupFolder).size(), 1);

        if (accept) {
            QVERIFY(app.database().isConnected());
            QCOMPARE(countRows(app.database(), "SELECT count(*) FROM who"), qint64(3000));
            QCOMPARE(app.find<QListWidget>(u"超级列表框1"_s)->count(), 1); // the windows show the restored file
            QCOMPARE(damagedNamesBeside(path), QStringList{keptName});
            QCOMPARE(fileBytes(QFileInfo(path).absolutePath() + u'/' + keptName), damaged);
            QString problem;
            QVERIFY2(verifyDatabaseFile(path, kTestDatabaseKey, false, &problem), qPrintable(problem));
        } else {
            QVERIFY(app.database().isConnected());
            QCOMPARE(app.find<QListWidget>(u"超级列表框1"_s)->count(), 2);
            QCOMPARE(damagedNamesBeside(path), QStringList());
            QCOMPARE(fileBytes(path), damaged);
            // Found again in the same run, it is not asked again.
            QSignalSpy found(app.shell.integrityCheck(), &IntegrityCheck::damaged);
            app.shell.integrityCheck()->start();
            QTRY_COMPARE_WITH_TIMEOUT(found.count(), 1, kWaitMs);
            QCOMPARE(asked(app.dialogs), 1);
            // Nor is its copy taken at close, where it would push a good copy out.
            app.shell.finishBackups();
            QCOMPARE(listBackups(backupFolder).size(), 1);
            QCOMPARE(fileBytes(path), damaged);
        }
    }

    void soundFileIsNotQuestioned()
    {
        AppTestFixture app(QDateTime(QDate(2012, 5, 6), QTime(20, 0)));
        QVERIFY(!prepareFile(app, false).isEmpty());
        app.start();
        app.shell.afterWindowShown(*app.window);
        QVERIFY(app.shell.integrityCheck()->isRunning());
        QSignalSpy finished(app.shell.integrityCheck(), &IntegrityCheck::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(app.dialogs.messages(), QStringList());
    }

    // Closing while the check reads: it gives way, nothing is asked or changed
    // afterwards, and the close does not wait for the check's end.
    void closeStopsTheCheck()
    {
        AppTestFixture app(QDateTime(QDate(2012, 5, 6), QTime(20, 0)));
        const QByteArray damaged = prepareFile(app, true);
        QVERIFY(!damaged.isEmpty());
        app.start();
        app.shell.afterWindowShown(*app.window);
        QVERIFY(app.shell.integrityCheck()->isRunning());
        QSignalSpy found(app.shell.integrityCheck(), &IntegrityCheck::damaged);
        app.shell.finishBackups();
        QVERIFY(!app.shell.integrityCheck()->isRunning());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(found.count(), 0);
        QCOMPARE(asked(app.dialogs), 0);
        QCOMPARE(fileBytes(app.folders.databasePath()), damaged);
        QCOMPARE(damagedNamesBeside(app.folders.databasePath()), QStringList());
    }
};

QTEST_MAIN(TestRunningCheck)
#include "tst_runningcheck.moc"
