#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The whole roster's month at a glance: for every roster name the status and note
// of each day as the person's month calendar shows them, the person's count of days
// per status, and per day the number of people with each status. All of it comes
// from one query over the month's records, whatever the number of people.

namespace velmora {

class Database;

inline constexpr int kOverviewStatusCount = 8;

// One day of one person.
struct OverviewDay {
    bool recorded = false; // the day has a record
    int status = 0;        // 1..8, or 0 for none of the eight (no record, white, or out of range)
    QByteArray noteUtf8;   // the shown record's note as stored (UTF-8), read as text on demand

    bool hasNote() const { return !noteUtf8.isEmpty(); }
    QString note() const { return QString::fromUtf8(noteUtf8); }
};

// One roster name's month.
struct OverviewRow {
    QString name;
    std::vector<OverviewDay> days;                   // days[d - 1] is day d
    std::array<int, kOverviewStatusCount> tallies{}; // tallies[s - 1]: days with status s
    // The monthly rest days (月休) left: allowed less taken, never below 0; none
    // without a rest-day setting in force (see addRestDaysLeft).
    std::optional<int> restDaysLeft;
};

// The month of a roster.
struct MonthOverview {
    int year = 0;
    int month = 0;
    int dayCount = 0;              // 28..31; 0 for an impossible month
    std::vector<OverviewRow> rows; // roster order, one per name

    QDate date(int day) const { return QDate(year, month, day); }
};

// The month for the names, in their order: the records of the month's day keys,
// read at once; a later record of a day overrides an earlier one, as on the month
// calendar. Records belong to every name that equals theirs without regard to
// ASCII letter case, as the calendar's look-up matches them. A status text reads
// as the legend reads it ("3.7" is 3); any other number is none of the eight.
MonthOverview monthOverview(Database& database, const QStringList& names, int year, int month);

// The same for the stored roster.
MonthOverview rosterMonthOverview(Database& database, int year, int month);

// Fills in each row's rest days left from the person's rest-day setting in
// force that month: the days allowed less the month's days of its rest status.
void addRestDaysLeft(Database& database, MonthOverview& overview);
// Whether any row has rest days set for the month.
bool hasRestDays(const MonthOverview& overview);

// How many of the rows had each status on `day` (1..dayCount): result[s - 1].
std::array<int, kOverviewStatusCount> dayTotals(const MonthOverview& overview, const std::vector<int>& rowIndexes,
                                                int day);

// The month's query, for the benchmarks' comparison with a bare SELECT.
QString monthOverviewSql(int dayCount);

} // namespace velmora
