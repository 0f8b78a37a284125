/*
 * Turns each report period into a list of day keys, newest day first, with today always passed in
 * by the caller.
 */
#include "periods.h"

#include "calendar/daykeys.h"

namespace velmora {

QStringList monthDayKeys(int year, int month)
{
    QStringList keys;
    const int n = daysInMonth(year, month);
    keys.reserve(n);
    // Counts down from the month's last day, so the list runs last day first.
    for (int day = n; day >= 1; --day)
        keys.append(dayKeyOf(QDate(year, month, day)));
    return keys;
}

QStringList weekDayKeys(QDate today, int weeksBack)
{
    if (!today.isValid())
        return {};
    // Goes back isoWeekday − 1 days to Monday, then 7 more days per week back; on a Wednesday (3)
    // with weeksBack 0, that is today − 2. The product is taken in 64 bits.
    const QDate monday = today.addDays(1 - isoWeekday(today) - 7 * qint64(weeksBack));
    QStringList keys;
    keys.reserve(7);
    // Counting i down from 6 puts Sunday first.
    for (int i = 6; i >= 0; --i)
        keys.append(dayKeyOf(monday.addDays(i)));
    return keys;
}

QStringList recentDayKeys(QDate today, int n)
{
    if (!today.isValid())
        return {};
    QStringList keys;
    // qMax keeps reserve from getting a negative n; for such an n the loop adds nothing.
    keys.reserve(qMax(n, 0));
    for (int i = 0; i < n; ++i)
        keys.append(dayKeyOf(today.addDays(-i)));
    return keys;
}

bool isValidDateRange(QDate start, QDate end)
{
    return start.isValid() && end.isValid() && start.daysTo(end) >= 0;
}

QStringList periodDayKeys(ReportPeriod period, QDate today)
{
    switch (period) {
    case ReportPeriod::ThisMonth:
        return monthDayKeys(today.year(), today.month());
    case ReportPeriod::LastMonth: {
        // Only the year and month of the result are used, so a clamped day such as March 31 →
        // February 28 does no harm.
        const QDate lastMonth = today.addMonths(-1);
        return monthDayKeys(lastMonth.year(), lastMonth.month());
    }
    case ReportPeriod::ThisWeek:
        return weekDayKeys(today, 0);
    case ReportPeriod::LastWeek:
        return weekDayKeys(today, 1);
    case ReportPeriod::Last7Days:
        return recentDayKeys(today, 7);
    case ReportPeriod::Last30Days:
        return recentDayKeys(today, 30);
    case ReportPeriod::AllRecords:
        break;
    }
    return {};
}

} // namespace velmora
