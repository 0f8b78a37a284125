/*
 * Backs the roster's month table. setOverview stores a MonthOverview, and applyFilter picks the
 * roster rows whose names pass the filter and counts each day's statuses over only those rows.
 * data and headerData map a cell by index arithmetic: rows are the shown people and then one total
 * row per status; columns are the name, the days 1..dayCount, one tally per status, and an
 * optional rest column. setHolidays marks day headings and moves weekend shading, and legend edits
 * only re-signal the cells. Changes of shape go through a model reset, while refreshOverview keeps
 * the rows when the names are unchanged.
 */
#include "overviewmodel.h"

#include "calendar/daykeys.h"
#include "legend/legend.h"

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The weekday under a day's number in the column heading, 1 Monday … 7 Sunday.
QString weekdayShortName(int weekday)
{
    // Indexed by ISO weekday minus one, so the caller must pass 1..7; the texts are marked for
    // translation here and translated when returned.
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("velmora::OverviewModel", "一"), QT_TRANSLATE_NOOP("velmora::OverviewModel", "二"),
        QT_TRANSLATE_NOOP("velmora::OverviewModel", "三"), QT_TRANSLATE_NOOP("velmora::OverviewModel", "四"),
        QT_TRANSLATE_NOOP("velmora::OverviewModel", "五"), QT_TRANSLATE_NOOP("velmora::OverviewModel", "六"),
        QT_TRANSLATE_NOOP("velmora::OverviewModel", "日")};
    return OverviewModel::tr(names[weekday - 1]);
}

} // namespace

// Only days whose HolidayDay is special are stored, so a lookup of an ordinary day finds nothing
// and gets a default-constructed value.
QHash<int, HolidayDay> holidaysOfMonth(Database& database, int year, int month)
{
    const HolidayCalendar holidays(database);
    QHash<int, HolidayDay> byDay;
    const QDate first(year, month, 1);
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        if (const HolidayDay holiday = holidays.dayOf(QDate(year, month, day)); holiday.isSpecial())
            byDay.insert(day, holiday);
    }
    return byDay;
}

QColor OverviewModel::weekendShade()
{
    return QColor(232, 232, 232);
}

// The model keeps a reference to the legend, so the legend must outlive it.
OverviewModel::OverviewModel(const Legend& legend, QObject* parent) : QAbstractTableModel(parent), m_legend(legend)
{
    // A colour changed in the legend editor shows at once.
    connect(&legend, &Legend::changed, this, [this] {
        // index(-1, …) would be invalid on an empty table, so the cell signal is sent only when
        // there are cells.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    });
}

// A reset because the month can change both the row count (people) and the column count (days,
// rest column). m_hasRestColumn is set before the reset ends so columnCount is already right when
// the views ask again.
void OverviewModel::setOverview(MonthOverview overview)
{
    beginResetModel();
    m_overview = std::move(overview);
    m_hasRestColumn = hasRestDays(m_overview);
    applyFilter();
    endResetModel();
}

void OverviewModel::setHolidays(const QHash<int, HolidayDay>& byDay)
{
    m_holidays = byDay;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void OverviewModel::refreshOverview(MonthOverview overview)
{
    // The same shape means the same year and month, the same names in the same order, and the same
    // rest-column presence. Only then do the row and column counts stay put, so dataChanged is
    // enough and the view keeps its scroll position.
    const bool sameShape = overview.year == m_overview.year && overview.month == m_overview.month &&
                           overview.rows.size() == m_overview.rows.size() &&
                           std::equal(overview.rows.begin(), overview.rows.end(), m_overview.rows.begin(),
                                      [](const OverviewRow& a, const OverviewRow& b) { return a.name == b.name; }) &&
                           hasRestDays(overview) == m_hasRestColumn;
    if (!sameShape) {
        setOverview(std::move(overview));
        return;
    }
    m_overview = std::move(overview);
    // The filter is applied again, even though the names match, because the day totals have to be
    // recounted from the new statuses.
    applyFilter();
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void OverviewModel::setNameFilter(const QString& text)
{
    // A reset also clears the view's position, so an unchanged text does nothing.
    if (text == m_filter)
        return;
    beginResetModel();
    m_filter = text;
    applyFilter();
    endResetModel();
}

// Rebuilds both derived tables from m_overview and m_filter. Every change to either one must go
// through here before the views read data again.
void OverviewModel::applyFilter()
{
    m_shownRows.clear();
    m_shownRows.reserve(m_overview.rows.size());
    for (size_t i = 0; i < m_overview.rows.size(); ++i) {
        // The match is a case-insensitive substring test. With the filter "an", both "Anna" and
        // "Dan" pass, and an empty filter passes everyone.
        if (m_filter.isEmpty() || m_overview.rows[i].name.contains(m_filter, Qt::CaseInsensitive))
            m_shownRows.push_back(int(i));
    }
    // One array of per-status counts per day, taken over only the shown rows, so the total rows
    // follow the filter.
    m_dayTotals.assign(size_t(m_overview.dayCount), {});
    for (int day = 1; day <= m_overview.dayCount; ++day)
        m_dayTotals[size_t(day - 1)] = dayTotals(m_overview, m_shownRows, day);
}

int OverviewModel::overviewRowAt(int row) const
{
    // Maps a table row to an index into m_overview.rows. Rows at or past personRowCount are total
    // rows and give -1.
    return row >= 0 && row < personRowCount() ? m_shownRows[size_t(row)] : -1;
}

QString OverviewModel::nameAt(int row) const
{
    const int i = overviewRowAt(row);
    return i < 0 ? QString() : m_overview.rows[size_t(i)].name;
}

int OverviewModel::totalStatusAt(int row) const
{
    // With 5 shown people, row 5 gives status 1 and row 4 gives 0 (a person). A row past the last
    // total row also gives 0.
    const int status = row - personRowCount() + 1;
    return status >= 1 && status <= kOverviewStatusCount ? status : 0;
}

int OverviewModel::dayAt(int column) const
{
    // Column n shows day n, so no offset is needed. The name column (0) and anything past dayCount
    // give 0.
    return column >= 1 && column <= m_overview.dayCount ? column : 0;
}

bool OverviewModel::isWeekend(int day) const
{
    // A day off by the holiday calendar: a holiday on any weekday, Saturday and
    // Sunday unless they are make-up workdays (班).
    switch (m_holidays.value(day).kind) {
    case HolidayKind::Holiday:
        return true;
    case HolidayKind::Workday:
        return false;
    case HolidayKind::None:
        break;
    }
    // With no holiday entry for the day, only the calendar weekday decides: 6 and 7 are Saturday
    // and Sunday.
    return isoWeekday(m_overview.date(day)) >= 6;
}

int OverviewModel::rowCount(const QModelIndex& parent) const
{
    // A dayCount of 0 means no month is loaded yet, and the table is then empty in both
    // directions.
    if (parent.isValid() || m_overview.dayCount == 0)
        return 0;
    return personRowCount() + kOverviewStatusCount;
}

int OverviewModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || m_overview.dayCount == 0)
        return 0;
    // For example, a 30-day month with eight statuses and a rest column gives 1 + 30 + 8 + 1 = 40
    // columns.
    return 1 + m_overview.dayCount + kOverviewStatusCount + (m_hasRestColumn ? 1 : 0);
}

QVariant OverviewModel::dayData(const OverviewDay& day, int dayNumber, int role) const
{
    switch (role) {
    case Qt::BackgroundRole:
        // A set status takes its colour from the live legend at every paint, which is why the
        // constructor only re-signals on legend changes.
        if (day.status > 0)
            return m_legend.entry(day.status).colour;
        return isWeekend(dayNumber) ? weekendShade() : noStatusColour();
    case Qt::ToolTipRole:
        if (day.hasNote())
            return day.note();
        return {};
    case HasNoteRole:
        return day.hasNote();
    case WeekendRole:
        return isWeekend(dayNumber);
    case MarkRole:
        // A day cell has no DisplayRole text; the mark is a separate role so the screen shows only
        // the colour while the printout can add the letter.
        return day.status > 0 ? statusMark(day.status) : QString();
    default:
        return {};
    }
}

QString OverviewModel::statusMark(int status) const
{
    // A caption that is empty falls back to the number.
    const QString caption = m_legend.captionOfStatus(status);
    if (caption.isEmpty())
        return QString::number(status);
    // A caption that starts with a character outside the Basic Multilingual Plane takes both
    // UTF-16 units, so the surrogate pair is not split.
    const QString first = caption.left(caption.front().isHighSurrogate() ? 2 : 1);
    // For example, if two statuses are captioned "事假" and "事故", both show their numbers, because
    // either first character alone would be ambiguous.
    for (int other = 1; other <= kOverviewStatusCount; ++other) {
        if (other != status && m_legend.captionOfStatus(other).startsWith(first))
            return QString::number(status);
    }
    return first;
}

QVariant OverviewModel::totalData(int status, int column, int role) const
{
    const int day = dayAt(column);
    // Column 0 of a total row reads "合计:" plus the caption, on the status's own colour.
    if (column == 0) {
        if (role == Qt::DisplayRole)
            return QString(tr("合计:") + m_legend.captionOfStatus(status));
        if (role == Qt::BackgroundRole)
            return m_legend.entry(status).colour;
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (day > 0) {
        if (role == Qt::DisplayRole) {
            const int count = m_dayTotals[size_t(day - 1)][size_t(status - 1)];
            // A zero count returns an invalid QVariant, so the cell stays blank instead of showing
            // 0.
            return count > 0 ? QVariant(count) : QVariant();
        }
        if (role == Qt::BackgroundRole && isWeekend(day))
            return weekendShade();
        if (role == WeekendRole)
            return isWeekend(day);
        return {};
    }
    // The total rows leave the rest-days column empty.
    if (column == restColumn())
        return {};
    // The month's total of the status, in its own count column.
    const int tallyStatus = column - firstTallyColumn() + 1;
    if (role == Qt::DisplayRole && tallyStatus == status) {
        int sum = 0;
        for (const auto& totals : m_dayTotals)
            sum += totals[size_t(status - 1)];
        return sum;
    }
    return {};
}

QVariant OverviewModel::data(const QModelIndex& index, int role) const
{
    // Indices from a model that has since shrunk are turned away here.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int column = index.column();
    if (const int status = totalStatusAt(index.row()); status > 0)
        return totalData(status, column, role);
    const OverviewRow& row = m_overview.rows[size_t(overviewRowAt(index.row()))];
    if (column == 0) {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return row.name;
        return {};
    }
    if (const int day = dayAt(column); day > 0)
        return dayData(row.days[size_t(day - 1)], day, role);
    if (column == restColumn()) {
        if (role == Qt::DisplayRole)
            return row.restDaysLeft ? QVariant(*row.restDaysLeft) : QVariant();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    // A tally column's status is its offset from firstTallyColumn, plus one. For example, with
    // dayCount 31 column 32 gives status 1.
    const int status = column - firstTallyColumn() + 1;
    if (role == Qt::DisplayRole)
        return row.tallies[size_t(status - 1)];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Only people are numbered down the side; the total rows get no number.
        if (role == Qt::DisplayRole && section < personRowCount())
            return section + 1;
        return {};
    }
    if (section < 0 || section >= columnCount())
        return {};
    if (section == 0)
        return role == Qt::DisplayRole ? QVariant(tr("姓名")) : QVariant();
    if (const int day = dayAt(section); day > 0) {
        const HolidayDay holiday = m_holidays.value(day);
        if (role == Qt::DisplayRole)
            return u"%1%2\n%3"_s.arg(day).arg(holiday.mark(), weekdayShortName(isoWeekday(m_overview.date(day))));
        if (role == Qt::ToolTipRole && holiday.isSpecial())
            return holiday.tooltip();
        if (role == Qt::BackgroundRole && isWeekend(day))
            return weekendShade();
        if (role == WeekendRole)
            return isWeekend(day);
        return {};
    }
    if (section == restColumn()) {
        if (role == Qt::DisplayRole)
            return tr("月休剩余");
        if (role == Qt::ToolTipRole)
            return tr("本月还剩的月休天数(按工资设置中的月休)");
        return {};
    }
    // The same offset arithmetic as in data gives the tally column's status.
    const int status = section - firstTallyColumn() + 1;
    if (role == Qt::DisplayRole)
        return m_legend.captionOfStatus(status);
    if (role == Qt::ToolTipRole)
        return QString(m_legend.captionOfStatus(status) + tr("(天数)"));
    return {};
}

} // namespace velmora
