/*
 * Reads and writes the holidays table through the readTexts and runStatement helpers, naming the
 * table on each call. Every change goes through writeTransaction, and a file without the table
 * reads as an empty list.
 */
#include "holidaytable.h"

#include "database.h"
#include "engine.h"
#include "recordset.h"
#include "schema.h"

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

const QString kTable = u"holidays"_s;

} // namespace

bool hasHolidayTable(Database& database)
{
    return database.isConnected() && database.hasTable(kTable);
}

bool createHolidayTable(Database& database)
{
    // An existing table returns true at once, without opening a transaction.
    if (hasHolidayTable(database))
        return true;
    return database.writeTransaction([&] {
        if (database.executeAll(schema::holidayTableStatements()))
            return true;
        database.reportError(database.lastErrorText());
        return false;
    });
}

QList<HolidayRow> readHolidayRows(Database& database)
{
    QList<HolidayRow> rows;
    if (!hasHolidayTable(database))
        return rows;
    // kind is read back as text and converted; text that is not a number gives 0, an ordinary day.
    readTexts(database, {kTable, u"SELECT mydate, kind, name FROM holidays ORDER BY mydate"_s, {}},
              {u"mydate"_s, u"kind"_s, u"name"_s},
              [&](const QStringList& texts) { rows.append({texts.at(0), texts.at(1).toInt(), texts.at(2)}); });
    return rows;
}

bool writeHolidayRow(Database& database, const HolidayRow& row)
{
    return database.writeTransaction([&] {
        // Insert-or-replace keyed on mydate keeps one row per date, and an empty name is stored as
        // NULL rather than empty text.
        return runStatement(database, {kTable,
                                       database.engine()->insertOrReplaceSql(
                                           kTable, {u"mydate"_s, u"kind"_s, u"name"_s}, {u"mydate"_s}),
                                       {row.date, row.kind, row.name.isEmpty() ? QVariant() : QVariant(row.name)}});
    });
}

bool deleteHolidayRow(Database& database, const QString& date)
{
    return database.writeTransaction([&] {
        return runStatement(database, {kTable, u"DELETE FROM holidays WHERE mydate = ?"_s, {date}});
    });
}

} // namespace velmora
