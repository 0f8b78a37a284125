/*
 * Checks the holiday schedule: the table bundled with the program, the text format it is parsed
 * from, the mark, label and tooltip of a day, and how entries a user stores in the database
 * override it. HolidayCalendar built without a database answers from bundledHolidays(). Built on a
 * database, it answers from the user's HolidayStore entries first and from the bundled table for
 * every other day. The bundled table is also checked for shape (New Year's Day and National Day in
 * every listed year, make-up workdays on weekends, breaks without gaps) and against an independent
 * list read from a data file. Database tests start from TestDatabase and require its error list to
 * stay empty.
 */
#include "holidays/holidaycalendar.h"
#include "holidays/holidaystore.h"
#include "testdatabase.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace velmora;

// Registers HolidayKind with the meta-type system so data tables can carry it in a column and
// QFETCH can read it back.
Q_DECLARE_METATYPE(velmora::HolidayKind)

class TestHolidayCalendar : public QObject {
    Q_OBJECT
private slots:
    void bundledScheduleKnowsPublishedDays_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<HolidayKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("2024 spring festival") << QDate(2024, 2, 10) << HolidayKind::Holiday << u"春节"_s << u"春节"_s;
        QTest::newRow("2024 spring festival make-up sunday")
            << QDate(2024, 2, 4) << HolidayKind::Workday << u"春节"_s << u"调休上班"_s;
        QTest::newRow("2025 national day") << QDate(2025, 10, 1) << HolidayKind::Holiday << u"国庆节"_s << u"国庆节"_s;
        QTest::newRow("2026 new year make-up sunday")
            << QDate(2026, 1, 4) << HolidayKind::Workday << u"元旦"_s << u"调休上班"_s;
        QTest::newRow("2026 national day last day")
            << QDate(2026, 10, 7) << HolidayKind::Holiday << u"国庆节"_s << u"国庆节"_s;
        QTest::newRow("2026 national day make-up saturday")
            << QDate(2026, 10, 10) << HolidayKind::Workday << u"国庆节"_s << u"调休上班"_s;
        QTest::newRow("2004 first listed day") << QDate(2004, 1, 1) << HolidayKind::Holiday << u"元旦"_s << u"元旦"_s;
        QTest::newRow("ordinary tuesday") << QDate(2025, 3, 11) << HolidayKind::None << QString() << QString();
        QTest::newRow("ordinary saturday") << QDate(2025, 3, 15) << HolidayKind::None << QString() << QString();
        QTest::newRow("day after national day") << QDate(2026, 10, 8) << HolidayKind::None << QString() << QString();
        // 2027 lies past the bundled table, so without a user entry its National Day is an
        // ordinary day.
        QTest::newRow("unpublished year") << QDate(2027, 10, 1) << HolidayKind::None << QString() << QString();
    }
    void bundledScheduleKnowsPublishedDays()
    {
        QFETCH(QDate, date);
        QFETCH(HolidayKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, label);
        // columnText gives the day's name for a holiday, "调休上班" for a make-up workday and nothing
        // for an ordinary day, as the rows above show.
        const HolidayCalendar calendar;
        const HolidayDay day = calendar.dayOf(date);
        QCOMPARE(day.kind, kind);
        QCOMPARE(day.name, name);
        QCOMPARE(calendar.columnText(date), label);
    }

    void bundledScheduleCoversEveryPublishedYear()
    {
        // Every year from 2004 to 2026 has its New Year's Day and its National Day.
        const HolidayCalendar calendar;
        for (int year = 2004; year <= 2026; ++year) {
            QCOMPARE(calendar.dayOf(QDate(year, 1, 1)).kind, HolidayKind::Holiday);
            QCOMPARE(calendar.dayOf(QDate(year, 10, 1)).name, u"国庆节"_s);
        }
        // A make-up workday is by its nature a Saturday or a Sunday; a weekday
        // among them means the table was converted wrongly.
        int workdays = 0;
        // The table is keyed by date, so day.key() is the date and the value holds the kind and
        // the name.
        for (auto day = bundledHolidays().cbegin(); day != bundledHolidays().cend(); ++day) {
            if (day->kind == HolidayKind::Workday) {
                ++workdays;
                QVERIFY2(day.key().dayOfWeek() >= 6, qPrintable(day.key().toString(Qt::ISODate)));
            }
            QVERIFY(!day->name.isEmpty());
        }
        // Requiring at least one workday catches a table that lost all its workdays, which would
        // otherwise pass the weekend check with nothing to check.
        QVERIFY(workdays > 0);
    }

    // Days the published notices give off that the source of the bundled table
    // left out: weekend days inside a break.
    void bundledScheduleHasEveryDayOfABreak_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        QTest::newRow("2011 端午") << QDate(2011, 6, 5) << u"端午"_s;
        QTest::newRow("2012 端午") << QDate(2012, 6, 23) << u"端午"_s;
        QTest::newRow("2015 端午") << QDate(2015, 6, 21) << u"端午"_s;
        QTest::newRow("2015 纪念日") << QDate(2015, 9, 5) << u"中国人民抗日战争暨世界反法西斯战争胜利70周年纪念日"_s;
    }
    void bundledScheduleHasEveryDayOfABreak()
    {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QCOMPARE(HolidayCalendar().dayOf(date), (HolidayDay{HolidayKind::Holiday, name}));
    }

    // A break is unbroken: no ordinary day lies between two days off of the same
    // festival a few days apart.
    void noBreakHasAHole()
    {
        QList<QDate> holidays;
        for (auto it = bundledHolidays().cbegin(); it != bundledHolidays().cend(); ++it) {
            if (it->kind == HolidayKind::Holiday)
                holidays.append(it.key());
        }
        std::sort(holidays.begin(), holidays.end());
        QStringList holes;
        for (qsizetype i = 1; i < holidays.size(); ++i) {
            const QDate before = holidays[i - 1];
            const QDate after = holidays[i];
            // Only neighbours two or three days apart with the same name are checked: adjacent
            // days have nothing between them, and wider gaps count as separate breaks. For
            // example, 国庆节 on 1 and 3 October needs 2 October to be a make-up workday, or 2
            // October is reported as a hole.
            if (before.daysTo(after) < 2 || before.daysTo(after) > 3 ||
                bundledHolidays().value(before).name != bundledHolidays().value(after).name)
                continue;
            for (QDate day = before.addDays(1); day < after; day = day.addDays(1)) {
                if (bundledHolidays().value(day).kind != HolidayKind::Workday)
                    holes.append(day.toString(Qt::ISODate));
            }
        }
        QCOMPARE(holes, QStringList{});
    }

    // The bundled table against a second, independent public source (Debian's
    // python3-workalendar, the years it knows; tests/holidays/data/workalendar-cn.tsv,
    // made by scripts/holidays-second-source.py).
    void bundledScheduleAgreesWithASecondSource()
    {
        QFile file(QStringLiteral(VELMORA_HOLIDAY_DATA) + u"/workalendar-cn.tsv"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QHash<QDate, HolidayKind> other;
        QSet<int> years;
        // Each line is "date<TAB>kind"; blank lines and lines starting with '#' are skipped, and
        // any kind but "workday" counts as a holiday.
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QList<QByteArray> fields = line.split('\t');
            QCOMPARE(fields.size(), 2);
            const QDate date = QDate::fromString(QString::fromLatin1(fields[0]), Qt::ISODate);
            QVERIFY(date.isValid());
            other.insert(date, fields[1] == "workday" ? HolidayKind::Workday : HolidayKind::Holiday);
            years.insert(date.year());
        }
        // Fewer than six years would mean the file was mostly unread, and the comparison would
        // prove little.
        QVERIFY(years.size() >= 6);
        // Intended differences: the State Council extended the 2020 Spring
        // Festival to 2 February (notice of 27 January 2020), which the second
        // source predates; and the second source leaves out some weekend days
        // inside a break, which the notices give off.
        const QSet<QDate> extended2020{QDate(2020, 1, 31), QDate(2020, 2, 1), QDate(2020, 2, 2)};
        QStringList differences;
        for (const int year : years) {
            // Every day of every year the second source knows is compared, so a day that either
            // table leaves out shows up as a difference too.
            for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
                const HolidayKind ours = bundledHolidays().value(day).kind;
                const HolidayKind theirs = other.value(day, HolidayKind::None);
                if (ours == theirs || extended2020.contains(day))
                    continue;
                // A Saturday or Sunday that the bundled table gives off and the source leaves
                // ordinary is accepted only when a bundled holiday falls the day before or the day
                // after.
                const bool weekendInABreak = ours == HolidayKind::Holiday && theirs == HolidayKind::None &&
                                             day.dayOfWeek() >= 6 &&
                                             (bundledHolidays().value(day.addDays(-1)).kind == HolidayKind::Holiday ||
                                              bundledHolidays().value(day.addDays(1)).kind == HolidayKind::Holiday);
                if (!weekendInABreak)
                    differences.append(u"%1 %2/%3"_s.arg(day.toString(Qt::ISODate)).arg(int(ours)).arg(int(theirs)));
            }
        }
        QCOMPARE(differences, QStringList{});
    }

    void tableTextReadsAndSkipsBadLines()
    {
        int bad = -1;
        // Of the seven lines, the comment and the blank line are skipped without being counted,
        // and the first line's CR is dropped. 30 February, the unknown kind "feast" and the line
        // with no name are the three counted bad, which leaves two days.
        const auto days = parseHolidayTable(u"# comment\n2030-01-01\tholiday\t元旦\r\n\n2030-01-05\tworkday\t元旦\n"
                                            u"2030-02-30\tholiday\t春节\n2030-03-01\tfeast\t?\n2030-03-02\tholiday\n"_s,
                                            &bad);
        QCOMPARE(bad, 3);
        QCOMPARE(days.size(), 2);
        QCOMPARE(days.value(QDate(2030, 1, 1)), (HolidayDay{HolidayKind::Holiday, u"元旦"_s}));
        QCOMPARE(days.value(QDate(2030, 1, 5)), (HolidayDay{HolidayKind::Workday, u"元旦"_s}));
    }

    void markTooltipAndLabel_data()
    {
        QTest::addColumn<HolidayKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tooltip");
        // An unnamed holiday is labelled 法定节假日. A workday is always labelled 调休上班, and its tooltip
        // puts the name in front. An ordinary day shows nothing, even when it has a name.
        QTest::newRow("holiday") << HolidayKind::Holiday << u"国庆节"_s << u"休"_s << u"国庆节"_s << u"国庆节"_s;
        QTest::newRow("unnamed holiday") << HolidayKind::Holiday << QString() << u"休"_s << u"法定节假日"_s
                                         << u"法定节假日"_s;
        QTest::newRow("workday") << HolidayKind::Workday << u"春节"_s << u"班"_s << u"调休上班"_s << u"春节 调休上班"_s;
        QTest::newRow("unnamed workday") << HolidayKind::Workday << QString() << u"班"_s << u"调休上班"_s
                                         << u"调休上班"_s;
        QTest::newRow("ordinary") << HolidayKind::None << u"本地习俗"_s << QString() << QString() << QString();
    }
    void markTooltipAndLabel()
    {
        QFETCH(HolidayKind, kind);
        QFETCH(QString, name);
        const HolidayDay day{kind, name};
        QTEST(day.mark(), "mark");
        QTEST(day.label(), "label");
        QTEST(day.tooltip(), "tooltip");
    }

    void userEntriesWinOverTheBundledOnes()
    {
        TestDatabase t;
        HolidayStore store(t.db);
        // A bundled holiday made a workday, a bundled workday made ordinary, and an
        // unpublished year's holiday.
        QVERIFY(store.put({QDate(2025, 10, 1), HolidayKind::Workday, u"值班"_s}));
        // Storing kind None is an entry of its own: it turns the bundled make-up workday of 4
        // January 2026 into an ordinary day rather than leaving that day to the bundled table.
        QVERIFY(store.put({QDate(2026, 1, 4), HolidayKind::None, QString()}));
        QVERIFY(store.put({QDate(2027, 10, 1), HolidayKind::Holiday, u"国庆节"_s}));

        const HolidayCalendar calendar(t.db);
        QCOMPARE(calendar.dayOf(QDate(2025, 10, 1)), (HolidayDay{HolidayKind::Workday, u"值班"_s}));
        QCOMPARE(calendar.dayOf(QDate(2026, 1, 4)), HolidayDay{});
        QCOMPARE(calendar.dayOf(QDate(2027, 10, 1)), (HolidayDay{HolidayKind::Holiday, u"国庆节"_s}));
        // Days the user left alone keep the bundled schedule.
        QCOMPARE(calendar.dayOf(QDate(2025, 10, 2)), (HolidayDay{HolidayKind::Holiday, u"国庆节"_s}));

        // Removing the user's day brings the bundled one back.
        QVERIFY(store.remove(QDate(2025, 10, 1)));
        // A calendar built after the removal finds no user entry for the day and falls back to the
        // bundled 国庆节.
        QCOMPARE(HolidayCalendar(t.db).dayOf(QDate(2025, 10, 1)), (HolidayDay{HolidayKind::Holiday, u"国庆节"_s}));
        QVERIFY2(t.errors.isEmpty(), qPrintable(t.errors.join(u'\n')));
    }

    void storeKeepsOneEntryPerDateAndChangesMoveIt()
    {
        TestDatabase t;
        HolidayStore store(t.db);
        QVERIFY(store.put({QDate(2027, 2, 6), HolidayKind::Holiday, u"春节"_s}));
        QVERIFY(store.put({QDate(2027, 1, 1), HolidayKind::Holiday, u"元旦"_s}));
        QVERIFY(store.put({QDate(2027, 2, 6), HolidayKind::Workday, u"春节"_s})); // replaces
        // entries comes back in date order, 1 January before 6 February, whatever order the puts
        // came in, with one entry per date.
        QCOMPARE(store.entries(), (QList<HolidayEntry>{{QDate(2027, 1, 1), HolidayKind::Holiday, u"元旦"_s},
                                                       {QDate(2027, 2, 6), HolidayKind::Workday, u"春节"_s}}));
        // change moves the entry from 6 to 7 February with new contents; the single quotes in the
        // name are kept as typed.
        QVERIFY(store.change(QDate(2027, 2, 6), {QDate(2027, 2, 7), HolidayKind::Holiday, u"春节 '初一'"_s}));
        QCOMPARE(store.entries(), (QList<HolidayEntry>{{QDate(2027, 1, 1), HolidayKind::Holiday, u"元旦"_s},
                                                       {QDate(2027, 2, 7), HolidayKind::Holiday, u"春节 '初一'"_s}}));
        // An invalid date and a kind outside the enum are both refused, and the count of two shows
        // that neither was stored.
        QVERIFY(!store.put({QDate(), HolidayKind::Holiday, u"无日期"_s}));
        QVERIFY(!store.put({QDate(2027, 3, 1), HolidayKind(7), u"?"_s}));
        QCOMPARE(store.entries().size(), 2);
        QVERIFY2(t.errors.isEmpty(), qPrintable(t.errors.join(u'\n')));
    }

    void tableIsAddedOnlyWhenNeededAndExistingTablesStayAsTheyWere()
    {
        TestDatabase t;
        // A file from before the holiday table: its schema steps stopped short of it.
        for (const char* sql : {"DROP TABLE holiday_import_days", "DROP TABLE holiday_imports", "DROP TABLE holidays",
                                "DROP TABLE payrest", "PRAGMA user_version = 2"})
            QVERIFY(t.exec(sql));
        const QStringList builtIn = userTables(t.db);
        QVERIFY(!builtIn.contains(u"holidays"_s));
        // Reading a file that has no holiday table yet reads nothing and changes nothing.
        QCOMPARE(HolidayStore(t.db).entries(), QList<HolidayEntry>{});
        QCOMPARE(HolidayCalendar(t.db).dayOf(QDate(2024, 2, 10)).name, u"春节"_s);
        QCOMPARE(userTables(t.db), builtIn);

        QVERIFY(HolidayStore(t.db).ensureTable());
        QVERIFY(HolidayStore(t.db).ensureTable()); // a second time is harmless
        // ensureTable adds three tables; the expected list is sorted to match the order in which
        // userTables gives names.
        QStringList withHolidays = builtIn + QStringList{u"holiday_import_days"_s, u"holiday_imports"_s, u"holidays"_s};
        withHolidays.sort();
        QCOMPARE(userTables(t.db), withHolidays);

        // The file still opens as an attendance file, with the user's day kept.
        QVERIFY(HolidayStore(t.db).put({QDate(2027, 5, 1), HolidayKind::Holiday, u"劳动节"_s}));
        // A second connection to the same file shows that the upgraded file still opens and that
        // the stored day is read through it.
        Database again;
        QString error;
        QVERIFY2(again.connect(t.folders.databasePath(), u"470586"_s, &error), qPrintable(error));
        QCOMPARE(HolidayCalendar(again).dayOf(QDate(2027, 5, 1)).name, u"劳动节"_s);
        QVERIFY2(t.errors.isEmpty(), qPrintable(t.errors.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestHolidayCalendar)
#include "tst_holidaycalendar.moc"
