/*
 * Tests the month overview: monthOverview reads one month of records for a list of names into rows
 * of per-day states and per-status tallies, and OverviewModel turns that into a table with a name
 * column, one column per day and one per status, followed by one total row per status. Records go
 * into a test database, some tests dropping its one-record-per-day index to allow duplicates, and
 * each result is compared with a compact text form, with the person's month grid, or with model
 * data in several roles. The model also takes a legend for colours and captions, a holiday map
 * that moves rest-day shading, and a name filter that narrows the person rows and their totals.
 */
#include "calendar/attendance.h"
#include "calendar/daykeys.h"
#include "holidays/holidaycalendar.h"
#include "legend/legend.h"
#include "overview/monthoverview.h"
#include "overview/overviewmodel.h"
#include "roster/namelist.h"
#include "testdatabase.h"

#include <QTest>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// One record to insert: person name, day key in year/month/day form, and status and note kept as
// text so malformed statuses can be stored too.
struct Record {
    QString name;
    QString dayKey;
    QString status;
    QString note;
};
using Records = QList<Record>;

// A person's month written compactly: "3=8n" is day 3 with status 8 and a note,
// "5=0" a recorded day with none of the eight statuses; days not listed have no record.
QString describe(const OverviewRow& row)
{
    QStringList parts;
    // Index d holds day d + 1 and only recorded days are written, so a person without records in
    // the month gives an empty string.
    for (size_t d = 0; d < row.days.size(); ++d) {
        const OverviewDay& day = row.days[d];
        if (day.recorded)
            parts << u"%1=%2%3"_s.arg(d + 1).arg(day.status).arg(!day.hasNote() ? u""_s : u"n"_s);
    }
    return parts.join(u' ');
}

// A name mixing markup, quotes and SQL-like text, used to check that names and notes are stored,
// read and filtered as plain text.
const QString kHostile = u"<b>x</b>' OR '1'='1; DROP TABLE who;--"_s;

} // namespace

class TestMonthOverview : public QObject {
    Q_OBJECT
private slots:
    void rowsMatchTheRecords_data();
    void rowsMatchTheRecords();
    void talliesAndDayTotals();
    void oneQueryServesTheWholeMonthByTheDayIndex();
    void modelShowsColoursNotesAndWeekends();
    void restDaysFollowTheHolidayCalendar_data();
    void restDaysFollowTheHolidayCalendar();
    void headingsMarkHolidaysAndMakeUpWorkdays();
    void filterKeepsMatchingNamesAndTheirTotals_data();
    void filterKeepsMatchingNamesAndTheirTotals();
    void modelFollowsTheLegend();
    void hostileNameIsReadAsItStands();
};

void TestMonthOverview::rowsMatchTheRecords_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<Records>("records");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("dayCount");
    QTest::addColumn<QStringList>("expected"); // describe() of each row, roster order

    // Records are given out of day order and a note holds markup, yet each row comes back by day
    // with a note flag, e.g. the day 31 record with a note gives 31=5n after 7=2.
    QTest::newRow("statuses and notes") << QStringList{u"Anna"_s, u"李秀英"_s}
                                        << Records{{u"Anna"_s, u"2012/05/01"_s, u"1"_s, {}},
                                                   {u"Anna"_s, u"2012/05/03"_s, u"8"_s, u"病假条"_s},
                                                   {u"李秀英"_s, u"2012/05/31"_s, u"5"_s, u"<i>&</i>"_s},
                                                   {u"李秀英"_s, u"2012/05/07"_s, u"2"_s, {}}}
                                        << 2012 << 5 << 31 << QStringList{u"1=1 3=8n"_s, u"7=2 31=5n"_s};
    // With the unique index dropped, two records of day 2 coexist; the later one supplies both
    // status and note, so the earlier note is not kept: 2=4, not 2=4n.
    QTest::newRow("later record of a day wins")
        << QStringList{u"Anna"_s}
        << Records{{u"Anna"_s, u"2012/05/02"_s, u"2"_s, u"旧"_s}, {u"Anna"_s, u"2012/05/02"_s, u"4"_s, {}}} << 2012 << 5
        << 31 << QStringList{u"2=4"_s};
    // A listed name with no records still gets a row with every day unrecorded, and rows keep the
    // order of the names given.
    QTest::newRow("person without records")
        << QStringList{u"Anna"_s, u"无记录"_s, u"Bob"_s}
        << Records{{u"Anna"_s, u"2012/05/10"_s, u"6"_s, {}}, {u"Bob"_s, u"2012/05/11"_s, u"7"_s, {}}} << 2012 << 5 << 31
        << QStringList{u"10=6"_s, u""_s, u"11=7"_s};
    // The file compares names without regard to ASCII case, as the calendar finds them;
    // letters outside ASCII keep their case.
    QTest::newRow("names that differ only in case") << QStringList{u"Anna"_s, u"anna"_s, u"Ольга"_s}
                                                    << Records{{u"ANNA"_s, u"2012/05/04"_s, u"3"_s, {}},
                                                               {u"ОЛЬГА"_s, u"2012/05/05"_s, u"3"_s, {}},
                                                               {u"Ольга"_s, u"2012/05/06"_s, u"1"_s, {}}}
                                                    << 2012 << 5 << 31 << QStringList{u"4=3"_s, u"4=3"_s, u"6=1"_s};
    // Records come day by day in the order they were written; the order of names
    // changes, names share their beginning and one is not on the roster.
    QTest::newRow("names sharing their beginning, day by day")
        << QStringList{u"Ann"_s, u"Anna"_s, u"An"_s}
        << Records{{u"Ann"_s, u"2012/05/01"_s, u"1"_s, {}},     {u"Anna"_s, u"2012/05/01"_s, u"2"_s, u"a"_s},
                   {u"An"_s, u"2012/05/01"_s, u"3"_s, {}},      {u"Ann"_s, u"2012/05/02"_s, u"4"_s, {}},
                   {u"Annabel"_s, u"2012/05/02"_s, u"1"_s, {}}, {u"Anna"_s, u"2012/05/02"_s, u"5"_s, {}},
                   {u"An"_s, u"2012/05/02"_s, u"6"_s, u"b"_s},  {u"Anna"_s, u"2012/05/03"_s, u"7"_s, {}},
                   {u"Ann"_s, u"2012/05/03"_s, u"8"_s, u"c"_s}, {u"An"_s, u"2012/05/04"_s, u"2"_s, {}}}
        << 2012 << 5 << 31 << QStringList{u"1=1 2=4 3=8n"_s, u"1=2n 2=5 3=7"_s, u"1=3 2=6n 4=2"_s};
    // A status outside 1 to 8, or not a number, still marks the day recorded but with status 0,
    // while 3.7 reads as 3; the note of day 2 is kept although its status is 0.
    QTest::newRow("status outside 1 to 8") << QStringList{u"Anna"_s}
                                           << Records{{u"Anna"_s, u"2012/05/01"_s, u"9"_s, {}},
                                                      {u"Anna"_s, u"2012/05/02"_s, u"0"_s, u"备注"_s},
                                                      {u"Anna"_s, u"2012/05/03"_s, u"abc"_s, {}},
                                                      {u"Anna"_s, u"2012/05/04"_s, u"3.7"_s, {}},
                                                      {u"Anna"_s, u"2012/05/05"_s, u"-1"_s, {}}}
                                           << 2012 << 5 << 31 << QStringList{u"1=0 2=0n 3=0 4=3 5=0"_s};
    // Only keys of the requested year and month in two-digit, zero-padded form count; the unpadded
    // key and those of neighbouring months and another year are ignored.
    QTest::newRow("other months and other day forms are left out") << QStringList{u"Anna"_s}
                                                                   << Records{{u"Anna"_s, u"2012/04/30"_s, u"1"_s, {}},
                                                                              {u"Anna"_s, u"2012/06/01"_s, u"1"_s, {}},
                                                                              {u"Anna"_s, u"2012/5/9"_s, u"1"_s, {}},
                                                                              {u"Anna"_s, u"2011/05/09"_s, u"1"_s, {}},
                                                                              {u"Anna"_s, u"2012/05/09"_s, u"2"_s, {}}}
                                                                   << 2012 << 5 << 31 << QStringList{u"9=2"_s};
    // One set of records, shared by the month-length rows, holds the last day of each tested month
    // and first days of following months, so each row shows the month's day count cutting at the
    // right place; the 29-day row also picks up the record of its own first day.
    const Records monthEnds{{u"Anna"_s, u"2013/02/28"_s, u"1"_s, {}}, {u"Anna"_s, u"2012/02/29"_s, u"2"_s, {}},
                            {u"Anna"_s, u"2012/04/30"_s, u"3"_s, {}}, {u"Anna"_s, u"2012/01/31"_s, u"4"_s, {}},
                            {u"Anna"_s, u"2013/03/01"_s, u"5"_s, {}}, {u"Anna"_s, u"2012/03/01"_s, u"6"_s, {}},
                            {u"Anna"_s, u"2012/05/01"_s, u"7"_s, {}}, {u"Anna"_s, u"2012/02/01"_s, u"8"_s, {}}};
    QTest::newRow("28-day month") << QStringList{u"Anna"_s} << monthEnds << 2013 << 2 << 28 << QStringList{u"28=1"_s};
    QTest::newRow("29-day month") << QStringList{u"Anna"_s} << monthEnds << 2012 << 2 << 29
                                  << QStringList{u"1=8 29=2"_s};
    QTest::newRow("30-day month") << QStringList{u"Anna"_s} << monthEnds << 2012 << 4 << 30 << QStringList{u"30=3"_s};
    QTest::newRow("31-day month") << QStringList{u"Anna"_s} << monthEnds << 2012 << 1 << 31 << QStringList{u"31=4"_s};
    // An empty list of names gives no rows even though records exist.
    QTest::newRow("empty roster") << QStringList{} << monthEnds << 2012 << 1 << 31 << QStringList{};
}

void TestMonthOverview::rowsMatchTheRecords()
{
    QFETCH(QStringList, names);
    QFETCH(Records, records);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, dayCount);
    QFETCH(QStringList, expected);

    TestDatabase store;
    // As a file an earlier copy may have left with two records of a day, which
    // a read-only file still shows.
    QVERIFY(store.exec("DROP INDEX who_one_day"));
    for (const Record& r : records)
        QVERIFY(addTestRecord(store.db, r.name, r.dayKey, r.status, r.note));
    const MonthOverview overview = monthOverview(store.db, names, year, month);
    QCOMPARE(overview.dayCount, dayCount);
    QCOMPARE(int(overview.rows.size()), names.size());
    QStringList described;
    for (size_t i = 0; i < overview.rows.size(); ++i) {
        QCOMPARE(overview.rows[i].name, names.at(qsizetype(i)));
        // Each row's days vector has exactly dayCount entries, so index dayCount - 1 is the
        // month's last day.
        QCOMPARE(int(overview.rows[i].days.size()), dayCount);
        described << describe(overview.rows[i]);
    }
    QCOMPARE(described, expected);

    // Every row shows what the person's month calendar shows.
    Legend legend;
    // The legend is loaded from the database first, so its colours are the ones the per-person
    // grid uses.
    applyLegendRows(store.db, legend);
    for (const OverviewRow& row : overview.rows) {
        // monthGrid builds the person's month page with the same legend; cellOfDay finds the day's
        // cell in it.
        const MonthGrid grid = monthGrid(store.db, row.name, year, month, legend);
        for (int day = 1; day <= dayCount; ++day) {
            const DayCellState& cell = grid.cell(cellOfDay(year, month, day));
            const OverviewDay& shown = row.days[size_t(day - 1)];
            // Status 0 maps to noStatusColour and any other status to its legend colour; the grid
            // must show the same background and the same note flag for every day.
            const QColor colour = shown.status > 0 ? legend.entry(shown.status).colour : noStatusColour();
            QCOMPARE(colour, cell.background);
            QCOMPARE(shown.hasNote(), cell.hasNote);
        }
    }
    QVERIFY(store.errors.isEmpty());
}

void TestMonthOverview::talliesAndDayTotals()
{
    TestDatabase store;
    QVERIFY(store.exec("DROP INDEX who_one_day")); // a file with two records of a day
    const QStringList names{u"A"_s, u"B"_s, u"C"_s};
    // A's day 4 status 9 is recorded but counted in no tally; B's second record of day 2 replaces
    // the 8, so B tallies a 3 and no 8.
    const Records records{
        {u"A"_s, u"2012/05/01"_s, u"1"_s, {}}, {u"A"_s, u"2012/05/02"_s, u"1"_s, {}},
        {u"A"_s, u"2012/05/03"_s, u"2"_s, {}}, {u"A"_s, u"2012/05/04"_s, u"9"_s, {}},
        {u"B"_s, u"2012/05/01"_s, u"1"_s, {}}, {u"B"_s, u"2012/05/02"_s, u"8"_s, {}},
        {u"B"_s, u"2012/05/02"_s, u"3"_s, {}}, // overrides the 8
        {u"C"_s, u"2012/05/01"_s, u"2"_s, {}},
    };
    for (const Record& r : records)
        QVERIFY(addTestRecord(store.db, r.name, r.dayKey, r.status, r.note));
    const MonthOverview overview = monthOverview(store.db, names, 2012, 5);
    using Counts = std::array<int, kOverviewStatusCount>;
    // Index i of a Counts array holds status i + 1: A has two 1s and one 2, B one 1 and one 3, C
    // one 2.
    QCOMPARE(overview.rows[0].tallies, (Counts{2, 1, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(overview.rows[1].tallies, (Counts{1, 0, 1, 0, 0, 0, 0, 0}));
    QCOMPARE(overview.rows[2].tallies, (Counts{0, 1, 0, 0, 0, 0, 0, 0}));
    const std::vector<int> all{0, 1, 2};
    // dayTotals sums the given rows for one day: on day 1, A and B have 1 and C has 2, giving {2,
    // 1, ...}; day 4 holds only a 9, and day 32 lies outside the month, both giving all zeros.
    QCOMPARE(dayTotals(overview, all, 1), (Counts{2, 1, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(dayTotals(overview, all, 2), (Counts{1, 0, 1, 0, 0, 0, 0, 0}));
    QCOMPARE(dayTotals(overview, all, 4), (Counts{}));
    // Only rows 1 and 2, B and C, are summed here, so status 1 on day 1 drops to 1.
    QCOMPARE(dayTotals(overview, {1, 2}, 1), (Counts{1, 1, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(dayTotals(overview, all, 32), (Counts{}));

    // The model's total rows and count columns show the same numbers.
    Legend legend;
    OverviewModel model(legend);
    model.setOverview(overview);
    // Rows are 3 people then 8 total rows; columns are the name, 31 days and 8 tally columns.
    QCOMPARE(model.rowCount(), 3 + kOverviewStatusCount);
    QCOMPARE(model.columnCount(), 1 + 31 + kOverviewStatusCount);
    // Total rows follow the person rows, one per status in order, so row 3 is status 1 and row 3 +
    // 7 is status 8.
    const int firstTotal = 3;
    QCOMPARE(model.totalStatusAt(firstTotal), 1);
    QCOMPARE(model.data(model.index(firstTotal, 1)).toInt(), 2);                        // status 1 on day 1
    QCOMPARE(model.data(model.index(firstTotal + 1, 1)).toInt(), 1);                    // status 2 on day 1
    QCOMPARE(model.data(model.index(firstTotal + 2, 2)).toInt(), 1);                    // status 3 on day 2
    // A zero count shows no data rather than 0.
    QVERIFY(!model.data(model.index(firstTotal + 7, 2)).isValid());                     // no 8 is left on day 2
    // The total row's tally column counts the whole month: A's two 1s and B's one make 3.
    QCOMPARE(model.data(model.index(firstTotal, model.firstTallyColumn())).toInt(), 3); // status 1 in the month
    QCOMPARE(model.data(model.index(0, model.firstTallyColumn())).toInt(), 2);          // A's status 1
    QCOMPARE(model.data(model.index(1, model.firstTallyColumn() + 2)).toInt(), 1);      // B's status 3
}

void TestMonthOverview::oneQueryServesTheWholeMonthByTheDayIndex()
{
    TestDatabase store;
    sqlite3_stmt* plan = nullptr;
    // The month query for 31 days is prefixed with EXPLAIN QUERY PLAN, so stepping the statement
    // returns plan rows instead of records.
    const QByteArray sql = "EXPLAIN QUERY PLAN " + monthOverviewSql(31).toUtf8();
    QCOMPARE(sqlite3_prepare_v2(store.db.handle(), sql.constData(), -1, &plan, nullptr), SQLITE_OK);
    QString detail;
    while (sqlite3_step(plan) == SQLITE_ROW)
        detail += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))) + u'\n';
    sqlite3_finalize(plan);
    // The plan must name the who_date index.
    QVERIFY2(detail.contains(u"USING INDEX who_date"_s), qPrintable(detail));
}

// October 2026: 国庆节 from the 1st to the 7th, a make-up workday on Saturday the 10th.
void TestMonthOverview::headingsMarkHolidaysAndMakeUpWorkdays()
{
    TestDatabase store;
    Legend legend;
    OverviewModel model(legend);
    // One name without records is enough, since only headings are checked.
    model.setOverview(monthOverview(store.db, {u"Anna"_s}, 2026, 10));
    const HolidayCalendar holidays;
    QHash<int, HolidayDay> byDay;
    // Only days whose holiday entry isSpecial go into the map, keyed by day number, so ordinary
    // days carry no marker or tooltip.
    for (int day = 1; day <= 31; ++day) {
        if (const HolidayDay holiday = holidays.dayOf(QDate(2026, 10, day)); holiday.isSpecial())
            byDay.insert(day, holiday);
    }
    model.setHolidays(byDay);
    // A heading is the day number, a marker for a holiday or a make-up workday, a line break, then
    // the weekday character; day 8 has no marker.
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"1休\n四"_s);
    QCOMPARE(model.headerData(7, Qt::Horizontal).toString(), u"7休\n三"_s);
    QCOMPARE(model.headerData(8, Qt::Horizontal).toString(), u"8\n四"_s);
    QCOMPARE(model.headerData(10, Qt::Horizontal).toString(), u"10班\n六"_s);
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), u"国庆节"_s);
    // A holiday's tooltip is its name, a make-up workday's tooltip need only contain the marker
    // text, and an ordinary day has none.
    QVERIFY(model.headerData(10, Qt::Horizontal, Qt::ToolTipRole).toString().contains(u"调休上班"_s));
    QVERIFY(!model.headerData(8, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

void TestMonthOverview::modelShowsColoursNotesAndWeekends()
{
    TestDatabase store;
    QVERIFY(addTestRecord(store.db, u"Anna"_s, u"2012/05/05"_s, u"4"_s, u"周六加班"_s)); // a Saturday
    QVERIFY(addTestRecord(store.db, u"Anna"_s, u"2012/05/07"_s, u"1"_s));
    // Status 12 is outside 1 to 8, so day 8 is recorded yet shows like a day with no status.
    QVERIFY(addTestRecord(store.db, u"Anna"_s, u"2012/05/08"_s, u"12"_s));
    Legend legend;
    applyLegendRows(store.db, legend);
    OverviewModel model(legend);
    model.setOverview(monthOverview(store.db, {u"Anna"_s}, 2012, 5));

    QCOMPARE(model.data(model.index(0, 0)).toString(), u"Anna"_s);
    // Column n is day n and column 0 the name; day 5 is a Saturday, yet its status colour wins
    // over weekend shading.
    QCOMPARE(model.data(model.index(0, 5), Qt::BackgroundRole).value<QColor>(), legend.entry(4).colour);
    QCOMPARE(model.data(model.index(0, 5), Qt::ToolTipRole).toString(), u"周六加班"_s);
    QVERIFY(model.data(model.index(0, 5), OverviewModel::HasNoteRole).toBool());
    QCOMPARE(model.data(model.index(0, 7), Qt::BackgroundRole).value<QColor>(), legend.entry(1).colour);
    QVERIFY(!model.data(model.index(0, 7), OverviewModel::HasNoteRole).toBool());
    // Without a note the tooltip holds no data at all, not an empty string.
    QVERIFY(!model.data(model.index(0, 7), Qt::ToolTipRole).isValid());
    // A day without one of the eight: white on a weekday, shaded on Saturday and Sunday.
    QCOMPARE(model.data(model.index(0, 8), Qt::BackgroundRole).value<QColor>(), noStatusColour());
    QCOMPARE(model.data(model.index(0, 9), Qt::BackgroundRole).value<QColor>(), noStatusColour());
    // Days 6 and 13, Sundays without records, take the weekend shade.
    QCOMPARE(model.data(model.index(0, 6), Qt::BackgroundRole).value<QColor>(), OverviewModel::weekendShade());
    QCOMPARE(model.data(model.index(0, 13), Qt::BackgroundRole).value<QColor>(), OverviewModel::weekendShade());
    QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), u"5\n六"_s);
    QCOMPARE(model.headerData(7, Qt::Horizontal).toString(), u"7\n一"_s);
    QCOMPARE(model.headerData(31, Qt::Horizontal).toString(), u"31\n四"_s);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"姓名"_s);
    // The first tally column's heading is status 1's caption from the legend.
    QCOMPARE(model.headerData(model.firstTallyColumn(), Qt::Horizontal).toString(), legend.captionOfStatus(1));
    // dayAt gives the day of a day column and 0 for the name column and for any column past the
    // month, such as the first tally column, 32.
    QCOMPARE(model.dayAt(0), 0);
    QCOMPARE(model.dayAt(31), 31);
    QCOMPARE(model.dayAt(32), 0);
}

// October 2026: the National Day holiday 1–7 is shaded on weekdays too, and the
// make-up workday Saturday 10 October is white, in the cells and the heading.
void TestMonthOverview::restDaysFollowTheHolidayCalendar_data()
{
    // Days 1 to 7 test shading inside the holiday on weekdays and a weekend day; day 8 and day 11
    // are the ordinary weekday and Sunday to compare against.
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("shaded");
    QTest::newRow("holiday on a Thursday") << 1 << true;
    QTest::newRow("holiday on a Friday") << 2 << true;
    QTest::newRow("holiday on a Saturday") << 3 << true;
    QTest::newRow("holiday on a Monday") << 5 << true;
    QTest::newRow("holiday on a Wednesday") << 7 << true;
    QTest::newRow("ordinary Thursday") << 8 << false;
    QTest::newRow("make-up Saturday") << 10 << false;
    QTest::newRow("ordinary Sunday") << 11 << true;
}

void TestMonthOverview::restDaysFollowTheHolidayCalendar()
{
    QFETCH(int, day);
    QFETCH(bool, shaded);
    TestDatabase store;
    Legend legend;
    applyLegendRows(store.db, legend);
    OverviewModel model(legend);
    model.setOverview(monthOverview(store.db, {u"Anna"_s}, 2026, 10));
    // The holidays come from holidaysOfMonth on the test database rather than a hand-built map.
    model.setHolidays(holidaysOfMonth(store.db, 2026, 10));
    const QColor expected = shaded ? OverviewModel::weekendShade() : noStatusColour();
    QCOMPARE(model.data(model.index(0, day), Qt::BackgroundRole).value<QColor>(), expected);
    // WeekendRole carries the same rest-day decision as a bool.
    QCOMPARE(model.data(model.index(0, day), OverviewModel::WeekendRole).toBool(), shaded);
    // A heading that is not shaded must either have no background or one other than the shade.
    const QVariant heading = model.headerData(day, Qt::Horizontal, Qt::BackgroundRole);
    QCOMPARE(heading.isValid() && heading.value<QColor>() == OverviewModel::weekendShade(), shaded);
}

void TestMonthOverview::filterKeepsMatchingNamesAndTheirTotals_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("day1Status1"); // the total row of status 1 on day 1

    // Four people, three with status 1 on day 1 and one with status 2; day1Status1 counts only the
    // shown people with status 1.
    QTest::newRow("everyone") << QString() << QStringList{u"Anna O'Brien"_s, u"anna"_s, u"李秀英"_s, u"Bob"_s} << 3;
    // The filter matches a substring in any case: the capitals find both spellings, and the row
    // below finds the middle of a name, quote included.
    QTest::newRow("any case") << u"ANNA"_s << QStringList{u"Anna O'Brien"_s, u"anna"_s} << 2;
    QTest::newRow("middle of a name") << u"'bri"_s << QStringList{u"Anna O'Brien"_s} << 1;
    QTest::newRow("chinese") << u"秀"_s << QStringList{u"李秀英"_s} << 0;
    QTest::newRow("no one") << u"zzz"_s << QStringList{} << 0;
}

void TestMonthOverview::filterKeepsMatchingNamesAndTheirTotals()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    QFETCH(int, day1Status1);

    TestDatabase store;
    const QStringList names{u"Anna O'Brien"_s, u"anna"_s, u"李秀英"_s, u"Bob"_s};
    QVERIFY(addTestRecord(store.db, u"Anna O'Brien"_s, u"2012/05/01"_s, u"1"_s));
    QVERIFY(addTestRecord(store.db, u"anna"_s, u"2012/05/01"_s, u"1"_s));
    QVERIFY(addTestRecord(store.db, u"Bob"_s, u"2012/05/01"_s, u"1"_s));
    QVERIFY(addTestRecord(store.db, u"李秀英"_s, u"2012/05/01"_s, u"2"_s));
    Legend legend;
    OverviewModel model(legend);
    model.setOverview(monthOverview(store.db, names, 2012, 5));
    model.setNameFilter(filter);
    QStringList rows;
    for (int row = 0; row < model.personRowCount(); ++row)
        rows << model.data(model.index(row, 0)).toString();
    QCOMPARE(rows, shown);
    QCOMPARE(model.rowCount(), shown.size() + kOverviewStatusCount);
    // The first row after the shown people is status 1's total row, and its day 1 cell counts only
    // the shown people.
    QCOMPARE(model.data(model.index(model.personRowCount(), 1)).toInt(), day1Status1);
    // Clearing the filter brings every person row back from the overview already set, without
    // reading the database again.
    model.setNameFilter(QString());
    QCOMPARE(model.personRowCount(), names.size());
}

void TestMonthOverview::modelFollowsTheLegend()
{
    TestDatabase store;
    QVERIFY(addTestRecord(store.db, u"Anna"_s, u"2012/05/02"_s, u"6"_s));
    Legend legend;
    OverviewModel model(legend);
    model.setOverview(monthOverview(store.db, {u"Anna"_s}, 2012, 5));
    int changes = 0;
    // Every dataChanged signal from the model is counted; a legend change must emit at least one.
    connect(&model, &QAbstractItemModel::dataChanged, this, [&changes] { ++changes; });
    // Status 6 gets a new caption and colour after the model was built; the day 2 cell and the
    // sixth tally heading, firstTallyColumn() + 5, must follow.
    legend.setEntry(6, {u"出差"_s, QColor(1, 2, 3)});
    QVERIFY(changes > 0);
    QCOMPARE(model.data(model.index(0, 2), Qt::BackgroundRole).value<QColor>(), QColor(1, 2, 3));
    QCOMPARE(model.headerData(model.firstTallyColumn() + 5, Qt::Horizontal).toString(), u"出差"_s);
}

void TestMonthOverview::hostileNameIsReadAsItStands()
{
    TestDatabase store;
    // The name list is written to the database, so rosterMonthOverview reads its names from there,
    // in list order.
    writeNameList(store.db, nameListText({kHostile, u"Anna"_s}));
    QVERIFY(addTestRecord(store.db, kHostile, u"2012/05/03"_s, u"2"_s, u"<script>alert(1)</script>"_s));
    QVERIFY(addTestRecord(store.db, u"Anna"_s, u"2012/05/04"_s, u"5"_s));
    const MonthOverview overview = rosterMonthOverview(store.db, 2012, 5);
    QCOMPARE(int(overview.rows.size()), 2);
    QCOMPARE(overview.rows[0].name, kHostile);
    // The day 3 record and its markup note come back unchanged, at days index 2.
    QCOMPARE(describe(overview.rows[0]), u"3=2n"_s);
    QCOMPARE(overview.rows[0].days[2].note(), u"<script>alert(1)</script>"_s);
    QCOMPARE(describe(overview.rows[1]), u"4=5"_s);
    Legend legend;
    OverviewModel model(legend);
    model.setOverview(overview);
    // The filter text is matched literally, finding only the name that contains it.
    model.setNameFilter(u"'1'='1"_s);
    QCOMPARE(model.personRowCount(), 1);
    QCOMPARE(model.nameAt(0), kHostile);
    // The table is still there, with both records.
    QCOMPARE(describe(rosterMonthOverview(store.db, 2012, 5).rows[1]), u"4=5"_s);
    QVERIFY(store.errors.isEmpty());
}

// QTEST_GUILESS_MAIN runs the tests with a core application only; these tests paint nothing.
QTEST_GUILESS_MAIN(TestMonthOverview)
#include "tst_monthoverview.moc"
