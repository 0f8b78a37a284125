#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The monthly rest days (月休) of each person: how many rest days a month the
// contract allows from a month on, and which status counts as rest. Kept in a
// table of its own beside the pay tables:
//   payrest (id, myname, mymonth "YYYY-MM", restdays, reststatus)
// and the rate of an unused rest day in payset ("restpay", hundredths of a day's
// pay). A file without the table has no rest days for anyone.

namespace velmora {

class Database;

struct RestDayRule {
    QDate fromMonth;      // the first day of the month it applies from
    int allowedDays = 0;  // rest days a month
    int restStatus = 2;   // the status (1..8) that counts as rest; 休假 by default
    friend bool operator==(const RestDayRule&, const RestDayRule&) = default;
};

inline constexpr int kDefaultRestStatus = 2;
inline constexpr int kMaxRestDays = 31;
// One day's pay for each unused rest day, in hundredths of a day.
inline constexpr qint64 kDefaultUnusedRestPay = 100;
inline constexpr qint64 kMaxUnusedRestPay = 1000;

// Creates the rest-day table when it is missing. Returns whether it is there.
bool createRestDayTables(Database& database);

// The person's rest-day rules, oldest first; rows edited out of range are left out
// and counted in `refused` when given.
QList<RestDayRule> readRestDayRules(Database& database, const QString& name, int* refused = nullptr);
// Sets the rule from a month on; an earlier rule of the same month is replaced.
bool writeRestDayRule(Database& database, const QString& name, const RestDayRule& rule);
// Removes the rule of that month; true when it is gone (or was never there).
bool removeRestDayRule(Database& database, const QString& name, QDate fromMonth);
// The rule that applies in a month: the latest one from that month or before.
std::optional<RestDayRule> restDayRuleInForce(const QList<RestDayRule>& rules, QDate month);

// The pay of an unused rest day in hundredths of a day's pay (100 = one day).
qint64 readUnusedRestPay(Database& database);
bool writeUnusedRestPay(Database& database, qint64 hundredths);

} // namespace velmora
