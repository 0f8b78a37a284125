#include "attendance.h"

#include "base/dialogs.h"
#include "calendar/daykeys.h"
#include "legend/legend.h"
#include "store/database.h"
#include "store/recordset.h"
#include "store/rowdelete.h"
#include "store/schema.h"
#include "store/statements.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

const QString kName = u"myname"_s;
const QString kDate = u"mydate"_s;
const QString kStatus = u"myinfo"_s;
const QString kNote = u"beizhu"_s;
const QString kTime = u"mytime"_s;

// A new record of the day without status and without note.
void addDayRecord(Recordset& records, const QString& name, const QString& dayKey)
{
    records.addNew();
    records.writeText(kName, name);
    records.writeText(kDate, dayKey);
    records.writeDate(kTime, recordTimeOfKey(dayKey));
    records.writeText(kStatus, u"0"_s);
    records.writeText(kNote, QString());
}

// One day's mark on the open recordset of its look-up: the record rules of a
// single mark. Returns whether the record was written.
bool writeMark(Recordset& records, const QString& name, const QString& dayKey, const QColor& colour,
               const Legend& legend)
{
    if (records.recordCount() <= 0)
        records.addNew();
    records.writeText(kDate, dayKey);
    records.writeText(kStatus, QString::number(legend.statusOfColour(colour)));
    records.writeText(kName, name);
    if (colour.rgb() == noStatusColour().rgb())
        records.writeText(kNote, QString());
    records.writeDate(kTime, recordTimeOfKey(dayKey));
    return records.update();
}

Statement recordById(qint64 id)
{
    return {schema::who, u"SELECT * FROM who WHERE id = ?"_s, {id}};
}

} // namespace

int cellOfDay(int year, int month, int day)
{
    if (day < 1 || day > daysInMonth(year, month))
        return 0;
    return day + isoWeekday(QDate(year, month, 1)) - 1;
}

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
    for (int day = 1; day <= days; ++day) {
        DayCellState& cell = grid.cells[size_t(cellOfDay(year, month, day) - 1)];
        cell.visible = true;
        cell.day = day;
        keys << dayKeyOf(QDate(year, month, day));
    }

    Recordset records(database);
    records.open(monthGridQuery(name, keys));
    for (int i = 0; i < records.recordCount(); ++i, records.moveNext()) {
        const QDate date = readDay(records.readText(kDate));
        if (date.year() != year || date.month() != month)
            continue;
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
    if (dayKey.isEmpty())
        return false;
    Recordset records(database);
    if (!records.open(dayMarkQuery(name, dayKey)))
        return false;
    const bool committed = writeMark(records, name, dayKey, colour, legend);
    records.close();
    return committed;
}

bool markDays(Database& database, const QString& name, const QStringList& dayKeys, const QColor& colour,
              const Legend& legend)
{
    for (const QString& key : dayKeys) {
        if (key.isEmpty())
            return false;
    }
    return database.writeTransaction([&] {
        Recordset records(database);
        for (const QString& key : dayKeys) {
            if (!records.open(dayMarkQuery(name, key)) || !writeMark(records, name, key, colour, legend))
                return false; // the transaction rolls back every day marked so far
        }
        return true;
    });
}

QList<DayRecord> readDayRecords(Database& database, const QString& name, const QStringList& dayKeys)
{
    QList<DayRecord> days;
    days.reserve(dayKeys.size());
    Recordset records(database);
    for (const QString& key : dayKeys) {
        DayRecord day;
        day.dayKey = key;
        if (records.open(dayMarkQuery(name, key)) && records.recordCount() > 0) {
            day.id = records.readText(u"id"_s).toLongLong();
            day.status = records.readText(kStatus);
            day.note = records.readText(kNote);
            day.time = records.readText(kTime);
        }
        days.append(day);
    }
    records.close();
    return days;
}

bool restoreDayRecords(Database& database, const QString& name, QList<DayRecord>& wanted,
                       const QList<DayRecord>& current)
{
    if (wanted.size() != current.size())
        return false;
    QList<DayRecord> restored = wanted;
    const bool committed = database.writeTransaction([&] {
        Recordset records(database);
        for (qsizetype i = 0; i < restored.size(); ++i) {
            DayRecord& want = restored[i];
            const DayRecord& now = current.at(i);
            if (!want.exists()) {
                if (now.exists() && !deleteRow(database, schema::who, now.id))
                    return false;
                continue;
            }
            if (now.exists()) {
                if (!records.open(recordById(now.id)) || records.recordCount() != 1)
                    return false;
            } else {
                if (!records.open(dayMarkQuery(name, want.dayKey)))
                    return false;
                records.addNew();
                records.writeText(kName, name);
                records.writeText(kDate, want.dayKey);
            }
            records.writeText(kStatus, want.status);
            records.writeText(kNote, want.note);
            records.writeText(kTime, want.time);
            if (!records.update())
                return false;
            want.id = records.readText(u"id"_s).toLongLong();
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
    Recordset records(database);
    records.open(dayNoteQuery(name, dayKey));
    QString note;
    if (records.recordCount() > 0) {
        note = records.readText(kNote);
    } else {
        addDayRecord(records, name, dayKey);
        records.update();
    }
    records.close();
    return note;
}

bool storeDayNote(Database& database, const QString& name, const QString& dayKey, const QString& note)
{
    if (dayKey.isEmpty() || note.isEmpty())
        return true;
    Recordset records(database);
    if (!records.open(dayNoteQuery(name, dayKey)))
        return false;
    // A day without a record gets it together with its note, in one commit.
    if (records.recordCount() == 0)
        addDayRecord(records, name, dayKey);
    records.writeText(kNote, note);
    const bool committed = records.update();
    records.close();
    return committed;
}

bool enterDayNote(Database& database, Dialogs& dialogs, const QString& name, const QString& dayKey)
{
    if (dayKey.isEmpty())
        return false;
    // A note that could not be kept is not asked for.
    if (database.isConnected() && !database.checkWritable())
        return false;
    const QString note = loadDayNote(database, name, dayKey);
    const std::optional<QString> typed = dialogs.input(QCoreApplication::translate("Attendance", "输入备注"), note);
    return storeDayNote(database, name, dayKey, typed.value_or(QString()));
}

} // namespace velmora
