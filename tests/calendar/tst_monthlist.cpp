/*
 * Checks the month lists behind month selectors and statistics, and the step that moves a
 * selection through them. Each list runs from January 2009 to December of the year after today.
 * The selector list selects today's month, and the statistics list selects the report month. Data
 * rows give a date with the expected count and texts, and each test slot rebuilds the list and
 * compares it.
 */
#include "calendar/daykeys.h"
#include "calendar/monthlist.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

class TestMonthList : public QObject {
    Q_OBJECT

private slots:
    void selectorList_reachesNextYear_data();
    void selectorList_reachesNextYear();
    void items_areConsecutiveMonths();
    void statisticsList_selectsReportMonth_data();
    void statisticsList_selectsReportMonth();
    void step_data();
    void step();
};

void TestMonthList::selectorList_reachesNextYear_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("selected");

    // Twelve items per year from 2009 to the year after today: for 2026 that is 2009 to 2027, 19
    // years, 228 items, and the last is December 2027.
    QTest::newRow("13 Dec 2026") << QDate(2026, 12, 13) << 19 * 12 << u"2027年12月"_s << u"2026年12月"_s;
    QTest::newRow("7 May 2012") << QDate(2012, 5, 7) << 5 * 12 << u"2013年12月"_s << u"2012年05月"_s;
    QTest::newRow("1 Jan 2009") << QDate(2009, 1, 1) << 2 * 12 << u"2010年12月"_s << u"2009年01月"_s;
    // The last day of a year still selects December of that year, and the list ends a year later.
    QTest::newRow("31 Dec 2018") << QDate(2018, 12, 31) << 11 * 12 << u"2019年12月"_s << u"2018年12月"_s;
    // A clock set before the list's first month still gets a list, showing its first item.
    QTest::newRow("clock in 2005") << QDate(2005, 6, 1) << 12 << u"2009年12月"_s << u"2009年01月"_s;
}

void TestMonthList::selectorList_reachesNextYear()
{
    QFETCH(QDate, today);
    QFETCH(int, count);
    QFETCH(QString, last);
    QFETCH(QString, selected);

    const MonthList list = monthSelectorList(today);
    QCOMPARE(list.items.size(), count);
    QCOMPARE(list.items.first(), u"2009年01月"_s);
    QCOMPARE(list.items.last(), last);
    // Bounds are checked first so that at() below cannot read out of range.
    QVERIFY(list.selectedIndex >= 0 && list.selectedIndex < list.items.size());
    QCOMPARE(list.items.at(list.selectedIndex), selected);
}

void TestMonthList::items_areConsecutiveMonths()
{
    // Each item, read as the first of its month, is one month after the item above it.
    const QStringList items = monthSelectorList(QDate(2026, 12, 13)).items;
    // The walk starts from the list's first month at midnight, and each item is read with day 1
    // appended.
    QDateTime expected = readDate(u"2009年01月1日");
    for (const QString& item : items) {
        QCOMPARE(readDate(QString(item + u"1日")), expected);
        // Rebuilt at 00:00 of the next month to match the midnight time of the first expected
        // value.
        expected = QDateTime(expected.date().addMonths(1), QTime(0, 0));
    }
}

void TestMonthList::statisticsList_selectsReportMonth_data()
{
    QTest::addColumn<QDate>("reportMonth");
    QTest::addColumn<int>("index");

    QTest::newRow("Jan 2009") << QDate(2009, 1, 1) << 0;
    // Index is (year − 2009) × 12 + (month − 1): May 2012 gives 3 × 12 + 4 = 40.
    QTest::newRow("May 2012") << QDate(2012, 5, 1) << 3 * 12 + 4;
    QTest::newRow("Mar 2020") << QDate(2020, 3, 1) << 11 * 12 + 2;
    QTest::newRow("Dec 2027, the last item") << QDate(2027, 12, 1) << 19 * 12 - 1;
    // Months outside January 2009 to December 2027, and an invalid date, all fall back to index 0.
    QTest::newRow("Dec 2008, before the list") << QDate(2008, 12, 1) << 0;
    QTest::newRow("Jan 2028, after the list") << QDate(2028, 1, 1) << 0;
    QTest::newRow("no month") << QDate() << 0;
}

void TestMonthList::statisticsList_selectsReportMonth()
{
    QFETCH(QDate, reportMonth);
    QFETCH(int, index);

    const QDate today(2026, 12, 13);
    const MonthList list = statisticsMonthList(reportMonth, today);
    // For the same day, the statistics list holds the same items as the selector list, and only
    // the selection differs.
    QCOMPARE(list.items, monthSelectorList(today).items);
    QCOMPARE(list.selectedIndex, index);
    // Index 0 is skipped because it is also the fallback for months off the list.
    if (reportMonth.isValid() && index > 0)
        QCOMPARE(list.items.at(index), monthText(reportMonth.year(), reportMonth.month()));
}

void TestMonthList::step_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("result"); // -1: no change

    // A positive step moves up toward index 0 and a negative one down toward the end; a move past
    // either end, a zero step or an empty list gives no value.
    QTest::newRow("up at the first item") << 0 << 228 << 1 << -1;
    QTest::newRow("down at the first item") << 0 << 228 << -1 << 1;
    QTest::newRow("down at the last item") << 227 << 228 << -1 << -1;
    QTest::newRow("up at the last item") << 227 << 228 << 1 << 226;
    QTest::newRow("up in the middle") << 40 << 228 << 1 << 39;
    // With nothing selected (-1), a step down lands on the first item.
    QTest::newRow("down with nothing selected") << -1 << 228 << -1 << 0;
    QTest::newRow("empty list") << -1 << 0 << -1 << -1;
    QTest::newRow("no step") << 40 << 228 << 0 << -1;
}

void TestMonthList::step()
{
    QFETCH(int, selected);
    QFETCH(int, count);
    QFETCH(int, step);
    QFETCH(int, result);

    // value_or(-1) turns an empty result into the row's -1 marker.
    QCOMPARE(monthListStep(selected, count, step).value_or(-1), result);
}

QTEST_GUILESS_MAIN(TestMonthList)
#include "tst_monthlist.moc"
