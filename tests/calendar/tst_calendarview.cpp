/*
 * Drives the calendar part of the program through a started AppTestFixture. The tests press day
 * cells, click popup labels and send keys, then read the who table back to check both what the
 * grid shows and what was stored. Most tests build a Chosen, which starts the program at a fixed
 * clock time with 小张 chosen and the main window active, so that key clicks reach the focused cell.
 * whoRows and statusOf turn the table into comparable values, and sendMouse and centreOf feed
 * events to a popup that holds the mouse. Undo, redo and the delayed note box are checked through
 * the calendar's QUndoStack and the fixture's dialog queue, and contrast gives the WCAG ratio used
 * by the last test.
 */
#include "apptestfixture.h"
#include "calendar/attendance.h"
#include "calendar/calendarview.h"
#include "calendar/daycell.h"
#include "calendar/daypopup.h"
#include "legend/legend.h"
#include "legend/legendlabel.h"
#include "legend/wincolour.h"
#include "roster/namelist.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "testdatabase.h"
#include "widgets/spinnerbuttons.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolTip>

#include <QUndoStack>
#include <cmath>

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// One row of the who table kept as plain text. The defaulted == lets a whole table taken before a
// change be compared with the table after an undo.
struct WhoRow {
    QString name;
    QString date;
    QString status;
    QString note;
    QString time;
    bool operator==(const WhoRow&) const = default;
};

// Reads every row of the who table in the order the Recordset yields them. An empty table gives an
// empty list.
QList<WhoRow> whoRows(Database& db)
{
    QList<WhoRow> rows;
    Recordset rs(db);
    rs.openTable(schema::who);
    // The loop steps with moveNext in its increment, so each pass reads the current record before
    // moving on. recordCount bounds the number of reads.
    for (int i = 0; i < rs.recordCount(); ++i, rs.moveNext()) {
        // Column mapping: myname to name, mydate to date, myinfo to status, beizhu to note and
        // mytime to time.
        rows.append({rs.readText(u"myname"_s), rs.readText(u"mydate"_s), rs.readText(u"myinfo"_s),
                     rs.readText(u"beizhu"_s), rs.readText(u"mytime"_s)});
    }
    return rows;
}

// Colour of legend status 3, converted by colourFromWinValue from its stored integer form. Tests
// compare cell backgrounds with it after marking status 3.
const QColor kStatus3 = colourFromWinValue(8421631); // built-in "请假"

// A started program with 小张 chosen, as a roster click leaves it.
struct Chosen {
    // The fixture owns the started program and its clock, which is set from the constructor's now,
    // so "today" is fixed for each test.
    AppTestFixture app;
    // The default time falls on Monday 7 May 2012. May 2012 is then the shown month and today sits
    // in cell 8. Tests that need another month pass their own time.
    explicit Chosen(const QDateTime& now = QDateTime(QDate(2012, 5, 7), QTime(9, 30))) : app(now)
    {
        // start must come first, because the window and its calendar exist only after it.
        app.start();
        app.window->setSelectedName(u"小张"_s);
        // Keys and shortcuts go to the active window only.
        QApplication::setActiveWindow(app.window.get());
        // A window that never activates only logs a warning here. Tests that depend on keys then
        // fail at their own checks.
        if (!QTest::qWaitForWindowActive(app.window.get()))
            qWarning("the main window did not become active");
    }
    CalendarView* calendar() const { return app.window->calendar(); }
    DayCell* cell(int k) const { return calendar()->cell(k); }
    // The month selector and the spinner are found by their object names.
    QComboBox* selector() const { return app.find<QComboBox>(u"组合框1"_s); }
    SpinnerButtons* spinner() const { return app.find<SpinnerButtons>(u"调节器1"_s); }
    // Presses, without releasing, at 5,5 inside cell k and returns whatever popup the calendar
    // holds afterwards. After a right press this may be null or hidden.
    DayPopup* pressCell(int k, Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mousePress(cell(k), button, {}, QPoint(5, 5));
        return calendar()->popup();
    }
};

// Commit hook for sqlite3_commit_hook. It adds one to the int it is given for each commit and
// returns 0, which lets the commit go ahead.
int countCommits(void* count)
{
    ++*static_cast<int*>(count);
    return 0;
}

QString statusOf(const QList<WhoRow>& rows, const QString& date)
{
    for (const WhoRow& row : rows) {
        if (row.date == date)
            return row.status;
    }
    return u"<none>"_s;
}

// A mouse event sent straight to a widget, at a place given on the screen.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {})
{
    // Moves carry no button of their own, while presses and releases are for the left button.
    // buttons gives what is held once the event is done.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The local position is mapped from the target widget. A popup that has the mouse therefore
    // gets points outside its own rect, as it would with the pointer over the grid.
    QMouseEvent event(type, QPointF(widget->mapFromGlobal(global)), QPointF(global), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Global coordinates of the widget's centre, used to aim events over a given cell.
QPoint centreOf(QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// WCAG contrast ratio of two colours.
double contrast(const QColor& a, const QColor& b)
{
    // Relative luminance: each sRGB channel is linearised, then weighted by 0.2126, 0.7152 and
    // 0.0722.
    auto luminance = [](const QColor& c) {
        auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter luminance goes on top, so the ratio is at least 1. Black on white gives (1 +
    // 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Each private slot is one test. A slot with a _data twin runs once for each row that twin adds.
class TestCalendarView : public QObject {
    Q_OBJECT
private slots:
    void selectorListsEveryMonthToNextYear();
    void calendarShowsOnlyWhileAPersonIsChosen();
    void spinnerStepsWithinTheList_data();
    void spinnerStepsWithinTheList();
    void pickingAMonthRefillsTheGrid();
    void statusChoiceColoursTheCellAndStoresTheDay();
    void clearAndRightPress();
    void popupLoadsTheStoredLegendAtEachOpening();
    void popupStaysOnTheScreen_data();
    void popupStaysOnTheScreen();
    void popupBesideThePointerInsideTheScreen();
    void noteEntryThroughTheTimer();
    void noteTimerWithoutAPressedCellDoesNothing();
    void anotherPersonSeesWhite();
    void dayCellLook();

    void keysDriveMarkingClearingNoteAndMonth();
    void arrowsCrossWeeksAndMonths_data();
    void arrowsCrossWeeksAndMonths();
    void shiftPressOverAWeekIsOneCommitAndOneUndo();
    void dragAndCtrlPressChooseDays();
    void rangeThatFailsLeavesTheGridAndHistory();
    void undoRedoOfNoteAndClear();
    void noteGoesToEverySelectedDayInOneStep();
    void undoShowsThePersonAndMonthItChanges();
    void pressOnAnotherDayWhilePopupIsOpen();
    void noteShowsAsTooltip();
    void todaysFrameMovesAtMidnight();
    void noteNumberOutlinedOnEveryLegendColour();
};

// With today in May 2012, the selector lists January 2009 to December 2013, 5 × 12 = 60 months,
// and starts on the current month.
void TestCalendarView::selectorListsEveryMonthToNextYear()
{
    Chosen c;
    QComboBox* selector = c.selector();
    QVERIFY(selector);
    QCOMPARE(selector->currentText(), u"2012年05月"_s);
    QCOMPARE(c.app.window->shownMonthText(), u"2012年05月"_s);
    QCOMPARE(selector->count(), 5 * 12);
    QCOMPARE(selector->itemText(0), u"2009年01月"_s);
    QCOMPARE(selector->itemText(selector->count() - 1), u"2013年12月"_s);
    // May 2012 begins on a Tuesday.
    QVERIFY(!c.cell(1)->isVisible());
    QCOMPARE(c.cell(2)->caption(), u"1"_s);
    QCOMPARE(c.cell(32)->caption(), u"31"_s);
}

// Uses a bare fixture with no name chosen. Headings and every cell must stay hidden until a name
// is set, and again after it is cleared.
void TestCalendarView::calendarShowsOnlyWhileAPersonIsChosen()
{
    AppTestFixture app;
    app.start();
    CalendarView* calendar = app.window->calendar();
    QVERIFY(calendar);
    const QStringList weekdays{u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s,
                               u"星期五"_s, u"星期六"_s, u"星期日"_s};
    // Lists the numbers of the visible cells, from 1 to kDayCellCount.
    auto shownCells = [&] {
        QList<int> shown;
        for (int k = 1; k <= kDayCellCount; ++k) {
            if (calendar->cell(k)->isVisible())
                shown << k;
        }
        return shown;
    };
    // Headings are found by object name with a 1-based suffix. They lie 66 pixels apart from x
    // 163, over the day columns.
    auto headingsShown = [&](bool shown) {
        for (int c = 0; c < 7; ++c) {
            auto* heading = app.find<QLabel>(u"透明标签"_s + QString::number(c + 1));
            QVERIFY(heading);
            QCOMPARE(heading->text(), weekdays[c]);
            QCOMPARE(heading->geometry(), QRect(163 + 66 * c, 62, 56, 16));
            QCOMPARE(heading->isVisible(), shown);
        }
    };

    headingsShown(false);
    QVERIFY(shownCells().isEmpty());

    app.window->setSelectedName(u"小张"_s);
    headingsShown(true);
    // May 2012 fills cells 2 to 32, as worked out in the test above.
    QList<int> may;
    for (int k = 2; k <= 32; ++k)
        may << k;
    QCOMPARE(shownCells(), may);
    for (int k = 1; k <= kDayCellCount; ++k) {
        DayCell* cell = app.find<DayCell>(u"dayCell"_s + QString::number(k));
        QCOMPARE(cell, calendar->cell(k));
        QCOMPARE(cell->parentWidget(), app.window.get());
        // Cell k sits in column (k-1)%7 and row (k-1)/7. For cell 9 that is column 1 and row 1, so
        // its rectangle starts at 163 + 66 = 229 and 92 + 30 = 122.
        QCOMPARE(cell->geometry(), QRect(163 + 66 * ((k - 1) % 7), 92 + 30 * ((k - 1) / 7), 25, 24));
        QCOMPARE(cell->cursor().shape(), Qt::PointingHandCursor);
    }

    // An empty name hides the grid and headings again.
    app.window->setSelectedName(QString());
    headingsShown(false);
    QVERIFY(shownCells().isEmpty());
}

// firstCell is one more than the weekday of the 1st, counting Monday as 0. April 2012 begins on a
// Sunday, so its 1st is in cell 7, and June 2012 begins on a Friday, so cell 5.
void TestCalendarView::spinnerStepsWithinTheList_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("firstCell"); // the cell of the shown month's 1st

    // Up goes to the earlier month, and down to the later one. At either end of the list a step
    // past the end leaves the month as it is.
    QTest::newRow("up: the month before") << u"2012年05月"_s << true << u"2012年04月"_s << 7;
    QTest::newRow("down: the month after") << u"2012年05月"_s << false << u"2012年06月"_s << 5;
    QTest::newRow("up at the first item") << u"2009年01月"_s << true << u"2009年01月"_s << 4;
    QTest::newRow("down from the first item") << u"2009年01月"_s << false << u"2009年02月"_s << 7;
    QTest::newRow("down at the last item") << u"2013年12月"_s << false << u"2013年12月"_s << 7;
    QTest::newRow("up from the last item") << u"2013年12月"_s << true << u"2013年11月"_s << 5;
}

void TestCalendarView::spinnerStepsWithinTheList()
{
    QFETCH(QString, start);
    QFETCH(bool, up);
    QFETCH(QString, shown);
    QFETCH(int, firstCell);
    Chosen c;
    const int index = c.selector()->findText(start);
    QVERIFY(index >= 0);
    // The start month is set and the grid refilled by hand, so the grid shows that month before
    // the step is taken.
    c.selector()->setCurrentIndex(index);
    c.calendar()->fillCalendar();

    (up ? c.spinner()->upButton() : c.spinner()->downButton())->click();
    QCOMPARE(c.selector()->currentText(), shown);
    QCOMPARE(c.cell(firstCell)->caption(), u"1"_s);
    // The cell before the 1st must be hidden, unless the 1st already sits in cell 1.
    QVERIFY(firstCell == 1 || !c.cell(firstCell - 1)->isVisible());
}

void TestCalendarView::pickingAMonthRefillsTheGrid()
{
    Chosen c;
    const int index = c.selector()->findText(u"2012年01月"_s);
    c.selector()->setCurrentIndex(index);
    // Setting the index and emitting activated together stand in for a pick by the user, which the
    // calendar answers by refilling.
    emit c.selector()->activated(index);
    // January 2012 begins on a Sunday; its 31st sits in the sixth row.
    QCOMPARE(c.cell(7)->caption(), u"1"_s);
    // The 31st lands in cell 7 + 30 = 37, row (37-1)/7 = 5, and cell 38 holds no day.
    QVERIFY(c.cell(37)->isVisible());
    QCOMPARE(c.cell(37)->caption(), u"31"_s);
    QVERIFY(!c.cell(38)->isVisible());
}

// Pressing cell 8 (7 May) opens a popup of fixed size. Choosing its status-3 label closes the
// popup, colours the cell and stores one row.
void TestCalendarView::statusChoiceColoursTheCellAndStoresTheDay()
{
    Chosen c;
    DayCell* seventh = c.cell(8);
    QCOMPARE(seventh->caption(), u"7"_s);
    DayPopup* popup = c.pressCell(8);
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QVERIFY(popup->windowFlags().testFlag(Qt::Popup));
    QCOMPARE(popup->size(), QSize(98, 238));
    // currentCell records which cell the popup was opened for, and the chosen status goes to that
    // cell.
    QCOMPARE(c.calendar()->currentCell(), 8);
    LegendLabel* third = popup->statusLabel(3);
    QCOMPARE(third->objectName(), u"标签Q3"_s);
    QCOMPARE(third->geometry(), QRect(3, 48, 91, 20));
    QCOMPARE(third->caption(), u"请假"_s);

    QTest::mousePress(third, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!popup->isVisible());
    QCOMPARE(seventh->background(), kStatus3);
    const QList<WhoRow> rows = whoRows(c.app.database());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].name, u"小张"_s);
    // The date is stored as yyyy/MM/dd, and the time as the midnight that starts the day.
    QCOMPARE(rows[0].date, u"2012/05/07"_s);
    QCOMPARE(rows[0].status, u"3"_s);
    QCOMPARE(rows[0].time, u"2012-05-07 00:00:00"_s);

    // Marking the day again writes over the same row.
    c.pressCell(8);
    // The old popup pointer is used again. The test therefore expects the popup hidden by the
    // first choice to be shown anew, not replaced.
    QTest::mousePress(popup->statusLabel(1), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(whoRows(c.app.database()).size(), 1);
    QCOMPARE(whoRows(c.app.database()).at(0).status, u"1"_s);
    // A plain mark shows no dialog.
    QVERIFY(c.app.dialogs.shown().isEmpty());
}

void TestCalendarView::clearAndRightPress()
{
    Chosen c;
    // A right press opens nothing and writes nothing.
    c.pressCell(10, Qt::RightButton);
    // After a right press the popup may be absent or merely hidden, and both are accepted.
    QVERIFY(!c.calendar()->popup() || !c.calendar()->popup()->isVisible());
    QVERIFY(whoRows(c.app.database()).isEmpty());

    DayPopup* popup = c.pressCell(10);
    QTest::mousePress(popup->statusLabel(5), Qt::LeftButton, {}, QPoint(5, 5));
    // Status 5 gives the colour built from 40704.
    QCOMPARE(c.cell(10)->background(), colourFromWinValue(40704));
    c.pressCell(10);
    QCOMPARE(popup->clearLabel()->text(), u"清空颜色"_s);
    // Clearing keeps the day's row and sets its status to 0, rather than deleting it, while the
    // cell goes back to white.
    QTest::mousePress(popup->clearLabel(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!popup->isVisible());
    QCOMPARE(c.cell(10)->background(), QColor(Qt::white));
    const QList<WhoRow> rows = whoRows(c.app.database());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].date, u"2012/05/09"_s);
    QCOMPARE(rows[0].status, u"0"_s);
}

// Each opening reads the stored legend afresh, so rows written between openings show in the next
// popup.
void TestCalendarView::popupLoadsTheStoredLegendAtEachOpening()
{
    Chosen c;
    QPointer<DayPopup> first = c.pressCell(8);
    QCOMPARE(first->statusLabel(2)->caption(), u"休假"_s);
    first->close();

    // storeLegendRow writes a status slot, its colour in integer form and its caption.
    QVERIFY(storeLegendRow(c.app.database(), 2, 0x123456, u"出差"_s));
    QVERIFY(storeLegendRow(c.app.database(), 4, 0x654321, u"外出"_s));
    DayPopup* second = c.pressCell(8);
    QCOMPARE(second->statusLabel(2)->caption(), u"出差"_s);
    QCOMPARE(second->statusLabel(2)->colour(), colourFromWinValue(0x123456));
    QCOMPARE(second->statusLabel(4)->caption(), u"外出"_s);
    second->close();

    // A row that fails the length test shows the label's initial caption and
    // colour, not the one an earlier opening showed: each opening starts anew.
    QVERIFY(storeLegendRow(c.app.database(), 4, 0x111111, u"x"_s));
    // A different cell is pressed so that a new popup is built. The test expects a different
    // object from the second popup.
    QPointer<DayPopup> third = c.pressCell(9);
    QVERIFY(third != second);
    QCOMPARE(third->statusLabel(4)->caption(), Legend().entry(4).caption); // the built-in 缺勤
    QCOMPARE(third->statusLabel(4)->colour(), Legend().entry(4).colour);
    QVERIFY(third->statusLabel(4)->colour() != colourFromWinValue(0x654321));
    QCOMPARE(third->statusLabel(2)->caption(), u"出差"_s);
    // Popups are expected to be removed by deferred deletion. Flushing DeferredDelete here lets
    // the QPointer for the first one become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first); // earlier popups are gone
    QVERIFY(third);
}

// Worked case "room around": pointer 300,300 gives 330,230, so the popup sits 30 to the right of
// the pointer and 70 above it. Near the right edge x is clamped to 800 - 98, and near the top y is
// clamped to 0.
void TestCalendarView::popupStaysOnTheScreen_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("placed");
    QTest::newRow("room around") << QPoint(300, 300) << QPoint(330, 230);
    QTest::newRow("near the right edge") << QPoint(790, 300) << QPoint(800 - 98, 230);
    QTest::newRow("near the top") << QPoint(300, 20) << QPoint(330, 0);
    QTest::newRow("bottom right corner") << QPoint(799, 599) << QPoint(800 - 98, 600 - 238);
}

void TestCalendarView::popupStaysOnTheScreen()
{
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, placed);
    // The clamp values in the rows take DayPopup::kSize as 98 by 238, the size the popup was shown
    // to have above.
    QCOMPARE(dayPopupPosition(pointer, DayPopup::kSize, QRect(0, 0, 800, 600)), placed);
    // A screen that does not begin at 0, 0 (a second monitor).
    const QPoint shift(100, 50);
    // Shifting both the pointer and the screen by the same amount must shift the result by that
    // amount, so the clamping works relative to the screen's own origin.
    QCOMPARE(dayPopupPosition(pointer + shift, DayPopup::kSize, QRect(shift, QSize(800, 600))), placed + shift);
}

void TestCalendarView::popupBesideThePointerInsideTheScreen()
{
    Chosen c;
    const QRect available = c.app.window->screen()->availableGeometry();
    // The window against the right edge of the screen: a popup for the Sunday
    // column would stick out there, and is moved back in.
    c.app.window->move(available.right() + 1 - c.app.window->width(), available.top() + 100);
    // Cell 8 is a Monday in the first column and cell 7 a Sunday in the last. Both popups must
    // match dayPopupPosition and lie wholly inside the available area.
    for (int k : {8, 7}) {
        DayPopup* popup = c.pressCell(k);
        const QPoint pointer = c.cell(k)->mapToGlobal(QPoint(5, 5));
        QCOMPARE(popup->pos(), dayPopupPosition(pointer, popup->size(), available));
        QVERIFY(available.contains(popup->frameGeometry()));
        popup->close();
    }
    // After the loop the popup is the one for cell 7. Its top is still 70 above the pointer, but
    // it has been pushed left of the usual 30-pixel offset.
    QCOMPARE(c.calendar()->popup()->pos().y(), c.cell(7)->mapToGlobal(QPoint(5, 5)).y() - 70);
    QVERIFY(c.calendar()->popup()->pos().x() < c.cell(7)->mapToGlobal(QPoint(5, 5)).x() + 30);
}

void TestCalendarView::noteEntryThroughTheTimer()
{
    Chosen c;
    auto* timer = c.app.find<QTimer>(u"时钟1"_s);
    QVERIFY(timer);
    DayPopup* popup = c.pressCell(8);
    // The day is first marked with status 2, so the note is added to an existing row.
    QTest::mousePress(popup->statusLabel(2), Qt::LeftButton, {}, QPoint(5, 5));

    const QString typed = u"it's Order and <> sort"_s;
    // queueInput supplies the answer the next input box will return, so no real dialog waits for
    // the user.
    c.app.dialogs.queueInput(typed);
    c.pressCell(8);
    QCOMPARE(popup->noteLabel()->text(), u"填写备注"_s);
    // The note label hides the popup and only arms the 100 ms timer 时钟1. The box is not asked for
    // until the timer fires.
    QTest::mousePress(popup->noteLabel(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!popup->isVisible());
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 100);
    QVERIFY(c.app.dialogs.shown().isEmpty()); // the box waits for the timer

    // QTRY waits until the timer has fired and the single box has been shown. The timer is then
    // stopped.
    QTRY_COMPARE(c.app.dialogs.shown().size(), 1);
    QCOMPARE(c.app.dialogs.shown()[0].text, u"输入备注"_s);
    QVERIFY(!timer->isActive());
    const QList<WhoRow> rows = whoRows(c.app.database());
    QCOMPARE(rows.size(), 1);
    // The quote and angle brackets in the typed text are stored unchanged, and the status stays 2.
    QCOMPARE(rows[0].note, typed);
    QCOMPARE(rows[0].status, u"2"_s);

    // The number changes at the next fill, not before.
    QVERIFY(!c.cell(8)->hasNote());
    // Setting the same name again refills the grid, which is when the noted look appears.
    c.app.window->setSelectedName(u"小张"_s);
    QVERIFY(c.cell(8)->hasNote());
    // A day with a note draws its number in 255,168,255, and its background stays the one status 2
    // gave.
    QCOMPARE(c.cell(8)->captionColour(), QColor(255, 168, 255));
    QCOMPARE(c.cell(8)->background(), colourFromWinValue(8454143));
    const QImage picture = c.cell(8)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Scans the cell's picture for at least one pixel in that light magenta.
    bool magenta = false;
    for (int y = 0; y < picture.height() && !magenta; ++y) {
        for (int x = 0; x < picture.width() && !magenta; ++x)
            magenta = picture.pixel(x, y) == qRgb(255, 168, 255);
    }
    QVERIFY2(magenta, "the day number is drawn in light magenta");
    QVERIFY(!c.cell(9)->hasNote());
}

// Firing 时钟1 with no cell pressed must show no box and write nothing, even though an answer is
// queued.
void TestCalendarView::noteTimerWithoutAPressedCellDoesNothing()
{
    Chosen c;
    auto* timer = c.app.find<QTimer>(u"时钟1"_s);
    c.app.dialogs.queueInput(u"x"_s);
    timer->start(0);
    QTRY_VERIFY(!timer->isActive());
    // A further 20 ms gives any late work a chance to show up before the checks.
    QTest::qWait(20);
    QVERIFY(c.app.dialogs.shown().isEmpty());
    QVERIFY(whoRows(c.app.database()).isEmpty());
}

// Marks are stored per name. 小李 sees 7 May white, and the mark comes back when 小张 is chosen again.
void TestCalendarView::anotherPersonSeesWhite()
{
    Chosen c;
    DayPopup* popup = c.pressCell(8);
    QTest::mousePress(popup->statusLabel(3), Qt::LeftButton, {}, QPoint(5, 5));
    c.app.window->setSelectedName(u"小李"_s);
    QCOMPARE(c.cell(8)->background(), QColor(Qt::white));
    c.app.window->setSelectedName(u"小张"_s);
    QCOMPARE(c.cell(8)->background(), kStatus3);
}

// Builds a lone DayCell outside the window and grabs its pixels, once with a note and once
// without.
void TestCalendarView::dayCellLook()
{
    const QColor background = colourFromWinValue(8454143);
    auto picture = [&](bool note) {
        DayCell cell(1);
        // The cell shows day 27 on the test background, with a note only in the noted picture.
        cell.setState({true, 27, background, note, note ? u"备注"_s : QString()});
        return cell.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Caption pixels: inside the frame, not the background.
    auto captionPixels = [&](const QImage& image, QRgb colour) {
        int n = 0;
        // The loops run from 1 to size - 2, skipping the one-pixel frame.
        for (int y = 1; y < image.height() - 1; ++y) {
            for (int x = 1; x < image.width() - 1; ++x)
                n += image.pixel(x, y) == colour;
        }
        return n;
    };
    const QImage plain = picture(false);
    const QImage noted = picture(true);
    QCOMPARE(plain.size(), QSize(25, 24));
    for (const QImage& image : {plain, noted}) {
        // A one-pixel black frame runs round the whole 25 by 24 cell in both pictures.
        for (int x = 0; x < 25; ++x) {
            QCOMPARE(image.pixel(x, 0), qRgb(0, 0, 0));
            QCOMPARE(image.pixel(x, 23), qRgb(0, 0, 0));
        }
        for (int y = 0; y < 24; ++y) {
            QCOMPARE(image.pixel(0, y), qRgb(0, 0, 0));
            QCOMPARE(image.pixel(24, y), qRgb(0, 0, 0));
        }
        // Pixel 2,2 lies inside the frame and must show the background.
        QCOMPARE(image.pixel(2, 2), background.rgb());
    }
    const int black = captionPixels(plain, qRgb(0, 0, 0));
    QVERIFY(black > 0);
    QCOMPARE(captionPixels(plain, qRgb(255, 168, 255)), 0);
    // The noted picture has no black number pixels, so the whole number is drawn in the note
    // colour.
    QCOMPARE(captionPixels(noted, qRgb(0, 0, 0)), 0);
    // Bold: the same number with thicker strokes.
    QVERIFY2(captionPixels(noted, qRgb(255, 168, 255)) > black, "the number of a day with a note is bold");
}

void TestCalendarView::keysDriveMarkingClearingNoteAndMonth()
{
    Chosen c; // today is 7 May 2012, in cell 8
    QCOMPARE(c.calendar()->focusDate(), QDate(2012, 5, 7));
    // Only today's cell takes Tab focus. Other cells take focus by click.
    QCOMPARE(c.cell(8)->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(c.cell(9)->focusPolicy(), Qt::ClickFocus);
    c.cell(8)->setFocus();
    QVERIFY(c.cell(8)->hasFocus());

    // Each Right press moves focus one cell, from cell 8 to cell 10, which is 9 May.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QVERIFY(c.cell(10)->hasFocus());
    // A digit key marks the focused day with that status.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
    QList<WhoRow> rows = whoRows(c.app.database());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].date, u"2012/05/09"_s);
    QCOMPARE(rows[0].status, u"3"_s);
    QCOMPARE(c.cell(10)->background(), kStatus3);

    // N asks for a note straight away, without the timer used by the popup. A two-line answer is
    // stored as it is, and the status is kept.
    c.app.dialogs.queueInput(u"第一行\n第二行"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
    QCOMPARE(c.app.dialogs.shown().size(), 1);
    QCOMPARE(c.app.dialogs.shown()[0].text, u"输入备注"_s);
    QCOMPARE(whoRows(c.app.database())[0].note, u"第一行\n第二行"_s);
    QCOMPARE(whoRows(c.app.database())[0].status, u"3"_s);

    // Both 0 and Delete clear a day. Each pass first marks status 5, then clears, and the row
    // stays with status 0 and an empty note.
    for (int key : {int(Qt::Key_0), int(Qt::Key_Delete)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
        QCOMPARE(whoRows(c.app.database())[0].status, u"5"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        rows = whoRows(c.app.database());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].status, u"0"_s);
        QCOMPARE(rows[0].note, QString());
        QCOMPARE(c.cell(10)->background(), QColor(Qt::white));
    }

    // PageDown moves to the next month and keeps the day number, 9 June. Two PageUp presses then
    // reach 9 April, and focus follows to its cell.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QCOMPARE(c.selector()->currentText(), u"2012年06月"_s);
    QCOMPARE(c.calendar()->focusDate(), QDate(2012, 6, 9));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    QCOMPARE(c.selector()->currentText(), u"2012年04月"_s);
    QCOMPARE(c.calendar()->focusDate(), QDate(2012, 4, 9));
    QVERIFY(c.cell(cellOfDay(2012, 4, 9))->hasFocus());

    // Return opens the popup for the focused cell, and a label choice there marks 9 April.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(c.calendar()->popup() && c.calendar()->popup()->isVisible());
    QCOMPARE(c.calendar()->currentCell(), cellOfDay(2012, 4, 9));
    QTest::mousePress(c.calendar()->popup()->statusLabel(1), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(statusOf(whoRows(c.app.database()), u"2012/04/09"_s), u"1"_s);
}

// Up and Down move 7 days, and Left and Right move one day. When the date leaves the shown month
// the selector follows it, and before the first listed month the move is refused.
void TestCalendarView::arrowsCrossWeeksAndMonths_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QDate>("reached");
    QTest::addColumn<QString>("month");
    QTest::newRow("down a week") << QDate(2012, 5, 7) << int(Qt::Key_Down) << QDate(2012, 5, 14) << u"2012年05月"_s;
    QTest::newRow("up a week") << QDate(2012, 5, 14) << int(Qt::Key_Up) << QDate(2012, 5, 7) << u"2012年05月"_s;
    QTest::newRow("left off the 1st") << QDate(2012, 5, 1) << int(Qt::Key_Left) << QDate(2012, 4, 30)
                                      << u"2012年04月"_s;
    QTest::newRow("right off the 31st") << QDate(2012, 5, 31) << int(Qt::Key_Right) << QDate(2012, 6, 1)
                                        << u"2012年06月"_s;
    QTest::newRow("up into the month before")
        << QDate(2012, 5, 3) << int(Qt::Key_Up) << QDate(2012, 4, 26) << u"2012年04月"_s;
    QTest::newRow("down over a year end")
        << QDate(2012, 12, 28) << int(Qt::Key_Down) << QDate(2013, 1, 4) << u"2013年01月"_s;
    // 1 January 2009 is the first day of the list, so Left leaves the date and month unchanged.
    QTest::newRow("left before the first month")
        << QDate(2009, 1, 1) << int(Qt::Key_Left) << QDate(2009, 1, 1) << u"2009年01月"_s;
}

void TestCalendarView::arrowsCrossWeeksAndMonths()
{
    QFETCH(QDate, start);
    QFETCH(int, key);
    QFETCH(QDate, reached);
    QFETCH(QString, month);
    // The clock is set to 10:00 on the start date, so start is today and its month is shown.
    Chosen c(QDateTime(start, QTime(10, 0)));
    QCOMPARE(c.calendar()->focusDate(), start);
    // cellOfDay gives the grid cell of a date within that date's month.
    c.cell(cellOfDay(start.year(), start.month(), start.day()))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(c.calendar()->focusDate(), reached);
    QCOMPARE(c.selector()->currentText(), month);
    DayCell* focused = c.cell(cellOfDay(reached.year(), reached.month(), reached.day()));
    QVERIFY(focused->hasFocus());
    QCOMPARE(focused->caption(), QString::number(reached.day()));
}

void TestCalendarView::shiftPressOverAWeekIsOneCommitAndOneUndo()
{
    Chosen c;
    // 16 May has a row before the range is marked, so the undo must bring that row back as it was,
    // not delete it.
    storeDayNote(c.app.database(), u"小张"_s, u"2012/05/16"_s, u"原有"_s); // a recorded day in the week
    const QList<WhoRow> before = whoRows(c.app.database());

    // Monday 14 May in cell 15 becomes the anchor. Its popup is closed before the Shift press
    // extends the range.
    c.pressCell(15)->close();                                                       // Monday 14 May
    QTest::mousePress(c.cell(21), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5)); // Sunday 20 May
    QCOMPARE(c.calendar()->selectedDates().size(), 7);
    for (int k = 15; k <= 21; ++k)
        QVERIFY(c.cell(k)->isSelected());
    QVERIFY(!c.cell(14)->isSelected());
    int commits = 0;
    // The hook is installed only around the label press, so it counts the commits made for the
    // whole range.
    sqlite3_commit_hook(c.app.database().handle(), countCommits, &commits);
    QTest::mousePress(c.calendar()->popup()->statusLabel(1), Qt::LeftButton, {}, QPoint(5, 5));
    sqlite3_commit_hook(c.app.database().handle(), nullptr, nullptr);
    QCOMPARE(commits, 1);
    const QList<WhoRow> marked = whoRows(c.app.database());
    // All seven days now have rows, including 16 May, which is rewritten with status 1.
    QCOMPARE(marked.size(), 7);
    for (const WhoRow& row : marked)
        QCOMPARE(row.status, u"1"_s);
    // 13 May, in cell 14 before the range, is left untouched.
    QCOMPARE(statusOf(marked, u"2012/05/13"_s), u"<none>"_s);
    for (int k = 15; k <= 21; ++k)
        QCOMPARE(c.cell(k)->background(), colourFromWinValue(255));

    // Ctrl+Z restores the table exactly, including the earlier note on 16 May. Ctrl+Y and
    // Ctrl+Shift+Z both redo.
    QTest::keyClick(c.app.window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(whoRows(c.app.database()), before);
    for (int k = 15; k <= 21; ++k)
        QCOMPARE(c.cell(k)->background(), QColor(Qt::white));
    QTest::keyClick(c.app.window.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(whoRows(c.app.database()).size(), 7);
    QCOMPARE(c.cell(17)->background(), colourFromWinValue(255));
    QTest::keyClick(c.app.window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(whoRows(c.app.database()), before);
    QTest::keyClick(c.app.window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(whoRows(c.app.database()).size(), 7);
    // The stack still holds one command, because undo and redo move its index without adding
    // steps.
    QCOMPARE(c.calendar()->undoStack()->count(), 1);
    QVERIFY(c.app.dialogs.shown().isEmpty());
}

void TestCalendarView::dragAndCtrlPressChooseDays()
{
    Chosen c;
    DayPopup* popup = c.pressCell(8); // 7 May
    // The pointer, button held, goes over 8 and then 9 May; the popup has the mouse.
    sendMouse(popup, QEvent::MouseMove, centreOf(c.cell(9)), Qt::LeftButton);
    sendMouse(popup, QEvent::MouseMove, centreOf(c.cell(10)), Qt::LeftButton);
    sendMouse(popup, QEvent::MouseButtonRelease, centreOf(c.cell(10)), Qt::NoButton);
    // The release ends the selection at 7 to 9 May and leaves the popup open. One label press then
    // marks all three days.
    QCOMPARE(c.calendar()->selectedDates(), (QList<QDate>{QDate(2012, 5, 7), QDate(2012, 5, 8), QDate(2012, 5, 9)}));
    QVERIFY(popup->isVisible());
    QTest::mousePress(popup->statusLabel(5), Qt::LeftButton, {}, QPoint(5, 5));
    QList<WhoRow> rows = whoRows(c.app.database());
    QCOMPARE(rows.size(), 3);
    for (const QString& day : {u"2012/05/07"_s, u"2012/05/08"_s, u"2012/05/09"_s})
        QCOMPARE(statusOf(rows, day), u"5"_s);

    // Single days with Ctrl, then a digit marks them all.
    c.pressCell(20)->close();
    // Cell 20 (19 May) starts a new selection. Ctrl presses on cells 25 and 30 add 24 and 29 May
    // one by one, and each press opens a popup that is closed.
    QTest::mousePress(c.cell(25), Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    c.calendar()->popup()->close();
    QTest::mousePress(c.cell(30), Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    c.calendar()->popup()->close();
    QCOMPARE(c.calendar()->selectedDates().size(), 3);
    // A digit on any selected cell marks every selected day, giving 3 + 3 = 6 rows.
    QTest::keyClick(c.cell(30), Qt::Key_2);
    rows = whoRows(c.app.database());
    QCOMPARE(rows.size(), 6);
    for (const QString& day : {u"2012/05/19"_s, u"2012/05/24"_s, u"2012/05/29"_s})
        QCOMPARE(statusOf(rows, day), u"2"_s);
    // 20 May, between the chosen days, gets no row.
    QCOMPARE(statusOf(rows, u"2012/05/20"_s), u"<none>"_s);
    // The range mark and the Ctrl selection mark are one history step each.
    QCOMPARE(c.calendar()->undoStack()->count(), 2);
}

void TestCalendarView::rangeThatFailsLeavesTheGridAndHistory()
{
    Chosen c;
    char* error = nullptr;
    // The trigger refuses any insert dated 10 May, so a range over that day fails part-way
    // through.
    QCOMPARE(sqlite3_exec(c.app.database().handle(),
                          "CREATE TRIGGER refuse BEFORE INSERT ON who WHEN NEW.mydate = '2012/05/10' "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                          nullptr, nullptr, &error),
             SQLITE_OK);
    // Cells 8 to 14 select 7 to 13 May.
    c.pressCell(8)->close();
    QTest::mousePress(c.cell(14), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    QTest::mousePress(c.calendar()->popup()->statusLabel(3), Qt::LeftButton, {}, QPoint(5, 5));
    // No row is left for any day, so the failed range writes nothing. The cells stay white and no
    // step is pushed.
    QVERIFY(whoRows(c.app.database()).isEmpty());
    for (int k = 8; k <= 14; ++k)
        QCOMPARE(c.cell(k)->background(), QColor(Qt::white));
    QCOMPARE(c.calendar()->undoStack()->count(), 0);
    // A single message reports the failure.
    QCOMPARE(c.app.dialogs.messages().size(), 1);
    QVERIFY(c.app.dialogs.messages()[0].contains(u"没有写入"_s));
}

void TestCalendarView::undoRedoOfNoteAndClear()
{
    Chosen c;
    QUndoStack* history = c.calendar()->undoStack();
    // A note on a day without record, through the popup and its timer.
    c.app.dialogs.queueInput(u"看病"_s);
    // A note on 11 May (cell 12) goes through the popup and its timer. QTRY waits for the step to
    // reach the history.
    QTest::mousePress(c.pressCell(12)->noteLabel(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_COMPARE(history->count(), 1);
    QCOMPARE(whoRows(c.app.database()).size(), 1);
    QCOMPARE(c.cell(12)->note(), u"看病"_s);
    QTest::mousePress(c.pressCell(12)->statusLabel(4), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mousePress(c.pressCell(12)->clearLabel(), Qt::LeftButton, {}, QPoint(5, 5));
    // Note, mark 4 and clear are three separate steps. The clear empties the note as well.
    QCOMPARE(history->count(), 3);
    QCOMPARE(whoRows(c.app.database())[0].note, QString());

    history->undo(); // the clear: status 4 and the note come back
    QCOMPARE(whoRows(c.app.database())[0].status, u"4"_s);
    QCOMPARE(whoRows(c.app.database())[0].note, u"看病"_s);
    QVERIFY(c.cell(12)->hasNote());
    QCOMPARE(c.cell(12)->note(), u"看病"_s);
    history->undo(); // the mark
    QCOMPARE(whoRows(c.app.database())[0].status, u"0"_s);
    history->undo(); // the note, and with it the record the note made
    QVERIFY(whoRows(c.app.database()).isEmpty());
    QVERIFY(!c.cell(12)->hasNote());
    history->redo();
    QCOMPARE(whoRows(c.app.database()).size(), 1);
    QCOMPARE(whoRows(c.app.database())[0].note, u"看病"_s);
}

void TestCalendarView::noteGoesToEverySelectedDayInOneStep()
{
    Chosen c;
    QUndoStack* history = c.calendar()->undoStack();
    // 9 May already has a note. Clearing the history afterwards leaves only the new step in it.
    storeDayNote(c.app.database(), u"小张"_s, u"2012/05/09"_s, u"原有"_s);
    history->clear();
    const QList<WhoRow> before = whoRows(c.app.database());

    c.pressCell(8)->close();                                                        // 7 May
    QTest::mousePress(c.cell(10), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5)); // to 9 May
    QCOMPARE(c.calendar()->selectedDates().size(), 3);
    c.app.dialogs.queueInput(u"出差"_s);
    // The note label arms the timer, and the queued answer is used for all three selected days.
    QTest::mousePress(c.calendar()->popup()->noteLabel(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_COMPARE(c.app.dialogs.shown().size(), 1);
    QTRY_COMPARE(history->count(), 1);

    const QList<WhoRow> noted = whoRows(c.app.database());
    QCOMPARE(noted.size(), 3);
    for (const WhoRow& row : noted)
        QCOMPARE(row.note, u"出差"_s);
    for (int k = 8; k <= 10; ++k)
        QCOMPARE(c.cell(k)->note(), u"出差"_s);
    QVERIFY(!c.cell(11)->hasNote());

    history->undo(); // every day of the selection at once
    // One undo restores every day. 9 May gets its earlier note back, and 7 May loses its note.
    QCOMPARE(whoRows(c.app.database()), before);
    QVERIFY(!c.cell(8)->hasNote());
    QCOMPARE(c.cell(10)->note(), u"原有"_s);
    history->redo();
    for (const WhoRow& row : whoRows(c.app.database()))
        QCOMPARE(row.note, u"出差"_s);
}

void TestCalendarView::undoShowsThePersonAndMonthItChanges()
{
    AppTestFixture app;
    // Starts with a name list of two names, so the roster has rows 0 and 1.
    app.start([](Database& db) { writeNameList(db, u"小张\r\n小李\r\n"_s); });
    QApplication::setActiveWindow(app.window.get());
    QVERIFY(QTest::qWaitForWindowActive(app.window.get()));
    auto* roster = app.find<QListWidget>(u"超级列表框1"_s);
    auto* selector = app.find<QComboBox>(u"组合框1"_s);
    auto* statusLine = app.find<QLabel>(u"statusLine"_s);
    QVERIFY(statusLine);
    CalendarView* calendar = app.window->calendar();
    // Clicks the centre of the roster row, as a user choosing a name would.
    const auto choose = [&](int row) {
        QTest::mouseClick(roster->viewport(), Qt::LeftButton, {}, roster->visualItemRect(roster->item(row)).center());
    };

    choose(0); // 小张, May 2012
    QCOMPARE(calendar->personName(), u"小张"_s);
    QTest::mousePress(calendar->cell(8), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mousePress(calendar->popup()->statusLabel(3), Qt::LeftButton, {}, QPoint(5, 5)); // 7 May
    QCOMPARE(statusOf(whoRows(app.database()), u"2012/05/07"_s), u"3"_s);

    // 小李's June is on screen when 小张's mark is undone.
    choose(1);
    // The month is found by item data, which the test expects to equal the shown text.
    const int june = selector->findData(u"2012年06月"_s);
    selector->setCurrentIndex(june);
    emit selector->activated(june);
    QCOMPARE(calendar->personName(), u"小李"_s);
    QCOMPARE(calendar->shownMonth(), QDate(2012, 6, 1));

    // Undoing 小张's mark while 小李's June is shown switches the window back to 小张, the roster row
    // and May. A status line then names the undone step.
    QTest::keyClick(app.window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(statusOf(whoRows(app.database()), u"2012/05/07"_s), u"<none>"_s);
    QCOMPARE(app.window->selectedName(), u"小张"_s);
    QCOMPARE(calendar->personName(), u"小张"_s);
    QCOMPARE(roster->currentRow(), 0);
    QVERIFY(roster->item(0)->isSelected());
    QCOMPARE(selector->currentText(), u"2012年05月"_s);
    QCOMPARE(calendar->cell(8)->background(), QColor(Qt::white));
    QCOMPARE(statusLine->text(), u"已撤销：小张 2012/05/07 标记"_s);
    QVERIFY(statusLine->isVisible());

    // Ctrl+Y from 小李 likewise returns to 小张 and shows the redone mark.
    choose(1);
    QTest::keyClick(app.window.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(calendar->personName(), u"小张"_s);
    QCOMPARE(calendar->cell(8)->background(), kStatus3);
    QCOMPARE(statusLine->text(), u"已重做：小张 2012/05/07 标记"_s);

    // A step over several days names the first day and how many.
    QTest::mousePress(calendar->cell(15), Qt::LeftButton, {}, QPoint(5, 5));
    // Cell 15 (14 May) is the anchor. Shift on cell 17 makes a three-day range, which is then
    // cleared.
    calendar->popup()->close();
    QTest::mousePress(calendar->cell(17), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    QTest::mousePress(calendar->popup()->clearLabel(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(app.window.get(), Qt::Key_Z, Qt::ControlModifier);
    // The step is named by its first day, 14 May, and the count of days, 3.
    QCOMPARE(statusLine->text(), u"已撤销：小张 2012/05/14 起 3 天 清空颜色"_s);
}

void TestCalendarView::pressOnAnotherDayWhilePopupIsOpen()
{
    Chosen c;
    QPointer<DayPopup> first = c.pressCell(8);
    QVERIFY(first->isVisible());
    // The press lands on the popup, which has the mouse, over cell 12.
    sendMouse(first, QEvent::MouseButtonPress, centreOf(c.cell(12)), Qt::LeftButton);
    // The first popup may already be deleted, or only hidden, and both are accepted.
    QVERIFY(!first || !first->isVisible());
    DayPopup* second = c.calendar()->popup();
    QVERIFY(second && second != first);
    QVERIFY(second->isVisible());
    // A new popup opens for cell 12, and marking there writes 11 May.
    QCOMPARE(c.calendar()->currentCell(), 12);
    QTest::mousePress(second->statusLabel(3), Qt::LeftButton, {}, QPoint(5, 5));
    const QList<WhoRow> rows = whoRows(c.app.database());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].date, u"2012/05/11"_s);

    // A press outside the popup that is not on a day cell only closes it.
    DayPopup* third = c.pressCell(8);
    // Window point 600,330 is right of the last column, which ends at 163 + 66 × 6 + 25 = 584, so
    // it falls on no day cell.
    sendMouse(third, QEvent::MouseButtonPress, c.app.window->mapToGlobal(QPoint(600, 330)), Qt::LeftButton);
    QVERIFY(!third->isVisible());
    // The calendar still holds the hidden popup; no new one was made.
    QCOMPARE(c.calendar()->popup(), third);
}

void TestCalendarView::noteShowsAsTooltip()
{
    Chosen c;
    // The note has markup characters, leading spaces and line breaks.
    const QString note = u"第一行 <b>不是粗体</b> & 'x'\n  第二行\n第三行"_s;
    markDay(c.app.database(), u"小张"_s, u"2012/05/07"_s, kStatus3, c.app.window->legend());
    storeDayNote(c.app.database(), u"小张"_s, u"2012/05/07"_s, note);
    c.app.window->setSelectedName(u"小张"_s);
    QTextDocument shown;
    // The tooltip is rich text. Read back as plain text it must equal the note, so the markup is
    // escaped and the breaks and spaces are kept.
    shown.setHtml(c.cell(8)->toolTip());
    QCOMPARE(shown.toPlainText(), note);
    // A day with no note has no tooltip.
    QVERIFY(c.cell(9)->toolTip().isEmpty());

    // Hovering the day shows it.
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), c.cell(8)->mapToGlobal(QPoint(5, 5)));
    // A ToolTip help event sent straight to the cell stands in for a hover.
    QApplication::sendEvent(c.cell(8), &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), c.cell(8)->toolTip());
    QToolTip::hideText();
}

void TestCalendarView::todaysFrameMovesAtMidnight()
{
    // The clock starts 30 seconds before midnight on the last day of May.
    Chosen c(QDateTime(QDate(2012, 5, 31), QTime(23, 59, 30)));
    DayCell* may31 = c.cell(cellOfDay(2012, 5, 31));
    QVERIFY(may31->isToday());
    int framed = 0;
    for (int k = 1; k <= kDayCellCount; ++k)
        framed += c.cell(k)->isToday();
    // Exactly one cell carries today's frame.
    QCOMPARE(framed, 1);
    QVERIFY(c.calendar()->todayTimer()->isActive());
    // The timer is set to fire at midnight, 30 s away, and the test allows a small margin either
    // side.
    QVERIFY(c.calendar()->todayTimer()->interval() <= 30001);
    QVERIFY(c.calendar()->todayTimer()->interval() >= 29000);

    // The frame is drawn over the cell: same size, same colour inside it.
    const QImage picture = may31->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(25, 24));
    QCOMPARE(may31->background(), QColor(Qt::white));
    // Pixel 2,2 falls on the frame's line, while the same pixel of a plain white day is white.
    QCOMPARE(picture.pixel(2, 2), qRgb(0, 0, 0)); // the frame's dark line, on white
    const QImage plain = c.cell(cellOfDay(2012, 5, 30))->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(plain.pixel(2, 2), qRgb(255, 255, 255));

    // Moves the clock one second past midnight, then refreshes as the timer would.
    c.app.clock.set(QDateTime(QDate(2012, 6, 1), QTime(0, 0, 1)));
    c.calendar()->refreshToday(); // what the timer does when it fires
    QVERIFY(!may31->isToday());   // June is not shown: no cell is framed
    for (int k = 1; k <= kDayCellCount; ++k)
        QVERIFY(!c.cell(k)->isToday());
    // Stepping to June shows the new today framed. The timer is set again for the next midnight,
    // well over a second away.
    QTest::mouseClick(c.spinner()->downButton(), Qt::LeftButton);
    QCOMPARE(c.selector()->currentText(), u"2012年06月"_s);
    QVERIFY(c.cell(cellOfDay(2012, 6, 1))->isToday());
    QVERIFY(c.calendar()->todayTimer()->interval() > 1000);
}

void TestCalendarView::noteNumberOutlinedOnEveryLegendColour()
{
    // 4.5 is the WCAG contrast ratio for normal text, and the note colour and its outline must
    // reach it.
    QVERIFY(contrast(DayCell::noteColour(), DayCell::noteOutlineColour()) >= 4.5);
    const Legend legend;
    // Every legend status from 1 to kStatusCount is drawn as a noted day on its own colour.
    for (int status = 1; status <= Legend::kStatusCount; ++status) {
        const QColor background = legend.entry(status).colour;
        DayCell cell(1);
        cell.setState({true, 28, background, true, u"备注"_s});
        const QImage image = cell.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int magenta = 0, outline = 0;
        for (int y = 1; y < image.height() - 1; ++y) {
            for (int x = 1; x < image.width() - 1; ++x) {
                // Counts outline pixels and note-coloured pixels inside the frame.
                outline += image.pixel(x, y) == DayCell::noteOutlineColour().rgb();
                if (image.pixel(x, y) != DayCell::noteColour().rgb())
                    continue;
                ++magenta;
                // The light number never touches the status colour directly.
                for (const QPoint& n : {QPoint(x - 1, y), QPoint(x + 1, y), QPoint(x, y - 1), QPoint(x, y + 1)})
                    QVERIFY2(image.pixel(n) != background.rgb(), qPrintable(legend.entry(status).caption));
            }
        }
        // Each status must show both the note colour and its outline.
        QVERIFY(magenta > 0);
        QVERIFY(outline > 0);
    }
}

QTEST_MAIN(TestCalendarView)
#include "tst_calendarview.moc"
