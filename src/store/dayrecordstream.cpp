#include "dayrecordstream.h"

#include "database.h"

#include <QStringList>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

QByteArrayView columnBytes(sqlite3_stmt* statement, int column)
{
    // The text first, then its length, as the engine asks.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(statement, column)) : QByteArrayView();
}

} // namespace

QString recordsOfDaysSql(int dayCount)
{
    return u"SELECT id, myname, mydate, myinfo, beizhu FROM who WHERE mydate IN (%1)"_s.arg(
        dayCount > 0 ? QStringList(dayCount, u"?"_s).join(u',') : u"NULL"_s);
}

bool readRecordsOfDays(Database& database, const QList<QByteArray>& dayKeys,
                       const std::function<void(const RecordBytes&)>& eachRecord)
{
    if (!database.isConnected())
        return false; // the failed connection was reported once, at start
    sqlite3_stmt* statement = database.statement(recordsOfDaysSql(int(dayKeys.size())));
    if (!statement) {
        database.reportError(engineErrorText(database.handle()));
        return false;
    }
    for (int i = 0; i < dayKeys.size(); ++i)
        sqlite3_bind_text(statement, i + 1, dayKeys.at(i).constData(), int(dayKeys.at(i).size()), SQLITE_STATIC);
    int result = SQLITE_ROW;
    RecordBytes record;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        record.id = sqlite3_column_int64(statement, 0);
        record.name = columnBytes(statement, 1);
        record.dayKey = columnBytes(statement, 2);
        record.status = columnBytes(statement, 3);
        record.note = columnBytes(statement, 4);
        eachRecord(record);
    }
    const bool done = result == SQLITE_DONE;
    const QString error = done ? QString() : engineErrorText(database.handle());
    database.releaseStatement(statement);
    if (!done)
        database.reportError(error);
    return done;
}

} // namespace velmora
