/*
 * Tracks which calendar import owns each holiday date: holiday_import_days holds one row per date
 * with its import id, and holiday_imports holds one row per import. After changing who owns dates,
 * record and forget run kDropEmptyImports so that imports left with no date are deleted. Reads
 * give empty lists when the tables are missing, while record creates them first, and each engine
 * failure goes to the database's reportError.
 */
#include "store/holidayimportstore.h"

#include "store/database.h"
#include "store/engine.h"
#include "store/schema.h"

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Dates are stored as ISO text, so text order is date order, which the ORDER BY mydate queries
// rely on.
const QString kDateFormat = u"yyyy-MM-dd"_s;
// Imports whose every day has since been taken by a later one go too.
const QString kDropEmptyImports =
    u"DELETE FROM holiday_imports WHERE id NOT IN (SELECT import_id FROM holiday_import_days)"_s;

} // namespace

bool createHolidayImportTables(Database& database)
{
    if (!database.isConnected())
        return false;
    if (database.executeAll(schema::holidayImportTableStatements()))
        return true;
    database.reportError(database.lastErrorText());
    return false;
}

HolidayImportStore::HolidayImportStore(Database& database) : m_database(database) {}

bool HolidayImportStore::run(const QString& sql, const QVariantList& params, qint64* changedRows)
{
    if (m_database.engine()->execute(sql, params, changedRows))
        return true;
    m_database.reportError(m_database.lastErrorText());
    return false;
}

bool HolidayImportStore::tablesExist() const
{
    return m_database.isConnected() && m_database.hasTable(u"holiday_imports"_s) &&
           m_database.hasTable(u"holiday_import_days"_s);
}

qint64 HolidayImportStore::record(const QString& source, const QDateTime& importedAt, const QList<QDate>& dates)
{
    // Unlike the other methods, record makes the tables itself, so a file's first import works
    // without a schema step.
    if (!createHolidayImportTables(m_database))
        return 0;
    qint64 id = 0;
    if (!m_database.engine()->execute(u"INSERT INTO holiday_imports (source, imported_at) VALUES (?, ?)"_s,
                                      {source, importedAt.toString(u"yyyy-MM-dd HH:mm:ss"_s)}, nullptr, &id)) {
        m_database.reportError(m_database.lastErrorText());
        return 0;
    }
    // Insert-or-replace keyed on mydate moves a date owned by an earlier import over to this one:
    // a date imported twice ends up with the second import's id.
    const QString claim =
        m_database.engine()->insertOrReplaceSql(u"holiday_import_days"_s, {u"mydate"_s, u"import_id"_s}, {u"mydate"_s});
    for (const QDate& date : dates) {
        // The first failed claim returns 0; earlier claims stay unless the caller's transaction
        // rolls back.
        if (!run(claim, {date.toString(kDateFormat), id}))
            return 0;
    }
    // The drop runs last, so an earlier import that just lost all its dates goes too.
    return run(kDropEmptyImports) ? id : 0;
}

bool HolidayImportStore::forget(const QList<QDate>& dates)
{
    if (!tablesExist())
        return true;
    for (const QDate& date : dates) {
        if (!run(u"DELETE FROM holiday_import_days WHERE mydate = ?"_s, {date.toString(kDateFormat)}))
            return false;
    }
    return run(kDropEmptyImports);
}

QList<HolidayImport> HolidayImportStore::imports() const
{
    QList<HolidayImport> list;
    if (!tablesExist())
        return list;
    // The inner join leaves out imports with no day rows, and the count is of the days each still
    // owns.
    const bool read = m_database.engine()->query(
        u"SELECT i.id, i.source, i.imported_at, count(d.mydate) FROM holiday_imports i "
        u"JOIN holiday_import_days d ON d.import_id = i.id GROUP BY i.id, i.source, i.imported_at ORDER BY i.id DESC"_s,
        {}, [&](const EngineRow& row) {
            list.append({row.number(0), row.text(1), QDateTime::fromString(row.text(2), u"yyyy-MM-dd HH:mm:ss"_s),
                         int(row.number(3))});
            return true;
        });
    if (!read)
        m_database.reportError(m_database.lastErrorText());
    return list;
}

QList<QDate> HolidayImportStore::datesOf(qint64 importId) const
{
    QList<QDate> dates;
    if (!tablesExist())
        return dates;
    const bool read =
        m_database.engine()->query(u"SELECT mydate FROM holiday_import_days WHERE import_id = ? ORDER BY mydate"_s,
                                   {importId}, [&](const EngineRow& row) {
                                       dates.append(QDate::fromString(row.text(0), kDateFormat));
                                       return true;
                                   });
    if (!read)
        m_database.reportError(m_database.lastErrorText());
    return dates;
}

int HolidayImportStore::removeImport(qint64 importId)
{
    if (!tablesExist())
        return 0;
    qint64 removed = 0;
    const bool ok = m_database.writeTransaction([&] {
        // Holidays are deleted first, while the import's day rows still name them; dates the user
        // has edited by hand have left the import and are neither removed nor counted in removed.
        return run(u"DELETE FROM holidays WHERE mydate IN (SELECT mydate FROM holiday_import_days WHERE import_id = ?)"_s,
                   {importId}, &removed) &&
               run(u"DELETE FROM holiday_import_days WHERE import_id = ?"_s, {importId}) &&
               run(u"DELETE FROM holiday_imports WHERE id = ?"_s, {importId});
    });
    return ok ? int(removed) : -1;
}

} // namespace velmora
