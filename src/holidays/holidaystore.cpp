#include "holidays/holidaystore.h"

#include "store/database.h"
#include "store/holidayimportstore.h"

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

const QString kDateFormat = u"yyyy-MM-dd"_s;

bool isStorable(const HolidayEntry& entry)
{
    const int kind = int(entry.kind);
    return entry.date.isValid() && kind >= int(HolidayKind::None) && kind <= int(HolidayKind::Workday);
}

} // namespace

QString HolidayStore::tableName()
{
    return u"holidays"_s;
}

HolidayStore::HolidayStore(Database& database) : m_database(database) {}

bool HolidayStore::tableExists() const
{
    sqlite3_stmt* stmt = m_database.statement(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"_s);
    if (!stmt)
        return false;
    const QByteArray name = tableName().toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const bool exists = sqlite3_step(stmt) == SQLITE_ROW;
    m_database.releaseStatement(stmt);
    return exists;
}

bool HolidayStore::exec(const QString& sql)
{
    if (!m_database.isConnected())
        return false;
    if (sqlite3_exec(m_database.handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_database.reportError(engineErrorText(m_database.handle()));
        return false;
    }
    return true;
}

bool HolidayStore::ensureTable()
{
    if (!m_database.isConnected())
        return false;
    if (tableExists())
        return createHolidayImportTables(m_database);
    // One row a date; kind 1 is a day off, 2 a make-up workday, 0 an ordinary day.
    return exec(u"CREATE TABLE IF NOT EXISTS holidays (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                u"mydate TEXT NOT NULL UNIQUE, kind INTEGER NOT NULL DEFAULT 1 CHECK (kind BETWEEN 0 AND 2), "
                u"name TEXT)"_s) &&
           createHolidayImportTables(m_database);
}

QList<HolidayEntry> HolidayStore::entries() const
{
    QList<HolidayEntry> list;
    if (!m_database.isConnected() || !tableExists())
        return list;
    sqlite3_stmt* stmt = m_database.statement(u"SELECT mydate, kind, name FROM holidays ORDER BY mydate"_s);
    if (!stmt) {
        m_database.reportError(engineErrorText(m_database.handle()));
        return list;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto text = [stmt](int column) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                     sqlite3_column_bytes(stmt, column));
        };
        HolidayEntry entry{QDate::fromString(text(0), kDateFormat), HolidayKind(sqlite3_column_int(stmt, 1)), text(2)};
        // A row edited by hand into something unreadable is left out, not guessed at.
        if (isStorable(entry))
            list.append(entry);
    }
    m_database.releaseStatement(stmt);
    return list;
}

bool HolidayStore::insert(const HolidayEntry& entry)
{
    sqlite3_stmt* stmt =
        m_database.statement(u"INSERT OR REPLACE INTO holidays (mydate, kind, name) VALUES (?, ?, ?)"_s);
    if (!stmt) {
        m_database.reportError(engineErrorText(m_database.handle()));
        return false;
    }
    const QByteArray date = entry.date.toString(kDateFormat).toUtf8();
    const QByteArray name = entry.name.trimmed().toUtf8();
    sqlite3_bind_text(stmt, 1, date.constData(), int(date.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 2, int(entry.kind));
    if (name.isEmpty())
        sqlite3_bind_null(stmt, 3);
    else
        sqlite3_bind_text(stmt, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok)
        m_database.reportError(engineErrorText(m_database.handle()));
    m_database.releaseStatement(stmt);
    return ok;
}

bool HolidayStore::deleteDate(const QDate& date)
{
    sqlite3_stmt* stmt = m_database.statement(u"DELETE FROM holidays WHERE mydate = ?"_s);
    if (!stmt) {
        m_database.reportError(engineErrorText(m_database.handle()));
        return false;
    }
    const QByteArray text = date.toString(kDateFormat).toUtf8();
    sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok)
        m_database.reportError(engineErrorText(m_database.handle()));
    m_database.releaseStatement(stmt);
    return ok;
}

bool HolidayStore::put(const HolidayEntry& entry)
{
    return putAll({entry});
}

bool HolidayStore::putAll(const QList<HolidayEntry>& entries)
{
    return write(entries, nullptr);
}

bool HolidayStore::putImported(const QList<HolidayEntry>& entries, const QString& source, const QDateTime& importedAt)
{
    const ImportSource from{source, importedAt};
    return write(entries, &from);
}

bool HolidayStore::write(const QList<HolidayEntry>& entries, const ImportSource* source)
{
    for (const HolidayEntry& entry : entries) {
        if (!isStorable(entry))
            return false;
    }
    QList<QDate> dates;
    dates.reserve(entries.size());
    for (const HolidayEntry& entry : entries)
        dates.append(entry.date);
    return m_database.writeTransaction([&] {
        if (!ensureTable())
            return false;
        for (const HolidayEntry& entry : entries) {
            if (!insert(entry))
                return false;
        }
        // A day set by hand no longer belongs to the import that brought it.
        HolidayImportStore imports(m_database);
        return source ? imports.record(source->name, source->at, dates) != 0 : imports.forget(dates);
    });
}

bool HolidayStore::change(const QDate& oldDate, const HolidayEntry& entry)
{
    if (!isStorable(entry))
        return false;
    return m_database.writeTransaction([&] {
        return ensureTable() && deleteDate(oldDate) && insert(entry) &&
               HolidayImportStore(m_database).forget({oldDate, entry.date});
    });
}

bool HolidayStore::remove(const QDate& date)
{
    if (!m_database.isConnected() || !tableExists())
        return false;
    return m_database.writeTransaction(
        [&] { return deleteDate(date) && HolidayImportStore(m_database).forget({date}); });
}

} // namespace velmora
