#include "dayrecords.h"

#include "database.h"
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
    return runStatement(database,
                        {schema::who, u"INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES (?, ?, ?, ?, ?)"_s,
                         {textValue(name), textValue(dayKey), textValue(status), textValue(note), textValue(time)}});
}

// Runs the update of the day's record(s), and adds the record with `insert` when
// the day had none.
bool updateElseInsert(Database& database, const Statement& update, const std::function<bool()>& insert)
{
    return database.writeTransaction([&] {
        qint64 changed = 0;
        if (!runStatement(database, update, &changed))
            return false;
        return changed > 0 || insert();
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
    const QString sql = clearNote ? u"UPDATE who SET myinfo = ?, mytime = ?, beizhu = NULL "
                                    u"WHERE mydate = ? AND myname = ?"_s
                                  : u"UPDATE who SET myinfo = ?, mytime = ? WHERE mydate = ? AND myname = ?"_s;
    return updateElseInsert(database, {schema::who, sql, {textValue(status), textValue(time), dayKey, name}},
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
    return updateElseInsert(
        database, {schema::who, u"UPDATE who SET beizhu = ? WHERE mydate = ? AND myname = ?"_s, {textValue(note), dayKey, name}},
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
            database,
            {schema::who, u"UPDATE who SET myinfo = ?, beizhu = ?, mytime = ? WHERE mydate = ? AND myname = ?"_s,
             {textValue(day->status), textValue(day->note), textValue(day->time), dayKey, name}},
            [&] { return insertDay(database, name, dayKey, day->status, day->note, day->time); });
        if (!written)
            return false;
        const std::optional<StoredDay> stored = readStoredDay(database, name, dayKey);
        day->id = stored ? stored->id : 0;
        return stored.has_value();
    });
}

} // namespace velmora
