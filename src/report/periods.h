#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The reporting periods of the statistics window as lists of day keys. "Today" is
// always a parameter: the window passes the clock's date, so every period can be
// computed for any pinned day.

namespace velmora {

enum class ReportPeriod { ThisMonth, LastMonth, ThisWeek, LastWeek, Last7Days, Last30Days, AllRecords };

// Every day of the month, last day first; empty for an impossible month.
QStringList monthDayKeys(int year, int month);

// Monday to Sunday of the week that holds today (weeksBack 0) or of a week before it,
// Sunday first. A Monday belongs to its own week.
QStringList weekDayKeys(QDate today, int weeksBack);

// Today and the n − 1 days before it, today first.
QStringList recentDayKeys(QDate today, int n);

// Whether the range may be reported: the end must not lie before the start; one day
// (start equal to end) is a valid range.
bool isValidDateRange(QDate start, QDate end);

// The day list of a period button, in the order given above; empty for AllRecords,
// which is not a day list.
QStringList periodDayKeys(ReportPeriod period, QDate today);

} // namespace velmora
