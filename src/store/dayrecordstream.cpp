/*
 * Reads every record of a list of day keys from `who` in one statement and hands each row to a
 * callback as views into the engine's bytes. recordsOfDaysSql writes one bound placeholder per
 * key, and readRecordsOfDays binds the keys in that order.
 */
#include "dayrecordstream.h"

#include "database.h"
#include "engine.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace velmora {
QString recordsOfDaysSql(int dayCount)
{
    // Three keys give "IN (?,?,?)". Zero keys give "IN (NULL)", which matches no row, so the
    // statement stays valid and returns nothing.
    return u"SELECT id, myname, mydate, myinfo, beizhu FROM who WHERE mydate IN (%1)"_s.arg(
        dayCount > 0 ? QStringList(dayCount, u"?"_s).join(u',') : u"NULL"_s);
}

bool readRecordsOfDays(Database& database, const QList<QByteArray>& dayKeys,
                       const std::function<void(const RecordBytes&)>& eachRecord)
{
    if (!database.isConnected())
        return false; // the failed connection was reported once, at start
    QVariantList keys;
    keys.reserve(dayKeys.size());
    for (const QByteArray& key : dayKeys)
        keys.append(key); // bound as the UTF-8 they are, without a copy
    // One RecordBytes is reused for every row, and its views point into the current row, so the
    // callback must copy whatever it keeps.
    RecordBytes record;
    const bool done = database.engine()->query(recordsOfDaysSql(int(dayKeys.size())), keys, [&](const EngineRow& row) {
        record.id = row.number(0);
        record.name = row.bytes(1);
        record.dayKey = row.bytes(2);
        record.status = row.bytes(3);
        record.note = row.bytes(4);
        eachRecord(record);
        // Returning true never stops the read early, so every matching row reaches the callback.
        return true;
    });
    if (!done)
        database.reportError(database.lastErrorText());
    return done;
}

} // namespace velmora
