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

// The condition that a record is the person's record of the bound day; the day
// key is bound first, then the name. A database without a connection runs
// nothing, so its text is never read.
QString dayOfPersonSql(Database& database)
{
    const Engine* engine = database.engine();
    return engine ? u"mydate = ? AND "_s + engine->nameIsBoundSql(u"myname"_s) : QString();
}

const QStringList& dayColumns()
{
    static const QStringList columns{u"myname"_s, u"mydate"_s, u"myinfo"_s, u"beizhu"_s, u"mytime"_s};
    return columns;
}

// Adds the day's record that the look-up of this write transaction found
// missing. Should another PC have added the day since (a server locks nothing
// for the look-up), the write sets only `changed` of that record, as an update
// of a found record would: a note written on one PC keeps the status another
// PC set a moment before.
bool insertDay(Database& database, const QString& name, const QString& dayKey, const QString& status,
               const QString& note, const QString& time, const QStringList& changed)
{
    const QString sql =
        database.engine()->insertMissingRowSql(schema::who, dayColumns(), {u"myname"_s, u"mydate"_s}, changed);
    return runStatement(
        database,
        {schema::who, sql, {textValue(name), textValue(dayKey), textValue(status), textValue(note), textValue(time)}});
}

QStringList columnsOf(const QList<std::pair<QString, QVariant>>& values)
{
    QStringList columns;
    for (const auto& value : values)
        columns << value.first;
    return columns;
}

// The number of the day's record (the newest, should the file hold more than
// one); 0 when the day has none. Called inside a write transaction, which holds
// the record from here on.
qint64 dayRecordId(Database& database, const QString& name, const QString& dayKey)
{
    qint64 id = 0;
    readTexts(database,
              {schema::who,
               u"SELECT id FROM who WHERE %1 ORDER BY id DESC LIMIT 1%2"_s.arg(dayOfPersonSql(database),
                                                                               database.engine()->lockedForWriteSql()),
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
// the day has none, in one write transaction. On the file the write lock is
// held from the look-up on, so no second running copy can add the day in
// between; on a server the look-up locks the day's record until the commit,
// and an insert meets a record another PC added since and changes it as the
// update would have (see insertDay).
bool updateElseInsert(Database& database, const QString& name, const QString& dayKey,
                      const QList<std::pair<QString, QVariant>>& values,
                      const std::function<bool(const QStringList& changed)>& insert)
{
    return database.writeTransaction([&] {
        const qint64 id = dayRecordId(database, name, dayKey);
        return id ? writeChangedValues(database, id, values) : insert(columnsOf(values));
    });
}

} // namespace

std::optional<StoredDay> readStoredDay(Database& database, const QString& name, const QString& dayKey)
{
    std::optional<StoredDay> day;
    readTexts(database,
              {schema::who,
               u"SELECT id, myinfo, beizhu, mytime FROM who WHERE %1 ORDER BY id DESC LIMIT 1"_s.arg(
                   dayOfPersonSql(database)),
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
    return updateElseInsert(database, name, dayKey, values, [&](const QStringList& changed) {
        return insertDay(database, name, dayKey, status, QString(), time, changed);
    });
}

bool ensureDayRecord(Database& database, const QString& name, const QString& dayKey, const QString& time)
{
    return database.writeTransaction([&] {
        // One statement: two PCs adding the same day at once both succeed.
        const QString sql =
            database.engine()->insertIfMissingSql(schema::who, {u"myname"_s, u"mydate"_s, u"myinfo"_s, u"mytime"_s},
                                                  {u"myname"_s, u"mydate"_s}, {u"?"_s, u"?"_s, u"'0'"_s, u"?"_s});
        return runStatement(database, {schema::who, sql, {textValue(name), textValue(dayKey), textValue(time)}});
    });
}

bool writeDayNote(Database& database, const QString& name, const QString& dayKey, const QString& note,
                  const QString& time)
{
    return updateElseInsert(database, name, dayKey, {{u"beizhu"_s, textValue(note)}}, [&](const QStringList& changed) {
        return insertDay(database, name, dayKey, u"0"_s, note, time, changed);
    });
}

bool putDay(Database& database, const QString& name, const QString& dayKey, StoredDay* day)
{
    return database.writeTransaction([&] {
        if (!day->id) {
            return runStatement(database,
                                {schema::who, u"DELETE FROM who WHERE "_s + dayOfPersonSql(database), {dayKey, name}});
        }
        const bool written =
            updateElseInsert(database, name, dayKey,
                             {{u"myinfo"_s, textValue(day->status)},
                              {u"beizhu"_s, textValue(day->note)},
                              {u"mytime"_s, textValue(day->time)}},
                             [&](const QStringList& changed) {
                                 return insertDay(database, name, dayKey, day->status, day->note, day->time, changed);
                             });
        day->id = written ? dayRecordId(database, name, dayKey) : 0;
        return written && day->id != 0;
    });
}

} // namespace velmora
