#include "holidays/holidaycalendar.h"
#include "holidays/holidaystore.h"
#include "holidays/icsimport.h"
#include "testdatabase.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

QByteArray calendarOf(const QByteArray& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Holidays//CN\r\n" + events + "END:VCALENDAR\r\n";
}

QByteArray allDayEvent(const char* uid, const char* start, const char* end, const QString& summary)
{
    QByteArray event = "BEGIN:VEVENT\r\nUID:" + QByteArray(uid) + "\r\nDTSTAMP:20260101T000000Z\r\n" +
                       "DTSTART;VALUE=DATE:" + start + "\r\n";
    if (end)
        event += "DTEND;VALUE=DATE:" + QByteArray(end) + "\r\n";
    event += "SUMMARY:" + summary.toUtf8() + "\r\nEND:VEVENT\r\n";
    return event;
}

// A 2027 schedule as a calendar program exports it: a three-day holiday, its
// make-up workday, a one-day holiday without DTEND, and a meeting with a time.
QByteArray schedule2027()
{
    return calendarOf(allDayEvent("a", "20271001", "20271004", u"国庆节(休)"_s) +
                      allDayEvent("b", "20270926", "20270927", u"国庆节(班)"_s) +
                      allDayEvent("c", "20270101", nullptr, u"元旦"_s) +
                      "BEGIN:VEVENT\r\nUID:d\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20271005T090000\r\n"
                      "DTEND:20271005T100000\r\nSUMMARY:开会\r\nEND:VEVENT\r\n");
}

// A holiday that repeats by `rule` (RRULE), less the `exdates` (EXDATE).
QByteArray repeatingEvent(const char* start, const char* end, const char* rule, const QByteArray& exdates = {})
{
    QByteArray event = "BEGIN:VEVENT\r\nUID:r\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:" + QByteArray(start) +
                       "\r\nDTEND;VALUE=DATE:" + end + "\r\nRRULE:" + rule + "\r\n";
    if (!exdates.isEmpty())
        event += "EXDATE;VALUE=DATE:" + exdates + "\r\n";
    return calendarOf(event + "SUMMARY:节日\r\nEND:VEVENT\r\n");
}

QString writeFile(const QString& folder, const QString& name, const QByteArray& content)
{
    const QString path = folder + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestIcsImport : public QObject {
    Q_OBJECT
private slots:
    void allDayEventsBecomeHolidaysOrWorkdays()
    {
        const IcsReadResult read = readHolidayIcs(schedule2027());
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.entries, (QList<HolidayEntry>{
                                   {QDate(2027, 1, 1), HolidayKind::Holiday, u"元旦"_s},
                                   {QDate(2027, 9, 26), HolidayKind::Workday, u"国庆节"_s},
                                   {QDate(2027, 10, 1), HolidayKind::Holiday, u"国庆节"_s},
                                   {QDate(2027, 10, 2), HolidayKind::Holiday, u"国庆节"_s},
                                   {QDate(2027, 10, 3), HolidayKind::Holiday, u"国庆节"_s},
                               }));
        QCOMPARE(read.skippedEvents, 1);
    }

    void repeatingEventsGiveEachOccurrence_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<QDate>>("days");
        QTest::newRow("yearly without end stops after 2099")
            << repeatingEvent("20970101", "20970102", "FREQ=YEARLY")
            << QList<QDate>{QDate(2097, 1, 1), QDate(2098, 1, 1), QDate(2099, 1, 1)};
        QTest::newRow("two days, three times") << repeatingEvent("20270501", "20270503", "FREQ=YEARLY;COUNT=3")
                                               << QList<QDate>{QDate(2027, 5, 1), QDate(2027, 5, 2), QDate(2028, 5, 1),
                                                               QDate(2028, 5, 2), QDate(2029, 5, 1), QDate(2029, 5, 2)};
        QTest::newRow("until is the last day") << repeatingEvent("20270101", "20270102", "FREQ=YEARLY;UNTIL=20290101")
                                               << QList<QDate>{QDate(2027, 1, 1), QDate(2028, 1, 1), QDate(2029, 1, 1)};
        QTest::newRow("excluded day") << repeatingEvent("20270101", "20270102", "FREQ=YEARLY;COUNT=3", "20280101")
                                      << QList<QDate>{QDate(2027, 1, 1), QDate(2029, 1, 1)};
    }
    void repeatingEventsGiveEachOccurrence()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<QDate>, days);
        const IcsReadResult read = readHolidayIcs(content);
        QVERIFY2(read.ok, qPrintable(read.error));
        QList<QDate> readDays;
        for (const HolidayEntry& entry : read.entries) {
            QCOMPARE(entry.name, u"节日"_s);
            readDays.append(entry.date);
        }
        QCOMPARE(readDays, days);
    }

    void summaryNames_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("name");
        QTest::newRow("half-width note") << u"国庆节(休)"_s << u"国庆节"_s;
        QTest::newRow("full-width note") << u"春节（班）"_s << u"春节"_s;
        QTest::newRow("no note") << u"中秋节"_s << u"中秋节"_s;
        QTest::newRow("other words kept") << u"劳动节 补班"_s << u"劳动节 补班"_s;
        QTest::newRow("spaces") << u"  端午节 ( 休 ) "_s << u"端午节"_s;
    }
    void summaryNames()
    {
        QFETCH(QString, summary);
        QTEST(festivalNameOfSummary(summary), "name");
    }

    void importStoresTheDaysAsTheUsers()
    {
        TestDatabase t;
        const QString path = writeFile(t.folders.root(), u"假日.ics"_s, schedule2027());
        QString error;
        QCOMPARE(importHolidayIcs(t.db, path, &error), 5);
        QVERIFY(error.isEmpty());
        const HolidayCalendar calendar(t.db);
        QCOMPARE(calendar.dayOf(QDate(2027, 10, 2)), (HolidayDay{HolidayKind::Holiday, u"国庆节"_s}));
        QCOMPARE(calendar.dayOf(QDate(2027, 9, 26)), (HolidayDay{HolidayKind::Workday, u"国庆节"_s}));
        QCOMPARE(calendar.dayOf(QDate(2027, 10, 5)), HolidayDay{});
        QVERIFY2(t.errors.isEmpty(), qPrintable(t.errors.join(u'\n')));
    }

    void malformedFilesAreRefusedAndNothingIsStored_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason"); // part of the message that says why
        QTest::newRow("empty") << QByteArray() << u"文件是空的"_s;
        QTest::newRow("plain text") << QByteArray("2027-10-01 国庆节\n") << u"BEGIN:VCALENDAR"_s;
        QTest::newRow("not utf-8") << QByteArray("BEGIN:VCALENDAR\r\nSUMMARY:\xb9\xfa\xc7\xec\r\nEND:VCALENDAR\r\n")
                                   << u"UTF-8"_s;
        QTest::newRow("cut off") << schedule2027().left(schedule2027().size() - 30) << u"END:VCALENDAR"_s;
        QTest::newRow("bad date") << calendarOf(allDayEvent("a", "2027AB01", "20271002", u"国庆节"_s) +
                                                allDayEvent("b", "20270101", nullptr, u"元旦"_s))
                                  << u"格式有误"_s;
        QTest::newRow("event without start") << calendarOf("BEGIN:VEVENT\r\nUID:x\r\nSUMMARY:国庆节\r\nEND:VEVENT\r\n" +
                                                           allDayEvent("b", "20270101", nullptr, u"元旦"_s))
                                             << u"DTSTART"_s;
        QTest::newRow("no all-day event")
            << calendarOf("BEGIN:VEVENT\r\nUID:d\r\nDTSTART:20271005T090000\r\nSUMMARY:开会\r\nEND:VEVENT\r\n")
            << u"没有全天事件"_s;
        QTest::newRow("weekly without end")
            << repeatingEvent("20270102", "20270103", "FREQ=WEEKLY") << u"重复超过 200 次"_s;
        QTest::newRow("year-long event") << calendarOf(allDayEvent("a", "20270101", "20280101", u"放假"_s))
                                         << u"365 天"_s;
    }
    void malformedFilesAreRefusedAndNothingIsStored()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        TestDatabase t;
        QVERIFY(HolidayStore(t.db).put({QDate(2027, 5, 1), HolidayKind::Holiday, u"劳动节"_s}));
        const QString path = writeFile(t.folders.root(), u"坏.ics"_s, content);
        QString error;
        QCOMPARE(importHolidayIcs(t.db, path, &error), -1);
        QVERIFY2(error.startsWith(u"无法导入日历文件"_s), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY2(error.contains(u"没有导入任何日期"_s), qPrintable(error));
        QCOMPARE(HolidayStore(t.db).entries(),
                 (QList<HolidayEntry>{{QDate(2027, 5, 1), HolidayKind::Holiday, u"劳动节"_s}}));
        QVERIFY2(t.errors.isEmpty(), qPrintable(t.errors.join(u'\n')));
    }

    void missingFileIsTold()
    {
        TestDatabase t;
        QString error;
        QCOMPARE(importHolidayIcs(t.db, t.folders.root() + u"没有.ics"_s, &error), -1);
        QVERIFY2(error.contains(u"文件无法打开"_s), qPrintable(error));
        QVERIFY(HolidayStore(t.db).entries().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestIcsImport)
#include "tst_icsimport.moc"
