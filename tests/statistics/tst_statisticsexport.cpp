/*
 * Tests exporting the statistics window's report to CSV, XLSX and PDF through its export menu.
 * Each test builds its own AppTestFixture, stores records, opens the statistics window for a
 * person from the main window, and then triggers a menu action found by object name. The file name
 * is queued on the fixture's scripted dialogs before the action is triggered; with no queued name
 * the save dialog counts as cancelled. The written files are read back by outside readers (a
 * Python CSV reader, openpyxl and a PDF text reader), so the checks cover the files as other
 * programs see them.
 */
#include "apptestfixture.h"
#include "filereaders.h"
#include "statistics/picturebutton.h"
#include "statistics/statisticswindow.h"
#include "store/folders.h"
#include "testdatabase.h"

#include "widgets/linklabel.h"
#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>

#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Picks the person in the main window and presses its statistics button. It returns the statistics
// window child, or null when no window opened.
StatisticsWindow* openFor(AppTestFixture& app, const QString& name)
{
    app.window->setSelectedName(name);
    app.find<QPushButton>(u"按钮2"_s)->click();
    return app.window->findChild<StatisticsWindow*>();
}

// Finds the export menu by object name, then the action named by the prefix plus the extension.
// The result is null when either is missing, which the callers check with QVERIFY before
// triggering it.
QAction* exportAction(StatisticsWindow* window, const QString& extension)
{
    auto* menu = window->findChild<QMenu*>(u"导出菜单"_s);
    return menu ? menu->findChild<QAction*>(u"导出"_s + extension) : nullptr;
}

// "name date" of each data row of a CSV file, read by Python.
QStringList csvDays(const QString& path)
{
    // If the reader fails, the result is a one-item list holding the error. A QCOMPARE against the
    // expected days then fails and prints the reason.
    QString error;
    const QJsonArray rows = csvRowsByPython(path, &error);
    if (!error.isEmpty())
        return {error};
    QStringList days;
    // Starts at 1 to skip the heading row. Columns 0 and 1 are joined with a space, so each entry
    // has the same form as the expected lists in the data rows.
    for (qsizetype i = 1; i < rows.size(); ++i)
        days << rows.at(i).toArray().at(0).toString() + u' ' + rows.at(i).toArray().at(1).toString();
    return days;
}

// Stores three records for one person, one of them in the month before the shown one, plus one
// record for another person that no export of the first person may include. qFatal stops the run
// because this helper returns nothing the caller could verify.
void addRecords(AppTestFixture& app)
{
    if (!addTestRecord(app.database(), u"小张"_s, u"2012/04/30"_s, u"2"_s, u"四月"_s))
        qFatal("cannot store a test record");
    if (!addTestRecord(app.database(), u"小张"_s, u"2012/05/02"_s, u"1"_s, u"=五月"_s))
        qFatal("cannot store a test record");
    if (!addTestRecord(app.database(), u"小张"_s, u"2012/05/31"_s, u"3"_s))
        qFatal("cannot store a test record");
    if (!addTestRecord(app.database(), u"李四"_s, u"2012/05/03"_s, u"1"_s))
        qFatal("cannot store a test record");
}

} // namespace

class TestStatisticsExport : public QObject {
    Q_OBJECT

private slots:
    // The control lies where it covers nothing of the form.
    void theExportLinkCoversNothing()
    {
        AppTestFixture app;
        app.start();
        StatisticsWindow* window = openFor(app, u"小张"_s);
        QVERIFY(window);
        auto* button = window->findChild<LinkLabel*>(u"exportLink"_s);
        QVERIFY(button);
        QVERIFY2(button->text().contains(u">导出<"_s), qPrintable(button->text()));
        QVERIFY(button->isVisible());
        // The form the controls are placed on (it scrolls in a smaller window).
        QWidget* form = button->parentWidget();
        QVERIFY(form && window->isAncestorOf(form));
        // Only direct children with an object name are compared. Unnamed widgets and separate
        // windows are skipped.
        for (QWidget* other : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == button || other->isWindow() || other->objectName().isEmpty())
                continue;
            QVERIFY2(!other->geometry().intersects(button->geometry()), qPrintable(other->objectName()));
        }
        // Whole inside the form as designed, which keeps its size.
        QVERIFY(QRect(QPoint(0, 0), form->minimumSize()).contains(button->geometry()));
        QCOMPARE(form->minimumWidth(), 942);
    }

    // Each period the window shows is the period exported.
    void exportsTheShownPersonAndPeriod_data()
    {
        // An empty period means no button is pressed, so the export covers the month the window
        // opened on.
        QTest::addColumn<QString>("period");
        QTest::addColumn<QStringList>("days");
        QTest::newRow("the opening month") << QString() << QStringList{u"小张 2012-05-02"_s, u"小张 2012-05-31"_s};
        QTest::newRow("all records") << u"超级按钮7"_s
                                     << QStringList{u"小张 2012-04-30"_s, u"小张 2012-05-02"_s, u"小张 2012-05-31"_s};
        // 7 May 2012, the fixture's today, is a Monday.
        QTest::newRow("last week") << u"超级按钮3"_s << QStringList{u"小张 2012-04-30"_s, u"小张 2012-05-02"_s};
        // The fixture's today starts this week, and no record falls inside it, so the export has
        // only a heading.
        QTest::newRow("this week") << u"超级按钮4"_s << QStringList{};
        QTest::newRow("last 30 days") << u"超级按钮6"_s << QStringList{u"小张 2012-04-30"_s, u"小张 2012-05-02"_s};
        // The range ends before the shown month's records, so only the earlier month's record
        // remains.
        QTest::newRow("a range") << u"range"_s << QStringList{u"小张 2012-04-30"_s};
    }
    void exportsTheShownPersonAndPeriod()
    {
        QFETCH(QString, period);
        QFETCH(QStringList, days);
        AppTestFixture app;
        app.start();
        addRecords(app);
        StatisticsWindow* window = openFor(app, u"小张"_s);
        QVERIFY(window);
        // A range is chosen by opening the range panel with button 5, setting both date boxes, and
        // pressing the panel's own statistics button.
        if (period == u"range"_s) {
            window->findChild<PictureButton*>(u"超级按钮5"_s)->click();
            window->findChild<QDateEdit*>(u"日期框1"_s)->setDate(QDate(2012, 4, 1));
            window->findChild<QDateEdit*>(u"日期框2"_s)->setDate(QDate(2012, 5, 1));
            window->findChild<QPushButton*>(u"按钮1"_s)->click();
        } else if (!period.isEmpty()) {
            window->findChild<PictureButton*>(period)->click();
        }
        QTemporaryDir out;
        const QString path = out.path() + u"/export.csv"_s;
        // The name must be queued before the trigger, because the save dialog takes the next
        // queued name.
        app.dialogs.queueFileName(path);
        QAction* action = exportAction(window, u"csv"_s);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(csvDays(path), days);
        // The save dialog is the last dialog shown. Its suggested name is the desktop path plus
        // the person and an underscore, ending in the chosen extension.
        const ScriptedDialogs::Shown& asked = app.dialogs.shown().constLast();
        QCOMPARE(asked.kind, u"save"_s);
        QVERIFY2(asked.initialText.startsWith(specialFolderPath(SpecialFolder::Desktop) + u"小张_"_s),
                 qPrintable(asked.initialText));
        QVERIFY(asked.initialText.endsWith(u".csv"_s));
        QVERIFY(app.dialogs.messages().isEmpty());
    }

    void theOtherFormats()
    {
        AppTestFixture app;
        app.start();
        addRecords(app);
        StatisticsWindow* window = openFor(app, u"小张"_s);
        QTemporaryDir out;
        app.dialogs.queueFileName(out.path() + u"/export.xlsx"_s);
        exportAction(window, u"xlsx"_s)->trigger();
        QString error;
        const QJsonObject book = workbookByOpenpyxl(out.path() + u"/export.xlsx"_s, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonArray rows = book[u"rows"_s].toArray();
        // One title row, one heading row and the two records of the shown month.
        QCOMPARE(rows.size(), 1 + 3);
        // The title names the period shown; the heading and the records follow it.
        QCOMPARE(rows.at(0).toArray().at(0).toString(), u"考勤记录 2012-05-01 至 2012-05-31"_s);
        // Row 2 is the first record after the title and the heading. Column 1 holds its date as
        // openpyxl reports it.
        QCOMPARE(rows.at(2).toArray().at(1).toString(), u"date:2012-05-02"_s);

        app.dialogs.queueFileName(out.path() + u"/export.pdf"_s);
        exportAction(window, u"pdf"_s)->trigger();
        const QString text = pdfText(out.path() + u"/export.pdf"_s, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(text.contains(u"小张"_s));
        QVERIFY2(text.simplified().contains(u"小张 统计信息 2012-05-01 至 2012-05-31"_s), qPrintable(text.left(500)));
        QVERIFY(text.contains(u"=五月"_s));
        // The earlier month's note must be missing, because the PDF covers only the shown period.
        QVERIFY(!text.contains(u"四月"_s));
    }

    void cancellingLeavesNothing()
    {
        AppTestFixture app;
        app.start();
        // Enough rows in the shown period for the progress dialog to be asked: a
        // file an earlier copy filled with records of one day.
        QCOMPARE(sqlite3_exec(app.database().handle(),
                              "DROP INDEX who_one_day; WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
                              "INSERT INTO who (myname, mydate, myinfo) "
                              "SELECT '小张', '2012/05/01', '1' FROM n",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // The 10000 inserted rows fall in the month the window opens on, so an export with no
        // period pressed includes all of them.
        StatisticsWindow* window = openFor(app, u"小张"_s);
        QTemporaryDir out;

        // The save dialog cancelled.
        exportAction(window, u"csv"_s)->trigger();
        // No file name is queued, so the save dialog is answered as cancelled. The empty-folder
        // check below shows that nothing was written.
        QCOMPARE(app.dialogs.shown().constLast().kind, u"save"_s);

        // The progress dialog cancelled.
        for (const QString& extension : {u"csv"_s, u"xlsx"_s}) {
            app.dialogs.queueFileName(out.path() + u"/export."_s + extension);
            bool cancelled = false;
            // A zero timer runs only once the export lets the event loop turn, after the progress
            // dialog exists. `cancelled` is set only if that dialog was found, so the QVERIFY also
            // proves it was shown.
            QTimer::singleShot(0, window, [window, &cancelled] {
                if (auto* progress = window->findChild<QProgressDialog*>(u"导出进度"_s)) {
                    progress->cancel();
                    cancelled = true;
                }
            });
            exportAction(window, extension)->trigger();
            QVERIFY(cancelled);
        }
        // Hidden entries are listed too, so a leftover partial or temporary file would fail the
        // test.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QVERIFY(app.dialogs.messages().isEmpty());

        // Without the cancel the same export is written.
        app.dialogs.queueFileName(out.path() + u"/export.csv"_s);
        exportAction(window, u"csv"_s)->trigger();
        // 10000 data rows after the heading, one for each inserted row.
        QCOMPARE(csvDays(out.path() + u"/export.csv"_s).size(), 10000);
    }

    void aFileThatCannotBeWrittenIsTold()
    {
        AppTestFixture app;
        app.start();
        addRecords(app);
        StatisticsWindow* window = openFor(app, u"小张"_s);
        // The target folder does not exist, so the write fails. The user must get exactly one
        // message, and it must start with the cannot-write text.
        app.dialogs.queueFileName(app.folders.root() + u"no-such-folder/export.csv"_s);
        exportAction(window, u"csv"_s)->trigger();
        QCOMPARE(app.dialogs.messages().size(), 1);
        QVERIFY2(app.dialogs.messages().first().startsWith(u"无法写入文件"_s),
                 qPrintable(app.dialogs.messages().first()));
    }
};

QTEST_MAIN(TestStatisticsExport)
#include "tst_statisticsexport.moc"
