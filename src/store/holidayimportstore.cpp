#include "store/holidayimportstore.h"

#include "store/database.h"
#include "store/schema.h"

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

const QString kDateFormat = u"yyyy-MM-dd"_s;

void bindText(sqlite3_stmt* stmt, int index, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

} // namespace

bool createHolidayImportTables(Database& database)
{
    if (!database.isConnected())
        return false;
    for (const QString& statement : schema::holidayImportTableStatements()) {
        if (sqlite3_exec(database.handle(), statement.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            database.reportError(engineErrorText(database.handle()));
            return false;
        }
    }
    return true;
}

HolidayImportStore::HolidayImportStore(Database& database) : m_database(database) {}

bool HolidayImportStore::exec(const char* sql)
{
    if (sqlite3_exec(m_database.handle(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_database.reportError(engineErrorText(m_database.handle()));
        return false;
    }
    return true;
}

bool HolidayImportStore::tablesExist() const
{
    if (!m_database.isConnected())
        return false;
    sqlite3_stmt* stmt = m_database.statement(
        u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('holiday_imports', 'holiday_import_days')"_s);
    if (!stmt)
        return false;
    const bool exist = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 2;
    m_database.releaseStatement(stmt);
    return exist;
}

qint64 HolidayImportStore::record(const QString& source, const QDateTime& importedAt, const QList<QDate>& dates)
{
    if (!createHolidayImportTables(m_database))
        return 0;
    sqlite3_stmt* insertImport =
        m_database.statement(u"INSERT INTO holiday_imports (source, imported_at) VALUES (?, ?)"_s);
    if (!insertImport) {
        m_database.reportError(engineErrorText(m_database.handle()));
        return 0;
    }
    bindText(insertImport, 1, source);
    bindText(insertImport, 2, importedAt.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    const bool inserted = sqlite3_step(insertImport) == SQLITE_DONE;
    m_database.releaseStatement(insertImport);
    if (!inserted) {
        m_database.reportError(engineErrorText(m_database.handle()));
        return 0;
    }
    const qint64 id = sqlite3_last_insert_rowid(m_database.handle());

    sqlite3_stmt* claim =
        m_database.statement(u"INSERT OR REPLACE INTO holiday_import_days (mydate, import_id) VALUES (?, ?)"_s);
    if (!claim) {
        m_database.reportError(engineErrorText(m_database.handle()));
        return 0;
    }
    bool ok = true;
    for (const QDate& date : dates) {
        bindText(claim, 1, date.toString(kDateFormat));
        sqlite3_bind_int64(claim, 2, id);
        ok = sqlite3_step(claim) == SQLITE_DONE;
        sqlite3_reset(claim);
        if (!ok)
            break;
    }
    if (!ok)
        m_database.reportError(engineErrorText(m_database.handle()));
    m_database.releaseStatement(claim);
    // Imports whose every day has since been taken by a later one are gone too.
    return ok && exec("DELETE FROM holiday_imports WHERE id NOT IN (SELECT import_id FROM holiday_import_days)") ? id
                                                                                                                 : 0;
}

bool HolidayImportStore::forget(const QList<QDate>& dates)
{
    if (!tablesExist())
        return true;
    sqlite3_stmt* stmt = m_database.statement(u"DELETE FROM holiday_import_days WHERE mydate = ?"_s);
    if (!stmt) {
        m_database.reportError(engineErrorText(m_database.handle()));
        return false;
    }
    bool ok = true;
    for (const QDate& date : dates) {
        bindText(stmt, 1, date.toString(kDateFormat));
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
        if (!ok)
            break;
    }
    if (!ok)
        m_database.reportError(engineErrorText(m_database.handle()));
    m_database.releaseStatement(stmt);
    return ok && exec("DELETE FROM holiday_imports WHERE id NOT IN (SELECT import_id FROM holiday_import_days)");
}

QList<HolidayImport> HolidayImportStore::imports() const
{
    QList<HolidayImport> list;
    if (!tablesExist())
        return list;
    sqlite3_stmt* stmt =
        m_database.statement(u"SELECT i.id, i.source, i.imported_at, count(d.mydate) FROM holiday_imports i "
                             u"JOIN holiday_import_days d ON d.import_id = i.id GROUP BY i.id ORDER BY i.id DESC"_s);
    if (!stmt) {
        m_database.reportError(engineErrorText(m_database.handle()));
        return list;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW)
        list.append({sqlite3_column_int64(stmt, 0), columnText(stmt, 1),
                     QDateTime::fromString(columnText(stmt, 2), u"yyyy-MM-dd HH:mm:ss"_s),
                     sqlite3_column_int(stmt, 3)});
    m_database.releaseStatement(stmt);
    return list;
}

QList<QDate> HolidayImportStore::datesOf(qint64 importId) const
{
    QList<QDate> dates;
    if (!tablesExist())
        return dates;
    sqlite3_stmt* stmt =
        m_database.statement(u"SELECT mydate FROM holiday_import_days WHERE import_id = ? ORDER BY mydate"_s);
    if (!stmt) {
        m_database.reportError(engineErrorText(m_database.handle()));
        return dates;
    }
    sqlite3_bind_int64(stmt, 1, importId);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        dates.append(QDate::fromString(columnText(stmt, 0), kDateFormat));
    m_database.releaseStatement(stmt);
    return dates;
}

int HolidayImportStore::removeImport(qint64 importId)
{
    if (!tablesExist())
        return 0;
    int removed = 0;
    const bool ok = m_database.writeTransaction([&] {
        sqlite3_stmt* stmt = m_database.statement(
            u"DELETE FROM holidays WHERE mydate IN (SELECT mydate FROM holiday_import_days WHERE import_id = ?)"_s);
        if (!stmt) {
            m_database.reportError(engineErrorText(m_database.handle()));
            return false;
        }
        sqlite3_bind_int64(stmt, 1, importId);
        const bool deleted = sqlite3_step(stmt) == SQLITE_DONE;
        if (!deleted)
            m_database.reportError(engineErrorText(m_database.handle()));
        removed = sqlite3_changes(m_database.handle());
        m_database.releaseStatement(stmt);
        if (!deleted)
            return false;
        const QByteArray id = QByteArray::number(importId);
        return exec(QByteArray("DELETE FROM holiday_import_days WHERE import_id = " + id).constData()) &&
               exec(QByteArray("DELETE FROM holiday_imports WHERE id = " + id).constData());
    });
    return ok ? removed : -1;
}

} // namespace velmora
