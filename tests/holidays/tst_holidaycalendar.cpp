#include "holidays/holidaycalendar.h"
#include "holidays/holidaystore.h"
#include "testdatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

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
        QTest::newRow("unpublished year") << QDate(2027, 10, 1) << HolidayKind::None << QString() << QString();
    }
    void bundledScheduleKnowsPublishedDays()
    {
        QFETCH(QDate, date);
        QFETCH(HolidayKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, label);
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
        for (auto day = bundledHolidays().cbegin(); day != bundledHolidays().cend(); ++day) {
            if (day->kind == HolidayKind::Workday) {
                ++workdays;
                QVERIFY2(day.key().dayOfWeek() >= 6, qPrintable(day.key().toString(Qt::ISODate)));
            }
            QVERIFY(!day->name.isEmpty());
        }
        QVERIFY(workdays > 0);
    }

    void tableTextReadsAndSkipsBadLines()
    {
        int bad = -1;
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
        QCOMPARE(store.entries(), (QList<HolidayEntry>{{QDate(2027, 1, 1), HolidayKind::Holiday, u"元旦"_s},
                                                       {QDate(2027, 2, 6), HolidayKind::Workday, u"春节"_s}}));
        QVERIFY(store.change(QDate(2027, 2, 6), {QDate(2027, 2, 7), HolidayKind::Holiday, u"春节 '初一'"_s}));
        QCOMPARE(store.entries(), (QList<HolidayEntry>{{QDate(2027, 1, 1), HolidayKind::Holiday, u"元旦"_s},
                                                       {QDate(2027, 2, 7), HolidayKind::Holiday, u"春节 '初一'"_s}}));
        QVERIFY(!store.put({QDate(), HolidayKind::Holiday, u"无日期"_s}));
        QVERIFY(!store.put({QDate(2027, 3, 1), HolidayKind(7), u"?"_s}));
        QCOMPARE(store.entries().size(), 2);
        QVERIFY2(t.errors.isEmpty(), qPrintable(t.errors.join(u'\n')));
    }

    void tableIsAddedOnlyWhenNeededAndExistingTablesStayAsTheyWere()
    {
        TestDatabase t;
        const QStringList builtIn{u"colorset"_s, u"namess"_s, u"otherss"_s, u"passset"_s, u"who"_s};
        // Reading a file that has no holiday table yet reads nothing and changes nothing.
        QCOMPARE(HolidayStore(t.db).entries(), QList<HolidayEntry>{});
        QCOMPARE(HolidayCalendar(t.db).dayOf(QDate(2024, 2, 10)).name, u"春节"_s);
        QCOMPARE(userTables(t.db), builtIn);

        QVERIFY(HolidayStore(t.db).ensureTable());
        QVERIFY(HolidayStore(t.db).ensureTable()); // a second time is harmless
        QCOMPARE(userTables(t.db),
                 (QStringList{u"colorset"_s, u"holidays"_s, u"namess"_s, u"otherss"_s, u"passset"_s, u"who"_s}));

        // The file still opens as an attendance file, with the user's day kept.
        QVERIFY(HolidayStore(t.db).put({QDate(2027, 5, 1), HolidayKind::Holiday, u"劳动节"_s}));
        Database again;
        QString error;
        QVERIFY2(again.connect(t.folders.databasePath(), u"470586"_s, &error), qPrintable(error));
        QCOMPARE(HolidayCalendar(again).dayOf(QDate(2027, 5, 1)).name, u"劳动节"_s);
        QVERIFY2(t.errors.isEmpty(), qPrintable(t.errors.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestHolidayCalendar)
#include "tst_holidaycalendar.moc"
