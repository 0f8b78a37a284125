/*
 * Tests the all-staff month overview window by driving the whole program through AppTestFixture:
 * how the window opens (Ctrl+M, the main window's button, the statistics window's link), what its
 * OverviewModel holds, and how it stays in step with the calendar, the roster and the legend. Each
 * test builds a Program, which starts the fixture on a written roster and stops the run unless it
 * unlocks, then opens the overview and reads the model by row and column. In the model, column 0
 * is the name and each day of the month has its own column, so a day number is also its column
 * index; a block of tally columns follows from firstTallyColumn(), and in some months a rest-days
 * column comes last. Person rows come first, then 合计 rows. The helpers in the anonymous namespace
 * read tooltips, hit-test cells and list the shown names the way a user would see them.
 */
#include "apptestfixture.h"
#include "calendar/attendance.h"
#include "calendar/calendarview.h"
#include "calendar/daycell.h"
#include "calendar/daypopup.h"
#include "filereaders.h"
#include "legend/legend.h"
#include "legend/legendlabel.h"
#include "overview/overviewmodel.h"
#include "overview/overviewprint.h"
#include "overview/overviewwindow.h"
#include "roster/namelist.h"
#include "roster/namelisteditor.h"
#include "statistics/statisticswindow.h"
#include "store/recordset.h"
#include "store/restdaystore.h"
#include "store/schema.h"
#include "store/statements.h"
#include "testdatabase.h"
#include "widgets/linklabel.h"
#include "widgets/spinnerbuttons.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QUndoStack>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// A name made of HTML tags, quote marks and SQL keywords. It is used as a roster name and in
// records so the tests can check that such text is stored, filtered, printed and shown exactly as
// written.
const QString kHostile = u"<b>x</b>' OR '1'='1; DROP TABLE who;--"_s;

// The program on a roster of the names, unlocked, on 7 May 2012.
struct Program {
    // Starts the program on a temporary database. Each test gets a fresh one, because every
    // Program is built inside the test function that uses it.
    AppTestFixture app;

    // The roster is written in the fixture's setup callback, before the main window reads it. An
    // unlocked start is required because the tests below open the overview, and
    // buttonCoversNothingAndWaitsForTheUnlock shows that a locked program opens nothing.
    explicit Program(const QStringList& names)
    {
        // Capturing `names` by reference is enough here: the callback runs inside start(), while
        // the constructor's argument is still alive.
        app.start([&names](Database& db) { writeNameList(db, nameListText(names)); });
        // qFatal ends the whole test run instead of letting every later check fail with a
        // confusing message.
        if (!app.window->isUnlocked())
            qFatal("the program did not unlock");
    }

    // Opens the overview the way a user would and returns the main window's current overview, or
    // null if the shortcut opened nothing.
    OverviewWindow* pressCtrlM()
    {
        // A shortcut acts only in the active window.
        app.window->activateWindow();
        // This only warns: if activation fails, the caller's own checks on the returned pointer
        // report the failure.
        if (!QTest::qWaitForWindowActive(app.window.get()))
            qWarning("the main window did not become active");
        QTest::keyClick(app.window.get(), Qt::Key_M, Qt::ControlModifier);
        // The window is read back from the main window, not found among its children, so the tests
        // also check which window the main window tracks.
        return app.window->overviewWindow();
    }

    // The table row of the name in the open overview.
    int rowOf(OverviewWindow* overview, const QString& name) const
    {
        // Only person rows are searched. The 合计 rows after them are not names, so personRowCount()
        // bounds the loop, not rowCount().
        for (int row = 0; row < overview->model()->personRowCount(); ++row) {
            if (overview->model()->nameAt(row) == name)
                return row;
        }
        // -1 when the exact name is not shown. The match is case-sensitive, so in a roster holding
        // both "Anna" and "anna" each one finds its own row.
        return -1;
    }
};

// What a person reads in the tooltip shown for `point` of the view's viewport:
// the tooltip's text as its label renders it.
QString tooltipReadAt(QAbstractItemView* view, const QPoint& point)
{
    // A synthetic tooltip event at the viewport point, with its global position worked out from
    // the same point, so the view answers it just as it would answer a hovering mouse.
    QHelpEvent event(QEvent::ToolTip, point, view->viewport()->mapToGlobal(point));
    // Sent synchronously: by the time sendEvent returns, the view has asked the model for
    // ToolTipRole and shown the text.
    QCoreApplication::sendEvent(view->viewport(), &event);
    const QString shown = QToolTip::text();
    // Hidden at once so a tooltip left over from one probe cannot be read by the next one.
    QToolTip::hideText();
    QTextDocument rendered;
    // The text goes through the same rich-text check that QToolTip uses. If the window handed over
    // raw markup, the tags would be rendered away here and the comparison with the literal text
    // would fail. Text that is escaped or plain comes back unchanged.
    if (Qt::mightBeRichText(shown))
        rendered.setHtml(shown);
    else
        rendered.setPlainText(shown);
    return rendered.toPlainText();
}

// The text a person sees at `point` of the table (in the table's own
// coordinates): whichever view is on top there, the cell it shows.
QString textSeenAt(QTableView* table, const QPoint& point)
{
    // childAt returns the deepest widget under the point, which may be a viewport or a child of
    // some view layered over the table, not the table itself.
    QWidget* hit = table->childAt(point);
    // Walks up the parent chain to the nearest item view, so the cell is looked up in whichever
    // view actually shows that spot.
    while (hit && !qobject_cast<QAbstractItemView*>(hit))
        hit = hit->parentWidget();
    auto* view = qobject_cast<QAbstractItemView*>(hit);
    // An empty string when no view lies under the point, so the caller's comparison fails instead
    // of dereferencing null.
    if (!view)
        return {};
    // The point is mapped from the table's coordinates into that view's viewport, because indexAt
    // expects viewport coordinates.
    return view->indexAt(view->viewport()->mapFrom(table, point)).data().toString();
}

// The person rows in display order, without the 合计 rows. The filter tests compare these lists
// directly.
QStringList shownNames(const OverviewModel& model)
{
    QStringList names;
    for (int row = 0; row < model.personRowCount(); ++row)
        names << model.nameAt(row);
    return names;
}

} // namespace

// Each private slot is one QTest case. Cases whose name ends in _data supply rows to the slot of
// the same name without the suffix.
class TestOverviewWindow : public QObject {
    Q_OBJECT
private slots:
    void ctrlMOpensTheMonthOfEveryName();
    void tooltipsShowNamesAndNotesAsWritten();
    void secondRequestBringsTheSameWindow();
    void buttonCoversNothingAndWaitsForTheUnlock();
    void statisticsWindowOpensTheSameWindow();
    void monthListStepsAndRetitles();
    void markingStoresTheDayAndRefillsTheCalendar_data();
    void markingStoresTheDayAndRefillsTheCalendar();
    void noteEnteredHereIsStored();
    void doublePressOnANameShowsThePerson();
    void doublePressOpensTheMonthShown();
    void downArrowGoesBackAMonth();
    void printedCellsCarryMarksAndATitle();
    void theWindowFitsTheScreen();
    void restDaysLeftShowBesideTheCounts();
    void namesStayInViewWhenScrolledRight_data();
    void namesStayInViewWhenScrolledRight();
    void dayColumnsKeepTheirWidthAfterAShortMonth();
    void statisticsLinkOpensTheReportsMonth();
    void filterBoxNarrowsTheTable();
    void printRepeatsNamesAndHeaderOnEveryPage();
    void exportControlMovesNothing();
    void exportWritesTheShownTable();
    void calendarMarksAndUndoShowAtOnce();
    void rosterAndLegendEditsShowAtOnce();
};

void TestOverviewWindow::ctrlMOpensTheMonthOfEveryName()
{
    // The roster mixes Latin text, the markup-and-SQL name and Chinese text, so the ordering and
    // display checks cover all three.
    Program p({u"Anna"_s, kHostile, u"李秀英"_s});
    QVERIFY(addTestRecord(p.app.database(), u"Anna"_s, u"2012/05/03"_s, u"2"_s));
    // The fifth argument is a note. It should come back as the day cell's tooltip.
    QVERIFY(addTestRecord(p.app.database(), kHostile, u"2012/05/04"_s, u"7"_s, u"备注"_s));
    OverviewWindow* overview = p.pressCtrlM();
    QVERIFY(overview);
    QVERIFY(overview->isVisible());
    // The window opens on the fixture's current month, and the title carries that month in the
    // same form the month list uses.
    QCOMPARE(overview->windowTitle(), u"全员月表 - 2012年05月"_s);
    QCOMPARE(overview->monthList()->currentText(), u"2012年05月"_s);
    // The month list spans from 2009年01月 to 2013年12月. Its first and last items pin both ends.
    QCOMPARE(overview->monthList()->itemText(0), u"2009年01月"_s);
    QCOMPARE(overview->monthList()->itemText(overview->monthList()->count() - 1), u"2013年12月"_s);
    const OverviewModel& model = *overview->model();
    QCOMPARE(shownNames(model), (QStringList{u"Anna"_s, kHostile, u"李秀英"_s}));
    const Legend& legend = p.app.window->legend();
    // Row 0 is Anna and column 3 is the 3rd of May, which is where her status-2 record lies. The
    // cell's background is the legend colour of status 2.
    QCOMPARE(model.data(model.index(0, 3), Qt::BackgroundRole).value<QColor>(), legend.entry(2).colour);
    QCOMPARE(model.data(model.index(1, 4), Qt::BackgroundRole).value<QColor>(), legend.entry(7).colour);
    QCOMPARE(model.data(model.index(1, 4), Qt::ToolTipRole).toString(), u"备注"_s);
    // Tally columns are in status order, so status s sits at firstTallyColumn() + s - 1. Anna's
    // single status-2 day gives 1 at offset 1, and the status-7 day of row 1 gives 1 at offset 6.
    QCOMPARE(model.data(model.index(0, model.firstTallyColumn() + 1)).toInt(), 1);
    QCOMPARE(model.data(model.index(1, model.firstTallyColumn() + 6)).toInt(), 1);
    // The third person has no records, so her tally is 0, not empty.
    QCOMPARE(model.data(model.index(2, model.firstTallyColumn() + 1)).toInt(), 0);
    // The table shows the window's own model directly, with no proxy model between them.
    QCOMPARE(overview->table()->model(), overview->model());
}

// A name or a note holding markup is shown as written: no bold, no picture
// loaded from the disk.
void TestOverviewWindow::tooltipsShowNamesAndNotesAsWritten()
{
    // An img tag pointing at a local file, plus bold markup. If rendered as rich text, the tag
    // would load a file and the bold would disappear from the plain text.
    const QString note = u"<img src=\"/etc/hostname\"><b>粗体</b>"_s;
    Program p({kHostile});
    QVERIFY(addTestRecord(p.app.database(), kHostile, u"2012/05/04"_s, u"7"_s, note));
    OverviewWindow* overview = p.pressCtrlM();
    QVERIFY(overview);
    QTableView* table = overview->table();
    // The viewport must be exposed before visualRect and the tooltip probe give real positions.
    QVERIFY(QTest::qWaitForWindowExposed(overview));
    const QModelIndex name = overview->model()->index(0, 0);
    const QModelIndex day = overview->model()->index(0, 4);
    // The name cell's tooltip must read back as the full literal string, tags and quotes included.
    QCOMPARE(tooltipReadAt(table, table->visualRect(name).center()), kHostile);
    QCOMPARE(tooltipReadAt(table, table->visualRect(day).center()), note);
}

void TestOverviewWindow::secondRequestBringsTheSameWindow()
{
    Program p({u"Anna"_s});
    OverviewWindow* first = p.pressCtrlM();
    QVERIFY(first);
    // The main window's overview button, pressed while an overview is already open, must bring
    // back that same window.
    QTest::mouseClick(p.app.find<QPushButton>(u"overviewButton"_s), Qt::LeftButton);
    QCOMPARE(p.app.window->overviewWindow(), first);
    // Exactly one OverviewWindow child exists, so the second request did not build a hidden
    // duplicate.
    QCOMPARE(p.app.window->findChildren<OverviewWindow*>().size(), 1);
    first->close();
    // Runs any pending deferred deletions, so the window closed above is destroyed before the next
    // check reads the main window's pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!p.app.window->overviewWindow());
    // After closing, the shortcut builds a new window, and that window is shown.
    OverviewWindow* again = p.pressCtrlM();
    QVERIFY(again);
    QVERIFY(again->isVisible());
}

void TestOverviewWindow::buttonCoversNothingAndWaitsForTheUnlock()
{
    {
        Program p({u"Anna"_s});
        // The inner scope destroys this Program before a second fixture is started below.
        auto* button = p.app.find<QPushButton>(u"overviewButton"_s);
        QVERIFY(button->isVisible());
        QCOMPARE(button->text(), u"全员月表"_s);
        // The button lies wholly inside the main window's rectangle.
        QVERIFY(p.app.window->rect().contains(button->geometry()));
        // No control the main window has, shown or not, shares its place.
        const QList<QWidget*> children = p.app.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* other : children) {
            // Top-level children such as dialogs are separate windows and take no space in the
            // main window, so they are skipped.
            if (other == button || other->isWindow())
                continue;
            // Each failing widget is reported by its object name, which names the control that
            // overlaps the button.
            QVERIFY2(!other->geometry().intersects(button->geometry()), qPrintable(other->objectName()));
        }
    }
    // Locked at the start: neither the button nor Ctrl+M opens anything.
    AppTestFixture locked;
    // The setup callback stores a password whose hash differs from the initial one, so the program
    // starts locked.
    locked.start([](Database& db) {
        Recordset passwords(db);
        passwords.openTable(schema::passset);
        passwords.writeText(u"mypass"_s, u"not the initial hash"_s);
        passwords.update();
        passwords.close();
    });
    QVERIFY(!locked.window->isUnlocked());
    QVERIFY(!locked.find<QPushButton>(u"overviewButton"_s)->isVisible());
    // Called directly, not through the hidden button, to show that the request itself is refused
    // while locked.
    locked.window->openOverview();
    QVERIFY(!locked.window->overviewWindow());
}

void TestOverviewWindow::statisticsWindowOpensTheSameWindow()
{
    Program p({u"Anna"_s});
    // A person must be selected, in both the main window and the roster list, before the
    // statistics button (按钮2) opens its window.
    p.app.window->setSelectedName(u"Anna"_s);
    auto* rosterList = p.app.find<QListWidget>(u"超级列表框1"_s);
    rosterList->setCurrentRow(0);
    rosterList->item(0)->setSelected(true);
    // This opens the StatisticsWindow, which holds the link to the overview.
    QTest::mouseClick(p.app.find<QPushButton>(u"按钮2"_s), Qt::LeftButton);
    auto* statistics = p.app.window->findChild<StatisticsWindow*>();
    QVERIFY(statistics);
    auto* link = statistics->findChild<LinkLabel*>(u"overviewLink"_s);
    QVERIFY(link);
    QTest::mouseClick(link, Qt::LeftButton);
    OverviewWindow* overview = p.app.window->overviewWindow();
    QVERIFY(overview);
    overview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!p.app.window->overviewWindow());
    // The statistics window must be the active window, or its Ctrl+M shortcut would not fire.
    statistics->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(statistics));
    // Ctrl+M works from the statistics window as well, not only from the main window.
    QTest::keyClick(statistics, Qt::Key_M, Qt::ControlModifier);
    QVERIFY(p.app.window->overviewWindow());
    // A second press on the link while the overview is open must reuse that window, so exactly one
    // OverviewWindow remains.
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(p.app.window->findChildren<OverviewWindow*>().size(), 1);
}

void TestOverviewWindow::monthListStepsAndRetitles()
{
    Program p({u"Anna"_s});
    // 2012 is a leap year. A record on 29 February only shows if the February table has 29 day
    // columns.
    QVERIFY(addTestRecord(p.app.database(), u"Anna"_s, u"2012/02/29"_s, u"5"_s));
    OverviewWindow* overview = p.pressCtrlM();
    QVERIFY(overview);
    overview->showMonth(2012, 2);
    QCOMPARE(overview->windowTitle(), u"全员月表 - 2012年02月"_s);
    // Name column + 29 days + 8 tallies = 38 columns. No rest-days column is added, because no
    // rest-day rule exists.
    QCOMPARE(overview->model()->columnCount(), 1 + 29 + 8);
    // Column 29 is 29 February, coloured with the status-5 legend colour.
    QCOMPARE(overview->model()->data(overview->model()->index(0, 29), Qt::BackgroundRole).value<QColor>(),
             p.app.window->legend().entry(5).colour);
    overview->monthList()->setCurrentIndex(overview->monthList()->findText(u"2013年02月"_s));
    // setCurrentIndex does not emit activated, which only follows user interaction, so the signal
    // is emitted by hand to act like a user's choice.
    emit overview->monthList()->activated(overview->monthList()->currentIndex());
    QCOMPARE(overview->windowTitle(), u"全员月表 - 2013年02月"_s);
    // February 2013 has 28 days, so 1 + 28 + 8 = 37 columns.
    QCOMPARE(overview->model()->columnCount(), 1 + 28 + 8);
}

void TestOverviewWindow::markingStoresTheDayAndRefillsTheCalendar_data()
{
    // The person selected in the main window's calendar. Only when this is the person marked in
    // the overview should the calendar change.
    QTest::addColumn<QString>("calendarPerson"); // shown in the main window
    QTest::addColumn<QString>("markedPerson");   // marked in the overview
    QTest::addColumn<bool>("calendarChanges");

    QTest::newRow("same person") << u"Anna"_s << u"Anna"_s << true;
    // The roster holds both "anna" and "Anna". This row expects the calendar of "anna" to change
    // when "Anna" is marked, so the calendar is treated as the same person under a
    // case-insensitive comparison.
    QTest::newRow("same person by the file's comparison") << u"anna"_s << u"Anna"_s << true;
    QTest::newRow("hostile name") << kHostile << kHostile << true;
    QTest::newRow("another person") << u"李秀英"_s << u"Anna"_s << false;
}

void TestOverviewWindow::markingStoresTheDayAndRefillsTheCalendar()
{
    QFETCH(QString, calendarPerson);
    QFETCH(QString, markedPerson);
    QFETCH(bool, calendarChanges);

    Program p({u"Anna"_s, u"anna"_s, u"李秀英"_s, kHostile});
    // The existing status-1 record with a note shows that marking rewrites that one record in
    // place, instead of adding a second one or dropping the note.
    QVERIFY(addTestRecord(p.app.database(), markedPerson, u"2012/05/09"_s, u"1"_s, u"旧备注"_s));
    p.app.window->setSelectedName(calendarPerson);
    CalendarView* calendar = p.app.window->calendar();
    QVERIFY(calendar->isShown());
    DayCell* ninth = calendar->cell(cellOfDay(2012, 5, 9));
    // The calendar cell's colour before the overview marks anything. The "another person" row
    // expects it to be unchanged.
    const QColor before = ninth->background();

    OverviewWindow* overview = p.pressCtrlM();
    const int row = p.rowOf(overview, markedPerson);
    QVERIFY(row >= 0);
    // Column 9 is 9 May. The press at a global point opens the day's status popup there.
    overview->pressCell(row, 9, overview->mapToGlobal(QPoint(40, 40)));
    DayPopup* popup = overview->popup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    // Pressing the label for status 3 sets the status and closes the popup.
    QTest::mousePress(popup->statusLabel(3), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!popup->isVisible());

    const Legend& legend = p.app.window->legend();
    // Stored as the calendar stores it: the day's one record rewritten, the note kept.
    const MonthGrid grid = monthGrid(p.app.database(), markedPerson, 2012, 5, legend);
    QCOMPARE(grid.cell(cellOfDay(2012, 5, 9)).background, legend.entry(3).colour);
    QVERIFY(grid.cell(cellOfDay(2012, 5, 9)).hasNote);
    Recordset records(p.app.database());
    // Exactly one record for the day: the status in myinfo changed from "1" to "3", and the note
    // in beizhu is the old one.
    records.open(dayNoteQuery(p.app.database(), markedPerson, u"2012/05/09"_s));
    QCOMPARE(records.recordCount(), 1);
    QCOMPARE(records.readText(u"myinfo"_s), u"3"_s);
    QCOMPARE(records.readText(u"beizhu"_s), u"旧备注"_s);
    records.close();

    QCOMPARE(overview->model()->data(overview->model()->index(row, 9), Qt::BackgroundRole).value<QColor>(),
             legend.entry(3).colour);
    // Status 3's tally sits at firstTallyColumn() + 2. It is 1 because the day moved from status 1
    // to status 3.
    QCOMPARE(overview->model()->data(overview->model()->index(row, overview->model()->firstTallyColumn() + 2)).toInt(),
             1);
    QCOMPARE(ninth->background(), calendarChanges ? legend.entry(3).colour : before);
    // A press on the name or on a count opens nothing new.
    popup->hide();
    overview->pressCell(row, 0, QPoint(10, 10));
    overview->pressCell(row, overview->model()->firstTallyColumn(), QPoint(10, 10));
    QVERIFY(!popup->isVisible());
}

void TestOverviewWindow::noteEnteredHereIsStored()
{
    Program p({u"Anna"_s});
    p.app.window->setSelectedName(u"Anna"_s);
    OverviewWindow* overview = p.pressCtrlM();
    // Opens the popup for 12 May. Anna has no record on that day yet.
    overview->pressCell(0, 12, overview->mapToGlobal(QPoint(40, 40)));
    // The queued text answers the note prompt that the popup's note label opens. The markup in it
    // must be stored literally.
    p.app.dialogs.queueInput(u"<b>带孩子看病</b>"_s);
    QTest::mousePress(overview->popup()->noteLabel(), Qt::LeftButton, {}, QPoint(5, 5));
    // QTRY_COMPARE waits, because the model's tooltip updates only after the input and the store
    // have run through the event loop.
    QTRY_COMPARE(overview->model()->data(overview->model()->index(0, 12), Qt::ToolTipRole).toString(),
                 u"<b>带孩子看病</b>"_s);
    // The last dialog shown was the note prompt, identified by its title text.
    QCOMPARE(p.app.dialogs.shown().last().text, u"输入备注"_s);
    QVERIFY(
        monthGrid(p.app.database(), u"Anna"_s, 2012, 5, p.app.window->legend()).cell(cellOfDay(2012, 5, 12)).hasNote);
    // The main window's calendar shows Anna, so its cell for the 12th gets the note mark too.
    QVERIFY(p.app.window->calendar()->cell(cellOfDay(2012, 5, 12))->hasNote());
}

void TestOverviewWindow::doublePressOnANameShowsThePerson()
{
    Program p({u"Anna"_s, u"李秀英"_s});
    OverviewWindow* overview = p.pressCtrlM();
    // A double press on a day cell selects no one: the main window's selection stays empty.
    overview->doublePressCell(1, 5); // a day: nothing
    QVERIFY(p.app.window->selectedName().isEmpty());
    // A double press on row 1's name cell selects that person everywhere: in the main window, in
    // the calendar, in the roster list row and in the window title suffix.
    overview->doublePressCell(1, 0);
    QCOMPARE(p.app.window->selectedName(), u"李秀英"_s);
    QVERIFY(p.app.window->calendar()->isShown());
    QCOMPARE(p.app.window->calendar()->personName(), u"李秀英"_s);
    QCOMPARE(p.app.find<QListWidget>(u"超级列表框1"_s)->currentRow(), 1);
    QVERIFY(p.app.window->windowTitle().endsWith(u" - 李秀英"_s));
}

void TestOverviewWindow::doublePressOpensTheMonthShown()
{
    Program p({u"Anna"_s, u"李秀英"_s});
    OverviewWindow* overview = p.pressCtrlM();
    // The calendar must open on the overview's shown month (October 2011), not on the current
    // month.
    overview->showMonth(2011, 10);
    overview->doublePressCell(1, 0);
    QCOMPARE(p.app.window->calendar()->personName(), u"李秀英"_s);
    QCOMPARE(p.app.window->calendar()->shownMonth(), QDate(2011, 10, 1));
}

// A black-and-white print tells the statuses apart by a mark in each cell, and
// every page names the month, the filter and the day it was printed; Ctrl+P prints.
void TestOverviewWindow::printedCellsCarryMarksAndATitle()
{
    Program p({u"Anna"_s, u"李秀英"_s});
    QVERIFY(addTestRecord(p.app.database(), u"Anna"_s, u"2012/05/03"_s, u"3"_s));
    QVERIFY(addTestRecord(p.app.database(), u"李秀英"_s, u"2012/05/04"_s, u"6"_s));
    OverviewWindow* overview = p.pressCtrlM();
    const OverviewModel& model = *overview->model();
    // MarkRole holds a short text per cell for monochrome printing. Status 3 gives "请", status 6
    // gives "普", and a day without a record gives an empty string.
    QCOMPARE(model.data(model.index(0, 3), OverviewModel::MarkRole).toString(), u"请"_s);
    QCOMPARE(model.data(model.index(1, 4), OverviewModel::MarkRole).toString(), u"普"_s);
    QCOMPARE(model.data(model.index(0, 4), OverviewModel::MarkRole).toString(), QString());
    // Captions that start alike are told apart by their numbers.
    QCOMPARE(model.statusMark(6), u"普"_s);
    // Entry 7 is renamed to a caption that starts with the same character as entry 6's mark. Both
    // marks then fall back to their status numbers, while status 3 keeps its character.
    p.app.window->legend().setEntry(7, {u"普通节日加班"_s, p.app.window->legend().entry(7).colour});
    QCOMPARE(model.statusMark(6), u"6"_s);
    QCOMPARE(model.statusMark(7), u"7"_s);
    QCOMPARE(model.statusMark(3), u"请"_s);

    // The filter text appears in the print title together with the month and the fixture's current
    // day.
    overview->filterBox()->setText(u"A"_s);
    QCOMPARE(overview->printTitle(), u"全员月表 2012年05月  姓名含“A”  打印于 2012-05-07"_s);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"overview.pdf"_s);
    int runs = 0;
    // The print run is replaced with one that writes the shown model to a PDF file, so the test
    // can count runs and read the output without a printer.
    overview->setPrintRun([&](const OverviewModel& shown) {
        ++runs;
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        printOverview(writer, shown, overview->printTitle());
    });
    // A shortcut acts only in the active window.
    overview->raise();
    // Activation is set directly and waited for, because the Ctrl+P shortcut is bound to the
    // overview window.
    QApplication::setActiveWindow(overview);
    QTRY_COMPARE(QApplication::activeWindow(), overview);
    QTest::keyClick(overview, Qt::Key_P, Qt::ControlModifier);
    // A single keypress must print exactly once.
    QCOMPARE(runs, 1);
    QString error;
    // pdfText is a test helper. Any text extraction error is reported through `error`.
    const QString text = pdfText(pdf, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(text.contains(u"全员月表 2012年05月"_s) && text.contains(u"打印于 2012-05-07"_s), qPrintable(text));
    // Anna's mark stands alone in its cell: "请" as a word of its own (the
    // headings hold it only inside "请假").
    const QStringList words = text.simplified().split(u' ');
    // Splitting on single spaces after simplified() gives the printed words. A standalone "请" can
    // only come from Anna's mark cell.
    QVERIFY2(words.contains(u"请"_s), qPrintable(text));
}

void TestOverviewWindow::theWindowFitsTheScreen()
{
    Program p({u"Anna"_s});
    OverviewWindow* overview = p.pressCtrlM();
    // The available geometry leaves out the taskbar and similar areas. The frame, decorations
    // included, must fit within it.
    const QSize available = overview->screen()->availableGeometry().size();
    QVERIFY2(overview->frameGeometry().width() <= available.width() &&
                 overview->frameGeometry().height() <= available.height(),
             qPrintable(u"%1x%2 on %3x%4"_s.arg(overview->width()).arg(overview->height()).arg(available.width()).arg(
                 available.height())));
}

void TestOverviewWindow::restDaysLeftShowBesideTheCounts()
{
    Program p({u"Anna"_s, u"Bob"_s, u"Cleo"_s});
    // Anna: 4 rest days a month from April, 休假 (2) counting; Cleo: 2 from May, 请假 (3) counting.
    QVERIFY(writeRestDayRule(p.app.database(), u"Anna"_s, {QDate(2012, 4, 1), 4, 2}));
    QVERIFY(writeRestDayRule(p.app.database(), u"Cleo"_s, {QDate(2012, 5, 1), 2, 3}));
    // Anna has one status-2 day and one status-3 day in May. Only the status-2 day counts against
    // her rule.
    QVERIFY(addTestRecord(p.app.database(), u"Anna"_s, u"2012/05/02"_s, u"2"_s));
    QVERIFY(addTestRecord(p.app.database(), u"Anna"_s, u"2012/05/03"_s, u"3"_s));
    // Cleo has three status-3 days against an allowance of 2.
    QVERIFY(addTestRecord(p.app.database(), u"Cleo"_s, u"2012/05/03"_s, u"3"_s));
    QVERIFY(addTestRecord(p.app.database(), u"Cleo"_s, u"2012/05/04"_s, u"3"_s));
    QVERIFY(addTestRecord(p.app.database(), u"Cleo"_s, u"2012/05/05"_s, u"3"_s));
    OverviewWindow* overview = p.pressCtrlM();
    const OverviewModel& model = *overview->model();
    // The rest-days column is the last column. Index 40 = 1 + 31 + 8, so May has 41 columns when a
    // rule applies.
    const int column = model.columnCount() - 1;
    QCOMPARE(column, 1 + 31 + 8);
    QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), u"月休剩余"_s);
    auto leftOf = [&](int row) { return model.data(model.index(row, column)).toString(); };
    QCOMPARE(leftOf(0), u"3"_s); // Anna: 4 allowed, 1 taken
    QCOMPARE(leftOf(1), QString()); // Bob has no rest days
    // 2 allowed − 3 taken would be −1, but the column shows "0": the remainder never goes below
    // zero.
    QCOMPARE(leftOf(2), u"0"_s);    // Cleo took 3 of 2: none left
    QCOMPARE(leftOf(model.personRowCount()), QString()); // a 合计 row
    // A rest day marked here counts at once.
    overview->pressCell(0, 10, QPoint(0, 0));
    overview->markPressedDay(p.app.window->legend().entry(2).colour);
    QCOMPARE(leftOf(0), u"2"_s);
    // April: Anna's rule already, Cleo's not yet.
    overview->showMonth(2012, 4);
    // April has 30 days, so its rest-days column has index 1 + 30 + 8 = 39. Anna has nothing taken
    // there and shows her full 4. Cleo's rule starts in May, so her cell is empty.
    QCOMPARE(model.data(model.index(0, 1 + 30 + 8)).toString(), u"4"_s);
    QCOMPARE(model.data(model.index(2, 1 + 30 + 8)).toString(), QString());
    // A month before any rule has no such column.
    overview->showMonth(2012, 3);
    // March precedes both rules: columnCount is 1 + 31 + 8 = 40, with no extra column.
    QCOMPARE(model.columnCount(), 1 + 31 + 8);
    // Back to May, so the export below writes the month in which Anna has 2 rest days left.
    overview->showMonth(2012, 5);

    // The exported table has the column as shown.
    QTemporaryDir dir;
    const QString csv = dir.filePath(u"rest.csv"_s);
    // The queued name answers the save dialog that the export action opens.
    p.app.dialogs.queueFileName(csv);
    overview->findChild<QAction*>(u"overviewExportcsv"_s)->trigger();
    QString error;
    // The CSV is parsed by an external Python helper into a JSON array of rows, so the file is
    // checked by a reader other than the program's own.
    const QJsonArray rows = csvRowsByPython(csv, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Row 0 is the title line, row 1 is the header, and rows 2 and 3 are Anna and Bob. In each,
    // the last field is the rest-days column.
    QCOMPARE(rows.at(1).toArray().last().toString(), u"月休剩余"_s);
    QCOMPARE(rows.at(2).toArray().last().toString(), u"2"_s);
    QCOMPARE(rows.at(3).toArray().last().toString(), QString());
}

void TestOverviewWindow::namesStayInViewWhenScrolledRight_data()
{
    QTest::addColumn<bool>("scrolledDown");
    // The case's rowFromTheEnd value picks the row: 0 means row 2 (保姆3); otherwise the row is
    // rowCount() − n, so 1 is the last 合计 row and 8 is the first, since eight 合计 rows follow the
    // people.
    QTest::addColumn<int>("rowFromTheEnd"); // 0: the 3rd name; n: the n-th row from the end
    QTest::newRow("a name, at the top") << false << 0;
    QTest::newRow("the last 合计 label, at the bottom") << true << 1;
    QTest::newRow("the first 合计 label, at the bottom") << true << 8;
}

void TestOverviewWindow::namesStayInViewWhenScrolledRight()
{
    QFETCH(bool, scrolledDown);
    QFETCH(int, rowFromTheEnd);
    QStringList names;
    // Forty names make the table taller than the window, so a vertical scroll exists for the cases
    // that scroll down.
    for (int i = 1; i <= 40; ++i)
        names << u"保姆%1"_s.arg(i);
    Program p(names);
    QVERIFY(addTestRecord(p.app.database(), u"保姆3"_s, u"2012/05/31"_s, u"2"_s));
    OverviewWindow* overview = p.pressCtrlM();
    QVERIFY(QTest::qWaitForWindowExposed(overview));
    QTableView* table = overview->table();
    const OverviewModel& model = *overview->model();
    // The table must be wider than its viewport, or scrolling right would prove nothing.
    QVERIFY(table->horizontalScrollBar()->maximum() > 0);
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    if (scrolledDown)
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    // Scrolled fully right, the last count column is in view...
    QVERIFY(table->columnViewportPosition(model.columnCount() - 1) + table->columnWidth(model.columnCount() - 1) <=
            table->viewport()->width());
    // Lets queued events run after the scroll, so every view under the left edge has been
    // repainted and repositioned before the hit test.
    QTest::qWait(0);

    // Example: with 40 people and 8 合计 rows, rowCount() is 48, so rowFromTheEnd 8 gives row 40,
    // the first 合计 row.
    const int row = rowFromTheEnd == 0 ? 2 : model.rowCount() - rowFromTheEnd;
    const QString expected = model.data(model.index(row, 0)).toString();
    QVERIFY(!expected.isEmpty());
    // ...and the row's name or 合计 label still reads at the left edge.
    const int y = table->viewport()->geometry().top() + table->rowViewportPosition(row) + table->rowHeight(row) / 2;
    // The row must be inside the viewport, or the hit test would land on a header or outside the
    // table.
    QVERIFY(y > table->viewport()->geometry().top() && y < table->viewport()->geometry().bottom());
    // Four pixels in from the viewport's left edge, where the name column would have scrolled away
    // if it did not stay in view.
    const QPoint left(table->viewport()->geometry().left() + 4, y);
    QCOMPARE(textSeenAt(table, left), expected);
    // A double press there still opens the person's calendar.
    if (rowFromTheEnd == 0) {
        // personRequested carries the name, which is how a double press on a name reaches the main
        // window.
        QSignalSpy requested(overview, &OverviewWindow::personRequested);
        QWidget* hit = table->childAt(left);
        // QTest's double click is the second click of a pair, as a hand's is.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(table, left));
        QTest::mouseDClick(hit, Qt::LeftButton, {}, hit->mapFrom(table, left));
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.at(0).at(0).toString(), expected);
    }
}

void TestOverviewWindow::downArrowGoesBackAMonth()
{
    Program p({u"Anna"_s});
    OverviewWindow* overview = p.pressCtrlM();
    QCOMPARE(overview->shownMonth(), 5);
    // The month spinner is found by its object name. Its down button steps back one month and its
    // up button forward one.
    auto* spinner = overview->findChild<SpinnerButtons*>(u"overviewMonthSpinner"_s);
    QVERIFY(spinner);
    spinner->downButton()->click();
    QCOMPARE(overview->shownMonth(), 4);
    spinner->upButton()->click();
    spinner->upButton()->click();
    QCOMPARE(overview->shownMonth(), 6);
}

void TestOverviewWindow::dayColumnsKeepTheirWidthAfterAShortMonth()
{
    Program p({u"Anna"_s});
    OverviewWindow* overview = p.pressCtrlM();
    // Column 1 (day 1) gives the width that every day column should keep.
    const int dayWidth = overview->table()->columnWidth(1);
    // February 2013 has 28 days, so days 29–31 disappear and come back on returning to May. The
    // returning columns must not come back at a default width.
    overview->showMonth(2013, 2);
    overview->showMonth(2012, 5);
    for (int day = 28; day <= 31; ++day)
        QCOMPARE(overview->table()->columnWidth(day), dayWidth);
}

void TestOverviewWindow::statisticsLinkOpensTheReportsMonth()
{
    Program p({u"Anna"_s});
    auto* rosterList = p.app.find<QListWidget>(u"超级列表框1"_s);
    rosterList->setCurrentRow(0);
    rosterList->item(0)->setSelected(true);
    p.app.window->setSelectedName(u"Anna"_s);
    // The calendar on March 2012: the statistics window reports March.
    auto* months = p.app.find<QComboBox>(u"组合框1"_s);
    months->setCurrentIndex(months->findText(u"2012年03月"_s));
    QVERIFY(months->currentIndex() >= 0);
    QTest::mouseClick(p.app.find<QPushButton>(u"按钮2"_s), Qt::LeftButton);
    auto* statistics = p.app.window->findChild<StatisticsWindow*>();
    QVERIFY(statistics);
    // The statistics window reports March, and the overview opened from its link must open on that
    // same month.
    QCOMPARE(statistics->shownMonth(), QDate(2012, 3, 1));
    QTest::mouseClick(statistics->findChild<LinkLabel*>(u"overviewLink"_s), Qt::LeftButton);
    OverviewWindow* overview = p.app.window->overviewWindow();
    QVERIFY(overview);
    QCOMPARE(overview->shownYear(), 2012);
    QCOMPARE(overview->shownMonth(), 3);
}

void TestOverviewWindow::filterBoxNarrowsTheTable()
{
    Program p({u"Anna"_s, u"Bob"_s, u"anna-2"_s, kHostile});
    OverviewWindow* overview = p.pressCtrlM();
    // Typed keys go through the line edit's normal input path. The match is a case-insensitive
    // substring, so "ANN" keeps "Anna" and "anna-2" and drops "Bob".
    QTest::keyClicks(overview->filterBox(), u"ANN"_s);
    QCOMPARE(shownNames(*overview->model()), (QStringList{u"Anna"_s, u"anna-2"_s}));
    // The SQL-like text is matched as a plain substring of the name, so exactly the one name
    // containing it remains.
    overview->filterBox()->setText(u"DROP TABLE"_s);
    QCOMPARE(shownNames(*overview->model()), QStringList{kHostile});
    overview->filterBox()->clear();
    // An empty filter shows every person again.
    QCOMPARE(overview->model()->personRowCount(), 4);
}

void TestOverviewWindow::printRepeatsNamesAndHeaderOnEveryPage()
{
    // The page and text checks read the PDF through poppler's command-line tools. Without them the
    // test is skipped, not failed.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QStringList names;
    // Zero-padded to three digits (员工001…员工090) so that no name is a substring of another.
    // Otherwise 员工1 would also be found inside 员工10 and the per-page count would be wrong.
    for (int i = 1; i <= 90; ++i)
        names << u"员工%1"_s.arg(i, 3, 10, QChar(u'0'));
    names << kHostile;
    Program p(names);
    OverviewWindow* overview = p.pressCtrlM();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"overview.pdf"_s);
    int pages = 0;
    overview->setPrintRun([&](const OverviewModel& model) {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // printOverview returns the number of pages written, and that count is compared with the
        // pages that pdftotext finds.
        pages = printOverview(writer, model);
    });
    QTest::mouseClick(overview->findChild<QPushButton*>(u"overviewPrint"_s), Qt::LeftButton);
    // Ninety-one rows need at least two pages, which is the case the repeated names and header are
    // about.
    QVERIFY(pages >= 2);

    QProcess reader;
    reader.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    // pdftotext ends each page with a form feed, so splitting on \f gives one text per page.
    // SkipEmptyParts drops the empty piece after the last feed.
    const QStringList texts = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(texts.size(), pages);
    QSet<QString> printed;
    for (const QString& page : texts) {
        // Every page repeats the 姓名 header.
        QVERIFY2(page.contains(u"姓名"_s), qPrintable(page.left(200)));
        int namesOnPage = 0;
        for (const QString& name : names) {
            if (page.contains(name)) {
                printed << name;
                ++namesOnPage;
            }
        }
        // Each page shows at least one name, unless it holds only 合计 rows.
        QVERIFY(namesOnPage > 0 || page.contains(u"合计"_s));
    }
    // Every name, the markup-and-SQL one included, is printed on some page.
    QCOMPARE(printed.size(), names.size());
    // Columns that do not fit go on further pages, after the names again.
    const QString all = texts.join(u'\n');
    // The last day, the status captions and a tally header must all appear somewhere, which shows
    // that columns too wide for one page were not cut off.
    for (const QString& caption : {u"31"_s, u"正常上班"_s, u"迟到"_s, u"合计:迟到"_s})
        QVERIFY2(all.contains(caption), qPrintable(caption));
    // Landscape: the first page is wider than high.
    QProcess info;
    info.start(u"pdfinfo"_s, {pdf});
    QVERIFY(info.waitForFinished(30000));
    // pdfinfo prints a line like "Page size: W x H pts". After simplified() and splitting on
    // spaces, the width is field 0 and the height is field 2.
    const QString pageSize =
        QString::fromUtf8(info.readAllStandardOutput()).section(u"Page size:"_s, 1).section(u'\n', 0, 0);
    const QStringList numbers = pageSize.simplified().split(u' ');
    QVERIFY2(numbers.size() >= 3 && numbers.at(0).toDouble() > numbers.at(2).toDouble(), qPrintable(pageSize));
}

void TestOverviewWindow::exportControlMovesNothing()
{
    Program p({u"Anna"_s});
    OverviewWindow* overview = p.pressCtrlM();
    QPushButton* exportButton = overview->exportButton();
    QVERIFY(exportButton->isVisible());
    QCOMPARE(exportButton->text(), u"导出(&X)"_s);
    // The window grew by the export row alone: the table lies where it lay in the
    // 960 × 600 window, under the unchanged month row. (The window opens no larger
    // than the screen, and the test screen is smaller: it is given its size here.)
    overview->resize(960, 600 + exportButton->sizeHint().height() + overview->layout()->spacing());
    // QTRY_COMPARE waits for the resize to reach the layout before any geometry is read.
    QTRY_COMPARE(overview->table()->geometry().right(),
                 960 - overview->layout()->contentsMargins().right() - 1);
    const QMargins margins = overview->layout()->contentsMargins();
    QCOMPARE(overview->width(), 960);
    const QRect table = overview->table()->geometry();
    QCOMPARE(table.left(), margins.left());
    // QRect::right() is inclusive, hence the − 1 after subtracting the margin from the width.
    QCOMPARE(table.right(), 960 - margins.right() - 1);
    QCOMPARE(table.bottom(), 600 - margins.bottom() - 1);
    const QRect month = overview->monthList()->geometry();
    QVERIFY(month.bottom() < table.top());
    // The month row as it was: "打印" last at the right edge, the filter box 16 px and
    // the row's spacing before it.
    const QRect print = overview->findChild<QPushButton*>(u"overviewPrint"_s)->geometry();
    QCOMPARE(print.right(), 960 - margins.right() - 1);
    // The spacing of the month row's own layout, the first item of the outer layout.
    const int spacing = overview->layout()->itemAt(0)->layout()->spacing();
    // The filter box's last pixel + 1 is the first pixel after it. The 16 px gap plus the row's
    // spacing must end exactly at the print button's left edge.
    QCOMPARE(overview->filterBox()->geometry().right() + 1 + 16 + spacing, print.left());
    QVERIFY(exportButton->geometry().top() > table.bottom());
    QVERIFY(exportButton->geometry().bottom() < overview->height());
    // Only visible direct children are checked, so hidden widgets at the same place do not count
    // as overlaps.
    for (QWidget* other : overview->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != exportButton && other->isVisible())
            QVERIFY2(!other->geometry().intersects(exportButton->geometry()), qPrintable(other->objectName()));
    }
    QStringList choices;
    for (QAction* action : overview->exportMenu()->actions())
        choices << action->objectName();
    // The export menu offers exactly three formats, in this order.
    QCOMPARE(choices, (QStringList{u"overviewExportcsv"_s, u"overviewExportxlsx"_s, u"overviewExportpdf"_s}));
}

void TestOverviewWindow::exportWritesTheShownTable()
{
    Program p({u"Anna"_s, u"Bob"_s, u"anna-2"_s});
    QVERIFY(addTestRecord(p.app.database(), u"Anna"_s, u"2012/05/03"_s, u"2"_s));
    QVERIFY(addTestRecord(p.app.database(), u"Bob"_s, u"2012/05/03"_s, u"2"_s));
    OverviewWindow* overview = p.pressCtrlM();
    // The filter leaves Anna and anna-2, so the export must contain only the shown rows and not
    // Bob.
    QTest::keyClicks(overview->filterBox(), u"ANN"_s);
    QTemporaryDir dir;
    const QString csv = dir.filePath(u"shown.csv"_s);
    p.app.dialogs.queueFileName(csv);
    overview->findChild<QAction*>(u"overviewExportcsv"_s)->trigger();
    // The last dialog shown was a save dialog, which answered with the queued CSV path.
    QCOMPARE(p.app.dialogs.shown().last().kind, u"save"_s);
    QString error;
    QJsonArray rows = csvRowsByPython(csv, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // One title row, one header row, two people and eight 合计 rows.
    QCOMPARE(rows.size(), 1 + 1 + 2 + 8);
    // The first row says the month, the filter and the day of the export.
    QCOMPARE(rows.takeAt(0).toArray(), QJsonArray{u"全员月表 2012年05月  姓名含“ANN”  导出于 2012-05-07"_s});
    QCOMPARE(rows.at(1).toArray().at(0).toString(), u"Anna"_s);
    QCOMPARE(rows.at(2).toArray().at(0).toString(), u"anna-2"_s);
    const Legend& legend = p.app.window->legend();
    // Day cells are exported as the status caption from the legend, not as a colour or a number.
    QCOMPARE(rows.at(1).toArray().at(3).toString(), legend.captionOfStatus(2));
    // Bob is filtered out: one person with status 2 on the 3rd.
    QCOMPARE(rows.at(1 + 2 + 1).toArray().at(3).toString(), u"1"_s);

    // A file that cannot be written: a message, and no file.
    const QString unwritable = dir.filePath(u"missing/shown.xlsx"_s);
    p.app.dialogs.queueFileName(unwritable);
    overview->findChild<QAction*>(u"overviewExportxlsx"_s)->trigger();
    QVERIFY(!QFile::exists(unwritable));
    QVERIFY2(p.app.dialogs.messages().last().startsWith(u"无法写入文件"_s),
             qPrintable(p.app.dialogs.messages().last()));
    // A cancelled file dialog writes nothing.
    const int shown = int(p.app.dialogs.shown().size());
    // No file name is queued this time, so the dialog is shown once and gives no path.
    overview->findChild<QAction*>(u"overviewExportpdf"_s)->trigger();
    QCOMPARE(p.app.dialogs.shown().size(), shown + 1);
    // Only the CSV from the first export exists: the failed and the cancelled exports created
    // nothing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"shown.csv"_s});
}

void TestOverviewWindow::calendarMarksAndUndoShowAtOnce()
{
    Program p({u"Anna"_s, u"李秀英"_s});
    p.app.window->setSelectedName(u"Anna"_s);
    CalendarView* calendar = p.app.window->calendar();
    OverviewWindow* overview = p.pressCtrlM();
    const OverviewModel& model = *overview->model();
    const Legend& legend = p.app.window->legend();
    // Row 0 is Anna, the person shown in the calendar. A day's colour is read from its own column.
    const auto colourOf = [&](int day) { return model.data(model.index(0, day), Qt::BackgroundRole).value<QColor>(); };
    // Reads Anna's tally for a status from firstTallyColumn() + status − 1.
    const auto tally = [&](int status) {
        return model.data(model.index(0, model.firstTallyColumn() + status - 1)).toInt();
    };
    const QColor plainNinth = colourOf(9);
    // The unmarked colours are saved so the undo can be compared with them day by day.
    QList<QColor> plainRun; // 14 to 20 May, weekend shaded
    for (int day = 14; day <= 20; ++day)
        plainRun << colourOf(day);

    // One day.
    QTest::mousePress(calendar->cell(cellOfDay(2012, 5, 9)), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mousePress(calendar->popup()->statusLabel(3), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(colourOf(9), legend.entry(3).colour);
    QCOMPARE(tally(3), 1);
    // A run of days, Monday 14 to Sunday 20 May.
    QTest::mousePress(calendar->cell(cellOfDay(2012, 5, 14)), Qt::LeftButton, {}, QPoint(5, 5));
    // The first press opens a popup, which is closed so that the shift-press extends the selection
    // from the 14th instead of acting on the popup.
    calendar->popup()->close();
    QTest::mousePress(calendar->cell(cellOfDay(2012, 5, 20)), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    QTest::mousePress(calendar->popup()->statusLabel(5), Qt::LeftButton, {}, QPoint(5, 5));
    for (int day = 14; day <= 20; ++day)
        QCOMPARE(colourOf(day), legend.entry(5).colour);
    // One mark covers the seven days 14–20, so the status-5 tally is 7.
    QCOMPARE(tally(5), 7);

    // Undo and redo put the table back at once.
    calendar->undoStack()->undo();
    QCOMPARE(tally(5), 0);
    for (int day = 14; day <= 20; ++day)
        QCOMPARE(colourOf(day), plainRun.at(day - 14));
    calendar->undoStack()->undo();
    QCOMPARE(tally(3), 0);
    QCOMPARE(colourOf(9), plainNinth);
    // Redo reapplies the single day, and the overview shows its colour again.
    calendar->undoStack()->redo();
    QCOMPARE(colourOf(9), legend.entry(3).colour);
    // The other person's row never changed.
    for (int status = 1; status <= kOverviewStatusCount; ++status)
        QCOMPARE(model.data(model.index(1, model.firstTallyColumn() + status - 1)).toInt(), 0);
}

void TestOverviewWindow::rosterAndLegendEditsShowAtOnce()
{
    Program p({u"Anna"_s});
    OverviewWindow* overview = p.pressCtrlM();
    // 按钮3 opens the name-list editor, and 按钮5 in the editor adds the name answered by the queued
    // input.
    p.app.find<QPushButton>(u"按钮3"_s)->click();
    auto* editor = p.app.window->findChild<NameListEditor*>();
    QVERIFY(editor);
    p.app.dialogs.queueInput(u"新来的"_s);
    editor->findChild<QPushButton*>(u"按钮5"_s)->click();
    // The open overview gains the new person's row without being reopened.
    QCOMPARE(shownNames(*overview->model()), (QStringList{u"Anna"_s, u"新来的"_s}));

    Legend& legend = p.app.window->legend();
    Legend::Entry second = legend.entry(2);
    second.caption = u"出差"_s;
    // Renaming legend entry 2 must rename the status-2 tally header, at firstTallyColumn() + 1.
    legend.setEntry(2, second);
    const OverviewModel& model = *overview->model();
    QCOMPARE(model.headerData(model.firstTallyColumn() + 1, Qt::Horizontal).toString(), u"出差"_s);
}

QTEST_MAIN(TestOverviewWindow)
#include "tst_overviewwindow.moc"
