#include "dayrecords.h"

#include "database.h"
#include "engine.h"
#include "recordset.h"
#include "schema.h"

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// An empty text is stored as NULL, as every other write of the program stores it.
QVariant textValue(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

bool insertDay(Database& database, const QString& name, const QString& dayKey, const QString& status,
               const QString& note, const QString& time)
{
    // Inside the write transaction the day has no record yet on the file, which
    // holds the write lock; a server locks nothing for the look-up, so a day
    // another PC added since is replaced there: the last commit wins.
    const QString sql = database.engine()->insertOrReplaceSql(
        schema::who, {u"myname"_s, u"mydate"_s, u"myinfo"_s, u"beizhu"_s, u"mytime"_s}, {u"myname"_s, u"mydate"_s});
    return runStatement(database, {schema::who, sql,
                                   {textValue(name), textValue(dayKey), textValue(status), textValue(note),
                                    textValue(time)}});
}

// The number of the day's record (the newest, should the file hold more than
// one); 0 when the day has none.
qint64 dayRecordId(Database& database, const QString& name, const QString& dayKey)
{
    qint64 id = 0;
    readTexts(database,
              {schema::who, u"SELECT id FROM who WHERE mydate = ? AND myname = ? ORDER BY id DESC LIMIT 1"_s,
               {dayKey, name}},
              {u"id"_s}, [&](const QStringList& texts) { id = texts.at(0).toLongLong(); });
    return id;
}

// Writes into the record only the values that differ from what it holds, byte
// for byte (a name in another letter case is written as given): writing a value
// anew would rewrite its index entries for nothing.
bool writeChangedValues(Database& database, qint64 id, const QList<std::pair<QString, QVariant>>& values)
{
    for (const auto& [column, value] : values) {
        const QString sql =
            u"UPDATE who SET %1 = ? WHERE id = ? AND %2"_s.arg(column, database.engine()->differsFromBoundSql(column));
        if (!runStatement(database, {schema::who, sql, {value, id, value}}))
            return false;
    }
    return true;
}

// Updates the day's record with `values`, or adds the record with `insert` when
// the day has none, in one write transaction: the write lock is held from the
// look-up on, so no second running copy can add the day in between.
bool updateElseInsert(Database& database, const QString& name, const QString& dayKey,
                      const QList<std::pair<QString, QVariant>>& values, const std::function<bool()>& insert)
{
    return database.writeTransaction([&] {
        const qint64 id = dayRecordId(database, name, dayKey);
        return id ? writeChangedValues(database, id, values) : insert();
    });
}

} // namespace

std::optional<StoredDay> readStoredDay(Database& database, const QString& name, const QString& dayKey)
{
    std::optional<StoredDay> day;
    readTexts(database,
              {schema::who,
               u"SELECT id, myinfo, beizhu, mytime FROM who WHERE mydate = ? AND myname = ? ORDER BY id DESC LIMIT 1"_s,
               {dayKey, name}},
              {u"id"_s, u"myinfo"_s, u"beizhu"_s, u"mytime"_s}, [&](const QStringList& texts) {
                  day = StoredDay{texts.at(0).toLongLong(), texts.at(1), texts.at(2), texts.at(3)};
              });
    return day;
}

bool writeDayStatus(Database& database, const QString& name, const QString& dayKey, const QString& status,
                    const QString& time, bool clearNote)
{
    QList<std::pair<QString, QVariant>> values{{u"myname"_s, textValue(name)},
                                               {u"mydate"_s, textValue(dayKey)},
                                               {u"myinfo"_s, textValue(status)},
                                               {u"mytime"_s, textValue(time)}};
    if (clearNote)
        values.append({u"beizhu"_s, QVariant()});
    return updateElseInsert(database, name, dayKey, values,
                            [&] { return insertDay(database, name, dayKey, status, QString(), time); });
}

bool ensureDayRecord(Database& database, const QString& name, const QString& dayKey, const QString& time)
{
    return database.writeTransaction([&] {
        return runStatement(database,
                            {schema::who,
                             u"INSERT INTO who (myname, mydate, myinfo, mytime) SELECT ?, ?, '0', ? "
                             u"WHERE NOT EXISTS (SELECT 1 FROM who WHERE mydate = ? AND myname = ?)"_s,
                             {textValue(name), textValue(dayKey), textValue(time), dayKey, name}});
    });
}

bool writeDayNote(Database& database, const QString& name, const QString& dayKey, const QString& note,
                  const QString& time)
{
    return updateElseInsert(database, name, dayKey, {{u"beizhu"_s, textValue(note)}},
                            [&] { return insertDay(database, name, dayKey, u"0"_s, note, time); });
}

bool putDay(Database& database, const QString& name, const QString& dayKey, StoredDay* day)
{
    return database.writeTransaction([&] {
        if (!day->id) {
            return runStatement(database,
                                {schema::who, u"DELETE FROM who WHERE mydate = ? AND myname = ?"_s, {dayKey, name}});
        }
        const bool written = updateElseInsert(
            database, name, dayKey,
            {{u"myinfo"_s, textValue(day->status)}, {u"beizhu"_s, textValue(day->note)}, {u"mytime"_s, textValue(day->time)}},
            [&] { return insertDay(database, name, dayKey, day->status, day->note, day->time); });
        day->id = written ? dayRecordId(database, name, dayKey) : 0;
        return written && day->id != 0;
    });
}

} // namespace velmora
