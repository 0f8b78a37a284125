#include "attendance.h"

#include "base/dialogs.h"
#include "calendar/daykeys.h"
#include "legend/legend.h"
#include "store/database.h"
#include "store/recordset.h"
#include "store/statements.h"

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
        cell.hasNote = !records.readText(kNote).isEmpty();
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
    if (records.recordCount() <= 0)
        records.addNew();
    records.writeText(kDate, dayKey);
    records.writeText(kStatus, QString::number(legend.statusOfColour(colour)));
    records.writeText(kName, name);
    if (colour.rgb() == noStatusColour().rgb())
        records.writeText(kNote, QString());
    records.writeDate(kTime, recordTimeOfKey(dayKey));
    const bool committed = records.update();
    records.close();
    return committed;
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
    const std::optional<QString> typed = dialogs.input(u"输入备注"_s, note);
    return storeDayNote(database, name, dayKey, typed.value_or(QString()));
}

} // namespace velmora
