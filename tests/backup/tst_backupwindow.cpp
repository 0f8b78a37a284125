/*
 * Tests the backup and restore window reached from the welcome panel: how it lists backups with
 * roster and record counts, takes a backup by button, restores after one question, refuses while
 * another running copy holds the file, and asks for the administrator password. Each test builds
 * its own fixture and opens the window through the welcome link. It changes the database through
 * test helpers and a scripted clock, then checks the window's table, the backup folder, the
 * scripted dialogs and the restored signal. Dialog answers are always queued before the click that
 * asks for them.
 */
#include "access/adminpassword.h"
#include "access/passwordhash.h"
#include "apptestfixture.h"
#include "backup/backupcopy.h"
#include "backup/backupfiles.h"
#include "backup/backupwindow.h"
#include "roster/namelist.h"
#include "store/database.h"
#include "store/programlock.h"
#include "testdatabase.h"
#include "welcome/welcomepanel.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Adds count records for name on consecutive days starting 2012-01-01, each with value "1"; for
// count 3 the dates are 2012-01-01, 01-02 and 01-03. Returns false at the first failed insert so
// callers can verify the whole batch at once.
bool addRecords(Database& db, const QString& name, int count)
{
    for (int i = 0; i < count; ++i)
        if (!addTestRecord(db, name, QDate(2012, 1, 1).addDays(i).toString(u"yyyy-MM-dd"_s), u"1"_s))
            return false;
    return true;
}

QStringList rosterOf(const AppTestFixture& app)
{
    QStringList names;
    // If the list widget is not found, the loop never runs and an empty list comes back.
    auto* list = app.find<QListWidget>(u"超级列表框1"_s);
    for (int row = 0; list && row < list->count(); ++row)
        names << list->item(row)->text();
    return names;
}

QStringList rowOf(const QTableWidget* list, int row)
{
    // Reads the texts of the first three columns of row; each of those cells must hold an item.
    return {list->item(row, 0)->text(), list->item(row, 1)->text(), list->item(row, 2)->text()};
}

// The program with two people and their records, unlocked, and its
// "备份与恢复" window opened from the welcome panel's link.
BackupWindow* openFromWelcomePanel(AppTestFixture& app)
{
    // Start, then unlock, so the welcome panel and its link are in place before they are looked
    // up.
    app.start();
    app.window->unlockMainWindow();
    QWidget* link = app.find(WelcomePanel::backupLinkName());
    // Returns null instead of clicking a hidden or disabled link, so each caller fails at its
    // QVERIFY(window).
    if (!link || !link->isVisibleTo(app.window.get()) || !link->isEnabled())
        return nullptr;
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
    // Holds the window only if the click opened it.
    return app.window->backupWindow();
}

} // namespace

class TestBackupWindow : public QObject {
    Q_OBJECT
private slots:
    void listShowsEachBackupWithItsCounts();
    void backupNowAddsOne();
    void restoreAsksOnceThenShowsTheBackupsData_data();
    void restoreAsksOnceThenShowsTheBackupsData();
    void restoreWaitsForOtherRunningCopies();
    void restoreAsksTheAdministratorPassword_data();
    void restoreAsksTheAdministratorPassword();
};

void TestBackupWindow::listShowsEachBackupWithItsCounts()
{
    AppTestFixture app;
    BackupWindow* window = openFromWelcomePanel(app);
    QVERIFY(window);
    // A fresh fixture has no backups yet, so the list is empty and restore is disabled.
    QCOMPARE(window->list()->rowCount(), 0);
    QVERIFY(!window->restoreButton()->isEnabled());

    // Same folder the window reads, derived from the settings and the database path.
    const QString folder = backupFolderFor(app.context().settings, app.database().filePath());
    QVERIFY(writeNameList(app.database(), u"甲\r\n乙\r\n丙\r\n"_s));
    QVERIFY(addRecords(app.database(), u"甲"_s, 12));
    QString error;
    // takeBackup returns an empty path on failure and fills error, which the message then shows;
    // the key falls back to an empty string when the settings give none.
    QVERIFY2(!takeBackup(app.database(), app.context().settings.databaseKey(nullptr).value_or(QString()), folder, app.clock, &error)
                  .isEmpty(),
             qPrintable(error));
    // A day later, so the second backup has a later time and sorts first.
    app.clock.addDays(1);
    QVERIFY(writeNameList(app.database(), u"甲\r\n"_s));
    QVERIFY(addRecords(app.database(), u"乙"_s, 5));
    QVERIFY2(!takeBackup(app.database(), app.context().settings.databaseKey(nullptr).value_or(QString()), folder, app.clock, &error)
                  .isEmpty(),
             qPrintable(error));

    window->refresh();
    QCOMPARE(window->list()->rowCount(), 2);
    // Counts are filled in after the rows appear, so this waits for them.
    QTRY_VERIFY(window->counted());
    // Newest first: the date, the people of its roster, its records.
    QCOMPARE(rowOf(window->list(), 0), (QStringList{u"2012-05-08 09:30:00"_s, u"1"_s, u"17"_s}));
    QCOMPARE(rowOf(window->list(), 1), (QStringList{u"2012-05-07 09:30:00"_s, u"3"_s, u"12"_s}));
    QVERIFY(window->restoreButton()->isEnabled());
    QVERIFY(app.dialogs.messages().isEmpty());
}

void TestBackupWindow::backupNowAddsOne()
{
    AppTestFixture app;
    BackupWindow* window = openFromWelcomePanel(app);
    QVERIFY(window);
    QVERIFY(addRecords(app.database(), u"小张"_s, 4));
    const QString folder = backupFolderFor(app.context().settings, app.database().filePath());
    // Counted before the click, so exactly one new file is expected.
    const int before = int(listBackups(folder).size());
    QTest::mouseClick(window->backupButton(), Qt::LeftButton);
    const QList<BackupEntry> after = listBackups(folder);
    QCOMPARE(after.size(), before + 1);
    // The newest entry comes first and carries the fixture clock's reading.
    QCOMPARE(after.first().taken, app.clock.now());
    QCOMPARE(window->list()->rowCount(), before + 1);
    QTRY_VERIFY(window->counted());
    // Column 2 is the record count: the 4 records added in this test.
    QCOMPARE(window->list()->item(0, 2)->text(), u"4"_s);
    QVERIFY(app.dialogs.messages().isEmpty());
}

void TestBackupWindow::restoreAsksOnceThenShowsTheBackupsData_data()
{
    // One run accepts the restore question, the other declines it.
    QTest::addColumn<bool>("yes");
    QTest::newRow("restore accepted") << true;
    QTest::newRow("restore declined") << false;
}

void TestBackupWindow::restoreAsksOnceThenShowsTheBackupsData()
{
    QFETCH(bool, yes);
    AppTestFixture app;
    BackupWindow* window = openFromWelcomePanel(app);
    QVERIFY(window);
    QVERIFY(writeNameList(app.database(), u"甲\r\n乙\r\n"_s));
    QVERIFY(addRecords(app.database(), u"甲"_s, 9));
    QTest::mouseClick(window->backupButton(), Qt::LeftButton);
    QCOMPARE(window->list()->rowCount(), 1);

    // Later changes, shown in the main window.
    app.clock.addDays(1);
    QVERIFY(writeNameList(app.database(), u"丙\r\n"_s));
    QVERIFY(addRecords(app.database(), u"丙"_s, 30));
    app.window->reloadAfterRestore(); // shows the roster as it now stands
    QCOMPARE(rosterOf(app), QStringList{u"丙"_s});

    QSignalSpy restored(window, &BackupWindow::restored);
    window->list()->selectRow(0);
    // Queued before the click because the question is asked during it.
    app.dialogs.queueAnswer(yes);
    QTest::mouseClick(window->restoreButton(), Qt::LeftButton);
    QCOMPARE(app.dialogs.shown().first().kind, u"ask"_s);
    QCOMPARE(app.dialogs.shown().count(), yes ? 2 : 1); // the question, then the report
    // The database stays connected whether the restore ran or not.
    QVERIFY(app.database().isConnected());
    const QString folder = backupFolderFor(app.context().settings, app.database().filePath());
    if (yes) {
        QCOMPARE(restored.count(), 1);
        QCOMPARE(rosterOf(app), (QStringList{u"甲"_s, u"乙"_s}));
        // Only the backup's 9 records remain.
        QCOMPARE(countRows(app.database(), "SELECT count(*) FROM who"), qint64(9));
        // The data as it was before the restore is kept as a backup of its own.
        QCOMPARE(listBackups(folder).size(), 2);
        QCOMPARE(window->list()->rowCount(), 2);
        QTRY_VERIFY(window->counted());
        // The newest backup is the pre-restore data: 9 + 30 = 39 records.
        QCOMPARE(window->list()->item(0, 2)->text(), u"39"_s);
    } else {
        QCOMPARE(restored.count(), 0);
        QCOMPARE(rosterOf(app), QStringList{u"丙"_s});
        // Declined: nothing changed, still 9 + 30 = 39 records.
        QCOMPARE(countRows(app.database(), "SELECT count(*) FROM who"), qint64(39));
        QCOMPARE(listBackups(folder).size(), 1);
    }
}

// The window with one backup of 9 records taken, and 30 more records added
// after it.
BackupWindow* openWithOneOlderBackup(AppTestFixture& app)
{
    BackupWindow* window = openFromWelcomePanel(app);
    if (!window || !addRecords(app.database(), u"甲"_s, 9))
        return nullptr;
    QTest::mouseClick(window->backupButton(), Qt::LeftButton);
    // A day later, so the records added next fall after the backup.
    app.clock.addDays(1);
    if (window->list()->rowCount() != 1 || !addRecords(app.database(), u"丙"_s, 30))
        return nullptr;
    // Restore acts on the selected row.
    window->list()->selectRow(0);
    return window;
}

// Another running copy of the program has the file open: a file put in its
// place would leave that copy writing into one that is gone. The window says
// so and leaves the file; once the other copy has closed, the restore goes on.
void TestBackupWindow::restoreWaitsForOtherRunningCopies()
{
    AppTestFixture app;
    BackupWindow* window = openWithOneOlderBackup(app);
    QVERIFY(window);
    const QString path = app.database().filePath();
    QSignalSpy restored(window, &BackupWindow::restored);
    {
        // A shared hold stands for another running copy; it is released when the block ends.
        const ProgramLock otherCopy(path, ProgramLock::Shared);
        QVERIFY(otherCopy.isHeld());
        // Cleared so the message count covers only this click.
        app.dialogs.clear();
        app.dialogs.queueAnswer(true);
        QTest::mouseClick(window->restoreButton(), Qt::LeftButton);
        const QStringList messages = app.dialogs.messages();
        QCOMPARE(messages.size(), 2); // the question, then the refusal
        QVERIFY2(messages.last().contains(u"正在使用"_s) && messages.last().contains(u"关闭"_s),
                 qPrintable(messages.last()));
        QCOMPARE(restored.count(), 0);
        QVERIFY(app.database().isConnected());
        QCOMPARE(countRows(app.database(), "SELECT count(*) FROM who"), qint64(39));
        // The refusal leaves no file named after the database beside it.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList({u"Velmora.dat.*"_s}, QDir::Files), QStringList{});
        // The program goes on holding its file: a restore from the command
        // line is still kept out.
        QVERIFY(!ProgramLock(path, ProgramLock::Exclusive).isHeld());
    }
    // With the other copy gone, the same answer lets the restore go through.
    app.dialogs.clear();
    app.dialogs.queueAnswer(true);
    QTest::mouseClick(window->restoreButton(), Qt::LeftButton);
    QCOMPARE(restored.count(), 1);
    QCOMPARE(countRows(app.database(), "SELECT count(*) FROM who"), qint64(9));
    // After the restore the program still holds its file.
    QVERIFY(!ProgramLock(path, ProgramLock::Exclusive).isHeld());
}

void TestBackupWindow::restoreAsksTheAdministratorPassword_data()
{
    QTest::addColumn<QString>("password"); // stored in the file; empty for none
    QTest::addColumn<QString>("typed"); // a null text: the password box is cancelled
    QTest::addColumn<bool>("done");
    QTest::newRow("no password set") << QString() << QString() << true;
    QTest::newRow("cancelled") << u"sesame"_s << QString() << false;
    QTest::newRow("wrong password") << u"sesame"_s << u"guess"_s << false;
    // Expected to succeed, so the password check ignores letter case.
    QTest::newRow("right password, other letter case") << u"sesame"_s << u"SeSame"_s << true;
}

// The administrator password of the file in place guards it against a
// restore, as on the command line.
void TestBackupWindow::restoreAsksTheAdministratorPassword()
{
    QFETCH(QString, password);
    QFETCH(QString, typed);
    QFETCH(bool, done);
    AppTestFixture app;
    BackupWindow* window = openWithOneOlderBackup(app);
    QVERIFY(window);
    // Rows without a password store none.
    if (!password.isEmpty())
        QVERIFY(writeAdminPassword(app.database(), hashPassword(password)));
    QSignalSpy restored(window, &BackupWindow::restored);
    app.dialogs.clear();
    app.dialogs.queueAnswer(true);
    // A null typed text becomes nullopt, the scripted cancel of the password box.
    app.dialogs.queueInput(typed.isNull() ? std::nullopt : std::optional<QString>(typed));
    QTest::mouseClick(window->restoreButton(), Qt::LeftButton);
    QStringList kinds;
    for (const ScriptedDialogs::Shown& shown : app.dialogs.shown())
        kinds << shown.kind;
    // The "secret" dialog is the password box, shown once, and only when a password is stored.
    QCOMPARE(kinds.count(u"secret"_s), password.isEmpty() ? 0 : 1);
    QCOMPARE(restored.count(), done ? 1 : 0);
    QCOMPARE(countRows(app.database(), "SELECT count(*) FROM who"), qint64(done ? 9 : 39));
    // Only a password actually typed and rejected gives the wrong-password message; a cancel does
    // not.
    if (!typed.isNull() && !done)
        QVERIFY2(app.dialogs.messages().last().contains(u"密码不对"_s), qPrintable(app.dialogs.messages().join(u'|')));
    if (!done)
        QCOMPARE(listBackups(backupFolderFor(app.context().settings, app.database().filePath())).size(), 1);
}

} // namespace velmora

// Creates the application and runs each private slot as a test.
QTEST_MAIN(velmora::TestBackupWindow)
#include "tst_backupwindow.moc"
