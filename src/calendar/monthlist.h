#pragma once

#include <QDate>
#include <QStringList>

#include <optional>

// The month list shown by the main window's month selector and by the statistics
// window's month list: month texts in ascending order from January 2009.

namespace velmora {

struct MonthList {
    QStringList items;     // "2009年01月", "2009年02月", …: the keys the month is read from
    QStringList labels;    // the same months as the interface shows them (monthLabel)
    int selectedIndex = 0; // the item to select
};

// A month as the interface shows it: "2009年01月" in Chinese, the same as its
// key, and "2009-01" in English.
QString monthLabel(int year, int month);

// The first year of the list.
inline constexpr int kFirstListYear = 2009;

// Every month from January 2009 to December of the year after today's year, so that
// the current month and the next few are always reachable. Selects today's month.
MonthList monthSelectorList(QDate today);

// The same items, selecting the month of reportMonth, or item 0 when the list does
// not hold that month.
MonthList statisticsMonthList(QDate reportMonth, QDate today);

// The spinner beside a month list: step +1 (up arrow) selects the item above, one
// month earlier; −1 (down arrow) the item below, one month later. No value when the
// selection would leave the list or the step is neither +1 nor −1.
std::optional<int> monthListStep(int selectedIndex, int itemCount, int step);

} // namespace velmora
