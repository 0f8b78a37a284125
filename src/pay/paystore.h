#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// What pay needs beside the attendance: the wages of each person with the month
// they apply from, the pay rule of each status and the number of paid days in a
// month. Kept in three tables of their own in the attendance file, so that they
// travel with the records they are paid from:
//   paywage (id, myname, mymonth "YYYY-MM", wagefen)
//   payrule (status 1..8, dayshundredths, fixedfen)
//   payset  (mykey, myvalue): "paydays" in hundredths of a day
// Files made before pay existed get the tables with their schema steps at start;
// until then a reader sees the built-in rules and no wages. Every write goes
// through the store's one write path, so a read-only or replaced file refuses it
// with a message.

namespace velmora {

class Database;

namespace pay {

inline constexpr int kStatusCount = 8;

// The effect of one day of a status: a number of days of daily pay (hundredths,
// may be negative) and a fixed amount per occurrence (fen, may be negative).
struct PayRule {
    qint64 dayHundredths = 0;
    qint64 fixedFen = 0;
    friend bool operator==(const PayRule&, const PayRule&) = default;
};
using PayRules = std::array<PayRule, kStatusCount>; // by status 1..8 at 0..7

// 正常上班 0, 休假 0, 请假 -1, 缺勤 -1, 代班 +1, 普通加班 +2, 节日加班 +3, 迟到 0 days, no fixed amounts.
PayRules builtinPayRules();

// The published average of paid days in a month.
inline constexpr qint64 kDefaultPayDays = 2175;
inline constexpr qint64 kMinPayDays = 100;
inline constexpr qint64 kMaxPayDays = 3100;

// A monthly wage from a month on.
struct Wage {
    QDate fromMonth; // the first day of the month
    qint64 fen = 0;
    friend bool operator==(const Wage&, const Wage&) = default;
};

// "2026-05" (also "2026-5") as the first day of that month; nothing for any other text.
std::optional<QDate> parseMonth(QStringView text);
QString monthText(QDate month); // "2026-05"

// Creates the pay tables that are missing and the built-in rules and pay days in
// them. Returns whether the tables are there.
bool ensurePayTables(Database& database);

// The stored rules; a status whose stored values lie outside the limits (edited
// by hand) keeps its built-in rule and is listed in `refused` when given.
PayRules readPayRules(Database& database, QList<int>* refused = nullptr);
bool writePayRules(Database& database, const PayRules& rules);
qint64 readPayDays(Database& database);
bool writePayDays(Database& database, qint64 hundredths);

// The person's wages, oldest first. Names compare as the attendance records'
// names do, without regard to letter case.
// Rows edited out of range are left out and counted in `refused` when given.
QList<Wage> readWages(Database& database, const QString& name, int* refused = nullptr);
// Sets the wage from a month on; an earlier wage of the same month is replaced.
bool writeWage(Database& database, const QString& name, const Wage& wage);
bool removeWage(Database& database, const QString& name, QDate fromMonth);

// The wage that applies in a month: the latest one from that month or before.
std::optional<Wage> wageInForce(const QList<Wage>& wages, QDate month);

} // namespace pay
} // namespace velmora
