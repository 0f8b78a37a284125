/*
 * Drives the month calendar on a host form: it places seven weekday labels and 42 DayCell widgets
 * at fixed positions, fills them from monthGrid() and the holiday calendar for the month chosen in
 * the selector, and turns mouse presses, drags and keys into a focus date, an anchor and a
 * selected list of dates. Marks and notes go to every selected day through markDays and
 * enterDaysNote, with the records read before and after and pushed on a QUndoStack as a
 * DayChangeCommand. A DayPopup, rebuilt at each opening, sends colour choices, note requests,
 * outside presses and drags back here. m_shownMonth, m_focusDate, m_anchor, m_selection and
 * m_currentCell are the state the fill and the handlers share.
 */
#include "calendar/calendarview.h"

#include "base/appcontext.h"
#include "base/clock.h"
#include "calendar/daycell.h"
#include "calendar/daychange.h"
#include "calendar/daykeys.h"
#include "calendar/daypopup.h"
#include "calendar/monthlist.h"
#include "holidays/holidaycalendar.h"
#include "legend/legend.h"
#include "store/options.h"
#include "widgets/spinnerbuttons.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The form's grid: the first cell's top-left corner and the steps between cells.
constexpr int kGridLeft = 163;
constexpr int kGridTop = 92;
constexpr int kColumnStep = 66;
constexpr int kRowStep = 30;
// The first weekday label's rectangle, 30 pixels above the first row of cells; each other label is
// it shifted by kColumnStep per column.
constexpr QRect kFirstHeading(163, 62, 56, 16);
// Today's frame is checked at least this often, so that a changed system clock
// or a sleeping machine does not leave it on yesterday for long.
constexpr qint64 kTodayCheckMs = 60 * 1000;

} // namespace

// Cells and labels are children of host, not of this object; the undo stack and the today timer
// belong to this object.
CalendarView::CalendarView(QWidget* host, QComboBox* monthSelector, SpinnerButtons* monthSpinner, QTimer* noteTimer,
                           AppContext& context, Legend& legend)
    : QObject(host), m_host(host), m_monthSelector(monthSelector), m_monthSpinner(monthSpinner), m_noteTimer(noteTimer),
      m_context(context), m_legend(legend), m_undoStack(new QUndoStack(this)), m_todayTimer(new QTimer(this))
{
    setObjectName(u"calendarView"_s);
    m_todayTimer->setObjectName(u"todayTimer"_s);
    // Single-shot: refreshToday restarts it each time with the delay it works out.
    m_todayTimer->setSingleShot(true);
    connect(m_todayTimer, &QTimer::timeout, this, &CalendarView::refreshToday);
    for (int column = 0; column < kDayCellColumns; ++column) {
        auto* heading = new QLabel(weekdayNames().at(column), host);
        heading->setObjectName(u"透明标签"_s + QString::number(column + 1));
        heading->setGeometry(kFirstHeading.translated(kColumnStep * column, 0));
        heading->hide();
        m_headings[size_t(column)] = heading;
    }
    for (int k = 1; k <= kDayCellCount; ++k) {
        auto* cell = new DayCell(k, host);
        // Cell k sits in row (k-1)/7 and column (k-1)%7: cell 9 is row 1, column 1, at (163+66,
        // 92+30) = (229, 122).
        const int row = (k - 1) / kDayCellColumns;
        const int column = (k - 1) % kDayCellColumns;
        cell->move(kGridLeft + kColumnStep * column, kGridTop + kRowStep * row);
        connect(cell, &DayCell::pressed, this, &CalendarView::pressCell);
        connect(cell, &DayCell::keyPressed, this, &CalendarView::cellKey);
        m_cells[size_t(k - 1)] = cell;
    }

    // activated: only the user's pick, never the selector's own filling.
    connect(m_monthSelector, &QComboBox::activated, this, &CalendarView::fillCalendar);
    connect(m_monthSpinner, &SpinnerButtons::stepped, this, &CalendarView::stepMonth);
}

CalendarView::~CalendarView() = default;

DayCell* CalendarView::cell(int k) const
{
    // Numbers outside 1..42 give null, so callers can pass cellOfDate's 0 straight in.
    return isDayCell(k) ? m_cells[size_t(k - 1)] : nullptr;
}

DayPopup* CalendarView::popup() const
{
    return m_popup.data();
}

QLabel* CalendarView::weekdayHeading(int column) const
{
    return column >= 0 && column < kDayCellColumns ? m_headings[size_t(column)] : nullptr;
}

void CalendarView::fillMonthSelector()
{
    const MonthList list = monthSelectorList(m_context.clock.today());
    m_monthSelector->clear();
    for (qsizetype i = 0; i < list.items.size(); ++i)
        m_monthSelector->addItem(list.labels.at(i), list.items.at(i));
    m_monthSelector->setCurrentIndex(list.selectedIndex);
    // Called here because setCurrentIndex does not emit activated, the only selector signal
    // connected to fillCalendar.
    fillCalendar();
}

void CalendarView::fillCalendar()
{
    // An unreadable selector entry gives an invalid month; the grid then stays empty and every
    // cell hidden.
    const QDate month = monthOfText(m_monthSelector->currentData().toString());
    m_shownMonth = month;
    const MonthGrid grid =
        month.isValid() ? monthGrid(m_context.database, m_name, month.year(), month.month(), m_legend) : MonthGrid{};
    // Read at every fill, so that the user's latest holiday settings show.
    const HolidayCalendar holidays(m_context.database);
    for (int k = 1; k <= kDayCellCount; ++k) {
        const DayCellState& state = grid.cell(k);
        m_cells[size_t(k - 1)]->setState(state);
        m_cells[size_t(k - 1)]->setHoliday(state.visible ? holidays.dayOf(QDate(month.year(), month.month(), state.day))
                                                         : HolidayDay{});
    }
    // Applies the current visibility again, so cells of days this month lacks hide and its other
    // days show.
    setCalendarVisible(m_shown);
    // The keyboard starts on today when the month holds it, else on the 1st.
    if (!cellOfDate(m_focusDate)) {
        // Reached only when the old focus date is outside the new month; moveFocus and the page
        // keys set m_focusDate to their target before showMonthOf so that this fill keeps it.
        const QDate today = m_context.clock.today();
        setFocusDate(cellOfDate(today) ? today : month, false);
    }
    // The selection is kept across months; only its dates in the shown month are drawn.
    showSelection();
    refreshToday();
}

void CalendarView::refreshToday()
{
    const QDateTime now = m_context.clock.now();
    const int todayCell = cellOfDate(now.date());
    for (int k = 1; k <= kDayCellCount; ++k)
        m_cells[size_t(k - 1)]->setToday(k == todayCell);
    // The timer waits until just past midnight, never longer than kTodayCheckMs nor shorter than 1
    // ms: at 23:59:30 it fires in 30001 ms, at noon in 60000 ms.
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    m_todayTimer->start(int(qBound<qint64>(1, now.msecsTo(midnight) + 1, kTodayCheckMs)));
}

QDate CalendarView::dateOfCell(int k) const
{
    const DayCell* dayCell = cell(k);
    // Cells outside the month carry day 0, and without a valid shown month no cell has a date.
    if (!dayCell || dayCell->day() == 0 || !m_shownMonth.isValid())
        return {};
    return QDate(m_shownMonth.year(), m_shownMonth.month(), dayCell->day());
}

int CalendarView::cellOfDate(QDate date) const
{
    // Only dates of the shown month have a cell; every other date gives 0, which cell() turns into
    // null.
    if (!date.isValid() || !m_shownMonth.isValid() || date.year() != m_shownMonth.year() ||
        date.month() != m_shownMonth.month())
        return 0;
    return cellOfDay(date.year(), date.month(), date.day());
}

int CalendarView::cellAt(const QPoint& globalPosition) const
{
    for (int k = 1; k <= kDayCellCount; ++k) {
        const DayCell* dayCell = m_cells[size_t(k - 1)];
        // Hidden cells are skipped, so a point over a cell before the 1st or after the last day
        // gives 0.
        if (dayCell->isVisible() && dayCell->rect().contains(dayCell->mapFromGlobal(globalPosition)))
            return k;
    }
    return 0;
}

void CalendarView::setFocusDate(QDate date, bool takeFocus)
{
    m_focusDate = date;
    const int focused = cellOfDate(date);
    // Tab reaches the grid at the focused day only, not at each of its cells.
    for (int k = 1; k <= kDayCellCount; ++k)
        m_cells[size_t(k - 1)]->setFocusPolicy(k == focused ? Qt::StrongFocus : Qt::ClickFocus);
    // With takeFocus false only the Tab target moves; the widget focus stays where it is.
    if (focused && takeFocus)
        m_cells[size_t(focused - 1)]->setFocus(Qt::OtherFocusReason);
}

void CalendarView::selectRun(QDate from, QDate to)
{
    // The run is the same whichever end came first: dragging back from the 10th to the 7th selects
    // the 7th to the 10th.
    if (to < from)
        std::swap(from, to);
    m_selection.clear();
    // A run may cross months; its dates outside the shown month stay selected but are not drawn.
    for (QDate d = from; d <= to; d = d.addDays(1))
        m_selection << d;
}

void CalendarView::showSelection()
{
    // A single selected day gets no selection highlight.
    const bool several = m_selection.size() > 1;
    for (int k = 1; k <= kDayCellCount; ++k)
        m_cells[size_t(k - 1)]->setSelected(several && m_selection.contains(dateOfCell(k)));
}

bool CalendarView::showMonthOf(QDate date)
{
    // Only months the selector lists can be shown, found by the month text kept as item data;
    // false tells callers to put their focus back.
    const int index = m_monthSelector->findData(monthText(date.year(), date.month()));
    if (index < 0)
        return false;
    m_monthSelector->setCurrentIndex(index);
    fillCalendar();
    return true;
}

void CalendarView::moveFocus(int days, bool extend)
{
    if (!m_focusDate.isValid())
        return;
    const QDate target = m_focusDate.addDays(days);
    // Keep the focus where it is when the wanted month is not in the selector.
    if (!cellOfDate(target)) {
        // Set first so that the fill keeps the target as focus instead of moving it to today or
        // the 1st.
        m_focusDate = target;
        if (!showMonthOf(target)) {
            m_focusDate = target.addDays(-days);
            return;
        }
    }
    setFocusDate(target, true);
    if (extend) {
        // Shift extends from the anchor, which stays put; without an anchor the run is the target
        // alone. Without Shift the anchor follows the focus.
        selectRun(m_anchor.isValid() ? m_anchor : target, target);
    } else {
        m_anchor = target;
        m_selection = {target};
    }
    showSelection();
}

void CalendarView::cellKey(int k, QKeyEvent* event)
{
    // With no person shown there are no records to move over, mark or note.
    if (m_name.isEmpty())
        return;
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const int key = event->key();
    // A key on a cell other than the focus date's first moves the focus date there, without taking
    // focus again.
    if (!m_focusDate.isValid() || cellOfDate(m_focusDate) != k)
        setFocusDate(dateOfCell(k), false);
    // A focus outside the selection starts a one-day selection anchored on it, so the keys below
    // act on a selection that holds the focus.
    if (!m_selection.contains(m_focusDate)) {
        m_anchor = m_focusDate;
        m_selection = {m_focusDate};
    }
    // Accepted at once; only the default branch, for keys the grid does not use, ignores the event
    // again.
    event->accept();
    switch (key) {
    case Qt::Key_Left:
        moveFocus(-1, shift);
        return;
    case Qt::Key_Right:
        moveFocus(1, shift);
        return;
    case Qt::Key_Up:
        // Up and Down move a week, the same column one row away, crossing into the next or
        // previous month when needed.
        moveFocus(-kDayCellColumns, shift);
        return;
    case Qt::Key_Down:
        moveFocus(kDayCellColumns, shift);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const QDate month = m_focusDate.addMonths(key == Qt::Key_PageUp ? -1 : 1);
        const QDate previous = m_focusDate;
        m_focusDate = month; // addMonths keeps the day, or the month's last
        if (!showMonthOf(month)) {
            m_focusDate = previous;
            return;
        }
        // Paging drops any run and starts a one-day selection, with or without Shift.
        setFocusDate(month, true);
        m_anchor = month;
        m_selection = {month};
        showSelection();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        DayCell* focused = cell(cellOfDate(m_focusDate));
        if (!focused)
            return;
        // Enter and Space act like a click: m_currentCell names the day the popup's choices apply
        // to, and the popup opens at the cell's centre.
        m_currentCell = focused->number();
        openPopup(focused->mapToGlobal(focused->rect().center()));
        return;
    }
    case Qt::Key_0:
    case Qt::Key_Delete:
        // 0 and Delete clear the colour of the selection, or of the focused day alone when the
        // selection does not hold it.
        markSelection(noStatusColour(), m_focusDate, m_legend);
        return;
    case Qt::Key_N:
        // Sets the cell enterNote reads; the note then goes to every selected day when the focused
        // day is among them.
        m_currentCell = cellOfDate(m_focusDate);
        enterNote();
        return;
    case Qt::Key_Escape:
        m_anchor = m_focusDate;
        m_selection = {m_focusDate};
        showSelection();
        return;
    default:
        // Digit keys 1 up to Legend::kStatusCount mark with the colour of the legend entry of that
        // number; key - Qt::Key_0 turns Key_3 into entry 3.
        if (key >= Qt::Key_1 && key < Qt::Key_1 + Legend::kStatusCount) {
            markSelection(m_legend.entry(key - Qt::Key_0).colour, m_focusDate, m_legend);
            return;
        }
        event->ignore();
    }
}

void CalendarView::showPerson(const QString& name)
{
    // Kept even when empty, which makes the key, mark and note handlers do nothing.
    m_name = name;
    if (name.isEmpty()) {
        setCalendarVisible(false);
        return;
    }
    // Showing a person turns the calendar on; the fill then decides which cells show.
    m_shown = true;
    fillCalendar();
}

void CalendarView::setCalendarVisible(bool visible)
{
    m_shown = visible;
    for (QLabel* heading : m_headings)
        heading->setVisible(visible);
    // Hidden cells keep their state; a fill decides which of them show.
    for (DayCell* dayCell : m_cells)
        dayCell->setVisible(visible && dayCell->day() > 0);
}

void CalendarView::stepMonth(int step)
{
    const std::optional<int> next = monthListStep(m_monthSelector->currentIndex(), m_monthSelector->count(), step);
    // No result means no step: the selector and the calendar stay as they are.
    if (!next)
        return;
    m_monthSelector->setCurrentIndex(*next);
    fillCalendar();
}

void CalendarView::pressCell(int k, Qt::MouseButton button, const QPoint& globalPosition,
                             Qt::KeyboardModifiers modifiers)
{
    // Other buttons neither select nor open the popup.
    if (button != Qt::LeftButton)
        return;
    m_currentCell = k;
    if (!isDayCell(k))
        return;
    const QDate date = dateOfCell(k);
    if (date.isValid()) {
        // Shift selects the run from the anchor and keeps it; Ctrl adds the day (never removes
        // it), keeps the list in date order and moves the anchor there; a plain press starts over
        // with this day.
        if (modifiers.testFlag(Qt::ShiftModifier)) {
            selectRun(m_anchor.isValid() ? m_anchor : date, date);
        } else if (modifiers.testFlag(Qt::ControlModifier)) {
            if (!m_selection.contains(date)) {
                m_selection << date;
                std::sort(m_selection.begin(), m_selection.end());
            }
            m_anchor = date;
        } else {
            m_selection = {date};
            m_anchor = date;
        }
        setFocusDate(date, true);
        showSelection();
    }
    // The popup opens even for a cell without a date; a colour chosen there then finds no valid
    // day and marks nothing.
    openPopup(globalPosition);
}

void CalendarView::openPopup(const QPoint& globalPosition)
{
    // Built anew at each opening, so that nothing of an earlier opening stays.
    if (m_popup) {
        // Closed at once but freed only later in the event loop, since this can run from one of
        // the old popup's own signals (pressedOutside leads to pressCell and here).
        m_popup->close();
        m_popup->deleteLater();
    }
    m_popup = new DayPopup(m_context.database, m_host);
    connect(m_popup, &DayPopup::colourChosen, this, &CalendarView::markCurrentDay);
    connect(m_popup, &DayPopup::noteRequested, this, &CalendarView::startNoteTimer);
    connect(m_popup, &DayPopup::pressedOutside, this, &CalendarView::pressOutsidePopup);
    connect(m_popup, &DayPopup::dragged, this, &CalendarView::dragOver);
    m_popup->popUp(globalPosition);
}

void CalendarView::pressOutsidePopup(const QPoint& globalPosition, Qt::MouseButton button,
                                     Qt::KeyboardModifiers modifiers)
{
    // Only a press that lands on a day cell of the calendar, not on another window.
    QWidget* top = QApplication::topLevelAt(globalPosition);
    const int k = cellAt(globalPosition);
    if (k && (!top || top == m_host->window()))
        pressCell(k, button, globalPosition, modifiers);
}

void CalendarView::dragOver(const QPoint& globalPosition)
{
    const int k = cellAt(globalPosition);
    const QDate date = dateOfCell(k);
    // Moving within the same day does nothing, so a drag reselects only when it reaches a new
    // date.
    if (!date.isValid() || date == m_focusDate)
        return;
    // The anchor stays on the day first pressed, so dragging back shrinks the run.
    selectRun(m_anchor.isValid() ? m_anchor : date, date);
    m_currentCell = k;
    setFocusDate(date, false);
    showSelection();
    // The popup follows the pointer, so that it opens beside the run's last day.
    if (m_popup)
        m_popup->popUp(globalPosition);
}

void CalendarView::markCurrentDay(const QColor& colour)
{
    // The status is found in the legend the popup showed, read when it opened.
    markSelection(colour, dateOfCell(m_currentCell), m_popup ? m_popup->legend() : std::as_const(m_legend));
}

QList<QDate> CalendarView::daysActedOn(QDate current) const
{
    // The selection counts only when it holds the day acted on: a day outside it is marked alone
    // and the selection stays as it is.
    QList<QDate> days = m_selection.contains(current) ? m_selection : QList<QDate>{current};
    // Dates of cells without a day are dropped, so the list may come back empty.
    days.removeIf([](QDate day) { return !day.isValid(); });
    return days;
}

void CalendarView::markSelection(const QColor& colour, QDate current, const Legend& legend)
{
    if (m_name.isEmpty())
        return;
    const QList<QDate> days = daysActedOn(current);
    QStringList keys;
    for (const QDate& day : days)
        keys << dayKeyOf(day);
    if (keys.isEmpty())
        return;
    // Read around the write so that the undo step can put back exactly what was there.
    const QList<DayRecord> before = readDayRecords(m_context.database, m_name, keys);
    // All or nothing: on failure the cells keep showing what the file holds.
    if (!markDays(m_context.database, m_name, keys, colour, legend))
        return;
    // The step's text: clearing when the colour is the no-status white, marking otherwise.
    const QString text = colour.rgb() == noStatusColour().rgb() ? tr("清空颜色") : tr("标记");
    pushChange(days, before, readDayRecords(m_context.database, m_name, keys), text);
    for (const QDate& day : days) {
        if (DayCell* marked = cell(cellOfDate(day))) {
            // The cells are painted with the colour directly, with no refill from the file;
            // clearing also blanks their notes, as the clearing mark empties them in the file.
            marked->setBackground(colour);
            if (colour.rgb() == noStatusColour().rgb())
                marked->setNote(QString());
        }
    }
    emit daysChanged(m_name, days);
}

void CalendarView::pushChange(const QList<QDate>& days, const QList<DayRecord>& before, const QList<DayRecord>& after,
                              const QString& text)
{
    // The history outlives the person and month on screen: each step names its own.
    const QString name = m_name;
    // One day shows its key; several show the first key and the count through tr's plural %n:
    // three days from 2012/05/07 give "2012/05/07 起 3 天".
    const QString dayText = days.size() == 1
                                ? dayKeyOf(days.constFirst())
                                : tr("%1 起 %n 天", nullptr, int(days.size())).arg(dayKeyOf(days.constFirst()));
    // Given to the command and called with whether the step was undone: it asks for the step's
    // person and first day to be shown, refills when that person is on screen, and tells listeners
    // which days changed.
    auto stored = [this, name, days, text, dayText](bool undone) {
        emit personRequested(name, days.constFirst());
        if (m_name == name)
            fillCalendar();
        emit daysChanged(name, days);
        const QString step = undone ? tr("已撤销：%1 %2 %3") : tr("已重做：%1 %2 %3");
        emit historyStepped(step.arg(name, dayText, text));
    };
    // QUndoStack::push calls the command's redo() once straight away, while the change is already
    // in the file.
    m_undoStack->push(new DayChangeCommand(m_context.database, name, before, after, text, stored));
}

void CalendarView::startNoteTimer()
{
    // The input box opens a moment later, once the popup has let go of the input.
    m_noteTimer->setInterval(optionItem(12).toInt());
    m_noteTimer->start();
}

void CalendarView::enterNote()
{
    m_noteTimer->stop();
    const QDate current = dateOfCell(m_currentCell);
    if (!current.isValid() || m_name.isEmpty())
        return;
    // Like a mark, the note goes to every selected day when the day pressed is one of them.
    const QList<QDate> days = daysActedOn(current);
    QStringList keys;
    for (const QDate& day : days)
        keys << dayKeyOf(day);
    // Compared before and after rather than by enterDaysNote's result, because the shown day is
    // recorded even when the box is cancelled, and that too becomes an undo step.
    const QList<DayRecord> before = readDayRecords(m_context.database, m_name, keys);
    enterDaysNote(m_context.database, m_context.dialogs, m_name, keys, dayKeyOf(current));
    const QList<DayRecord> after = readDayRecords(m_context.database, m_name, keys);
    // Nothing changed (the box cancelled on a recorded day, or writing refused): no history step
    // and no repaint.
    if (after == before)
        return;
    pushChange(days, before, after, tr("输入备注"));
    // after lists the days in the order of days, so index i pairs each day with its new note.
    for (qsizetype i = 0; i < days.size(); ++i) {
        if (DayCell* noted = cell(cellOfDate(days.at(i))))
            noted->setNote(after.at(i).note);
    }
    emit daysChanged(m_name, days);
}

} // namespace velmora
