/*
 * Builds each query on table `who` as a Statement holding the table, the SQL text and the values
 * to bind, in the order their placeholders appear. The condition that a row belongs to the named
 * person comes from the engine through nameIsBound() and takes the name as one bound value. Day
 * lists become one placeholder per key through placeholders(). An empty `fromKey` in the export
 * queries drops the day range.
 */
#include "statements.h"

#include "database.h"
#include "engine.h"
#include "schema.h"

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

QString placeholders(qsizetype count)
{
    // Three keys give "?,?,?"; an empty list gives "NULL", so "mydate IN (NULL)" stays valid SQL
    // and matches no row.
    return count == 0 ? u"NULL"_s : QStringList(count, u"?"_s).join(u',');
}

// Gives the keys first and the name last, for monthGridQuery(), whose IN list comes before the
// name condition: two keys give key1, key2, name.
QVariantList keysThenName(const QStringList& dayKeys, const QString& name)
{
    QVariantList params;
    params.reserve(dayKeys.size() + 1);
    for (const QString& key : dayKeys)
        params << key;
    params << name;
    return params;
}

// The condition that a record is the bound person's. A database without a
// connection runs nothing, so its text is never read.
QString nameIsBound(const Database& database)
{
    const Engine* engine = database.engine();
    return engine ? engine->nameIsBoundSql(u"myname"_s) : QString();
}

QString recordTime(QDate day)
{
    // Turns a day into the midnight text compared against mytime, such as "yyyy-MM-dd 00:00:00"
    // filled in with the day.
    return day.toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s;
}

} // namespace

Statement monthGridQuery(const Database& database, const QString& name, const QStringList& dayKeys)
{
    return {schema::who,
            u"SELECT id, myname, mydate, myinfo, beizhu FROM who WHERE mydate IN (%1) AND %2 ORDER BY id"_s.arg(
                placeholders(dayKeys.size()), nameIsBound(database)),
            keysThenName(dayKeys, name)};
}

Statement dayNoteQuery(const Database& database, const QString& name, const QString& dayKey)
{
    // Here the name comes before the day key because the name condition comes first in the text;
    // dayMarkQuery() below binds them the other way round.
    return {schema::who,
            u"SELECT * FROM who WHERE %1 AND mydate = ? ORDER BY id"_s.arg(nameIsBound(database)),
            {name, dayKey}};
}

Statement dayMarkQuery(const Database& database, const QString& name, const QString& dayKey)
{
    return {schema::who,
            u"SELECT * FROM who WHERE mydate = ? AND %1 ORDER BY id"_s.arg(nameIsBound(database)),
            {dayKey, name}};
}

Statement dateRangeQuery(const Database& database, const QString& name, QDate start, QDate end)
{
    // Binds the name, then the start time, then the end time, in the order of the condition and
    // the two BETWEEN placeholders.
    return {schema::who,
            u"SELECT * FROM who WHERE %1 AND (mytime BETWEEN ? AND ?) ORDER BY mydate DESC, id DESC"_s.arg(
                nameIsBound(database)),
            {name, recordTime(start), recordTime(end)}};
}

Statement dayListQuery(const Database& database, const QString& name, const QStringList& dayKeys)
{
    // The name goes first here because the name condition comes before the IN list, the reverse of
    // keysThenName().
    QVariantList params{name};
    for (const QString& key : dayKeys)
        params << key;
    return {schema::who,
            u"SELECT * FROM who WHERE %1 AND mydate IN (%2) ORDER BY mydate ASC, id ASC"_s.arg(
                nameIsBound(database), placeholders(dayKeys.size())),
            params};
}

Statement allRecordsQuery(const Database& database, const QString& name)
{
    return {
        schema::who, u"SELECT * FROM who WHERE %1 ORDER BY mydate DESC, id DESC"_s.arg(nameIsBound(database)), {name}};
}

Statement personRecordsInDayOrder(const Database& database, const QString& name, const QString& fromKey,
                                  const QString& toKey)
{
    // With no `fromKey` the whole history is read and `toKey` is ignored.
    if (fromKey.isEmpty())
        return {schema::who,
                u"SELECT mydate, myinfo, beizhu FROM who WHERE %1 ORDER BY mydate, id"_s.arg(nameIsBound(database)),
                {name}};
    return {schema::who,
            u"SELECT mydate, myinfo, beizhu FROM who WHERE %1 AND mydate BETWEEN ? AND ? ORDER BY mydate, id"_s.arg(
                nameIsBound(database)),
            {name, fromKey, toKey}};
}

Statement personRecordCount(const Database& database, const QString& name, const QString& fromKey, const QString& toKey)
{
    if (fromKey.isEmpty())
        return {schema::who, u"SELECT count(*) AS n FROM who WHERE %1"_s.arg(nameIsBound(database)), {name}};
    return {schema::who,
            u"SELECT count(*) AS n FROM who WHERE %1 AND mydate BETWEEN ? AND ?"_s.arg(nameIsBound(database)),
            {name, fromKey, toKey}};
}

Statement everyonesRecords(const Database& database, const QString& fromKey, const QString& toKey)
{
    if (fromKey.isEmpty()) {
        const Engine* engine = database.engine();
        // Without an engine, the bare table name is used and no written order is asked for.
        return {schema::who,
                u"SELECT myname, mydate, myinfo, beizhu FROM "_s +
                    (engine ? engine->tableInWrittenOrderSql(schema::who) : schema::who),
                {}};
    }
    // The range form binds only the two keys and has no ORDER BY.
    return {schema::who,
            u"SELECT myname, mydate, myinfo, beizhu FROM who WHERE mydate BETWEEN ? AND ?"_s,
            {fromKey, toKey}};
}

} // namespace velmora
