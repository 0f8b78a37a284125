/*
 * Tests the holidays command: importing an iCalendar file into the holiday store, with dry-run and
 * keep options, a report on each event skipped, a year's listing, and usage errors and failures.
 * Each test makes a fresh TestDatabase and runs the command in-process through a local helper,
 * then compares the captured text exactly or by content.
 */
#include "cli/commandline.h"
#include "holidays/holidaycalendar.h"
#include "holidays/holidaystore.h"
#include "testconsole.h"
#include "testdatabase.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace velmora;
using namespace velmora::cli;

namespace {

// Takes the whole argument list, holidays verb included, and flushes both streams before returning
// so the captured text is complete.
int run(TestDatabase& test, TestConsole& console, const QStringList& arguments)
{
    CommandContext context{console.console, test.folders.folders()};
    const int code = runCommandLine(arguments, context);
    console.out.flush();
    console.err.flush();
    return code;
}

QString fixture(const char* name)
{
    // Input calendars live in the folder given by the VELMORA_HOLIDAY_DATA macro.
    return QStringLiteral(VELMORA_HOLIDAY_DATA) + u'/' + QString::fromUtf8(name);
}

} // namespace

class TestHolidayCommands : public QObject {
    Q_OBJECT
private slots:
    void importTellsStoredAndSkippedDays()
    {
        TestDatabase test;
        // A hand-set day on a date the file also covers, so the import must replace or keep it.
        QVERIFY(HolidayStore(test.db).put({QDate(2025, 1, 28), HolidayKind::Holiday, u"我家的"_s}));
        TestConsole dry;
        // The dry run reports 16 importable days, one of them replacing the hand-set day, yet the
        // store still holds only that one entry.
        QCOMPARE(run(test, dry, {u"holidays"_s, u"import"_s, fixture("cn-timed-workdays.ics"), u"--dry-run"_s}), 0);
        QCOMPARE(dry.outText, u"可导入 16 天(试运行,没有写入)\n替换了您已设置的 1 天\n"_s);
        QCOMPARE(HolidayStore(test.db).entries().size(), 1);

        TestConsole keep;
        // With --keep the hand-set day stays: 15 imported plus 1 kept make 16 entries, and that
        // date keeps its own name.
        QCOMPARE(run(test, keep, {u"holidays"_s, u"import"_s, fixture("cn-timed-workdays.ics"), u"--keep"_s}), 0);
        QCOMPARE(keep.outText, u"已导入 15 天\n保留了您已设置的 1 天\n"_s);
        QCOMPARE(HolidayStore(test.db).entries().size(), 16);
        QCOMPARE(HolidayCalendar(test.db).dayOf(QDate(2025, 1, 28)).name, u"我家的"_s);
        // The file also marks 2025-01-26 as a working day.
        QCOMPARE(HolidayCalendar(test.db).dayOf(QDate(2025, 1, 26)).kind, HolidayKind::Workday);
    }

    void importListsEachSkippedEvent()
    {
        TestDatabase test;
        const QString path = test.folders.root() + u"mixed.ics"_s;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One all-day event marked as a day off and one timed event with no marker, so one day is
        // stored and one event is skipped.
        file.write("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270501\r\nSUMMARY:劳动节 休\r\nEND:VEVENT\r\n"
                   "BEGIN:VEVENT\r\nDTSTART:20270426T090000\r\nSUMMARY:看牙\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        file.close();
        TestConsole console;
        QCOMPARE(run(test, console, {u"holidays"_s, u"import"_s, path}), 0);
        // The summary groups skipped events by reason with a count, then lists each one by its
        // position in the file and its summary.
        QCOMPARE(console.outText, u"已导入 1 天\n跳过 1 个事件:有具体时间、没有写明休或班(1 个)\n"
                                  u"  第 2 个事件 看牙:有具体时间、没有写明休或班\n"_s);
    }

    void listShowsTheCalendarOfAYear()
    {
        TestDatabase test;
        // A hand-set ordinary day in 2026, so listing 2027 must leave it out.
        QVERIFY(HolidayStore(test.db).put({QDate(2026, 1, 2), HolidayKind::None, u"照常"_s}));
        QVERIFY(HolidayStore(test.db).put({QDate(2027, 6, 1), HolidayKind::Holiday, u"儿童节"_s}));
        TestConsole console;
        QCOMPARE(run(test, console, {u"holidays"_s, u"list"_s, u"--year"_s, u"2027"_s}), 0);
        // Columns are separated by tabs: date, kind, name, and whether the day is built in or set
        // by hand.
        QCOMPARE(console.outText, u"2027-06-01\t法定节假日\t儿童节\t自设\n"_s);
        TestConsole year2026;
        QCOMPARE(run(test, year2026, {u"holidays"_s, u"list"_s, u"--year"_s, u"2026"_s}), 0);
        const QStringList lines = year2026.outText.split(u'\n', Qt::SkipEmptyParts);
        // The 2026 list mixes built-in days with the hand-set one.
        QVERIFY(lines.contains(u"2026-01-01\t法定节假日\t元旦\t内置"_s));
        QVERIFY(lines.contains(u"2026-01-02\t普通日\t照常\t自设"_s));
        // No line from another year may appear.
        for (const QString& line : lines)
            QVERIFY2(line.startsWith(u"2026-"_s), qPrintable(line));
    }

    void usageErrorsAndFailures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no action") << QStringList{u"holidays"_s} << 2 << u"用法: velmora holidays"_s;
        QTest::newRow("unknown action") << QStringList{u"holidays"_s, u"show"_s} << 2 << u"用法"_s;
        QTest::newRow("import without file") << QStringList{u"holidays"_s, u"import"_s} << 2 << u"需要一个日历文件"_s;
        // A two-digit year is refused as a usage error.
        QTest::newRow("bad year") << QStringList{u"holidays"_s, u"list"_s, u"--year"_s, u"26"_s} << 2 << u"--year"_s;
        // A file that cannot be opened is a failure, code 1, not a usage error.
        QTest::newRow("missing file") << QStringList{u"holidays"_s, u"import"_s, u"/nonexistent/x.ics"_s} << 1
                                      << u"文件无法打开"_s;
    }
    void usageErrorsAndFailures()
    {
        QFETCH(QStringList, arguments);
        TestDatabase test;
        TestConsole console;
        QTEST(run(test, console, arguments), "code");
        QFETCH(QString, message);
        // Every error starts with the program name and takes exactly one line.
        QVERIFY2(console.errText.startsWith(u"velmora: "_s), qPrintable(console.errText));
        QVERIFY2(console.errText.contains(message), qPrintable(console.errText));
        QCOMPARE(console.errText.count(u'\n'), 1);
    }
};

QTEST_GUILESS_MAIN(TestHolidayCommands)
#include "tst_holidaycommands.moc"
