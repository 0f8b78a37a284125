#pragma once

#include "pay/paystore.h"
#include "store/restdaystore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The pay statement ("工资单") of one person for one month: the wage in force,
// the daily pay, one line per status with its count and amount, the monthly rest
// days, the unrecorded days, the days whose status text is no legend status, and
// the total. The daily pay is rounded to the fen first and every line is computed
// from that shown daily pay (rounded once more, halves away from zero, when a rule
// has fractions of a day), so each line can be checked with a calculator and the
// total is the sum of the lines as printed.

namespace velmora {

class Database;

namespace pay {

struct PayLine {
    // Wage: the monthly wage. Status: one of the eight statuses. RestUnused and
    // RestExcess: rest days left over (paid) or taken beyond the allowance
    // (deducted). Unrecorded: days without a record, covered by the wage.
    // Uncounted: a stored status text that is no legend status.
    enum class Kind { Wage, Status, RestUnused, RestExcess, Unrecorded, Uncounted };
    Kind kind = Kind::Status;
    int status = 0;     // 1..8 for a status line
    QString caption;    // "月工资", the legend caption, or "未计入"
    QString statusText; // the stored status text of an uncounted line
    int count = 0;      // days (records) of the status
    PayRule rule;       // the rule of a status line; of a rest line, its days of daily pay
    qint64 amountFen = 0;
};

// The monthly rest days of a statement: the rule in force and what the month used.
struct RestDayUse {
    RestDayRule rule;
    int taken = 0; // days of the rest status
    int left() const { return rule.allowedDays - taken; } // negative when more were taken
};

// What a statement needs beside the wages, rules and records.
struct PayExtras {
    std::optional<RestDayRule> restDays;             // the person's rest-day rule in force
    qint64 unusedRestPay = kDefaultUnusedRestPay;    // hundredths of a day's pay per unused rest day
    int unrecordedDays = -1;                         // days of the month without a record; -1 unknown
    QString refusal;                                 // stored values that cannot be paid from, when any
};

struct PayStatement {
    QString name;
    QDate month; // its first day
    bool hasWage = false;
    Wage wage;                        // the wage in force, when there is one
    qint64 payDays = kDefaultPayDays; // hundredths of a day
    qint64 dailyPayFen = 0;           // the daily pay as shown, rounded to the fen
    QList<PayLine> lines;             // the wage line (with a wage), eight status lines, rest, unrecorded, uncounted
    qint64 totalFen = 0;              // the sum of the lines' amounts
    std::optional<RestDayUse> restDays; // when the person has monthly rest days
    int unrecordedDays = -1;
    // Why no amounts can be given although a wage is set: a stored value out of
    // range, or a sum past what the statement can hold. Empty when all is well.
    QString refusal;
    bool hasAmounts() const { return hasWage && refusal.isEmpty(); }
};

using Captions = std::array<QString, kStatusCount>;

// The statement from what it is made of. `statusTexts` are the stored status
// texts of the person's records in the month, one per record: several records of
// one day each count, as in the attendance report. A text that reads as a status
// 1..8 counts for it ("3.7" reads as 3); "" and "0" are days without a status and
// are left out; any other text counts nothing and is listed as "未计入".
PayStatement buildPayStatement(const QString& name, QDate month, const QList<Wage>& wages, const PayRules& rules,
                               qint64 payDays, const QStringList& statusTexts, const Captions& captions,
                               const PayExtras& extras = {});

// The person's rest days left in the month (allowed less taken; negative when more
// were taken), nothing when no rest-day rule applies.
std::optional<int> restDaysLeft(Database& database, const QString& name, QDate month);

// The status texts of the person's records in the month, as the report reads them.
QStringList monthStatusTexts(Database& database, const QString& name, QDate month);
// The legend's captions as stored in the file.
Captions storedCaptions(Database& database);

// The statement with everything read from the file.
PayStatement payStatementFor(Database& database, const QString& name, QDate month, const Captions& captions);

// "2026年05月"
QString statementMonthText(QDate month);
// The message shown instead of amounts for a month without a wage, or the
// statement's refusal.
QString noWageMessage(const PayStatement& statement);
// Whether the CSV has the "每次金额(元)" column: only when a rule has a fixed amount.
bool hasFixedAmounts(const PayStatement& statement);
// The status line's rule as the statement says it: "+1 天", or "月工资已含" for a
// status that neither adds nor takes anything.
QString ruleDescription(const PayLine& line);
// A line's caption as shown: the status caption, "未用月休", "超休", ...
QString payLineCaption(const PayLine& line);

// Plain text, one item a line, amounts with two decimals.
QString statementText(const PayStatement& statement);
// CSV (RFC 4180, CR LF line ends): a header, the wage line, one line per status,
// the uncounted lines and a total line. A text field that a spreadsheet would
// run as a formula starts with an apostrophe.
QString statementCsv(const PayStatement& statement);
// An HTML page for the window and for printing; every stored text is escaped.
QString statementHtml(const PayStatement& statement);

} // namespace pay
} // namespace velmora
