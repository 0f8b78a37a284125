/*
 * Keeps the user's holiday days in the database, one row a date, with each date written as
 * yyyy-MM-dd text and each name trimmed. put, putAll and putImported all go through write, which
 * checks every entry before opening a write transaction. Inside it, write makes the tables when
 * missing, inserts each row, and then either records the dates under an import source or drops
 * them from the import records. change and remove do their row changes and the import bookkeeping
 * inside one write transaction.
 */
#include "holidays/holidaystore.h"

#include "store/database.h"
#include "store/holidaytable.h"
#include "store/holidayimportstore.h"

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

const QString kDateFormat = u"yyyy-MM-dd"_s;

// True only for a valid date and a kind within None..Workday. The kind is compared as an int, so a
// stored number outside that range, turned into a HolidayKind by a cast, is still caught here.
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
    return hasHolidayTable(m_database);
}

bool HolidayStore::ensureTable()
{
    return createHolidayTable(m_database) && createHolidayImportTables(m_database);
}

QList<HolidayEntry> HolidayStore::entries() const
{
    QList<HolidayEntry> list;
    for (const HolidayRow& row : readHolidayRows(m_database)) {
        // QDate::fromString gives an invalid date for text not in yyyy-MM-dd form (for example
        // "2026/10/01"), and isStorable then rejects it.
        HolidayEntry entry{QDate::fromString(row.date, kDateFormat), HolidayKind(row.kind), row.name};
        // A row edited by hand into something unreadable is left out, not guessed at.
        if (isStorable(entry))
            list.append(entry);
    }
    return list;
}

bool HolidayStore::insert(const HolidayEntry& entry)
{
    // The same kDateFormat is used for writing and reading, so a date written here parses back to
    // the same day.
    return writeHolidayRow(m_database, {entry.date.toString(kDateFormat), int(entry.kind), entry.name.trimmed()});
}

bool HolidayStore::deleteDate(const QDate& date)
{
    return deleteHolidayRow(m_database, date.toString(kDateFormat));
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
        // Every entry is checked before the transaction starts, so one bad entry refuses the whole
        // list and nothing is written.
        if (!isStorable(entry))
            return false;
    }
    // The dates are gathered outside the lambda so the import record, or the forget call, gets
    // exactly the dates that were inserted.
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
        // A zero result from record counts as failure and makes the transaction return false.
        return source ? imports.record(source->name, source->at, dates) != 0 : imports.forget(dates);
    });
}

bool HolidayStore::change(const QDate& oldDate, const HolidayEntry& entry)
{
    if (!isStorable(entry))
        return false;
    return m_database.writeTransaction([&] {
        // The && chain stops at the first failure. The old row is deleted before the new one is
        // inserted, and import bookkeeping is dropped for both dates, so a changed day belongs to
        // no import.
        return ensureTable() && deleteDate(oldDate) && insert(entry) &&
               HolidayImportStore(m_database).forget({oldDate, entry.date});
    });
}

bool HolidayStore::remove(const QDate& date)
{
    // A file without the table gets false at once, and remove never creates the table.
    if (!m_database.isConnected() || !tableExists())
        return false;
    return m_database.writeTransaction(
        [&] { return deleteDate(date) && HolidayImportStore(m_database).forget({date}); });
}

} // namespace velmora
