/*
 * Builds a person's month grid from the attendance records and writes day marks and notes on the
 * Database it is given. Day keys and cell numbers come from calendar/daykeys. A write of several
 * days goes through Database::writeTransaction, so one failing day rolls back the others. The note
 * entry first reads the shown day, which also records it, then opens the input box and stores what
 * was typed.
 */
#include "attendance.h"

#include "base/dialogs.h"
#include "calendar/daykeys.h"
#include "legend/legend.h"
#include "store/database.h"
#include "store/recordset.h"
#include "store/dayrecords.h"
#include "store/schema.h"
#include "store/statements.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Column names read from each row of the month query.
const QString kDate = u"mydate"_s;
const QString kStatus = u"myinfo"_s;
const QString kNote = u"beizhu"_s;

// The record time stored with every mark and note of a day, in text form.
QString recordTimeText(const QString& dayKey)
{
    return recordTimeOfKey(dayKey).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// One day's mark: the status of the colour, and only white, the colour of
// "清空颜色", empties the note.
bool writeMark(Database& database, const QString& name, const QString& dayKey, const QColor& colour,
               const Legend& legend)
{
    // The stored status is the legend's number for the colour, as text; the last argument compares
    // rgb() only, so alpha plays no part in spotting the clearing white.
    return writeDayStatus(database, name, dayKey, QString::number(legend.statusOfColour(colour)),
                          recordTimeText(dayKey), colour.rgb() == noStatusColour().rgb());
}

} // namespace

// Example: when the 1st of a month is a Wednesday (ISO weekday 3), day 1 goes to cell 3 and day 10
// to cell 12, so Monday is the first column.
int cellOfDay(int year, int month, int day)
{
    if (day < 1 || day > daysInMonth(year, month))
        return 0;
    return day + isoWeekday(QDate(year, month, 1)) - 1;
}

// readDate gives earliestDateTime for text it cannot read, and that is turned into an invalid
// QDate here.
QDate monthOfText(const QString& monthText)
{
    const QDateTime first = readDate(QString(monthText + u"1日"));
    return first == earliestDateTime() ? QDate() : first.date();
}

QString dayKeyOfCell(const QString& monthText, int day)
{
    const QDateTime t = readDate(QString(monthText + QString::number(day) + u"日"));
    return t == earliestDateTime() ? QString() : dayKeyOf(t);
}

// A month that daysInMonth rejects gives 0 days and leaves every cell hidden.
MonthGrid monthGrid(Database& database, const QString& name, int year, int month, const Legend& legend)
{
    MonthGrid grid;
    grid.year = year;
    grid.month = month;
    const int days = daysInMonth(year, month);
    if (days == 0)
        return grid;

    QStringList keys;
    keys.reserve(days);
    // Every day of the month gets its visible cell and its key first, so days without a record
    // still show, in the default white.
    for (int day = 1; day <= days; ++day) {
        DayCellState& cell = grid.cells[size_t(cellOfDay(year, month, day) - 1)];
        cell.visible = true;
        cell.day = day;
        keys << dayKeyOf(QDate(year, month, day));
    }

    Recordset records(database);
    // All of the month's keys go into one query, so the month is read at once.
    records.open(monthGridQuery(database, name, keys));
    for (int i = 0; i < records.recordCount(); ++i, records.moveNext()) {
        const QDate date = readDay(records.readText(kDate));
        // A row whose date lies outside this month is skipped rather than put in a wrong cell.
        if (date.year() != year || date.month() != month)
            continue;
        // Year and month were just matched, so cellOfDay gives 1..42 and the index stays in range.
        DayCellState& cell = grid.cells[size_t(cellOfDay(year, month, date.day()) - 1)];
        cell.background = legend.colourOfStatus(records.readText(kStatus));
        cell.note = records.readText(kNote);
        cell.hasNote = !cell.note.isEmpty();
    }
    records.close();
    return grid;
}

bool markDay(Database& database, const QString& name, const QString& dayKey, const QColor& colour, const Legend& legend)
{
    // An empty key names no existing day, so nothing is written.
    if (dayKey.isEmpty())
        return false;
    return writeMark(database, name, dayKey, colour, legend);
}

bool markDays(Database& database, const QString& name, const QStringList& dayKeys, const QColor& colour,
              const Legend& legend)
{
    // Every key is checked before the transaction opens, so one empty key fails the whole call
    // without touching the file.
    for (const QString& key : dayKeys) {
        if (key.isEmpty())
            return false;
    }
    return database.writeTransaction([&] {
        for (const QString& key : dayKeys) {
            if (!writeMark(database, name, key, colour, legend))
                return false; // the transaction rolls back every day marked so far
        }
        return true;
    });
}

QList<DayRecord> readDayRecords(Database& database, const QString& name, const QStringList& dayKeys)
{
    QList<DayRecord> days;
    days.reserve(dayKeys.size());
    for (const QString& key : dayKeys) {
        DayRecord day;
        day.dayKey = key;
        // A day with no stored record keeps id 0, which DayRecord::exists() reads as no record.
        if (const std::optional<StoredDay> stored = readStoredDay(database, name, key)) {
            day.id = stored->id;
            day.status = stored->status;
            day.note = stored->note;
            day.time = stored->time;
        }
        days.append(day);
    }
    return days;
}

bool restoreDayRecords(Database& database, const QString& name, QList<DayRecord>& wanted,
                       const QList<DayRecord>& current)
{
    // Lists of different lengths are refused before anything is written.
    if (wanted.size() != current.size())
        return false;
    // Work on a copy: putDay writes new ids into it, and wanted takes them only after the commit,
    // so a rolled-back transaction leaves the caller's ids as they were.
    QList<DayRecord> restored = wanted;
    const bool committed = database.writeTransaction([&] {
        for (DayRecord& want : restored) {
            StoredDay day{want.id, want.status, want.note, want.time};
            // putDay gets the whole wanted state of the day and can hand back another id in
            // day.id, which is copied into the list.
            if (!putDay(database, name, want.dayKey, &day))
                return false;
            want.id = day.id;
        }
        return true;
    });
    if (!committed)
        return false;
    wanted = restored;
    return true;
}

QString loadDayNote(Database& database, const QString& name, const QString& dayKey)
{
    if (dayKey.isEmpty())
        return {};
    if (const std::optional<StoredDay> stored = readStoredDay(database, name, dayKey))
        return stored->note;
    // Its result is not checked; the note returned is empty either way.
    ensureDayRecord(database, name, dayKey, recordTimeText(dayKey));
    return {};
}

bool storeDayNote(Database& database, const QString& name, const QString& dayKey, const QString& note)
{
    if (dayKey.isEmpty() || note.isEmpty())
        return true;
    return writeDayNote(database, name, dayKey, note, recordTimeText(dayKey));
}

bool storeDayNotes(Database& database, const QString& name, const QStringList& dayKeys, const QString& note)
{
    // A cancelled box reaches here as an empty note (value_or in enterDaysNote), so cancelling
    // writes nothing and still returns true.
    if (note.isEmpty())
        return true;
    for (const QString& key : dayKeys) {
        if (key.isEmpty())
            return false;
    }
    return database.writeTransaction([&] {
        for (const QString& key : dayKeys) {
            if (!writeDayNote(database, name, key, note, recordTimeText(key)))
                return false; // the transaction rolls back every note written so far
        }
        return true;
    });
}

bool enterDayNote(Database& database, Dialogs& dialogs, const QString& name, const QString& dayKey)
{
    // One day goes through the several-day path, as its own shown day.
    return enterDaysNote(database, dialogs, name, {dayKey}, dayKey);
}

bool enterDaysNote(Database& database, Dialogs& dialogs, const QString& name, const QStringList& dayKeys,
                   const QString& shownKey)
{
    // An empty shown key or no days at all opens no box.
    if (shownKey.isEmpty() || dayKeys.isEmpty())
        return false;
    // A note that could not be kept is not asked for.
    if (database.isConnected() && !database.checkWritable())
        return false;
    // The shown day's note fills the box; loadDayNote also records that day when it had no record,
    // even if the box is then cancelled.
    const QString note = loadDayNote(database, name, shownKey);
    const std::optional<QString> typed = dialogs.input(QCoreApplication::translate("Attendance", "输入备注"), note);
    return storeDayNotes(database, name, dayKeys, typed.value_or(QString()));
}

} // namespace velmora
