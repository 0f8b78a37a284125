/*
 * Reads and writes the paywage, payrule and payset tables through Database. Each write runs inside
 * Database::writeTransaction and first calls createPayTables, so the tables exist before any row
 * goes in. Each read first checks hasTable and returns an empty list or an empty optional when its
 * table is missing. It then collects rows through readTexts and turns the column texts into
 * numbers. The SQL that differs between engines comes from the engine object: the upsert statement
 * and the name comparison.
 */
#include "paytables.h"

#include "database.h"
#include "engine.h"
#include "recordset.h"
#include "schema.h"

using namespace Qt::StringLiterals;

namespace velmora {

bool hasPayTables(Database& database)
{
    // All three tables must exist. A file missing any one of them counts as having no pay tables,
    // and createPayTables then runs every statement of schema::payTableStatements.
    return database.hasTable(u"paywage"_s) && database.hasTable(u"payrule"_s) && database.hasTable(u"payset"_s);
}

bool createPayTables(Database& database)
{
    if (hasPayTables(database))
        return true;
    return database.writeTransaction([&] { return database.executeAll(schema::payTableStatements()); });
}

QList<PayRuleRow> readPayRuleRows(Database& database)
{
    QList<PayRuleRow> rules;
    if (!database.hasTable(u"payrule"_s))
        return rules;
    // Only statuses 1 to 8 are read. A column text that is not a number becomes 0 through toInt
    // and toLongLong.
    readTexts(database,
              {u"payrule"_s, u"SELECT status, dayshundredths, fixedfen FROM payrule WHERE status BETWEEN 1 AND 8"_s, {}},
              {u"status"_s, u"dayshundredths"_s, u"fixedfen"_s}, [&](const QStringList& texts) {
                  rules.append({texts.at(0).toInt(), texts.at(1).toLongLong(), texts.at(2).toLongLong()});
              });
    return rules;
}

bool writePayRuleRows(Database& database, const QList<PayRuleRow>& rules)
{
    return database.writeTransaction([&] {
        // The tables are made inside the same transaction callback. The loop returns false at the
        // first rule whose upsert fails, and an empty list only makes sure the tables exist.
        if (!createPayTables(database))
            return false;
        for (const PayRuleRow& rule : rules) {
            if (!runStatement(database,
                              {u"payrule"_s,
                               database.engine()->insertOrReplaceSql(
                                   u"payrule"_s, {u"status"_s, u"dayshundredths"_s, u"fixedfen"_s}, {u"status"_s}),
                               {rule.status, rule.dayHundredths, rule.fixedFen}}))
                return false;
        }
        return true;
    });
}

std::optional<qint64> readPayDaysValue(Database& database)
{
    std::optional<qint64> days;
    if (!database.hasTable(u"payset"_s))
        return days;
    // With no 'paydays' row the result stays empty. If several rows came back, the last one read
    // would win.
    readTexts(database, {u"payset"_s, u"SELECT myvalue FROM payset WHERE mykey = 'paydays'"_s, {}}, {u"myvalue"_s},
              [&](const QStringList& texts) { days = texts.at(0).toLongLong(); });
    return days;
}

bool writePayDaysValue(Database& database, qint64 hundredths)
{
    return database.writeTransaction([&] {
        return createPayTables(database) &&
               runStatement(database, {u"payset"_s,
                                       database.engine()->insertOrReplaceSql(u"payset"_s, {u"mykey"_s, u"myvalue"_s},
                                                                             {u"mykey"_s}, {u"'paydays'"_s, u"?"_s}),
                                       {hundredths}});
    });
}

QList<WageRow> readWageRows(Database& database, const QString& name)
{
    QList<WageRow> wages;
    if (!database.hasTable(u"paywage"_s))
        return wages;
    // Months are stored as "YYYY-MM", so sorting the text also sorts by date: "2023-09" comes
    // before "2023-10".
    readTexts(database,
              {u"paywage"_s,
               u"SELECT mymonth, wagefen FROM paywage WHERE %1 ORDER BY mymonth"_s.arg(
                   database.engine()->nameIsBoundSql(u"myname"_s)),
               {name}},
              {u"mymonth"_s, u"wagefen"_s}, [&](const QStringList& texts) {
                  wages.append({texts.at(0), texts.at(1).toLongLong()});
              });
    return wages;
}

bool writeWageRow(Database& database, const QString& name, const QString& month, qint64 fen)
{
    return database.writeTransaction([&] {
        // The unique (name, month) pair makes a second wage of the same month replace the first.
        return createPayTables(database) &&
               runStatement(database,
                            {u"paywage"_s,
                             database.engine()->insertOrReplaceSql(
                                 u"paywage"_s, {u"myname"_s, u"mymonth"_s, u"wagefen"_s}, {u"myname"_s, u"mymonth"_s}),
                             {name, month, fen}});
    });
}

bool removeWageRow(Database& database, const QString& name, const QString& month)
{
    // Unlike the writes, a removal does not make missing tables. With no paywage table it returns
    // false at once.
    if (!database.hasTable(u"paywage"_s))
        return false;
    return database.writeTransaction([&] {
        return runStatement(database, {u"paywage"_s,
                                       u"DELETE FROM paywage WHERE %1 AND mymonth = ?"_s.arg(
                                           database.engine()->nameIsBoundSql(u"myname"_s)),
                                       {name, month}});
    });
}

} // namespace velmora
