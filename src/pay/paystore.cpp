/*
 * Reads and writes the pay settings (the status rules, the paid days in a month and each person's
 * wages) through the table helpers, and checks every value against the same limits on the way in
 * and on the way out. Reads fall back rather than fail: a rule out of range keeps its built-in
 * value, paid days out of range become the default, and wage rows with a bad month or amount are
 * dropped and counted. Month texts "YYYY-MM" link QDate to the stored rows: monthText writes them
 * and parseMonth reads them back. wageInForce then picks from the wages read the one that applies
 * to a month.
 */
#include "pay/paystore.h"

#include "pay/money.h"
#include "store/paytables.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmora::pay {

PayRules builtinPayRules()
{
    // Index is status − 1; -100 means one day's pay is taken (statuses 3 and 4), and 100, 200, 300
    // add one, two or three days (statuses 5 to 7).
    return {PayRule{0, 0},   PayRule{0, 0},   PayRule{-100, 0}, PayRule{-100, 0},
            PayRule{100, 0}, PayRule{200, 0}, PayRule{300, 0},  PayRule{0, 0}};
}

std::optional<QDate> parseMonth(QStringView text)
{
    const qsizetype dash = text.indexOf(u'-');
    // The dash must sit at index 4 and the whole text must be 6 or 7 characters long, so "2026-5"
    // and "2026-05" pass, while "2026-" and "2026-123" fail.
    if (dash != 4 || text.size() < 6 || text.size() > 7)
        return std::nullopt;
    auto digits = [](QStringView part) {
        // Only the digits 0 to 9 pass, so a sign or a space never reaches toInt.
        return !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    const QStringView year = text.first(4);
    const QStringView month = text.sliced(5);
    if (!digits(year) || !digits(month))
        return std::nullopt;
    const int y = year.toInt();
    const int m = month.toInt();
    // A four-digit year text such as "0999" reads as 999 and is refused.
    if (y < 1000 || m < 1 || m > 12)
        return std::nullopt;
    return QDate(y, m, 1);
}

QString monthText(QDate month)
{
    // Pads the year to four digits and the month to two, so May 2026 becomes "2026-05".
    return u"%1-%2"_s.arg(month.year(), 4, 10, QChar(u'0')).arg(month.month(), 2, 10, QChar(u'0'));
}

bool ensurePayTables(Database& database)
{
    return createPayTables(database);
}

PayRules readPayRules(Database& database, QList<int>* refused)
{
    // Starts from the built-in rules, so a status with no stored row keeps its built-in rule.
    PayRules rules = builtinPayRules();
    for (const PayRuleRow& row : readPayRuleRows(database)) {
        // A value edited past the limits outside the program is not paid out. The
        // limits are compared on both sides: std::abs of the most negative
        // 64-bit number is that number itself.
        if (row.dayHundredths >= -kMaxEffectHundredths && row.dayHundredths <= kMaxEffectHundredths &&
            row.fixedFen >= -kMaxMoneyFen && row.fixedFen <= kMaxMoneyFen)
            rules[size_t(row.status - 1)] = {row.dayHundredths, row.fixedFen};
        else if (refused)
            refused->append(row.status);
    }
    return rules;
}

bool writePayRules(Database& database, const PayRules& rules)
{
    QList<PayRuleRow> rows;
    for (int status = 1; status <= kStatusCount; ++status) {
        const PayRule& rule = rules[size_t(status - 1)];
        // Always writes eight rows, for statuses 1 to 8 in order.
        rows.append({status, rule.dayHundredths, rule.fixedFen});
    }
    return writePayRuleRows(database, rows);
}

qint64 readPayDays(Database& database)
{
    const std::optional<qint64> days = readPayDaysValue(database);
    // A missing value or one outside 100..3100 gives 2175; for example, a stored 50 reads as 2175.
    return days && *days >= kMinPayDays && *days <= kMaxPayDays ? *days : kDefaultPayDays;
}

bool writePayDays(Database& database, qint64 hundredths)
{
    // Uses the same limits readPayDays checks, and refuses without touching the file.
    if (hundredths < kMinPayDays || hundredths > kMaxPayDays)
        return false;
    return writePayDaysValue(database, hundredths);
}

QList<Wage> readWages(Database& database, const QString& name, int* refused)
{
    QList<Wage> wages;
    // Reset first, so the count covers this call only.
    if (refused)
        *refused = 0;
    for (const WageRow& row : readWageRows(database, name)) {
        const std::optional<QDate> month = parseMonth(row.month);
        // A zero wage is kept; a negative one or one above kMaxMoneyFen is refused.
        if (month && row.fen >= 0 && row.fen <= kMaxMoneyFen)
            wages.append({*month, row.fen});
        else if (refused)
            ++*refused;
    }
    return wages;
}

bool writeWage(Database& database, const QString& name, const Wage& wage)
{
    if (name.isEmpty() || !wage.fromMonth.isValid() || wage.fen < 0 || wage.fen > kMaxMoneyFen)
        return false;
    return writeWageRow(database, name, monthText(wage.fromMonth), wage.fen);
}

bool removeWage(Database& database, const QString& name, QDate fromMonth)
{
    // The month key is formatted as writeWage formats it, so a wage is removed by the fromMonth it
    // was written with.
    return removeWageRow(database, name, monthText(fromMonth));
}

std::optional<Wage> wageInForce(const QList<Wage>& wages, QDate month)
{
    std::optional<Wage> found;
    for (const Wage& wage : wages) {
        // Wages starting after the month are skipped, and with equal start months the later one in
        // the list wins. For example, with wages from 2026-01 and 2026-04, the month 2026-03 gets
        // 2026-01. If none qualifies, nothing is returned.
        if (wage.fromMonth <= month && (!found || wage.fromMonth >= found->fromMonth))
            found = wage;
    }
    return found;
}

} // namespace velmora::pay
