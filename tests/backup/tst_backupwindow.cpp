#include "apptestfixture.h"
#include "backup/backupcopy.h"
#include "backup/backupfiles.h"
#include "backup/backupwindow.h"
#include "roster/namelist.h"
#include "store/database.h"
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
    auto* list = app.find<QListWidget>(u"超级列表框1"_s);
    for (int row = 0; list && row < list->count(); ++row)
        names << list->item(row)->text();
    return names;
}

QStringList rowOf(const QTableWidget* list, int row)
{
    return {list->item(row, 0)->text(), list->item(row, 1)->text(), list->item(row, 2)->text()};
}

// The program with two people and their records, unlocked, and its
// "备份与恢复" window opened from the welcome panel's link.
BackupWindow* openFromWelcomePanel(AppTestFixture& app)
{
    app.start();
    app.window->unlockMainWindow();
    QWidget* link = app.find(WelcomePanel::backupLinkName());
    if (!link || !link->isVisibleTo(app.window.get()) || !link->isEnabled())
        return nullptr;
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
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
};

void TestBackupWindow::listShowsEachBackupWithItsCounts()
{
    AppTestFixture app;
    BackupWindow* window = openFromWelcomePanel(app);
    QVERIFY(window);
    QCOMPARE(window->list()->rowCount(), 0);
    QVERIFY(!window->restoreButton()->isEnabled());

    const QString folder = backupFolderFor(app.context().settings, app.database().filePath());
    QVERIFY(writeNameList(app.database(), u"甲\r\n乙\r\n丙\r\n"_s));
    QVERIFY(addRecords(app.database(), u"甲"_s, 12));
    QString error;
    QVERIFY2(!takeBackup(app.database(), app.context().settings.databaseKey(nullptr).value_or(QString()), folder, app.clock, &error)
                  .isEmpty(),
             qPrintable(error));
    app.clock.addDays(1);
    QVERIFY(writeNameList(app.database(), u"甲\r\n"_s));
    QVERIFY(addRecords(app.database(), u"乙"_s, 5));
    QVERIFY2(!takeBackup(app.database(), app.context().settings.databaseKey(nullptr).value_or(QString()), folder, app.clock, &error)
                  .isEmpty(),
             qPrintable(error));

    window->refresh();
    QCOMPARE(window->list()->rowCount(), 2);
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
    const int before = int(listBackups(folder).size());
    QTest::mouseClick(window->backupButton(), Qt::LeftButton);
    const QList<BackupEntry> after = listBackups(folder);
    QCOMPARE(after.size(), before + 1);
    QCOMPARE(after.first().taken, app.clock.now());
    QCOMPARE(window->list()->rowCount(), before + 1);
    QTRY_VERIFY(window->counted());
    QCOMPARE(window->list()->item(0, 2)->text(), u"4"_s);
    QVERIFY(app.dialogs.messages().isEmpty());
}

void TestBackupWindow::restoreAsksOnceThenShowsTheBackupsData_data()
{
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
    app.dialogs.queueAnswer(yes);
    QTest::mouseClick(window->restoreButton(), Qt::LeftButton);
    QCOMPARE(app.dialogs.shown().first().kind, u"ask"_s);
    QCOMPARE(app.dialogs.shown().count(), yes ? 2 : 1); // the question, then the report
    QVERIFY(app.database().isConnected());
    const QString folder = backupFolderFor(app.context().settings, app.database().filePath());
    if (yes) {
        QCOMPARE(restored.count(), 1);
        QCOMPARE(rosterOf(app), (QStringList{u"甲"_s, u"乙"_s}));
        QCOMPARE(countRows(app.database(), "SELECT count(*) FROM who"), qint64(9));
        // The data as it was before the restore is kept as a backup of its own.
        QCOMPARE(listBackups(folder).size(), 2);
        QCOMPARE(window->list()->rowCount(), 2);
        QTRY_VERIFY(window->counted());
        QCOMPARE(window->list()->item(0, 2)->text(), u"39"_s);
    } else {
        QCOMPARE(restored.count(), 0);
        QCOMPARE(rosterOf(app), QStringList{u"丙"_s});
        QCOMPARE(countRows(app.database(), "SELECT count(*) FROM who"), qint64(39));
        QCOMPARE(listBackups(folder).size(), 1);
    }
}

} // namespace velmora

QTEST_MAIN(velmora::TestBackupWindow)
#include "tst_backupwindow.moc"
