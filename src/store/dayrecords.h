#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

class Database;

// The writes of one person's day in `who`. The file holds at most one record per
// person and day (names and day keys compared without regard to letter case);
// each write updates the day's record, else adds it, inside one write
// transaction, never as a read followed by a separate insert that a second
// running copy could overtake. A file that still holds an earlier copy's
// duplicate records of a day has every one of them changed alike, so the one
// the grid shows, the newest, always carries the change.
//
// Every write checks that the file may be written (Database::writeTransaction)
// and reports its failure; each returns whether it was committed.

// What the file holds for a day, as far as marking and notes can change it.
struct StoredDay {
    qint64 id = 0; // the record's automatic number
    QString status;
    QString note;
    QString time; // "YYYY-MM-DD HH:MM:SS"
};

// The day's record (the newest, should the file hold more than one); nothing
// when the day has none.
std::optional<StoredDay> readStoredDay(Database& database, const QString& name, const QString& dayKey);

// Sets the day's status and record time; `clearNote` also empties its note. A
// day without a record gets one, without a note.
bool writeDayStatus(Database& database, const QString& name, const QString& dayKey, const QString& status,
                    const QString& time, bool clearNote);

// Gives a day without a record one with status "0" and no note; a recorded day is
// left as it is.
bool ensureDayRecord(Database& database, const QString& name, const QString& dayKey, const QString& time);

// Sets the day's note; a day without a record gets one with status "0".
bool writeDayNote(Database& database, const QString& name, const QString& dayKey, const QString& note,
                  const QString& time);

// Puts the day back exactly: with `day` its record holds those values (added
// when the day has none), without it the day has no record. Returns the
// record's number through day->id.
bool putDay(Database& database, const QString& name, const QString& dayKey, StoredDay* day);

} // namespace velmora
