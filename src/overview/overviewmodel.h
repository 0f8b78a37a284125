#pragma once

#include "holidays/holidaycalendar.h"
#include "overview/monthoverview.h"

#include <QAbstractTableModel>
#include <QColor>

namespace velmora {

class Database;
class Legend;

// The holidays and make-up workdays of the month by day (1..31), the user's own
// days over the official schedule, as the day headings mark them.
QHash<int, HolidayDay> holidaysOfMonth(Database& database, int year, int month);

// The table of the roster's month: one row per roster name that passes the name
// filter, then one total row per status; the name column, one column per day of
// the month, then one column per status with the person's count of days, and
// when anyone has monthly rest days set, a last column of the rest days left.
// A day cell shows the live legend's colour of its status; a day without one of
// the eight statuses is white, or shaded on Saturdays and Sundays. The total
// rows count the people shown.
class OverviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // MarkRole: the short mark a day cell prints, so that a black-and-white page
    // still tells the statuses apart.
    enum Role { HasNoteRole = Qt::UserRole + 1, WeekendRole, MarkRole };
    static QColor weekendShade();

    explicit OverviewModel(const Legend& legend, QObject* parent = nullptr);

    void setOverview(MonthOverview overview);
    // The same month read again: the table keeps its rows (and the view its place)
    // when the names are the same, and is rebuilt otherwise.
    void refreshOverview(MonthOverview overview);
    const MonthOverview& overview() const { return m_overview; }
    // The holiday or make-up workday of each day of the shown month, marked in
    // the day's heading ("休" / "班") with the festival as its tooltip.
    void setHolidays(const QHash<int, HolidayDay>& byDay);

    // Shows only the names that contain the text, without regard to letter case;
    // an empty text shows every name.
    void setNameFilter(const QString& text);
    QString nameFilter() const { return m_filter; }

    int personRowCount() const { return int(m_shownRows.size()); }
    const std::vector<int>& shownRows() const { return m_shownRows; }
    // The roster row a table row shows; -1 for a total row or no row.
    int overviewRowAt(int row) const;
    QString nameAt(int row) const; // empty for a total row
    // The status a total row counts, 1..8; 0 for a person's row.
    int totalStatusAt(int row) const;
    // The day a column shows, 1..dayCount; 0 for the name and count columns.
    int dayAt(int column) const;
    int firstTallyColumn() const { return m_overview.dayCount + 1; }
    // The column of the rest days left ("月休剩余"), or -1 when nobody of the
    // month has rest days set.
    int restColumn() const { return m_hasRestColumn ? firstTallyColumn() + kOverviewStatusCount : -1; }
    // The mark of a status: its caption's first character, or its number when
    // two captions start alike.
    QString statusMark(int status) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void applyFilter();
    QVariant dayData(const OverviewDay& day, int dayNumber, int role) const;
    QVariant totalData(int status, int column, int role) const;
    bool isWeekend(int day) const; // a rest day: holiday, or weekend that is no make-up workday

    const Legend& m_legend;
    MonthOverview m_overview;
    bool m_hasRestColumn = false;
    QHash<int, HolidayDay> m_holidays;
    QString m_filter;
    std::vector<int> m_shownRows;
    std::vector<std::array<int, kOverviewStatusCount>> m_dayTotals; // per day of the shown rows
};

} // namespace velmora
