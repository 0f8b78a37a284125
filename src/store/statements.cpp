#include "statements.h"

#include "schema.h"

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

QString placeholders(qsizetype count)
{
    return count == 0 ? u"NULL"_s : QStringList(count, u"?"_s).join(u',');
}

QVariantList keysThenName(const QStringList& dayKeys, const QString& name)
{
    QVariantList params;
    params.reserve(dayKeys.size() + 1);
    for (const QString& key : dayKeys)
        params << key;
    params << name;
    return params;
}

QString recordTime(QDate day)
{
    return day.toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s;
}

} // namespace

Statement monthGridQuery(const QString& name, const QStringList& dayKeys)
{
    return {schema::who,
            u"SELECT id, myname, mydate, myinfo, beizhu FROM who WHERE mydate IN (%1) AND myname = ? ORDER BY id"_s.arg(
                placeholders(dayKeys.size())),
            keysThenName(dayKeys, name)};
}

Statement dayNoteQuery(const QString& name, const QString& dayKey)
{
    return {schema::who, u"SELECT * FROM who WHERE myname = ? AND mydate = ? ORDER BY id"_s, {name, dayKey}};
}

Statement dayMarkQuery(const QString& name, const QString& dayKey)
{
    return {schema::who, u"SELECT * FROM who WHERE mydate = ? AND myname = ? ORDER BY id"_s, {dayKey, name}};
}

Statement dateRangeQuery(const QString& name, QDate start, QDate end)
{
    return {schema::who,
            u"SELECT * FROM who WHERE myname = ? AND (mytime BETWEEN ? AND ?) ORDER BY mydate DESC, id DESC"_s,
            {name, recordTime(start), recordTime(end)}};
}

Statement dayListQuery(const QString& name, const QStringList& dayKeys)
{
    QVariantList params{name};
    for (const QString& key : dayKeys)
        params << key;
    return {schema::who,
            u"SELECT * FROM who WHERE myname = ? AND mydate IN (%1) ORDER BY mydate ASC, id ASC"_s.arg(
                placeholders(dayKeys.size())),
            params};
}

Statement allRecordsQuery(const QString& name)
{
    return {schema::who, u"SELECT * FROM who WHERE myname = ? ORDER BY mydate DESC, id DESC"_s, {name}};
}

Statement personRecordsInDayOrder(const QString& name, const QString& fromKey, const QString& toKey)
{
    if (fromKey.isEmpty())
        return {schema::who, u"SELECT mydate, myinfo, beizhu FROM who WHERE myname = ? ORDER BY mydate, id"_s, {name}};
    return {schema::who,
            u"SELECT mydate, myinfo, beizhu FROM who WHERE myname = ? AND mydate BETWEEN ? AND ? ORDER BY mydate, id"_s,
            {name, fromKey, toKey}};
}

Statement personRecordCount(const QString& name, const QString& fromKey, const QString& toKey)
{
    if (fromKey.isEmpty())
        return {schema::who, u"SELECT count(*) AS n FROM who WHERE myname = ?"_s, {name}};
    return {schema::who, u"SELECT count(*) AS n FROM who WHERE myname = ? AND mydate BETWEEN ? AND ?"_s,
            {name, fromKey, toKey}};
}

Statement everyonesRecords(const QString& fromKey, const QString& toKey)
{
    if (fromKey.isEmpty())
        return {schema::who, u"SELECT myname, mydate, myinfo, beizhu FROM who NOT INDEXED"_s, {}};
    return {schema::who, u"SELECT myname, mydate, myinfo, beizhu FROM who WHERE mydate BETWEEN ? AND ?"_s,
            {fromKey, toKey}};
}

} // namespace velmora
