#include "calendar/calendarview.h"

#include "base/appcontext.h"
#include "base/clock.h"
#include "calendar/daycell.h"
#include "calendar/daykeys.h"
#include "calendar/daypopup.h"
#include "calendar/monthlist.h"
#include "store/options.h"
#include "widgets/spinnerbuttons.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The form's grid: the first cell's top-left corner and the steps between cells.
constexpr int kGridLeft = 163;
constexpr int kGridTop = 92;
constexpr int kColumnStep = 66;
constexpr int kRowStep = 30;
constexpr QRect kFirstHeading(163, 62, 56, 16);

const QStringList& weekdayNames()
{
    static const QStringList names{u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s,
                                   u"星期五"_s, u"星期六"_s, u"星期日"_s};
    return names;
}

} // namespace

CalendarView::CalendarView(QWidget* host, QComboBox* monthSelector, SpinnerButtons* monthSpinner, QTimer* noteTimer,
                           AppContext& context, Legend& legend)
    : QObject(host), m_host(host), m_monthSelector(monthSelector), m_monthSpinner(monthSpinner), m_noteTimer(noteTimer),
      m_context(context), m_legend(legend)
{
    setObjectName(u"calendarView"_s);
    for (int column = 0; column < kDayCellColumns; ++column) {
        auto* heading = new QLabel(weekdayNames().at(column), host);
        heading->setObjectName(u"透明标签"_s + QString::number(column + 1));
        heading->setGeometry(kFirstHeading.translated(kColumnStep * column, 0));
        heading->hide();
        m_headings[size_t(column)] = heading;
    }
    for (int k = 1; k <= kDayCellCount; ++k) {
        auto* cell = new DayCell(k, host);
        const int row = (k - 1) / kDayCellColumns;
        const int column = (k - 1) % kDayCellColumns;
        cell->move(kGridLeft + kColumnStep * column, kGridTop + kRowStep * row);
        connect(cell, &DayCell::pressed, this, &CalendarView::pressCell);
        m_cells[size_t(k - 1)] = cell;
    }

    // activated: only the user's pick, never the selector's own filling.
    connect(m_monthSelector, &QComboBox::activated, this, &CalendarView::fillCalendar);
    connect(m_monthSpinner, &SpinnerButtons::stepped, this, &CalendarView::stepMonth);
}

CalendarView::~CalendarView() = default;

DayCell* CalendarView::cell(int k) const
{
    return isDayCell(k) ? m_cells[size_t(k - 1)] : nullptr;
}

QLabel* CalendarView::weekdayHeading(int column) const
{
    return column >= 0 && column < kDayCellColumns ? m_headings[size_t(column)] : nullptr;
}

void CalendarView::fillMonthSelector()
{
    const MonthList list = monthSelectorList(m_context.clock.today());
    m_monthSelector->clear();
    m_monthSelector->addItems(list.items);
    m_monthSelector->setCurrentIndex(list.selectedIndex);
    fillCalendar();
}

void CalendarView::fillCalendar()
{
    const QDate month = monthOfText(m_monthSelector->currentText());
    m_shownMonth = month;
    const MonthGrid grid =
        month.isValid() ? monthGrid(m_context.database, m_name, month.year(), month.month(), m_legend) : MonthGrid{};
    for (int k = 1; k <= kDayCellCount; ++k)
        m_cells[size_t(k - 1)]->setState(grid.cell(k));
    setCalendarVisible(m_shown);
}

void CalendarView::showPerson(const QString& name)
{
    m_name = name;
    if (name.isEmpty()) {
        setCalendarVisible(false);
        return;
    }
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
    if (!next)
        return;
    m_monthSelector->setCurrentIndex(*next);
    fillCalendar();
}

QString CalendarView::dayKeyOfCellNumber(int k) const
{
    const DayCell* dayCell = cell(k);
    if (!dayCell || dayCell->day() == 0 || !m_shownMonth.isValid())
        return {};
    return dayKeyOfCell(monthText(m_shownMonth.year(), m_shownMonth.month()), dayCell->day());
}

void CalendarView::pressCell(int k, Qt::MouseButton button, const QPoint& globalPosition)
{
    if (button != Qt::LeftButton)
        return;
    m_currentCell = k;
    if (!isDayCell(k))
        return;
    if (!m_popup) {
        m_popup = new DayPopup(m_context.database, m_host);
        connect(m_popup, &DayPopup::colourChosen, this, &CalendarView::markCurrentDay);
        connect(m_popup, &DayPopup::noteRequested, this, &CalendarView::startNoteTimer);
    }
    m_popup->popUp(globalPosition);
}

void CalendarView::markCurrentDay(const QColor& colour)
{
    const QString key = dayKeyOfCellNumber(m_currentCell);
    if (key.isEmpty() || m_name.isEmpty())
        return;
    // The status is found in the legend the popup showed; the cell takes the
    // colour only once the mark is committed.
    const Legend& shown = m_popup ? m_popup->legend() : std::as_const(m_legend);
    if (markDay(m_context.database, m_name, key, colour, shown))
        m_cells[size_t(m_currentCell - 1)]->setBackground(colour);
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
    const QString key = dayKeyOfCellNumber(m_currentCell);
    if (key.isEmpty() || m_name.isEmpty())
        return;
    enterDayNote(m_context.database, m_context.dialogs, m_name, key);
}

} // namespace velmora
