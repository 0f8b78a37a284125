/*
 * Builds the month lists, twelve entries a year from kFirstListYear through the year after today,
 * in both the key form and the shown form, and picks the selected index from a month's place in
 * that run. The spinner step is plain index arithmetic on such a list.
 */
#include "monthlist.h"

#include "calendar/daykeys.h"

#include <QCoreApplication>

#include <algorithm>

namespace velmora {
namespace {

constexpr int kLastPossibleYear = 9999;

// A month's index is (year − 2009)·12 + month − 1, so March 2010 gives 14.
MonthList monthListSelecting(QDate month, QDate today)
{
    // A clock that reads a year before 2009 still gets the list's first year.
    const int lastYear = std::clamp(today.year() + 1, kFirstListYear, kLastPossibleYear);
    MonthList list;
    list.items.reserve((lastYear - kFirstListYear + 1) * 12);
    list.labels.reserve(list.items.capacity());
    for (int year = kFirstListYear; year <= lastYear; ++year) {
        for (int m = 1; m <= 12; ++m) {
            list.items.append(monthText(year, m));
            list.labels.append(monthLabel(year, m));
        }
    }
    // A month outside the list leaves selectedIndex at 0, January 2009.
    if (month.isValid() && month.year() >= kFirstListYear && month.year() <= lastYear)
        list.selectedIndex = (month.year() - kFirstListYear) * 12 + month.month() - 1;
    return list;
}

} // namespace

QString monthLabel(int year, int month)
{
    return QCoreApplication::translate("MonthList", "%1年%2月").arg(year).arg(month, 2, 10, QChar(u'0'));
}

MonthList monthSelectorList(QDate today)
{
    return monthListSelecting(today, today);
}

MonthList statisticsMonthList(QDate reportMonth, QDate today)
{
    return monthListSelecting(reportMonth, today);
}

std::optional<int> monthListStep(int selectedIndex, int itemCount, int step)
{
    if (step != 1 && step != -1)
        return std::nullopt;
    // The step is subtracted because the list ascends: up (+1) from index 5 gives 4, one month
    // earlier.
    const int next = selectedIndex - step;
    if (next < 0 || next >= itemCount)
        return std::nullopt;
    return next;
}

} // namespace velmora
