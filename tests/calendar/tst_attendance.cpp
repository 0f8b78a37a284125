/*
 * Tests the attendance calendar: turning a month and day into the stored day key and grid cell,
 * building one person's month grid of colours and note flags, marking days by colour one at a time
 * or over a range, entering notes through scripted input dialogs, and undoing changes with
 * DayChangeCommand. Each test builds a Store, a fresh database with its legend loaded, and checks
 * results by reading the who table directly through SQLite, so that a NULL note can be told from
 * an empty one. Some tests drop the one-day index or add triggers that abort, to cover duplicate
 * records and failures partway through a change. Errors reported during a test show up in
 * s.errors, which most tests expect to stay empty.
 */
#include "calendar/attendance.h"
#include "calendar/daychange.h"
#include "legend/legend.h"
#include "legend/wincolour.h"
#include "scripteddialogs.h"
#include "store/database.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "testdatabase.h"
#include "testfolders.h"

#include <sqlcipher/sqlite3.h>

#include <QTest>
#include <QUndoStack>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// The background of a day with no colour. Marking a day with it clears the day.
const QColor kWhite(255, 255, 255);

// A fresh built-in database and the legend as the program loads it from there.
struct Store : TestDatabase {
    Legend legend;

    // Loads the legend from the new database's rows, so tests use the colours the program would
    // use.
    Store() { applyLegendRows(db, legend); }
};

// One row of `who` as the file holds it, read past the access layer so that a
// NULL and an empty text can be told apart.
struct WhoRow {
    QString name;
    QString date;
    QString status;
    QString note;
    // Set from the column type, because columnText gives an empty string for both NULL and empty
    // text.
    bool noteIsNull = false;
    QString time;
    // Compares every field, so whole tables can be compared before and after a change.
    bool operator==(const WhoRow&) const = default;
};

QString columnText(sqlite3_stmt* stmt, int column)
{
    // Reads the UTF-8 bytes with their stated length; a NULL column gives a null pointer and 0
    // bytes, so an empty QString.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

QList<WhoRow> whoRows(Database& db)
{
    QList<WhoRow> rows;
    sqlite3_stmt* stmt = nullptr;
    // Ordered by id, so rows come in the order they were inserted and tests can index them by that
    // order.
    const char* sql = "SELECT myname, mydate, myinfo, beizhu, mytime FROM who ORDER BY id";
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("cannot read who");
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        rows.append({columnText(stmt, 0), columnText(stmt, 1), columnText(stmt, 2), columnText(stmt, 3),
                     sqlite3_column_type(stmt, 3) == SQLITE_NULL, columnText(stmt, 4)});
    }
    sqlite3_finalize(stmt);
    return rows;
}

QColor builtinColour(int status)
{
    // Status s uses entry s-1, so only statuses 1 to 8 are valid here.
    static const qint64 colours[] = {255, 8454143, 8421631, 12632256, 40704, 16746496, 12615935, 12582847};
    return colourFromWinValue(colours[status - 1]);
}

void exec(Database& db, const char* sql)
{
    char* message = nullptr;
    // On any error the SQL and SQLite's message are printed and the run stops.
    if (sqlite3_exec(db.handle(), sql, nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("%s: %s", sql, message);
}

// Counts the transactions that reach the file.
int countCommits(void* count)
{
    // Returning 0 lets each commit go ahead; a nonzero value would turn it into a rollback.
    ++*static_cast<int*>(count);
    return 0;
}

QStringList dayKeys(QDate first, int days)
{
    QStringList keys;
    // addDays carries over month ends: starting at 29 May with 6 days, this gives 2012/05/29
    // through 2012/06/03.
    for (int i = 0; i < days; ++i)
        keys << first.addDays(i).toString(u"yyyy/MM/dd"_s);
    return keys;
}

} // namespace

class TestAttendance : public QObject {
    Q_OBJECT
private slots:
    void dayKeyOfCell_data();
    void dayKeyOfCell();

    void grid_placesEveryDay_data();
    void grid_placesEveryDay();
    void grid_showsThePersonsRecords();
    void grid_ofAnotherPersonIsWhite();

    void mark_addsOnceAndOverwritesKeepingTheNote();
    void mark_clearKeepsTheRowWithoutStatusOrNote();
    void mark_storesTheStatusFoundByColour_data();
    void mark_storesTheStatusFoundByColour();
    void mark_withoutADayWritesNothing();

    void range_overAMonthEndInOneCommit();
    void range_failingHalfWayChangesNothing_data();
    void range_failingHalfWayChangesNothing();
    void undo_givesBackTheExactEarlierState_data();
    void undo_givesBackTheExactEarlierState();
    void undo_thatCannotBeWrittenLeavesTheHistory();

    void note_cancelOnANewDayLeavesARecord();
    void note_emptyEntryKeepsTheNote_data();
    void note_emptyEntryKeepsTheNote();
    void note_isStoredAsTyped_data();
    void note_isStoredAsTyped();
    void note_keepsTheStatus();
    void note_onTheLastCellOfALongMonth();

    void nameWithApostrophe_touchesThatPersonAlone();

    void duplicateDay_changesTheRecordTheGridShows_data();
    void duplicateDay_changesTheRecordTheGridShows();
};

void TestAttendance::dayKeyOfCell_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("key");
    // The month text is the year and month as they appear in the grid's heading; the key is
    // yyyy/MM/dd.
    QTest::newRow("7 May 2012") << u"2012年05月"_s << 7 << u"2012/05/07"_s;
    QTest::newRow("31 Jan 2012") << u"2012年01月"_s << 31 << u"2012/01/31"_s;
    QTest::newRow("29 Feb 2012") << u"2012年02月"_s << 29 << u"2012/02/29"_s;
    QTest::newRow("1 Oct 2013") << u"2013年10月"_s << 1 << u"2013/10/01"_s;
    // No day of that month: no key, never the "100/01/01" of an unreadable date.
    QTest::newRow("30 Feb 2012") << u"2012年02月"_s << 30 << QString();
    QTest::newRow("day 0") << u"2012年05月"_s << 0 << QString();
    QTest::newRow("no month") << QString() << 1 << QString();
}

void TestAttendance::dayKeyOfCell()
{
    QFETCH(QString, month);
    QFETCH(int, day);
    QFETCH(QString, key);
    QCOMPARE(velmora::dayKeyOfCell(month, day), key);
}

void TestAttendance::grid_placesEveryDay_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("firstCell");
    QTest::addColumn<int>("lastCell");
    // firstCell is the weekday of the 1st with Monday as 1. May 2012 starts on a Tuesday, so cell
    // 2, and lastCell = 2 + 31 - 1 = 32.
    QTest::newRow("May 2012, Tuesday") << 2012 << 5 << 2 << 32;
    // Begins on a Sunday with 31 days: the 31st needs the sixth row.
    QTest::newRow("Jan 2012, Sunday") << 2012 << 1 << 7 << 37;
    QTest::newRow("Jul 2012, Sunday") << 2012 << 7 << 7 << 37;
    QTest::newRow("Apr 2012, Sunday, 30 days") << 2012 << 4 << 7 << 36;
    // February 2010 starts on a Monday and fills exactly cells 1 to 28.
    QTest::newRow("Feb 2010, Monday, 28 days") << 2010 << 2 << 1 << 28;
    QTest::newRow("Oct 2012, Monday") << 2012 << 10 << 1 << 31;
    QTest::newRow("Feb 2012, leap") << 2012 << 2 << 3 << 31;
}

void TestAttendance::grid_placesEveryDay()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, firstCell);
    QFETCH(int, lastCell);
    Store s;

    const MonthGrid grid = monthGrid(s.db, u"小张"_s, year, month, s.legend);
    QCOMPARE(grid.year, year);
    QCOMPARE(grid.month, month);
    // Cells outside firstCell..lastCell must be hidden; the others show consecutive days on a
    // white, note-free background.
    for (int k = 1; k <= kDayCellCount; ++k) {
        const DayCellState& cell = grid.cell(k);
        const bool holdsDay = k >= firstCell && k <= lastCell;
        QVERIFY2(cell.visible == holdsDay, qPrintable(u"cell %1"_s.arg(k)));
        if (!holdsDay)
            continue;
        QCOMPARE(cell.day, k - firstCell + 1);
        // The column is the weekday, Monday first.
        QCOMPARE((k - 1) % 7 + 1, QDate(year, month, cell.day).dayOfWeek());
        QCOMPARE(cell.background, kWhite);
        QVERIFY(!cell.hasNote);
        // cellOfDay is the reverse of the grid's placement.
        QCOMPARE(cellOfDay(year, month, cell.day), k);
    }
    QVERIFY(s.errors.isEmpty());
}

void TestAttendance::grid_showsThePersonsRecords()
{
    Store s;
    // A file an earlier copy wrote two records of one day into.
    exec(s.db, "DROP INDEX who_one_day");
    const QString zhang = u"小张"_s;
    QVERIFY(addTestRecord(s.db, zhang, u"2012/05/07"_s, u"3"_s, u"带孩子看病"_s));
    QVERIFY(addTestRecord(s.db, zhang, u"2012/05/08"_s, u"1"_s));
    QVERIFY(addTestRecord(s.db, zhang, u"2012/05/09"_s, u"9"_s, u"x"_s)); // no such status: white, but the note counts
    QVERIFY(addTestRecord(s.db, zhang, u"2012/05/10"_s, u"2"_s, u"早退"_s));
    QVERIFY(addTestRecord(s.db, zhang, u"2012/05/10"_s, u"5"_s)); // a later record of the day decides
    QVERIFY(addTestRecord(s.db, zhang, u"2012/05/31"_s, u"0"_s, u"月底"_s));
    QVERIFY(addTestRecord(s.db, zhang, u"2012/04/30"_s, u"4"_s, u"上个月"_s)); // another month
    QVERIFY(addTestRecord(s.db, u"小李"_s, u"2012/05/11"_s, u"6"_s, u"别人"_s));

    const MonthGrid grid = monthGrid(s.db, zhang, 2012, 5, s.legend);
    struct Expected {
        int cell;
        QColor background;
        bool note;
    };
    const Expected expected[] = {
        {8, builtinColour(3), true}, {9, builtinColour(1), false}, {10, kWhite, true}, {11, builtinColour(5), false},
        {12, kWhite, false},         {32, kWhite, true},           {2, kWhite, false},
    };
    for (const Expected& e : expected) {
        QCOMPARE(grid.cell(e.cell).background, e.background);
        QCOMPARE(grid.cell(e.cell).hasNote, e.note);
    }
    QCOMPARE(grid.cell(8).day, 7);

    // The 31st of a month beginning on a Sunday is shown and coloured.
    QVERIFY(addTestRecord(s.db, zhang, u"2012/01/31"_s, u"8"_s, u"n"_s));
    const MonthGrid january = monthGrid(s.db, zhang, 2012, 1, s.legend);
    // January 2012 starts on a Sunday (cell 7), so the 31st lands in cell 37.
    QCOMPARE(january.cell(37).day, 31);
    QCOMPARE(january.cell(37).background, builtinColour(8));
    QVERIFY(january.cell(37).hasNote);
    QVERIFY(s.errors.isEmpty());
}

void TestAttendance::grid_ofAnotherPersonIsWhite()
{
    Store s;
    markDay(s.db, u"小张"_s, u"2012/05/07"_s, builtinColour(3), s.legend);
    storeDayNote(s.db, u"小张"_s, u"2012/05/07"_s, u"备注"_s);
    QCOMPARE(monthGrid(s.db, u"小张"_s, 2012, 5, s.legend).cell(8).background, builtinColour(3));

    // Records belong to one name only, so another person's grid stays entirely white.
    const MonthGrid other = monthGrid(s.db, u"小李"_s, 2012, 5, s.legend);
    for (const DayCellState& cell : other.cells) {
        QCOMPARE(cell.background, kWhite);
        QVERIFY(!cell.hasNote);
    }
}

void TestAttendance::mark_addsOnceAndOverwritesKeepingTheNote()
{
    Store s;
    markDay(s.db, u"小张"_s, u"2012/05/07"_s, builtinColour(3), s.legend);
    QList<WhoRow> rows = whoRows(s.db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].name, u"小张"_s);
    QCOMPARE(rows[0].date, u"2012/05/07"_s);
    // The first mark adds a row with status 3, a NULL note and a time of midnight on that day.
    QCOMPARE(rows[0].status, u"3"_s);
    QVERIFY(rows[0].noteIsNull);
    QCOMPARE(rows[0].time, u"2012-05-07 00:00:00"_s);

    storeDayNote(s.db, u"小张"_s, u"2012/05/07"_s, u"请假半天"_s);
    // Marking again changes the status of the same row and keeps its note.
    markDay(s.db, u"小张"_s, u"2012/05/07"_s, builtinColour(6), s.legend);
    rows = whoRows(s.db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].status, u"6"_s);
    QCOMPARE(rows[0].note, u"请假半天"_s);
    QVERIFY(s.errors.isEmpty());
}

void TestAttendance::mark_clearKeepsTheRowWithoutStatusOrNote()
{
    Store s;
    markDay(s.db, u"小张"_s, u"2012/05/07"_s, builtinColour(2), s.legend);
    storeDayNote(s.db, u"小张"_s, u"2012/05/07"_s, u"备注"_s);
    // Clearing with white keeps the row but sets the status to 0 and the note to NULL.
    markDay(s.db, u"小张"_s, u"2012/05/07"_s, kWhite, s.legend);
    // Clearing a day that had no record records it as cleared.
    markDay(s.db, u"小张"_s, u"2012/05/08"_s, kWhite, s.legend);

    const QList<WhoRow> rows = whoRows(s.db);
    QCOMPARE(rows.size(), 2);
    for (const WhoRow& row : rows) {
        QCOMPARE(row.status, u"0"_s);
        QVERIFY(row.noteIsNull);
    }
    QCOMPARE(rows[1].date, u"2012/05/08"_s);
    QCOMPARE(rows[1].time, u"2012-05-08 00:00:00"_s);
}

void TestAttendance::mark_storesTheStatusFoundByColour_data()
{
    QTest::addColumn<int>("changedStatus"); // 0: the built-in legend
    QTest::addColumn<QColor>("changedColour");
    QTest::addColumn<QColor>("chosen");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("noteKept");

    QTest::newRow("status 3") << 0 << QColor() << builtinColour(3) << u"3"_s << true;
    // Statuses 2 and 5 share a colour: choosing status 5's label stores 2.
    QTest::newRow("shared colour") << 5 << builtinColour(2) << builtinColour(2) << u"2"_s << true;
    QTest::newRow("no status has it") << 0 << QColor() << QColor(1, 2, 3) << u"0"_s << true;
    // A white status: choosing it, or clearing, stores its number and empties the note.
    QTest::newRow("white status chosen") << 4 << kWhite << kWhite << u"4"_s << false;
}

void TestAttendance::mark_storesTheStatusFoundByColour()
{
    QFETCH(int, changedStatus);
    QFETCH(QColor, changedColour);
    QFETCH(QColor, chosen);
    QFETCH(QString, status);
    QFETCH(bool, noteKept);
    Store s;
    // Replaces one status's label and colour before marking.
    if (changedStatus > 0)
        s.legend.setEntry(changedStatus, {u"改"_s + QString::number(changedStatus), changedColour});
    QVERIFY(addTestRecord(s.db, u"小张"_s, u"2012/05/07"_s, u"1"_s, u"原来的备注"_s));

    markDay(s.db, u"小张"_s, u"2012/05/07"_s, chosen, s.legend);
    const QList<WhoRow> rows = whoRows(s.db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].status, status);
    QCOMPARE(rows[0].noteIsNull, !noteKept);
    if (noteKept)
        QCOMPARE(rows[0].note, u"原来的备注"_s);
}

void TestAttendance::mark_withoutADayWritesNothing()
{
    Store s;
    // An empty day key means no day: nothing is written and no note is loaded.
    markDay(s.db, u"小张"_s, QString(), builtinColour(1), s.legend);
    storeDayNote(s.db, u"小张"_s, QString(), u"x"_s);
    QCOMPARE(loadDayNote(s.db, u"小张"_s, QString()), QString());
    QVERIFY(whoRows(s.db).isEmpty());
}

void TestAttendance::note_cancelOnANewDayLeavesARecord()
{
    Store s;
    ScriptedDialogs dialogs;
    // An empty optional stands for cancelling the input dialog.
    dialogs.queueInput(std::nullopt);
    enterDayNote(s.db, dialogs, u"小张"_s, u"2012/05/07"_s);

    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown()[0].kind, u"input"_s);
    // The prompt text, and an empty starting text because the day had no note.
    QCOMPARE(dialogs.shown()[0].text, u"输入备注"_s);
    QCOMPARE(dialogs.shown()[0].initialText, QString());
    const QList<WhoRow> rows = whoRows(s.db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].name, u"小张"_s);
    QCOMPARE(rows[0].date, u"2012/05/07"_s);
    // Even a cancelled entry on a new day leaves a record with status 0 and a NULL note.
    QCOMPARE(rows[0].status, u"0"_s);
    QVERIFY(rows[0].noteIsNull);
    QCOMPARE(rows[0].time, u"2012-05-07 00:00:00"_s);

    // A second cancelled entry finds that record and adds no other.
    enterDayNote(s.db, dialogs, u"小张"_s, u"2012/05/07"_s);
    QCOMPARE(whoRows(s.db).size(), 1);
}

void TestAttendance::note_emptyEntryKeepsTheNote_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::newRow("cancelled") << std::optional<QString>();
    // Cancelling and confirming an empty text both leave the existing note as it was.
    QTest::newRow("confirmed empty") << std::optional<QString>(QString());
}

void TestAttendance::note_emptyEntryKeepsTheNote()
{
    QFETCH(std::optional<QString>, answer);
    Store s;
    ScriptedDialogs dialogs;
    QVERIFY(addTestRecord(s.db, u"小张"_s, u"2012/05/07"_s, u"2"_s, u"老备注"_s));
    dialogs.queueInput(answer);
    enterDayNote(s.db, dialogs, u"小张"_s, u"2012/05/07"_s);

    // The dialog starts with the stored note.
    QCOMPARE(dialogs.shown().at(0).initialText, u"老备注"_s);
    const QList<WhoRow> rows = whoRows(s.db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].note, u"老备注"_s);
    QCOMPARE(rows[0].status, u"2"_s);
}

void TestAttendance::note_isStoredAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("apostrophe") << u"it's"_s;
    QTest::newRow("or and and") << u"Order and sort"_s;
    QTest::newRow("upper case OR") << u"Color OR size"_s;
    QTest::newRow("not equal") << u"a<>b"_s;
    QTest::newRow("only apostrophes") << u"''"_s;
    QTest::newRow("sql-looking") << u"x'); DROP TABLE who; --"_s;
    // Quotes, SQL words, leading and trailing blanks and CRLF must all come back unchanged.
    QTest::newRow("chinese and blanks") << u"  小张's 备注\r\n第二行 "_s;
}

void TestAttendance::note_isStoredAsTyped()
{
    QFETCH(QString, typed);
    Store s;
    ScriptedDialogs dialogs;
    dialogs.queueInput(typed);
    enterDayNote(s.db, dialogs, u"小张"_s, u"2012/05/07"_s);

    const QList<WhoRow> rows = whoRows(s.db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].note, typed);
    // The next entry starts from the note as stored.
    QCOMPARE(loadDayNote(s.db, u"小张"_s, u"2012/05/07"_s), typed);
    QVERIFY(s.errors.isEmpty());
}

void TestAttendance::note_keepsTheStatus()
{
    Store s;
    ScriptedDialogs dialogs;
    markDay(s.db, u"小张"_s, u"2012/05/07"_s, builtinColour(2), s.legend);
    // A note entered on a coloured day must not change its status.
    dialogs.queueInput(u"迟到十分钟"_s);
    enterDayNote(s.db, dialogs, u"小张"_s, u"2012/05/07"_s);

    const QList<WhoRow> rows = whoRows(s.db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].status, u"2"_s);
    QCOMPARE(rows[0].note, u"迟到十分钟"_s);
    const DayCellState cell = monthGrid(s.db, u"小张"_s, 2012, 5, s.legend).cell(8);
    QCOMPARE(cell.background, builtinColour(2));
    QVERIFY(cell.hasNote);
}

void TestAttendance::note_onTheLastCellOfALongMonth()
{
    Store s;
    ScriptedDialogs dialogs;
    // Cell 37 is the last that can hold a day, used by a month that starts on a Sunday and has 31
    // days.
    const int cell = cellOfDay(2012, 1, 31);
    QCOMPARE(cell, 37);
    const QString key = velmora::dayKeyOfCell(u"2012年01月"_s, 31);
    dialogs.queueInput(u"月末"_s);
    enterDayNote(s.db, dialogs, u"小张"_s, key);

    const MonthGrid grid = monthGrid(s.db, u"小张"_s, 2012, 1, s.legend);
    QVERIFY(grid.cell(cell).hasNote);
    QCOMPARE(whoRows(s.db).at(0).date, u"2012/01/31"_s);
}

void TestAttendance::nameWithApostrophe_touchesThatPersonAlone()
{
    Store s;
    const QString obrien = u"O'Brien"_s;
    // A name with quotes that would match every row if pasted into SQL.
    const QString injection = u"x' or '1'='1"_s;
    QVERIFY(addTestRecord(s.db, injection, u"2012/05/07"_s, u"1"_s, u"别人的"_s));
    QVERIFY(addTestRecord(s.db, u"小张"_s, u"2012/05/08"_s, u"1"_s, u"别人的"_s));

    // Nobody named O'Brien has a record, so the injection-like row must not show in this grid.
    QVERIFY(!monthGrid(s.db, obrien, 2012, 5, s.legend).cell(8).hasNote);
    markDay(s.db, obrien, u"2012/05/07"_s, builtinColour(3), s.legend);
    storeDayNote(s.db, obrien, u"2012/05/07"_s, u"O'Brien's note"_s);

    const QList<WhoRow> rows = whoRows(s.db);
    // The two earlier rows are untouched and one row is added for O'Brien.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].status, u"1"_s);
    QCOMPARE(rows[0].note, u"别人的"_s);
    QCOMPARE(rows[2].name, obrien);
    QCOMPARE(rows[2].status, u"3"_s);
    QCOMPARE(rows[2].note, u"O'Brien's note"_s);

    const MonthGrid grid = monthGrid(s.db, obrien, 2012, 5, s.legend);
    QCOMPARE(grid.cell(8).background, builtinColour(3));
    QCOMPARE(grid.cell(9).background, kWhite);
    // The injection-like name still sees its own status 1 record on 7 May.
    QCOMPARE(monthGrid(s.db, injection, 2012, 5, s.legend).cell(8).background, builtinColour(1));
    QVERIFY(s.errors.isEmpty());
}

void TestAttendance::range_overAMonthEndInOneCommit()
{
    Store s;
    QVERIFY(addTestRecord(s.db, u"小张"_s, u"2012/05/30"_s, u"2"_s, u"留着"_s));
    QVERIFY(addTestRecord(s.db, u"小李"_s, u"2012/05/31"_s, u"5"_s));
    int commits = 0;
    // The hook counts commits, so the whole range must be written in one transaction.
    sqlite3_commit_hook(s.db.handle(), countCommits, &commits);
    const QStringList keys = dayKeys(QDate(2012, 5, 29), 6); // 29 May .. 3 June
    QVERIFY(markDays(s.db, u"小张"_s, keys, builtinColour(4), s.legend));
    sqlite3_commit_hook(s.db.handle(), nullptr, nullptr);
    QCOMPARE(commits, 1);

    const QList<WhoRow> rows = whoRows(s.db);
    // The 30th already had a record for this person and is written over; the other five days are
    // added, including the 31st, whose existing record belongs to someone else.
    QCOMPARE(rows.size(), 2 + 5); // the recorded day written over, five added
    QCOMPARE(rows[0].status, u"4"_s);
    QCOMPARE(rows[0].note, u"留着"_s); // a colour keeps the note, as a single mark does
    QCOMPARE(rows[1].name, u"小李"_s);
    QCOMPARE(rows[1].status, u"5"_s);
    QStringList added;
    for (qsizetype i = 2; i < rows.size(); ++i) {
        QCOMPARE(rows[i].name, u"小张"_s);
        QCOMPARE(rows[i].status, u"4"_s);
        QVERIFY(rows[i].noteIsNull);
        QCOMPARE(rows[i].time, QDate::fromString(rows[i].date, u"yyyy/MM/dd"_s).toString(u"yyyy-MM-dd 00:00:00"_s));
        added << rows[i].date;
    }
    QCOMPARE(added, (QStringList{u"2012/05/29"_s, u"2012/05/31"_s, u"2012/06/01"_s, u"2012/06/02"_s, u"2012/06/03"_s}));
    QVERIFY(s.errors.isEmpty());

    // Clearing the range empties the kept note, as "清空颜色" on one day does.
    QVERIFY(markDays(s.db, u"小张"_s, keys, kWhite, s.legend));
    QVERIFY(whoRows(s.db)[0].noteIsNull);
    QCOMPARE(whoRows(s.db)[0].status, u"0"_s);
}

void TestAttendance::range_failingHalfWayChangesNothing_data()
{
    QTest::addColumn<QString>("refusedDay");
    QTest::addColumn<bool>("onInsert"); // the refused day has no record yet
    QTest::newRow("a new day in the middle") << u"2012/05/10"_s << true;
    QTest::newRow("a recorded day in the middle") << u"2012/05/09"_s << false;
    QTest::newRow("the last day") << u"2012/05/13"_s << true;
}

void TestAttendance::range_failingHalfWayChangesNothing()
{
    QFETCH(QString, refusedDay);
    QFETCH(bool, onInsert);
    Store s;
    QVERIFY(addTestRecord(s.db, u"小张"_s, u"2012/05/08"_s, u"2"_s, u"旧"_s));
    QVERIFY(addTestRecord(s.db, u"小张"_s, u"2012/05/09"_s, u"3"_s));
    // Aborts any INSERT or UPDATE of the refused day, whichever one the row's case needs.
    const QByteArray trigger = QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON who WHEN NEW.mydate = '%2' "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                   .arg(onInsert ? u"INSERT"_s : u"UPDATE"_s, refusedDay)
                                   .toUtf8();
    exec(s.db, trigger.constData());
    const QList<WhoRow> before = whoRows(s.db);

    const QStringList keys = dayKeys(QDate(2012, 5, 7), 7);
    // The range fails and every earlier day in it is rolled back, leaving the table exactly as
    // before.
    QVERIFY(!markDays(s.db, u"小张"_s, keys, builtinColour(1), s.legend));
    QCOMPARE(whoRows(s.db), before);
    // One error, carrying the trigger's message.
    QCOMPARE(s.errors.size(), 1);
    QVERIFY(s.errors[0].contains(u"refused"_s));

    // Nothing is left half open: once the day is accepted again the same range goes in whole.
    exec(s.db, "DROP TRIGGER refuse");
    QVERIFY(markDays(s.db, u"小张"_s, keys, builtinColour(1), s.legend));
    const QList<WhoRow> after = whoRows(s.db);
    QCOMPARE(after.size(), 7);
    for (const WhoRow& row : after)
        QCOMPARE(row.status, u"1"_s);
    // The 8 May record keeps its note when its colour changes.
    QCOMPARE(after[0].note, u"旧"_s);
}

void TestAttendance::undo_givesBackTheExactEarlierState_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("mark a day without record") << u"mark new"_s;
    QTest::newRow("mark a recorded day with a note") << u"mark recorded"_s;
    QTest::newRow("clear a day with a note") << u"clear"_s;
    QTest::newRow("note on a day without record") << u"note new"_s;
    QTest::newRow("note on a day with a note") << u"note recorded"_s;
    QTest::newRow("range over recorded and new days") << u"range"_s;
}

void TestAttendance::undo_givesBackTheExactEarlierState()
{
    QFETCH(QString, change);
    Store s;
    const QString name = u"小张"_s;
    QVERIFY(addTestRecord(s.db, name, u"2012/05/08"_s, u"2"_s, u"原来的备注"_s));
    QVERIFY(addTestRecord(s.db, u"小李"_s, u"2012/05/09"_s, u"6"_s, u"别人的"_s));
    const QString recorded = u"2012/05/08"_s;
    const QString fresh = u"2012/05/12"_s;

    // The "new" cases use 12 May, which has no record; the others use 8 May; the range 6 to 12 May
    // covers both.
    QStringList keys{change.endsWith(u"new"_s) ? fresh : recorded};
    if (change == u"range"_s)
        keys = dayKeys(QDate(2012, 5, 6), 7);
    const QList<WhoRow> rowsBefore = whoRows(s.db);
    // The earlier records are read before the change so the command can put them back.
    QList<DayRecord> before = readDayRecords(s.db, name, keys);

    if (change.startsWith(u"mark"_s) || change == u"range"_s)
        QVERIFY(markDays(s.db, name, keys, builtinColour(5), s.legend));
    else if (change == u"clear"_s)
        QVERIFY(markDays(s.db, name, keys, kWhite, s.legend));
    else {
        ScriptedDialogs dialogs;
        dialogs.queueInput(u"新的备注"_s);
        enterDayNote(s.db, dialogs, name, keys[0]);
    }
    const QList<WhoRow> rowsAfter = whoRows(s.db);
    QVERIFY(rowsAfter != rowsBefore);

    int storedCalls = 0;
    QUndoStack stack;
    // The callback is told each time the command writes, with a bool argument.
    stack.push(new DayChangeCommand(s.db, name, before, readDayRecords(s.db, name, keys), u"x"_s,
                                    [&storedCalls](bool) { ++storedCalls; }));
    // QUndoStack::push calls redo once; the unchanged rows and the zero count show that this first
    // redo writes nothing.
    QCOMPARE(whoRows(s.db), rowsAfter); // pushing writes nothing
    QCOMPARE(storedCalls, 0);
    for (int round = 0; round < 2; ++round) {
        stack.undo();
        QCOMPARE(whoRows(s.db), rowsBefore);
        stack.redo();
        QCOMPARE(whoRows(s.db), rowsAfter);
    }
    // Two undos and two redos, each calling the callback once.
    QCOMPARE(storedCalls, 4);
    QCOMPARE(stack.count(), 1);
    QVERIFY(s.errors.isEmpty());
}

void TestAttendance::undo_thatCannotBeWrittenLeavesTheHistory()
{
    Store s;
    const QStringList keys = dayKeys(QDate(2012, 5, 7), 3);
    QList<DayRecord> before = readDayRecords(s.db, u"小张"_s, keys);
    QVERIFY(markDays(s.db, u"小张"_s, keys, builtinColour(1), s.legend));
    QUndoStack stack;
    stack.push(new DayChangeCommand(s.db, u"小张"_s, before, readDayRecords(s.db, u"小张"_s, keys), u"x"_s));
    // Undoing must delete the records the mark added; blocking the delete for 9 May makes the undo
    // fail partway.
    exec(s.db, "CREATE TRIGGER keep BEFORE DELETE ON who WHEN OLD.mydate = '2012/05/09' "
               "BEGIN SELECT RAISE(ABORT, 'kept'); END");
    const QList<WhoRow> marked = whoRows(s.db);
    stack.undo();
    // The failed undo is rolled back whole, so all three marked days remain.
    QCOMPARE(whoRows(s.db), marked); // all three days stay, none half undone
    QCOMPARE(s.errors.size(), 1);
    // After the failure the stack is empty and nothing can be redone.
    QCOMPARE(stack.count(), 0);
    QVERIFY(!stack.canRedo());
}

void TestAttendance::duplicateDay_changesTheRecordTheGridShows_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("mark") << u"mark"_s;
    QTest::newRow("range") << u"range"_s;
    QTest::newRow("note") << u"note"_s;
    QTest::newRow("undo") << u"undo"_s;
}

// A file an earlier copy of the program wrote two records of one day into (a
// second running copy, marking outside a transaction): every change lands on the
// record the grid shows, the newest.
void TestAttendance::duplicateDay_changesTheRecordTheGridShows()
{
    QFETCH(QString, change);
    Store s;
    exec(s.db, "DROP INDEX who_one_day");
    const QString name = u"小张"_s;
    const QString day = u"2012/05/07"_s;
    // Older record for this person, a record of another person, then a newer one; the grid shows
    // the newest for the person.
    QVERIFY(addTestRecord(s.db, name, day, u"2"_s, u"旧的"_s));
    QVERIFY(addTestRecord(s.db, u"XIAO"_s, day, u"3"_s));
    QVERIFY(addTestRecord(s.db, name, day, u"4"_s, u"新的"_s));
    QCOMPARE(monthGrid(s.db, name, 2012, 5, s.legend).cell(8).background, builtinColour(4));
    // readDayRecords picks the same newest record as the grid.
    QCOMPARE(readDayRecords(s.db, name, {day}).value(0).status, u"4"_s);

    if (change == u"mark"_s) {
        QVERIFY(markDay(s.db, name, day, builtinColour(6), s.legend));
    } else if (change == u"range"_s) {
        QVERIFY(markDays(s.db, name, {day, u"2012/05/08"_s}, builtinColour(6), s.legend));
    } else if (change == u"note"_s) {
        QVERIFY(storeDayNote(s.db, name, day, u"改过"_s));
    } else {
        const QList<DayRecord> before = readDayRecords(s.db, name, {day});
        QVERIFY(markDay(s.db, name, day, builtinColour(6), s.legend));
        QUndoStack stack;
        stack.push(new DayChangeCommand(s.db, name, before, readDayRecords(s.db, name, {day}), u"x"_s));
        stack.undo();
        stack.redo();
    }
    const DayCellState shown = monthGrid(s.db, name, 2012, 5, s.legend).cell(8);
    if (change == u"note"_s) {
        QCOMPARE(shown.background, builtinColour(4));
        QCOMPARE(shown.note, u"改过"_s);
    } else {
        // Every change other than a note lands on the newest record and keeps its note.
        QCOMPARE(shown.background, builtinColour(6));
        QCOMPARE(shown.note, u"新的"_s);
    }
    // A lower-case lookup still finds the XIAO record, and its status is unchanged by this
    // person's edits.
    QCOMPARE(monthGrid(s.db, u"xiao"_s, 2012, 5, s.legend).cell(8).background, builtinColour(3));
    QVERIFY(s.errors.isEmpty());
}

QTEST_GUILESS_MAIN(TestAttendance)
#include "tst_attendance.moc"
