#pragma once

#include "holidays/holidaycalendar.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace velmora {

class Database;

// The user's own holiday days, kept in their own table of the attendance file
// (one row a date). The table is made when a file first needs it, so files made
// before it existed gain it without any other change.
class HolidayStore {
public:
    static QString tableName(); // "holidays"

    explicit HolidayStore(Database& database);

    // Makes the table when the file lacks it. Returns whether it is there.
    bool ensureTable();

    // Every entry, by ascending date. Empty when the table does not exist yet.
    QList<HolidayEntry> entries() const;

    // Stores the entry, replacing what the user had for its date. An entry of
    // kind None makes the date an ordinary day whatever the bundled schedule says.
    // An entry without a valid date is refused. Returns whether it was stored.
    bool put(const HolidayEntry& entry);
    // Stores every entry in one transaction: all of them or, on a failure, none.
    bool putAll(const QList<HolidayEntry>& entries);
    // The same for the days an import of calendar file `source` brought: they are
    // remembered as that import's, so that they can be removed together.
    bool putImported(const QList<HolidayEntry>& entries, const QString& source, const QDateTime& importedAt);
    // Replaces the entry of `oldDate` by `entry` (whose date may differ), in one
    // transaction.
    bool change(const QDate& oldDate, const HolidayEntry& entry);
    bool remove(const QDate& date);

private:
    struct ImportSource {
        QString name;
        QDateTime at;
    };
    bool write(const QList<HolidayEntry>& entries, const ImportSource* source);
    bool tableExists() const;
    bool insert(const HolidayEntry& entry);
    bool deleteDate(const QDate& date);

    Database& m_database;
};

} // namespace velmora
