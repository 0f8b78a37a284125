#pragma once

#include "pay/paystore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The pay statement ("工资单") of one person for one month: the wage in force,
// the daily pay, one line per status with its count and amount, the days whose
// status text is no legend status, and the total. Each line's amount is rounded
// to the fen once, halves away from zero, and the total is the sum of the lines,
// so the statement always adds up as printed.

namespace velmora {

class Database;

namespace pay {

struct PayLine {
    enum class Kind { Wage, Status, Uncounted };
    Kind kind = Kind::Status;
    int status = 0;     // 1..8 for a status line
    QString caption;    // "月工资", the legend caption, or "未计入"
    QString statusText; // the stored status text of an uncounted line
    int count = 0;      // days (records) of the status
    PayRule rule;       // the rule of a status line
    qint64 amountFen = 0;
};

struct PayStatement {
    QString name;
    QDate month; // its first day
    bool hasWage = false;
    Wage wage;                        // the wage in force, when there is one
    qint64 payDays = kDefaultPayDays; // hundredths of a day
    qint64 dailyPayFen = 0;           // the daily pay as shown, rounded to the fen
    QList<PayLine> lines;             // the wage line (with a wage), eight status lines, uncounted lines
    qint64 totalFen = 0;              // the sum of the lines' amounts
};

using Captions = std::array<QString, kStatusCount>;

// The statement from what it is made of. `statusTexts` are the stored status
// texts of the person's records in the month, one per record: several records of
// one day each count, as in the attendance report. A text that reads as a status
// 1..8 counts for it ("3.7" reads as 3); "" and "0" are days without a status and
// are left out; any other text counts nothing and is listed as "未计入".
PayStatement buildPayStatement(const QString& name, QDate month, const QList<Wage>& wages, const PayRules& rules,
                               qint64 payDays, const QStringList& statusTexts, const Captions& captions);

// The status texts of the person's records in the month, as the report reads them.
QStringList monthStatusTexts(Database& database, const QString& name, QDate month);
// The legend's captions as stored in the file.
Captions storedCaptions(Database& database);

// The statement with everything read from the file.
PayStatement payStatementFor(Database& database, const QString& name, QDate month, const Captions& captions);

// "2026年05月"
QString statementMonthText(QDate month);
// The message shown instead of amounts for a month without a wage.
QString noWageMessage(const PayStatement& statement);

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
