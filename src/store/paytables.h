#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

class Database;

// The pay tables of the attendance file, as stored (pay/paystore checks and
// gives meaning to the values):
//   paywage (id, myname, mymonth "YYYY-MM", wagefen)
//   payrule (status 1..8, dayshundredths, fixedfen)
//   payset  (mykey, myvalue): "paydays" in hundredths of a day
// A file gets them with its schema steps; a file that has not had that step
// (one opened for reading only) reads as having no rows. Every write goes
// through Database::writeTransaction, so a read-only or replaced file is refused
// with its message, like every other change.

struct PayRuleRow {
    int status = 0;
    qint64 dayHundredths = 0;
    qint64 fixedFen = 0;
};

struct WageRow {
    QString month; // "YYYY-MM" as stored
    qint64 fen = 0;
};

bool hasPayTables(Database& database);
// Makes the tables with the built-in rules and pay days when one is missing.
bool createPayTables(Database& database);

QList<PayRuleRow> readPayRuleRows(Database& database);
// Stores every rule in one transaction.
bool writePayRuleRows(Database& database, const QList<PayRuleRow>& rules);
std::optional<qint64> readPayDaysValue(Database& database);
bool writePayDaysValue(Database& database, qint64 hundredths);
// The person's wages by month; names compare without regard to letter case.
QList<WageRow> readWageRows(Database& database, const QString& name);
// A second wage of the same month replaces the first.
bool writeWageRow(Database& database, const QString& name, const QString& month, qint64 fen);
bool removeWageRow(Database& database, const QString& name, const QString& month);

} // namespace velmora
