/*
 * Exercises the velmora day-key helpers with Qt Test: reading stored keys and month text into
 * dates, the strict ISO forms used on the command line, writing keys, month text and display dates
 * back out, ISO weekday numbers and names, month lengths, and local clock changes. Each `_data`
 * slot declares columns and adds named rows, and Qt Test then runs the matching slot once per row,
 * which pulls the values with QFETCH. The `readDate` rows expect 100-01-01 for refused text, the
 * earliest moment the helpers produce. The clock-change test uses `LocalZone` to move the process
 * into another time zone only for its own scope.
 */
#include "calendar/daykeys.h"

#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Builds a local-time moment, at midnight unless a time is given, so rows can state dates
// compactly.
QDateTime at(int year, int month, int day, QTime time = QTime(0, 0))
{
    return QDateTime(QDate(year, month, day), time);
}

// Switches the process to another local time zone for one test and back afterwards.
class LocalZone {
public:
    // The separate flag is needed because `qgetenv` returns an empty array both when TZ is unset
    // and when it is set to an empty value. Without it, the destructor could not tell which of the
    // two to restore.
    explicit LocalZone(const QByteArray& zone) : m_hadZone(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // `tzset` makes the C library reread TZ. Without it, local-time conversions could keep
        // using the previous zone.
        tzset();
    }
    // Restores the exact earlier state, either the old value or no variable at all, so later tests
    // see the zone the process started with.
    ~LocalZone()
    {
        if (m_hadZone)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone;
    QByteArray m_old;
};

} // namespace

// Qt Test calls every private slot as a test function. A slot whose name ends in `_data` feeds
// rows to the slot of the same name without the suffix.
class TestDayKeys : public QObject {
    Q_OBJECT

private slots:
    void readDate_data();
    void readDate();
    void isoForms_data();
    void isoForms();
    void textForms_data();
    void textForms();
    void earliestDateTime_isYear100();
    void weekdayName_data();
    void weekdayName();
    void daysInMonth_data();
    void daysInMonth();
    void clockChanges_neverMoveADay();
};

void TestDayKeys::readDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // 100-01-01 where the text is not a valid date

    const QDate earliest(100, 1, 1);
    // These rows are accepted. Month and day may have one or two digits, the separators /, -, .
    // and : may be mixed or left out, and one trailing blank or slash is allowed.
    QTest::newRow("month text and day") << u"2012年05月7日"_s << QDate(2012, 5, 7);
    QTest::newRow("one-digit month") << u"2012年5月31日"_s << QDate(2012, 5, 31);
    QTest::newRow("no final 日") << u"2012年05月1"_s << QDate(2012, 5, 1);
    QTest::newRow("October") << u"2012年10月1日"_s << QDate(2012, 10, 1);
    QTest::newRow("day key") << u"2013/12/25"_s << QDate(2013, 12, 25);
    QTest::newRow("dashes") << u"2012-05-07"_s << QDate(2012, 5, 7);
    QTest::newRow("dots") << u"2012.05.07"_s << QDate(2012, 5, 7);
    QTest::newRow("colons") << u"2012:05:07"_s << QDate(2012, 5, 7);
    QTest::newRow("mixed separators") << u"2012/5-7"_s << QDate(2012, 5, 7);
    QTest::newRow("no separators") << u"20120507"_s << QDate(2012, 5, 7);
    QTest::newRow("trailing blank") << u"2012/05/07 "_s << QDate(2012, 5, 7);
    QTest::newRow("trailing slash") << u"2012/05/07/"_s << QDate(2012, 5, 7);
    QTest::newRow("year with leading zero") << u"0512/1/2"_s << QDate(512, 1, 2);
    QTest::newRow("first possible day") << u"100/01/01"_s << QDate(100, 1, 1);
    QTest::newRow("last possible day") << u"9999/12/31"_s << QDate(9999, 12, 31);
    QTest::newRow("29 Feb 2012") << u"2012年02月29日"_s << QDate(2012, 2, 29);
    QTest::newRow("29 Feb 2000") << u"2000/02/29"_s << QDate(2000, 2, 29);

    // These rows are refused and expect the earliest day. The cases are impossible days, the
    // Gregorian century rule for 1900 and 2100, years below 100, a time part, more than one
    // trailing blank, a leading blank, empty text and words.
    QTest::newRow("30 Feb") << u"2012年2月30日"_s << earliest;
    QTest::newRow("29 Feb 2011") << u"2011/02/29"_s << earliest;
    QTest::newRow("29 Feb 1900") << u"1900/02/29"_s << earliest;
    QTest::newRow("29 Feb 2100") << u"2100/02/29"_s << earliest;
    QTest::newRow("month text alone") << u"2012年05月"_s << earliest;
    QTest::newRow("month 0") << u"2012/00/10"_s << earliest;
    QTest::newRow("month 13") << u"2012/13/01"_s << earliest;
    QTest::newRow("day 0") << u"2012/05/00"_s << earliest;
    QTest::newRow("year 99") << u"99/06/15"_s << earliest;
    QTest::newRow("three-digit month") << u"2012年005月1日"_s << earliest;
    QTest::newRow("time of day") << u"2012/05/07 00:00:00"_s << earliest;
    QTest::newRow("two trailing blanks") << u"2012/05/07  "_s << earliest;
    QTest::newRow("leading blank") << u" 2012/05/07"_s << earliest;
    QTest::newRow("empty") << QString() << earliest;
    QTest::newRow("words") << u"明天"_s << earliest;
}

void TestDayKeys::readDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);

    // `readDate` always yields midnight of a day, so one QDate column describes both it and
    // `readDay`.
    const QDateTime read = velmora::readDate(text);
    QCOMPARE(read, QDateTime(date, QTime(0, 0)));
    QCOMPARE(velmora::readDay(text), date);
    // The exports read the stored bytes of a key the same way; a key that names
    // no day gives no date there.
    const QDate fromBytes = dayOfKeyBytes(text.toUtf8());
    // The invalid result from bytes is mapped to 100-01-01, so the same expected column serves all
    // three readers.
    QCOMPARE(fromBytes.isValid() ? fromBytes : QDate(100, 1, 1), date);
    // Keys written from the result read back to the same value.
    QCOMPARE(velmora::readDate(dayKeyOf(read)), read);
    QCOMPARE(recordTimeOfKey(dayKeyOf(read)), read);
}

// The command line's dates and months: exactly YYYY-MM-DD and YYYY-MM, of a
// day or month that exists.
void TestDayKeys::isoForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");  // as YYYY-MM-DD; invalid when refused
    QTest::addColumn<QDate>("month"); // as YYYY-MM; invalid when refused

    QTest::newRow("date") << u"2026-05-07"_s << QDate(2026, 5, 7) << QDate();
    QTest::newRow("leap day") << u"2028-02-29"_s << QDate(2028, 2, 29) << QDate();
    QTest::newRow("February 30") << u"2026-02-30"_s << QDate() << QDate();
    QTest::newRow("29 Feb of a common year") << u"2026-02-29"_s << QDate() << QDate();
    QTest::newRow("one-digit month and day") << u"2026-2-3"_s << QDate() << QDate();
    QTest::newRow("day key") << u"2026/05/07"_s << QDate() << QDate();
    QTest::newRow("month 13") << u"2026-13-01"_s << QDate() << QDate();
    QTest::newRow("trailing blank") << u"2026-05-07 "_s << QDate() << QDate();
    QTest::newRow("full-width digits") << u"２０２６-05-07"_s << QDate() << QDate();
    QTest::newRow("year 0099") << u"0099-05-07"_s << QDate() << QDate();
    QTest::newRow("words") << u"today"_s << QDate() << QDate();
    QTest::newRow("empty") << QString() << QDate() << QDate();
    QTest::newRow("month") << u"2026-05"_s << QDate() << QDate(2026, 5, 1);
    QTest::newRow("December") << u"2026-12"_s << QDate() << QDate(2026, 12, 1);
    QTest::newRow("month 00") << u"2026-00"_s << QDate() << QDate();
    QTest::newRow("one-digit month") << u"2026-5"_s << QDate() << QDate();
    QTest::newRow("month with a slash") << u"2026/05"_s << QDate() << QDate();
}

void TestDayKeys::isoForms()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QDate, month);
    // `value_or(QDate())` turns a refused parse into an invalid date, which the rows use for
    // "refused". No row is accepted by both readers, because a date needs three parts and a month
    // needs exactly two.
    QCOMPARE(readIsoDate(text).value_or(QDate()), date);
    // An accepted month comes back as the first day of that month, as in "2026-12" giving
    // 2026-12-01.
    QCOMPARE(readIsoMonth(text).value_or(QDate()), month);
}

void TestDayKeys::textForms_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("displayDate");
    QTest::addColumn<int>("weekday");

    // The weekday column is the ISO number, with Monday as 1 and Sunday as 7. The month text
    // zero-pads the month but not the year, as in "100年01月", and the display date has no final 日.
    QTest::newRow("7 May 2012") << at(2012, 5, 7) << u"2012/05/07"_s << u"2012年05月"_s << u"2012年05月07"_s << 1;
    QTest::newRow("last second of 2013") << at(2013, 12, 31, QTime(23, 59, 59)) << u"2013/12/31"_s << u"2013年12月"_s
                                         << u"2013年12月31"_s << 2;
    QTest::newRow("Sunday 1 Jan 2012") << at(2012, 1, 1, QTime(12, 0)) << u"2012/01/01"_s << u"2012年01月"_s
                                       << u"2012年01月01"_s << 7;
    QTest::newRow("Monday 2 Jan 2012") << at(2012, 1, 2) << u"2012/01/02"_s << u"2012年01月"_s << u"2012年01月02"_s
                                       << 1;
    QTest::newRow("September") << at(2012, 9, 30) << u"2012/09/30"_s << u"2012年09月"_s << u"2012年09月30"_s << 7;
    QTest::newRow("October") << at(2012, 10, 10) << u"2012/10/10"_s << u"2012年10月"_s << u"2012年10月10"_s << 3;
    QTest::newRow("leap day") << at(2012, 2, 29, QTime(8, 30)) << u"2012/02/29"_s << u"2012年02月"_s
                              << u"2012年02月29"_s << 3;
    QTest::newRow("year 100") << at(100, 1, 1) << u"100/01/01"_s << u"100年01月"_s << u"100年01月01"_s << 5;
    QTest::newRow("year 9999") << at(9999, 12, 31, QTime(23, 59, 59)) << u"9999/12/31"_s << u"9999年12月"_s
                               << u"9999年12月31"_s << 5;
}

void TestDayKeys::textForms()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, key);
    QFETCH(QString, month);
    QFETCH(QString, displayDate);
    QFETCH(int, weekday);

    // The key depends only on the date, so writing it from the moment and from the bare date must
    // agree.
    QCOMPARE(dayKeyOf(moment), key);
    QCOMPARE(dayKeyOf(moment.date()), key);
    QCOMPARE(monthText(moment.date().year(), moment.date().month()), month);
    QCOMPARE(displayDateOfKey(key), displayDate);
    QCOMPARE(isoWeekday(moment), weekday);
    // `recordTimeOfKey` drops the time of day. The 23:59:59 rows therefore come back as midnight
    // of the same day.
    QCOMPARE(recordTimeOfKey(key), QDateTime(moment.date(), QTime(0, 0)));
}

void TestDayKeys::earliestDateTime_isYear100()
{
    // Year 100 is the lowest year the helpers accept, as the `readDate` and `daysInMonth` rows
    // also show.
    QCOMPARE(earliestDateTime(), at(100, 1, 1));
    QCOMPARE(dayKeyOf(earliestDateTime()), u"100/01/01"_s);
}

void TestDayKeys::weekdayName_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");

    QTest::newRow("Monday") << QDate(2012, 5, 7) << u"星期一"_s;
    QTest::newRow("Tuesday") << QDate(2012, 5, 8) << u"星期二"_s;
    QTest::newRow("Wednesday") << QDate(2012, 5, 9) << u"星期三"_s;
    QTest::newRow("Thursday") << QDate(2012, 5, 10) << u"星期四"_s;
    QTest::newRow("Friday") << QDate(2012, 5, 11) << u"星期五"_s;
    QTest::newRow("Saturday") << QDate(2012, 5, 12) << u"星期六"_s;
    QTest::newRow("Sunday") << QDate(2012, 5, 13) << u"星期日"_s;
    QTest::newRow("leap day") << QDate(2000, 2, 29) << u"星期二"_s;
}

void TestDayKeys::weekdayName()
{
    QFETCH(QDate, date);
    QFETCH(QString, name);

    const int weekday = isoWeekday(date);
    QVERIFY(weekday >= 1 && weekday <= 7);
    // Indexing `weekdayNames` at `weekday - 1` must agree with `weekdayName`. For Monday, weekday
    // 1 maps to index 0, "星期一".
    QCOMPARE(weekdayNames()[size_t(weekday - 1)], name);
    QCOMPARE(velmora::weekdayName(weekday), name);
    // Numbers outside 1–7 give an empty string. Here that means 8–14 and -6–0, one week on either
    // side of the valid range.
    QCOMPARE(velmora::weekdayName(weekday + 7), QString());
    QCOMPARE(velmora::weekdayName(weekday - 7), QString());
}

void TestDayKeys::daysInMonth_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");

    QTest::newRow("Feb 2012") << 2012 << 2 << 29;
    QTest::newRow("Feb 2011") << 2011 << 2 << 28;
    QTest::newRow("Feb 2000") << 2000 << 2 << 29;
    QTest::newRow("Feb 1900") << 1900 << 2 << 28;
    QTest::newRow("Feb 2100") << 2100 << 2 << 28;
    QTest::newRow("Jan") << 2012 << 1 << 31;
    QTest::newRow("Apr") << 2012 << 4 << 30;
    QTest::newRow("Dec") << 2012 << 12 << 31;
    QTest::newRow("first year") << 100 << 1 << 31;
    QTest::newRow("last year") << 9999 << 12 << 31;
    // A month outside 1–12 or a year outside 100–9999 gives 0 days instead of a length.
    QTest::newRow("month 0") << 2012 << 0 << 0;
    QTest::newRow("month 13") << 2012 << 13 << 0;
    QTest::newRow("year 99") << 99 << 1 << 0;
    QTest::newRow("year 10000") << 10000 << 1 << 0;
}

void TestDayKeys::daysInMonth()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);

    QCOMPARE(velmora::daysInMonth(year, month), days);
}

// In São Paulo summer time began at midnight (21 Oct 2012 had no 00:00) and ended at
// midnight (16 Feb 2013 23:00 came twice). No day may shift or gain a fraction.
void TestDayKeys::clockChanges_neverMoveADay()
{
    // The zone must be switched before the check below. Otherwise that check and the reads would
    // use the machine's own zone.
    LocalZone zone("America/Sao_Paulo");
    // The test treats a valid local midnight on the day that had none as a sign that the zone data
    // is missing. In that case the transitions cannot be checked, so the test is skipped instead
    // of failing.
    if (QDateTime(QDate(2012, 10, 21), QTime(0, 0)).isValid())
        QSKIP("no time zone data for America/Sao_Paulo");

    const QDate skipped(2012, 10, 21);
    const QDateTime read = velmora::readDate(u"2012/10/21");
    // Reading a key for a day whose midnight never happened must still yield a valid moment on
    // that same day, not on the day before.
    QVERIFY(read.isValid());
    QCOMPARE(read.date(), skipped);
    QCOMPARE(recordTimeOfKey(u"2012/10/21").date(), skipped);
    QCOMPARE(dayKeyOf(recordTimeOfKey(u"2012/10/21")), u"2012/10/21"_s);
    // 16 Feb 2013 23:00 came twice: the day after still reads as its own day.
    QCOMPARE(dayKeyOf(velmora::readDate(u"2013/02/17")), u"2013/02/17"_s);
}

// This creates a QCoreApplication without a GUI and runs the slots. The `.moc` include is needed
// because the QObject subclass is declared in this `.cpp` file.
QTEST_GUILESS_MAIN(TestDayKeys)
#include "tst_daykeys.moc"
