#pragma once

#include <QColor>
#include <QDate>
#include <QString>

#include <array>

// The attendance records behind the month calendar: what each day cell shows for a
// person and a month, the marking of a day with a status, and the day's note.
// Every function runs one short sequence on the database and keeps nothing.

namespace velmora {

class Database;
class Dialogs;
class Legend;

// Six full rows of seven days: enough for every month, whatever its first weekday.
inline constexpr int kDayCellCount = 42;
inline constexpr int kDayCellColumns = 7;

// What one day cell shows.
struct DayCellState {
    bool visible = false; // false for cells before the 1st and after the last day
    int day = 0;          // the day of the month, when visible
    QColor background = QColor(255, 255, 255);
    bool hasNote = false;
    QString note; // the day's note, as stored
};

// The cells of one month for one person.
struct MonthGrid {
    int year = 0;
    int month = 0;
    std::array<DayCellState, kDayCellCount> cells{}; // cells[k - 1] is cell k

    const DayCellState& cell(int k) const { return cells.at(size_t(k - 1)); }
};

// Whether k names a day cell, 1..42.
constexpr bool isDayCell(int k)
{
    return k >= 1 && k <= kDayCellCount;
}

// The cell that shows `day` of the month: the first day sits in the column of its
// weekday in the first row. 0 for an impossible month or day.
int cellOfDay(int year, int month, int day);

// The first day of the month named by a month text ("2012年05月"); an invalid date
// when the text names no month.
QDate monthOfText(const QString& monthText);

// The day key of `day` in the month of the month text: "2012年05月" and 7 give
// "2012/05/07". Empty when that day does not exist.
QString dayKeyOfCell(const QString& monthText, int day);

// The grid of the month for the person: every day of the month in its cell, in
// white, and over it the person's records of the month in stored order, so that a
// later record of a day overrides an earlier one. The background is the live
// legend's colour of the record's status; a record with a note sets hasNote.
MonthGrid monthGrid(Database& database, const QString& name, int year, int month, const Legend& legend);

// Marks the person's day with a colour: adds the day's record when there is none,
// otherwise writes over the first one. The status stored is the lowest status of
// the legend with exactly that colour ("0" when none has it). Only white, the
// colour of "清空颜色", empties the note; any other colour keeps it. Returns
// whether the mark was committed (a failure has been reported).
bool markDay(Database& database, const QString& name, const QString& dayKey, const QColor& colour,
             const Legend& legend);

// Marks every listed day of the person with a colour in one transaction: each
// day as markDay() marks it, and either every day is written or none is. Days
// may lie in different months. Returns whether the marks were committed; a
// failure has been reported and leaves the file as it was.
bool markDays(Database& database, const QString& name, const QStringList& dayKeys, const QColor& colour,
              const Legend& legend);

// What the file holds for one person's day, as far as marking and notes can
// change it: the first record found for the day, or none.
struct DayRecord {
    QString dayKey;
    qint64 id = 0; // the record's automatic number; 0 when the day has no record
    QString status;
    QString note;
    QString time;

    bool exists() const { return id != 0; }
    bool operator==(const DayRecord&) const = default;
};

// The listed days of the person as they are stored now.
QList<DayRecord> readDayRecords(Database& database, const QString& name, const QStringList& dayKeys);

// Puts the person's days back into the state `wanted`, in one transaction, from
// the state `current` they are in: a day that had no record loses its record,
// a day whose record is gone gets it again (wanted's ids then name the new
// records). Both lists hold the same days in the same order. Returns whether
// the change was committed; on failure nothing changes.
bool restoreDayRecords(Database& database, const QString& name, QList<DayRecord>& wanted,
                       const QList<DayRecord>& current);

// The day's current note. A day without a record gets one now, with status "0"
// and no note, so that a cancelled entry still leaves the day recorded.
QString loadDayNote(Database& database, const QString& name, const QString& dayKey);

// Stores the note exactly as typed on the day's record (adding the record when it
// has gone). An empty note changes nothing: the entry never erases a note.
// Returns whether the note is stored (true for an empty note: nothing to store).
bool storeDayNote(Database& database, const QString& name, const QString& dayKey, const QString& note);

// The whole note entry of a day: the record, the input box "输入备注" with the
// current note, and the note stored when the box returns a text that is not empty.
// On a file that cannot take changes it says so once and opens no box. Returns
// whether what was typed is stored.
bool enterDayNote(Database& database, Dialogs& dialogs, const QString& name, const QString& dayKey);

// Stores the note on every listed day in one transaction, as storeDayNote()
// stores it on one: either every day gets it or none does.
bool storeDayNotes(Database& database, const QString& name, const QStringList& dayKeys, const QString& note);

// The note entry for several days at once: the box shows the note of
// `shownKey` (one of the days, recorded as enterDayNote() records it), and what
// is typed goes to every listed day in one transaction.
bool enterDaysNote(Database& database, Dialogs& dialogs, const QString& name, const QStringList& dayKeys,
                   const QString& shownKey);

} // namespace velmora
