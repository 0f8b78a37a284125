#include "holidays/holidaycalendar.h"
#include "holidays/holidaystore.h"
#include "holidays/icsimport.h"
#include "store/holidayimportstore.h"
#include "testdatabase.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <atomic>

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
QByteArray repeatingVevent(const char* start, const char* end, const char* rule, const QByteArray& exdates = {})
{
    QByteArray event = "BEGIN:VEVENT\r\nUID:r\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:" + QByteArray(start) +
                       "\r\nDTEND;VALUE=DATE:" + end + "\r\nRRULE:" + rule + "\r\n";
    if (!exdates.isEmpty())
        event += "EXDATE;VALUE=DATE:" + exdates + "\r\n";
    return event + "SUMMARY:节日\r\nEND:VEVENT\r\n";
}

QByteArray repeatingEvent(const char* start, const char* end, const char* rule, const QByteArray& exdates = {})
{
    return calendarOf(repeatingVevent(start, end, rule, exdates));
}

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(VELMORA_HOLIDAY_DATA) + u'/' + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// A day off repeating from 2027, each day of it excluded again up to 2099:
// nothing to keep, and millions of occurrences to look at unless bounded.
QByteArray repeatExcludedEveryDay(const QByteArray& frequency)
{
    QByteArray exdates;
    for (QDate day(2027, 1, 1); day <= QDate(2099, 12, 31); day = day.addDays(1))
        exdates += "EXDATE;VALUE=DATE:" + day.toString(u"yyyyMMdd"_s).toLatin1() + "\r\n";
    return calendarOf("BEGIN:VEVENT\r\nUID:m\r\nDTSTART;VALUE=DATE:20270101\r\nRRULE:FREQ=" + frequency + "\r\n" + exdates +
                      "SUMMARY:放假\r\nEND:VEVENT\r\n");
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
        QCOMPARE(read.skipped, (QList<IcsSkippedEvent>{{4, u"开会"_s, u"有具体时间、没有写明休或班"_s}}));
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
        QTest::newRow("kind word") << u"劳动节 补班"_s << u"劳动节"_s;
        QTest::newRow("day of the break") << u"春节 假期 第1天/共8天"_s << u"春节"_s;
        QTest::newRow("only the kind") << u"补班"_s << QString();
        QTest::newRow("in lieu") << u"国庆节 调休"_s << u"国庆节"_s;
        QTest::newRow("two festivals") << u"国庆节、中秋节 休"_s << u"国庆节、中秋节"_s;
        QTest::newRow("spaces") << u"  端午节 ( 休 ) "_s << u"端午节"_s;
    }
    void summaryNames()
    {
        QFETCH(QString, summary);
        QTEST(festivalNameOfSummary(summary), "name");
    }

    void summaryKinds_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("kind"); // -1: the summary names none
        QTest::newRow("休") << u"春节 休"_s << int(HolidayKind::Holiday);
        QTest::newRow("假") << u"春节 假期 第1天/共8天"_s << int(HolidayKind::Holiday);
        QTest::newRow("放假") << u"劳动节放假"_s << int(HolidayKind::Holiday);
        QTest::newRow("班") << u"春节 班"_s << int(HolidayKind::Workday);
        QTest::newRow("补班") << u"补班"_s << int(HolidayKind::Workday);
        QTest::newRow("上班") << u"国庆节上班"_s << int(HolidayKind::Workday);
        QTest::newRow("调休上班") << u"调休上班"_s << int(HolidayKind::Workday);
        QTest::newRow("neither") << u"开会"_s << -1;
    }
    void summaryKinds()
    {
        QFETCH(QString, summary);
        QFETCH(int, kind);
        const std::optional<HolidayKind> read = holidayKindOfSummary(summary);
        QCOMPARE(read ? int(*read) : -1, kind);
    }

    // Only the event's own dates and summary count: a bad event is skipped with
    // its reason, the good ones are read.
    void badEventsAreSkippedWithTheirReasons()
    {
        const IcsReadResult read = readHolidayIcs(calendarOf(
            allDayEvent("a", "2027AB01", "20271002", u"国庆节"_s) +
            "BEGIN:VEVENT\r\nUID:x\r\nSUMMARY:无日期\r\nEND:VEVENT\r\n" + allDayEvent("b", "20270101", nullptr, u"元旦"_s) +
            repeatingVevent("20270102", "20270103", "FREQ=WEEKLY") +
            allDayEvent("c", "20270201", "20280201", u"放假"_s) +
            "BEGIN:VEVENT\r\nUID:y\r\nDTSTART:20270301T090000\r\nSUMMARY:开会\r\nX-ODD;VALUE=INTEGER:abc\r\nEND:VEVENT\r\n"));
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.entries, (QList<HolidayEntry>{{QDate(2027, 1, 1), HolidayKind::Holiday, u"元旦"_s}}));
        QStringList reasons;
        for (const IcsSkippedEvent& event : read.skipped)
            reasons.append(u"%1 %2: %3"_s.arg(event.number).arg(event.summary, event.reason));
        QCOMPARE(reasons, (QStringList{u"1 国庆节: 没有有效的开始日期(DTSTART)"_s, u"2 无日期: 没有有效的开始日期(DTSTART)"_s,
                                       u"4 节日: 重复超过 200 次,不是节假日"_s, u"5 放假: 长达 365 天,不是节假日"_s,
                                       u"6 开会: 有具体时间、没有写明休或班"_s}));
        QCOMPARE(skippedEventsText(read.skipped),
                 u"跳过 5 个事件:没有有效的开始日期(DTSTART)(2 个);重复超过 200 次,不是节假日(1 个);"
                 u"长达 365 天,不是节假日(1 个);有具体时间、没有写明休或班(1 个)"_s);
    }

    void aTimeInUtcIsADayInChina()
    {
        const IcsReadResult read = readHolidayIcs(
            calendarOf("BEGIN:VEVENT\r\nUID:u\r\nDTSTART:20250125T170000Z\r\nSUMMARY:补班\r\nEND:VEVENT\r\n"));
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.entries, (QList<HolidayEntry>{{QDate(2025, 1, 26), HolidayKind::Workday, u"春节"_s}}));
    }

    void aCancelledReadStopsAndSaysSo()
    {
        std::atomic_bool cancel{true};
        QList<int> progress;
        const IcsReadResult read =
            readHolidayIcs(fixture("cn-public-allday.ics"), {&cancel, [&](int percent) { progress.append(percent); }});
        QVERIFY(read.cancelled);
        QVERIFY(!read.ok);
        QVERIFY(read.entries.isEmpty());
        cancel = false;
        const IcsReadResult whole =
            readHolidayIcs(fixture("cn-public-allday.ics"), {&cancel, [&](int percent) { progress.append(percent); }});
        QVERIFY(whole.ok);
        QCOMPARE(progress.constFirst(), 0);
        QCOMPARE(progress.constLast(), 100);
        QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));
    }

    void usersDaysAreKeptOrReplacedAsChosen_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("nameOnTheFirst");
        QTest::newRow("replace") << int(ImportChoice::Replace) << 29 << u"元旦"_s;
        QTest::newRow("keep") << int(ImportChoice::KeepUsersDays) << 28 << u"我家的元旦"_s;
    }
    void usersDaysAreKeptOrReplacedAsChosen()
    {
        QFETCH(int, choice);
        TestDatabase t;
        QVERIFY(HolidayStore(t.db).put({QDate(2025, 1, 1), HolidayKind::Holiday, u"我家的元旦"_s}));
        QVERIFY(HolidayStore(t.db).put({QDate(2024, 1, 1), HolidayKind::Holiday, u"元旦"_s}));
        const IcsReadResult read = readHolidayIcs(fixture("cn-public-allday.ics"));
        QCOMPARE(entriesOverUsersDays(t.db, read.entries),
                 (QList<HolidayEntry>{{QDate(2025, 1, 1), HolidayKind::Holiday, u"元旦"_s}}));
        QTEST(storeImportedHolidays(t.db, read.entries, u"节假日.ics"_s, QDateTime(QDate(2026, 12, 1), QTime(9, 0)),
                                    ImportChoice(choice)),
              "stored");
        QTEST(HolidayCalendar(t.db).dayOf(QDate(2025, 1, 1)).name, "nameOnTheFirst");
        QCOMPARE(HolidayCalendar(t.db).dayOf(QDate(2025, 1, 26)), (HolidayDay{HolidayKind::Workday, u"春节"_s}));
        QVERIFY2(t.errors.isEmpty(), qPrintable(t.errors.join(u'\n')));
    }

    // The days of one import go together; days the user set by hand, or that a
    // later import took over, stay.
    void removingAnImportRemovesOnlyItsDays()
    {
        TestDatabase t;
        QVERIFY(HolidayStore(t.db).put({QDate(2024, 1, 1), HolidayKind::Holiday, u"元旦"_s}));
        const QDateTime at(QDate(2026, 12, 1), QTime(9, 0));
        QCOMPARE(storeImportedHolidays(t.db, readHolidayIcs(fixture("cn-public-allday.ics")).entries, u"公共.ics"_s, at,
                                       ImportChoice::Replace),
                 29);
        QCOMPARE(storeImportedHolidays(t.db, readHolidayIcs(fixture("cn-timed-workdays.ics")).entries, u"补班.ics"_s,
                                       at.addSecs(60), ImportChoice::Replace),
                 16);
        // Edited by hand: no longer the import's.
        QVERIFY(HolidayStore(t.db).put({QDate(2025, 10, 1), HolidayKind::Holiday, u"国庆"_s}));
        HolidayImportStore imports(t.db);
        const QList<HolidayImport> listed = imports.imports();
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed[0].source, u"补班.ics"_s);
        QCOMPARE(listed[0].dayCount, 16);
        QCOMPARE(listed[1].source, u"公共.ics"_s);
        QCOMPARE(listed[1].dayCount, 29 - 16 - 1);
        QCOMPARE(listed[1].importedAt, at);

        QCOMPARE(imports.removeImport(listed[1].id), 12);
        QCOMPARE(HolidayStore(t.db).entries().size(), 1 + 16 + 1);
        QCOMPARE(HolidayCalendar(t.db).dayOf(QDate(2025, 10, 1)).name, u"国庆"_s);
        QCOMPARE(HolidayCalendar(t.db).dayOf(QDate(2025, 1, 26)), (HolidayDay{HolidayKind::Workday, u"春节"_s}));
        QCOMPARE(imports.imports().size(), 1);
        QCOMPARE(imports.removeImport(listed[0].id), 16);
        QCOMPARE(HolidayStore(t.db).entries().size(), 2);
        QVERIFY(imports.imports().isEmpty());
        QVERIFY2(t.errors.isEmpty(), qPrintable(t.errors.join(u'\n')));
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
        QTest::newRow("only a bad date") << calendarOf(allDayEvent("a", "2027AB01", "20271002", u"国庆节"_s))
                                         << u"没有有效的开始日期"_s;
        QTest::newRow("event without start")
            << calendarOf("BEGIN:VEVENT\r\nUID:x\r\nSUMMARY:国庆节\r\nEND:VEVENT\r\n") << u"DTSTART"_s;
        QTest::newRow("only an appointment")
            << calendarOf("BEGIN:VEVENT\r\nUID:d\r\nDTSTART:20271005T090000\r\nSUMMARY:开会\r\nEND:VEVENT\r\n")
            << u"没有可以导入的节假日或调休上班日(跳过 1 个事件:有具体时间、没有写明休或班(1 个))"_s;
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

    // A public calendar of all-day events with "春节 休" summaries and a DTSTAMP
    // written as a date, which libical refuses as a property value.
    void publicAllDayCalendarImports()
    {
        const IcsReadResult read = readHolidayIcs(fixture("cn-public-allday.ics"));
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.entries.size(), 29);
        const auto entryOf = [&](const QDate& date) {
            for (const HolidayEntry& entry : read.entries) {
                if (entry.date == date)
                    return entry;
            }
            return HolidayEntry{};
        };
        QCOMPARE(entryOf(QDate(2025, 1, 1)), (HolidayEntry{QDate(2025, 1, 1), HolidayKind::Holiday, u"元旦"_s}));
        QCOMPARE(entryOf(QDate(2025, 1, 26)), (HolidayEntry{QDate(2025, 1, 26), HolidayKind::Workday, u"春节"_s}));
        QCOMPARE(entryOf(QDate(2025, 2, 4)), (HolidayEntry{QDate(2025, 2, 4), HolidayKind::Holiday, u"春节"_s}));
        QCOMPARE(entryOf(QDate(2025, 10, 6)), (HolidayEntry{QDate(2025, 10, 6), HolidayKind::Holiday, u"中秋"_s}));
        QCOMPARE(entryOf(QDate(2025, 9, 28)), (HolidayEntry{QDate(2025, 9, 28), HolidayKind::Workday, u"国庆节"_s}));
    }

    // Make-up workdays as 09:00-18:00 events "补班", holidays as all-day events
    // named "春节 假期 第1天/共8天".
    void timedWorkdaysAndRawNamesImport()
    {
        const IcsReadResult read = readHolidayIcs(fixture("cn-timed-workdays.ics"));
        QVERIFY2(read.ok, qPrintable(read.error));
        QList<HolidayEntry> expected;
        expected.append({QDate(2025, 1, 26), HolidayKind::Workday, u"春节"_s});
        for (QDate day(2025, 1, 28); day <= QDate(2025, 2, 4); day = day.addDays(1))
            expected.append({day, HolidayKind::Holiday, u"春节"_s});
        expected.append({QDate(2025, 2, 8), HolidayKind::Workday, u"春节"_s});
        expected.append({QDate(2025, 4, 27), HolidayKind::Workday, u"劳动节"_s});
        for (QDate day(2025, 5, 1); day <= QDate(2025, 5, 5); day = day.addDays(1))
            expected.append({day, HolidayKind::Holiday, u"劳动节"_s});
        QCOMPARE(read.entries, expected);
    }

    void repeatsAreBoundedByOccurrencesExamined_data()
    {
        QTest::addColumn<QByteArray>("frequency");
        QTest::addColumn<QString>("reason");
        QTest::newRow("minutely") << QByteArray("MINUTELY") << u"每小时、每分钟或每秒重复"_s;
        QTest::newRow("secondly") << QByteArray("SECONDLY") << u"每小时、每分钟或每秒重复"_s;
        QTest::newRow("daily") << QByteArray("DAILY") << u"重复超过 200 次"_s;
    }
    void repeatsAreBoundedByOccurrencesExamined()
    {
        QFETCH(QByteArray, frequency);
        QFETCH(QString, reason);
        const IcsReadResult read = readHolidayIcs(repeatExcludedEveryDay(frequency));
        QVERIFY(!read.ok);
        QVERIFY2(read.error.contains(reason), qPrintable(read.error));
        QVERIFY2(read.occurrencesExamined <= 2001, qPrintable(QString::number(read.occurrencesExamined)));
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
