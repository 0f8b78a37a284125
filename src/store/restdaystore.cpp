/*
 * Stores and reads each person's monthly rest-day rules in payrest, and the rate for an unused
 * rest day in payset. A missing table reads as no rules or the default rate. Rules are read in
 * month order, and restDayRuleInForce picks the one that applies to a given month.
 */
#include "store/restdaystore.h"

#include "store/database.h"
#include "store/engine.h"
#include "store/schema.h"

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

bool tableExists(Database& database, const QString& table)
{
    return database.isConnected() && database.hasTable(table);
}

QString monthKey(QDate month)
{
    // The year is padded to four digits and the month to two, so text order in ORDER BY mymonth
    // matches date order.
    return u"%1-%2"_s.arg(month.year(), 4, 10, QChar(u'0')).arg(month.month(), 2, 10, QChar(u'0'));
}

std::optional<QDate> monthOfKey(const QString& key)
{
    // A key is read as the first day of its month; anything that does not parse gives nullopt, and
    // that row is refused.
    const QDate date = QDate::fromString(key + u"-01"_s, u"yyyy-MM-dd"_s);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

bool createRestDayTables(Database& database)
{
    if (tableExists(database, u"payrest"_s))
        return true;
    return database.executeAll(schema::restDayTableStatements());
}

QList<RestDayRule> readRestDayRules(Database& database, const QString& name, int* refused)
{
    QList<RestDayRule> rules;
    if (refused)
        *refused = 0;
    if (!tableExists(database, u"payrest"_s))
        return rules;
    Engine& engine = *database.engine();
    engine.query(u"SELECT mymonth, restdays, reststatus FROM payrest WHERE %1 ORDER BY mymonth"_s.arg(
                     engine.nameIsBoundSql(u"myname"_s)),
                 {name}, [&](const EngineRow& row) {
                     const std::optional<QDate> month = monthOfKey(row.text(0));
                     const qint64 days = row.number(1);
                     const qint64 status = row.number(2);
                     // These are the same ranges writeRestDayRule enforces, so only rows edited
                     // outside the program are refused.
                     if (month && days >= 0 && days <= kMaxRestDays && status >= 1 && status <= 8)
                         rules.append({*month, int(days), int(status)});
                     else if (refused)
                         ++*refused;
                     return true;
                 });
    return rules;
}

bool writeRestDayRule(Database& database, const QString& name, const RestDayRule& rule)
{
    // The table is created on demand only after the rule passes its checks, so a refused rule
    // creates nothing.
    if (name.isEmpty() || !rule.fromMonth.isValid() || rule.allowedDays < 0 || rule.allowedDays > kMaxRestDays ||
        rule.restStatus < 1 || rule.restStatus > 8 || !createRestDayTables(database))
        return false;
    return database.engine()->execute(
        database.engine()->insertOrReplaceSql(u"payrest"_s, {u"myname"_s, u"mymonth"_s, u"restdays"_s, u"reststatus"_s},
                                              {u"myname"_s, u"mymonth"_s}),
        {name, monthKey(rule.fromMonth), rule.allowedDays, rule.restStatus});
}

bool removeRestDayRule(Database& database, const QString& name, QDate fromMonth)
{
    // With no table there is nothing to remove, which counts as success.
    if (!tableExists(database, u"payrest"_s))
        return true;
    Engine& engine = *database.engine();
    return engine.execute(u"DELETE FROM payrest WHERE %1 AND mymonth = ?"_s.arg(engine.nameIsBoundSql(u"myname"_s)),
                          {name, monthKey(fromMonth)});
}

std::optional<RestDayRule> restDayRuleInForce(const QList<RestDayRule>& rules, QDate month)
{
    std::optional<RestDayRule> found;
    for (const RestDayRule& rule : rules) {
        // Using >= means that, among rules with the same fromMonth, the later one in the list
        // wins. For example, with rules from months 1 and 4, month 3 gets month 1's rule and month
        // 4 gets its own.
        if (rule.fromMonth <= month && (!found || rule.fromMonth >= found->fromMonth))
            found = rule;
    }
    return found;
}

qint64 readUnusedRestPay(Database& database)
{
    if (!tableExists(database, u"payset"_s))
        return kDefaultUnusedRestPay;
    std::optional<qint64> stored;
    database.engine()->query(u"SELECT myvalue FROM payset WHERE mykey = 'restpay'"_s, {}, [&](const EngineRow& row) {
        stored = row.number(0);
        // Returning false stops after the first row.
        return false;
    });
    // A missing or out-of-range value falls back to 100, one day's pay; a stored 150 means one and
    // a half days.
    return stored && *stored >= 0 && *stored <= kMaxUnusedRestPay ? *stored : kDefaultUnusedRestPay;
}

bool writeUnusedRestPay(Database& database, qint64 hundredths)
{
    // payset is not created here, so writing fails in a file without the pay tables.
    if (hundredths < 0 || hundredths > kMaxUnusedRestPay || !tableExists(database, u"payset"_s))
        return false;
    return database.engine()->execute(database.engine()->insertOrReplaceSql(u"payset"_s, {u"mykey"_s, u"myvalue"_s},
                                                                            {u"mykey"_s}, {u"'restpay'"_s, u"?"_s}),
                                      {hundredths});
}

} // namespace velmora
