/*
 * Tests the import window as opened from the statistics window of a started application, with file
 * choices and yes or no answers fed through the fixture's queued dialogs. Each case writes a small
 * CSV, opens it so that the window previews it at once, and checks the preview table, the summary
 * text, the import button and the records stored. Importing goes through the calendar's undo
 * stack, so the cases undo and redo there, including after the statistics window is gone.
 */
#include "apptestfixture.h"
#include "calendar/calendarview.h"
#include "import/importwindow.h"
#include "statistics/statisticswindow.h"
#include "roster/namelist.h"
#include "store/recordset.h"
#include "testdatabase.h"
#include "widgets/linklabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

struct WindowFixture {
    AppTestFixture app;
    QTemporaryDir in;

    // Starts the application, selects a roster name and clicks the "按钮2" button, after which a
    // StatisticsWindow must exist as a child of the main window for statistics() to find.
    WindowFixture()
    {
        app.start();
        app.window->setSelectedName(u"小张"_s);
        app.find<QPushButton>(u"按钮2"_s)->click();
    }
    StatisticsWindow* statistics() const { return app.window->findChild<StatisticsWindow*>(); }
    // Clicking the link must open the ImportWindow as a child of the statistics window; a missing
    // link aborts rather than returning null.
    ImportWindow* openImport()
    {
        auto* link = statistics()->findChild<LinkLabel*>(u"importLink"_s);
        if (!link)
            qFatal("no import link");
        QTest::mouseClick(link, Qt::LeftButton);
        return statistics()->findChild<ImportWindow*>();
    }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = in.path() + u'/' + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write a test file");
        return path;
    }
    // The file name is queued before the choose button is clicked, so the file dialog returns it
    // without user input and the window previews that file.
    ImportWindow* openFile(const QString& path)
    {
        ImportWindow* window = openImport();
        app.dialogs.queueFileName(path);
        window->findChild<QPushButton*>(u"chooseFileButton"_s)->click();
        return window;
    }
    qint64 records() { return countRows(app.database(), "SELECT count(*) FROM who"); }
    // Backups are counted as .dat files in the Velmora-backups directory beside the database file.
    QStringList backups()
    {
        return QDir(QFileInfo(app.database().filePath()).absolutePath() + u"/Velmora-backups"_s)
            .entryList({u"*.dat"_s}, QDir::Files);
    }
};

QString cell(QTableWidget* table, int row, int column)
{
    // A missing cell reads as an empty string rather than a null dereference.
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

class TestImportWindow : public QObject {
    Q_OBJECT

private slots:
    void theLinkSitsRightOfExportAndOpensOneWindow()
    {
        WindowFixture f;
        const QWidget* exportLink = f.statistics()->findChild<QWidget*>(u"exportLink"_s);
        const QWidget* importLink = f.statistics()->findChild<QWidget*>(u"importLink"_s);
        QVERIFY(exportLink && importLink);
        // The export link sits at x 88, y 57 and is 14 high; the import link shares its row and
        // starts past its right edge.
        QCOMPARE(exportLink->geometry(), QRect(88, 57, exportLink->width(), 14));
        QCOMPARE(importLink->y(), 57);
        QVERIFY(importLink->x() > exportLink->geometry().right());
        ImportWindow* first = f.openImport();
        QVERIFY(first);
        // A second click returns the same window, and only one ImportWindow child exists.
        QCOMPARE(f.openImport(), first);
        QCOMPARE(f.statistics()->findChildren<ImportWindow*>().size(), 1);
    }

    void thePreviewStoresNothingThenTheImportIsOneUndoStep()
    {
        WindowFixture f;
        const QString file =
            f.write(u"list.csv"_s, "姓名,日期,状态,备注\n小张,2012-05-01,正常上班,早\n小张,2012/5/2,请假,\n");
        ImportWindow* window = f.openFile(file);
        QTableWidget* table = window->previewTable();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(cell(table, 0, 0), u"新增"_s);
        QCOMPARE(cell(table, 0, 1), u"第 2 行"_s);
        // The slash date with unpadded month and day is shown in ISO form, and the caption in
        // column 4.
        QCOMPARE(cell(table, 1, 3), u"2012-05-02"_s);
        QCOMPARE(cell(table, 1, 4), u"请假"_s);
        QVERIFY(window->summaryLabel()->text().contains(u"新增 2 天"_s));
        // Opening the file only previews it; nothing is stored until the import button is clicked.
        QCOMPARE(f.records(), 0);
        QVERIFY(window->importButton()->isEnabled());

        window->importButton()->click();
        QCOMPARE(f.records(), 2);
        // Each import makes exactly one backup before writing.
        QCOMPARE(f.backups().size(), 1);
        QVERIFY(f.app.dialogs.shown().last().text.contains(u"新增 2 天"_s));
        // The calendar of May 2012 shows the marked days at once.
        QVERIFY(f.app.window->calendar()->isShown());

        QUndoStack* history = f.app.window->calendar()->undoStack();
        // Both records form one undo command, so a single undo removes them and a single redo
        // restores them.
        QCOMPARE(history->count(), 1);
        history->undo();
        QCOMPARE(f.records(), 0);
        history->redo();
        QCOMPARE(f.records(), 2);
    }

    void undoWorksAfterTheWindowsAreClosed()
    {
        WindowFixture f;
        ImportWindow* window = f.openFile(f.write(u"list.csv"_s, "姓名,日期,状态\n小张,2012-05-01,1\n"));
        window->importButton()->click();
        QCOMPARE(f.records(), 1);
        QPointer<StatisticsWindow> statistics = f.statistics();
        statistics->close();
        // QTRY_VERIFY waits until the closed window has been deleted; the undo stack belongs to
        // the calendar and stays usable.
        QTRY_VERIFY(!statistics);
        QUndoStack* history = f.app.window->calendar()->undoStack();
        history->undo();
        QCOMPARE(f.records(), 0);
        history->redo();
        QCOMPARE(f.records(), 1);
    }

    void aFileWithErrorsCannotBeImported()
    {
        WindowFixture f;
        ImportWindow* window =
            f.openFile(f.write(u"list.csv"_s, "姓名,日期,状态\n小张,2012-05-01,1\n小张,2012-02-30,出差\n"));
        QVERIFY(!window->importButton()->isEnabled());
        QTableWidget* table = window->previewTable();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(cell(table, 1, 0), u"错误"_s);
        QCOMPARE(cell(table, 1, 1), u"第 3 行"_s);
        QVERIFY(cell(table, 1, 5).contains(u"没有这一天"_s));
        QVERIFY(window->summaryLabel()->text().contains(u"错误 1 处"_s));
        // Calling importFile directly is refused too, not only through the disabled button.
        QVERIFY(!window->importFile());
        QCOMPARE(f.records(), 0);
    }

    void theConflictChoiceReplacesMarkedDays()
    {
        WindowFixture f;
        QVERIFY(addTestRecord(f.app.database(), u"小张"_s, u"2012/05/01"_s, u"4"_s));
        ImportWindow* window = f.openFile(f.write(u"list.csv"_s, "姓名,日期,状态\n小张,2012-05-01,1\n"));
        QCOMPARE(cell(window->previewTable(), 0, 0), u"跳过(已标记)"_s);
        // A skipped row leaves nothing to write, so the button stays disabled.
        QVERIFY(!window->importButton()->isEnabled()); // nothing to write
        window->conflictChoice()->setCurrentIndex(1);
        QCOMPARE(cell(window->previewTable(), 0, 0), u"替换"_s);
        window->importButton()->click();
        // countRows returns the query's first value, here the stored status, which is 1 after the
        // replacement and 4 again after undo.
        QCOMPARE(countRows(f.app.database(), "SELECT myinfo FROM who WHERE mydate = '2012/05/01'"), 1);
        f.app.window->calendar()->undoStack()->undo();
        QCOMPARE(countRows(f.app.database(), "SELECT myinfo FROM who WHERE mydate = '2012/05/01'"), 4);
    }

    void newNamesAreAddedOnlyWhenTheUserAgrees()
    {
        WindowFixture f;
        ImportWindow* window = f.openFile(f.write(u"list.csv"_s, "姓名,日期,状态\n赵六,2012-05-01,1\n"));
        QVERIFY(window->summaryLabel()->text().contains(u"赵六"_s));
        // Declining the queued question stores nothing; accepting stores the record and appends
        // the name at the end of the "超级列表框1" list.
        f.app.dialogs.queueAnswer(false);
        QVERIFY(!window->importFile());
        QCOMPARE(f.records(), 0);
        f.app.dialogs.queueAnswer(true);
        QVERIFY(window->importFile());
        QCOMPARE(f.records(), 1);
        auto* roster = f.app.find<QListWidget>(u"超级列表框1"_s);
        QCOMPARE(roster->item(roster->count() - 1)->text(), u"赵六"_s);
    }

    void columnsChosenByHand()
    {
        WindowFixture f;
        // Headings the import does not know: the columns are chosen in the window.
        ImportWindow* window = f.openFile(f.write(u"list.csv"_s, "who,when,what\n小张,2012-05-03,2\n"));
        QVERIFY(window->summaryLabel()->text().contains(u"找不到标题行"_s));
        window->columnsChoice()->setChecked(true);
        // Index 0 of each box means no column, so indexes 1 to 3 pick the file's three columns for
        // the first three boxes.
        QCOMPARE(window->columnBox(0)->count(), 4); // none and the three columns
        window->columnBox(0)->setCurrentIndex(1);
        window->columnBox(1)->setCurrentIndex(2);
        window->columnBox(2)->setCurrentIndex(3);
        // preview() has to run again after the choices change for the summary to reflect them.
        window->preview();
        QVERIFY2(window->summaryLabel()->text().contains(u"新增 1 天"_s), qPrintable(window->summaryLabel()->text()));
        QVERIFY(window->importFile());
        QCOMPARE(f.records(), 1);
    }
};

// QTEST_MAIN is needed here, unlike the GUI-less import tests, because the cases create and click
// widgets.
QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
