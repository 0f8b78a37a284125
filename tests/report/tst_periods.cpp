/*
 * Checks the day-key lists that each report period yields for a given today, the fixed-length and
 * month helpers, and the date range check. The data-driven pair gives, per row, a period, a today,
 * the expected count and the first and last keys. The test then checks the size, both ends, and
 * that the keys run newest first with no gap. Keys use the yyyy/MM/dd form throughout, and that
 * same form is used to parse them back.
 */
#include "report/periods.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

// Registering ReportPeriod as a metatype lets it be a QTest column and a QFETCH type.
Q_DECLARE_METATYPE(velmora::ReportPeriod)

class TestPeriods : public QObject {
    Q_OBJECT

private slots:
    void periodDayKeys_data();
    void periodDayKeys();
    void recentDays_onThirdOfJanuary();
    void monthDayKeys_impossibleMonth();
    void dateRange_data();
    void dateRange();
};

void TestPeriods::periodDayKeys_data()
{
    QTest::addColumn<ReportPeriod>("period");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");

    using P = ReportPeriod;
    // ThisMonth always lists the whole month, whatever day today is: 1 Feb 2012 still gives 29
    // keys, from 29 Feb down to 1 Feb, because 2012 is a leap year.
    QTest::newRow("this month, 1 Feb 2012")
        << P::ThisMonth << QDate(2012, 2, 1) << 29 << u"2012/02/29"_s << u"2012/02/01"_s;
    QTest::newRow("this month, 29 Feb 2012")
        << P::ThisMonth << QDate(2012, 2, 29) << 29 << u"2012/02/29"_s << u"2012/02/01"_s;
    QTest::newRow("this month, 31 Dec 2011")
        << P::ThisMonth << QDate(2011, 12, 31) << 31 << u"2011/12/31"_s << u"2011/12/01"_s;
    // LastMonth follows the calendar: from March, 2011 gives a 28-day February and 2012 gives a
    // 29-day one, and from January it reaches back to December of the year before.
    QTest::newRow("last month, 31 Mar 2011")
        << P::LastMonth << QDate(2011, 3, 31) << 28 << u"2011/02/28"_s << u"2011/02/01"_s;
    QTest::newRow("last month, 31 Mar 2012")
        << P::LastMonth << QDate(2012, 3, 31) << 29 << u"2012/02/29"_s << u"2012/02/01"_s;
    QTest::newRow("last month, 10 Jan 2012")
        << P::LastMonth << QDate(2012, 1, 10) << 31 << u"2011/12/31"_s << u"2011/12/01"_s;
    // Weeks run Monday to Sunday. A Sunday, a Monday and a Wednesday all fall in the week of 2 to
    // 8 Jan, and the week before it is 26 Dec to 1 Jan.
    QTest::newRow("this week, Sunday 8 Jan 2012")
        << P::ThisWeek << QDate(2012, 1, 8) << 7 << u"2012/01/08"_s << u"2012/01/02"_s;
    QTest::newRow("last week, Sunday 8 Jan 2012")
        << P::LastWeek << QDate(2012, 1, 8) << 7 << u"2012/01/01"_s << u"2011/12/26"_s;
    QTest::newRow("this week, Monday 2 Jan 2012")
        << P::ThisWeek << QDate(2012, 1, 2) << 7 << u"2012/01/08"_s << u"2012/01/02"_s;
    QTest::newRow("last week, Monday 2 Jan 2012")
        << P::LastWeek << QDate(2012, 1, 2) << 7 << u"2012/01/01"_s << u"2011/12/26"_s;
    QTest::newRow("this week, Wednesday 4 Jan 2012")
        << P::ThisWeek << QDate(2012, 1, 4) << 7 << u"2012/01/08"_s << u"2012/01/02"_s;
    // Last7Days counts today itself, so 3 Jan reaches back to 28 Dec, and 1 Mar 2012 passes
    // through 29 Feb to 24 Feb.
    QTest::newRow("7 days, 3 Jan 2012") << P::Last7Days << QDate(2012, 1, 3) << 7 << u"2012/01/03"_s << u"2011/12/28"_s;
    QTest::newRow("7 days, 1 Mar 2012") << P::Last7Days << QDate(2012, 3, 1) << 7 << u"2012/03/01"_s << u"2012/02/24"_s;
    QTest::newRow("30 days, 3 Jan 2012") << P::Last30Days << QDate(2012, 1, 3) << 30 << u"2012/01/03"_s
                                         << u"2011/12/05"_s;
    // AllRecords yields no keys at all, so its count is 0 and both ends are empty.
    QTest::newRow("all records") << P::AllRecords << QDate(2012, 1, 3) << 0 << QString() << QString();
}

void TestPeriods::periodDayKeys()
{
    QFETCH(ReportPeriod, period);
    QFETCH(QDate, today);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);

    const QStringList keys = velmora::periodDayKeys(period, today);
    QCOMPARE(keys.size(), count);
    // An empty list has no first or last key to compare.
    if (count == 0)
        return;
    QCOMPARE(keys.first(), first);
    QCOMPARE(keys.last(), last);
    // Every day lies between the two ends, each exactly one day before the one above it.
    for (qsizetype i = 1; i < keys.size(); ++i) {
        // A key that does not parse fails the check below. A daysTo other than 1 catches a gap, a
        // repeated day or an ascending order.
        const QDate above = QDate::fromString(keys.at(i - 1), u"yyyy/MM/dd");
        const QDate below = QDate::fromString(keys.at(i), u"yyyy/MM/dd");
        QVERIFY2(below.isValid() && below.daysTo(above) == 1, qPrintable(keys.at(i)));
    }
}

void TestPeriods::recentDays_onThirdOfJanuary()
{
    const QStringList expected{u"2012/01/03"_s, u"2012/01/02"_s, u"2012/01/01"_s, u"2011/12/31"_s,
                               u"2011/12/30"_s, u"2011/12/29"_s, u"2011/12/28"_s};
    QCOMPARE(recentDayKeys(QDate(2012, 1, 3), 7), expected);
}

void TestPeriods::monthDayKeys_impossibleMonth()
{
    // An impossible month or year gives an empty list instead of failing, while a real month
    // starts from its last day.
    QCOMPARE(monthDayKeys(2012, 13), QStringList());
    QCOMPARE(monthDayKeys(99, 5), QStringList());
    QCOMPARE(monthDayKeys(2012, 5).first(), u"2012/05/31"_s);
}

void TestPeriods::dateRange_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("valid");

    QTest::newRow("one day") << QDate(2012, 5, 1) << QDate(2012, 5, 1) << true;
    QTest::newRow("two weeks") << QDate(2012, 5, 1) << QDate(2012, 5, 15) << true;
    // An end even one day before the start is invalid, while an equal start and end, as in the
    // one-day row, is valid.
    QTest::newRow("end a day before start") << QDate(2012, 5, 2) << QDate(2012, 5, 1) << false;
    QTest::newRow("end a year before start") << QDate(2012, 5, 1) << QDate(2011, 5, 1) << false;
    // A null start date makes the range invalid.
    QTest::newRow("no start") << QDate() << QDate(2012, 5, 1) << false;
}

void TestPeriods::dateRange()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, valid);

    QCOMPARE(isValidDateRange(start, end), valid);
}

QTEST_GUILESS_MAIN(TestPeriods)
#include "tst_periods.moc"
