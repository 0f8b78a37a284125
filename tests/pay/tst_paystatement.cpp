/*
 * Tests the pay calculation end to end, with every amount in fen and every day count in hundredths
 * of a day. parseHundredths and parseMonth read user text, and buildPayStatement turns wages,
 * per-status rules, pay days, a month's status texts and captions into a PayStatement of lines and
 * a total. statementText, statementHtml and statementCsv render that statement. Other tests go
 * through a TestDatabase, where writeWage, writePayRules, writePayDays, the rest-day rule
 * functions and addTestRecord store data that payStatementFor reads back as the report would. A
 * PayStatement either has amounts whose total equals the sum of its lines, or a refusal with no
 * amounts.
 */
#include "pay/money.h"
#include "pay/paystatement.h"
#include "pay/paystore.h"
#include "store/restdaystore.h"
#include "testdatabase.h"
#include "testdatabasekey.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;
using namespace velmora::pay;

namespace {

using Amounts = QList<qint64>; // fen of the eight status lines

// The captions of statuses 1 to 8, in status order; a status's caption is kCaptions[status − 1].
const Captions kCaptions = {u"正常上班"_s, u"休假"_s,     u"请假"_s,     u"缺勤"_s,
                            u"代班"_s,     u"普通加班"_s, u"节日加班"_s, u"迟到"_s};

// "2026-01=400000;2026-06=500000"
QList<Wage> wagesOf(const QString& list)
{
    QList<Wage> wages;
    // Items are separated by ';'. Empty items are skipped, so an empty list string gives no wages
    // at all.
    for (const QString& item : list.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(u'=');
        // The item must be well formed: parseMonth's result is dereferenced and parts[1] is read
        // without checks.
        wages.append({*parseMonth(parts[0]), parts[1].toLongLong()});
    }
    return wages;
}

// "5=150/0;8=0/-2000": status=dayHundredths/fixedFen over the built-in rules.
PayRules rulesOf(const QString& list)
{
    // Every status starts from the built-in rule, and only the listed statuses are overridden; an
    // empty string gives the built-in rules.
    PayRules rules = builtinPayRules();
    for (const QString& item : list.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(u'=');
        const QStringList values = parts[1].split(u'/');
        // Statuses are 1-based and the rules array is 0-based, so "5=150/0" sets rules[4] to 1.5
        // days and no fixed amount.
        rules[size_t(parts[0].toInt() - 1)] = {values[0].toLongLong(), values[1].toLongLong()};
    }
    return rules;
}

qint64 sumOfLines(const PayStatement& statement)
{
    // All lines are summed, the wage line included, so a total that equals this sum shows no line
    // was left out or counted twice.
    qint64 sum = 0;
    for (const PayLine& line : statement.lines)
        sum += line.amountFen;
    return sum;
}

} // namespace

class TestPayStatement : public QObject {
    Q_OBJECT

private slots:
    void parsesMoneyAndDaysExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowSign");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("hundredths");
        // parseHundredths returns the value in hundredths, so "5000" is 500000 and "0.07" is 7.
        QTest::newRow("whole") << u"5000"_s << false << true << qint64(500000);
        QTest::newRow("one decimal") << u"4850.5"_s << false << true << qint64(485050);
        QTest::newRow("two decimals") << u"0.07"_s << false << true << qint64(7);
        // 0.29 and 1.15 are not exact binary fractions: a double would give 28 or 114.
        QTest::newRow("no binary fraction") << u"1.15"_s << false << true << qint64(115);
        QTest::newRow("minus with sign") << u"-1.5"_s << true << true << qint64(-150);
        QTest::newRow("plus with sign") << u"+3"_s << true << true << qint64(300);
        QTest::newRow("minus without sign") << u"-1"_s << false << false << qint64(0);
        QTest::newRow("three decimals") << u"1.005"_s << false << false << qint64(0);
        QTest::newRow("trailing point") << u"12."_s << false << false << qint64(0);
        QTest::newRow("leading point") << u".5"_s << false << false << qint64(0);
        QTest::newRow("grouping comma") << u"5,000"_s << false << false << qint64(0);
        QTest::newRow("exponent") << u"1e3"_s << false << false << qint64(0);
        QTest::newRow("space") << u" 5000"_s << false << false << qint64(0);
        QTest::newRow("full-width digits") << u"５０００"_s << false << false << qint64(0);
        QTest::newRow("empty") << QString() << true << false << qint64(0);
        // The limit given is kMaxMoneyFen. The rows "at the limit" and "over the limit" show it is
        // 1 000 000 000 fen: 10000000 is accepted and 10000000.01 is refused.
        QTest::newRow("over the limit") << u"10000000.01"_s << false << false << qint64(0);
        // 10000000 yuan is exactly the limit and still valid.
        QTest::newRow("at the limit") << u"10000000"_s << false << true << qint64(1'000'000'000);
        QTest::newRow("huge") << u"99999999999999999999999"_s << false << false << qint64(0);
    }
    void parsesMoneyAndDaysExactly()
    {
        QFETCH(QString, text);
        QFETCH(bool, allowSign);
        QFETCH(bool, valid);
        QFETCH(qint64, hundredths);
        const std::optional<qint64> parsed = parseHundredths(text, allowSign, kMaxMoneyFen);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(*parsed, hundredths);
            // Formatting and reparsing with a sign allowed must give back the same value, for
            // negative values as well.
            QCOMPARE(parseHundredths(formatHundredths(*parsed), true, kMaxMoneyFen), parsed);
        }
    }

    void readsMonths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("month");
        QTest::newRow("two-digit month") << u"2026-05"_s << QDate(2026, 5, 1);
        QTest::newRow("one-digit month") << u"2026-5"_s << QDate(2026, 5, 1);
        QTest::newRow("december") << u"2025-12"_s << QDate(2025, 12, 1);
        QTest::newRow("month 13") << u"2026-13"_s << QDate();
        QTest::newRow("month 0") << u"2026-00"_s << QDate();
        QTest::newRow("slash") << u"2026/05"_s << QDate();
        QTest::newRow("with day") << u"2026-05-01"_s << QDate();
        QTest::newRow("short year") << u"26-05"_s << QDate();
        QTest::newRow("signed month") << u"2026-+5"_s << QDate();
    }
    void readsMonths()
    {
        QFETCH(QString, text);
        QFETCH(QDate, month);
        const std::optional<QDate> parsed = parseMonth(text);
        QCOMPARE(parsed.value_or(QDate()), month);
        // monthText must write a month that parseMonth reads back as the same date.
        if (parsed)
            QCOMPARE(parseMonth(monthText(*parsed)), parsed);
    }

    // A table of months, worked out by hand: the wage in force, the daily pay,
    // the eight status lines and the total.
    void paysTheMonth_data()
    {
        QTest::addColumn<QString>("wages");
        QTest::addColumn<QString>("rules");
        QTest::addColumn<qint64>("payDays");
        QTest::addColumn<QStringList>("statusTexts");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<bool>("hasWage");
        QTest::addColumn<qint64>("dailyPay");
        QTest::addColumn<Amounts>("statusAmounts");
        QTest::addColumn<qint64>("total");

        // May 2026 is the month of most rows. The amounts below imply built-in effects of −1 day
        // for 请假 and 缺勤, +1 for 代班, +2 for 普通加班, +3 for 节日加班 and none for the others. For example,
        // 4350 / 21.75 = 200 gives 200 × (−1 − 1 + 1 + 2 + 3) = 800, so the total is 4350 + 800 =
        // 5150.
        const QDate may(2026, 5, 1);
        // 5000 / 21.75 = 229.885… shown as 229.89, and every line is worked out from
        // the shown daily pay: 2 × −229.89 = −459.78; 3 × 229.89 = 689.67.
        QTest::newRow("two days of leave and a holiday worked")
            << u"2026-05=500000"_s << QString() << kDefaultPayDays << QStringList{u"3"_s, u"7"_s, u"3"_s} << may << true
            << qint64(22989) << Amounts{0, 0, -45978, 0, 0, 0, 68967, 0} << qint64(522989);
        // 1.5 days of 229.89 = 344.835 → 344.84: rounded once, from the shown daily pay.
        QTest::newRow("a fraction of the shown daily pay")
            << u"2026-05=500000"_s << u"5=150/0"_s << kDefaultPayDays << QStringList{u"5"_s} << may << true
            << qint64(22989) << Amounts{0, 0, 0, 0, 34484, 0, 0, 0} << qint64(534484);
        // 4350 / 21.75 = 200 exactly.
        QTest::newRow("every status once")
            << u"2026-05=435000"_s << QString() << kDefaultPayDays
            << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s} << may << true
            << qint64(20000) << Amounts{0, 0, -20000, -20000, 20000, 40000, 60000, 0} << qint64(515000);
        // Pay days 2000 means 20.00 days. May still falls under January's 4000, so the daily pay
        // is 200.00 and one 缺勤 gives 4000 − 200 = 3800.
        QTest::newRow("before a raise within the year")
            << u"2026-01=400000;2026-06=500000"_s << QString() << qint64(2000) << QStringList{u"4"_s} << may << true
            << qint64(20000) << Amounts{0, 0, 0, -20000, 0, 0, 0, 0} << qint64(380000);
        // November falls under June's 5000: 5000 / 20 = 250, so the total is 5000 − 250 = 4750.
        QTest::newRow("after a raise within the year")
            << u"2026-01=400000;2026-06=500000"_s << QString() << qint64(2000) << QStringList{u"4"_s}
            << QDate(2026, 11, 1) << true << qint64(25000) << Amounts{0, 0, 0, -25000, 0, 0, 0, 0} << qint64(475000);
        // Three 代班 at 1.5 days: 3 × 1.5 × 200 = 900. One 休假 at −0.25 days: −50. Total: 4350 + 900
        // − 50 = 5200.
        QTest::newRow("fractional effects")
            << u"2026-05=435000"_s << u"5=150/0;2=-25/0"_s << kDefaultPayDays
            << QStringList{u"5"_s, u"5"_s, u"2"_s, u"5"_s} << may << true << qint64(20000)
            << Amounts{0, -5000, 0, 0, 90000, 0, 0, 0} << qint64(520000);
        // Each late day takes a fixed 20.00 and no days: 3 × −20.00 = −60.00, so the total is 4350
        // − 60 = 4290.
        QTest::newRow("a fixed deduction for each late day")
            << u"2026-05=435000"_s << u"8=0/-2000"_s << kDefaultPayDays << QStringList{u"8"_s, u"8"_s, u"8"_s} << may
            << true << qint64(20000) << Amounts{0, 0, 0, 0, 0, 0, 0, -6000} << qint64(429000);
        // Each 普通加班 day is 2 × 200 + 15.50 = 415.50; two of them make 831.00, so the total is 4350
        // + 831 = 5181.
        QTest::newRow("days and a fixed amount together")
            << u"2026-05=435000"_s << u"6=200/1550"_s << kDefaultPayDays << QStringList{u"6"_s, u"6"_s} << may << true
            << qint64(20000) << Amounts{0, 0, 0, 0, 0, 83100, 0, 0} << qint64(518100);
        // 100.10 / 20 = 5.005: half a fen rounds away from zero on both sides.
        QTest::newRow("half a fen") << u"2026-05=10010"_s << QString() << qint64(2000) << QStringList{u"5"_s, u"3"_s}
                                    << may << true << qint64(501) << Amounts{0, 0, -501, 0, 501, 0, 0, 0}
                                    << qint64(10010);
        // 100.09 / 20 = 5.0045 yuan, i.e. 500.45 fen, which rounds down to 500.
        QTest::newRow("just under half a fen")
            << u"2026-05=10009"_s << QString() << qint64(2000) << QStringList{u"5"_s, u"3"_s} << may << true
            << qint64(500) << Amounts{0, 0, -500, 0, 500, 0, 0, 0} << qint64(10009);
        // 5200 / 26 = 200, and one 节日加班 adds 3 × 200 = 600.
        QTest::newRow("26 pay days") << u"2026-05=520000"_s << QString() << qint64(2600) << QStringList{u"7"_s} << may
                                     << true << qint64(20000) << Amounts{0, 0, 0, 0, 0, 0, 60000, 0} << qint64(580000);
        // Only "3.7" counts, as 请假 (it reads as 3). "9", "abc", "0", the empty text and "-3" fall
        // outside 1..8 and add nothing.
        QTest::newRow("status texts read as the report reads them")
            << u"2026-05=435000"_s << QString() << kDefaultPayDays
            << QStringList{u"3.7"_s, u"9"_s, u"abc"_s, u"0"_s, QString(), u"-3"_s} << may << true << qint64(20000)
            << Amounts{0, 0, -20000, 0, 0, 0, 0, 0} << qint64(415000);
        // The only wage starts in June, so May has no wage: no daily pay, every amount zero and a
        // total of 0.
        QTest::newRow("no wage set yet") << u"2026-06=500000"_s << QString() << kDefaultPayDays
                                         << QStringList{u"3"_s, u"7"_s} << may << false << qint64(0)
                                         << Amounts{0, 0, 0, 0, 0, 0, 0, 0} << qint64(0);
        // An empty wage list behaves the same as a wage that starts later.
        QTest::newRow("no wage at all") << QString() << QString() << kDefaultPayDays << QStringList{u"1"_s} << may
                                        << false << qint64(0) << Amounts{0, 0, 0, 0, 0, 0, 0, 0} << qint64(0);
    }
    void paysTheMonth()
    {
        QFETCH(QString, wages);
        QFETCH(QString, rules);
        QFETCH(qint64, payDays);
        QFETCH(QStringList, statusTexts);
        QFETCH(QDate, month);
        QFETCH(bool, hasWage);
        QFETCH(qint64, dailyPay);
        QFETCH(Amounts, statusAmounts);
        QFETCH(qint64, total);

        // buildPayStatement works without a database; everything comes in as arguments.
        const PayStatement statement =
            buildPayStatement(u"小张"_s, month, wagesOf(wages), rulesOf(rules), payDays, statusTexts, kCaptions);
        // hasWage tells whether a wage is in force for the month; without one, the daily pay and
        // all amounts stay zero.
        QCOMPARE(statement.hasWage, hasWage);
        QCOMPARE(statement.dailyPayFen, dailyPay);
        Amounts amounts;
        QList<int> counts;
        int countedTotal = 0;
        // Only status lines are compared here; the wage, uncounted and other lines are checked by
        // the total and by other tests.
        for (const PayLine& line : statement.lines) {
            if (line.kind == PayLine::Kind::Status) {
                amounts << line.amountFen;
                // Each status line must carry the caption given for its status.
                QCOMPARE(line.caption, kCaptions[size_t(line.status - 1)]);
                countedTotal += line.count;
            }
        }
        QCOMPARE(amounts, statusAmounts);
        QCOMPARE(statement.totalFen, total);
        // The total must equal the sum of all lines, not just match the worked figure.
        QCOMPARE(statement.totalFen, sumOfLines(statement));
        // The wage line comes first exactly when a wage is in force.
        QCOMPARE(statement.lines.first().kind == PayLine::Kind::Wage, hasWage);
        // Every record reading as a status 1..8 is counted once.
        int expectedCounted = 0;
        for (const QString& text : statusTexts) {
            // This mirrors how the records are read: the text becomes a number and is truncated to
            // int, so "3.7" is 3 and "abc" is 0.
            const int status = text.isEmpty() ? 0 : int(text.toDouble());
            expectedCounted += status >= 1 && status <= 8 ? 1 : 0;
        }
        QCOMPARE(countedTotal, expectedCounted);
    }

    void listsTextsOutsideTheLegendAsUncounted()
    {
        // "0" and the empty text read as no status, "2" is status 2, and "9" and "abc" are outside
        // the legend.
        const PayStatement statement =
            buildPayStatement(u"小张"_s, QDate(2026, 5, 1), wagesOf(u"2026-05=435000"_s), builtinPayRules(),
                              kDefaultPayDays, {u"9"_s, u"abc"_s, u"9"_s, u"0"_s, QString(), u"2"_s}, kCaptions);
        // Each uncounted line is recorded with its status text and the number of records that had
        // it.
        QList<std::pair<QString, int>> uncounted;
        for (const PayLine& line : statement.lines) {
            if (line.kind == PayLine::Kind::Uncounted) {
                uncounted.append({line.statusText, line.count});
                QCOMPARE(line.amountFen, 0);
                QCOMPARE(line.caption, u"未计入"_s);
            }
        }
        // "9" appears twice and becomes one line with count 2, before "abc". "0" and the empty
        // text make no uncounted line.
        QCOMPARE(uncounted, (QList<std::pair<QString, int>>{{u"9"_s, 2}, {u"abc"_s, 1}}));
        const QString text = statementText(statement);
        // An uncounted line shows its status text in quotes, its day count and 0.00 元.
        QVERIFY2(text.contains(u"未计入(状态 \"9\") 2 天 0.00 元\n"_s), qPrintable(text));
    }

    void theTextShowsTheStatement()
    {
        const PayStatement statement =
            buildPayStatement(u"小张"_s, QDate(2026, 5, 1), wagesOf(u"2026-05=500000"_s), builtinPayRules(),
                              kDefaultPayDays, {u"3"_s, u"3"_s, u"7"_s}, kCaptions);
        // Empty lines are dropped, so the count covers only lines with text.
        const QStringList lines = statementText(statement).split(u'\n', Qt::SkipEmptyParts);
        // The lines are at fixed positions: 5 to 12 are the statuses 1 to 8 in order, so 7 is 请假
        // and 11 is 节日加班.
        QCOMPARE(lines.size(), 14); // title, wage, pay days, daily pay, wage line, 8 statuses, total
        QCOMPARE(lines.at(0), u"工资单 小张 2026年05月"_s);
        QCOMPARE(lines.at(3), u"日工资 229.89 元(各项按此日工资计算)"_s);
        // A status that neither adds nor takes says the wage covers it.
        QCOMPARE(lines.at(5), u"正常上班 0 天,月工资已含"_s);
        // 休假 has no record this month, yet its line is still shown, with 0 days.
        QCOMPARE(lines.at(6), u"休假 0 天,月工资已含"_s);
        // Each line shows its day count, the signed effect per day and the amount: 2 × −229.89 =
        // −459.78.
        QCOMPARE(lines.at(7), u"请假 2 天 × (-1 天) -459.78 元"_s);
        // 1 × 3 × 229.89 = 689.67.
        QCOMPARE(lines.at(11), u"节日加班 1 天 × (+3 天) 689.67 元"_s);
        QCOMPARE(lines.last(), u"合计 5229.89 元"_s);
    }

    void aMonthWithoutAWageSaysSo()
    {
        // An empty wage list: no wage is in force for the month.
        const PayStatement statement = buildPayStatement(u"小张"_s, QDate(2026, 5, 1), {}, builtinPayRules(),
                                                         kDefaultPayDays, {u"3"_s}, kCaptions);
        const QString text = statementText(statement);
        QVERIFY2(text.contains(u"没有设置工资"_s), qPrintable(text));
        // Without a wage there is no total and no line ending in an amount in 元.
        QVERIFY2(!text.contains(u"合计"_s) && !text.contains(u" 元\n"_s), qPrintable(text));
        const QString html = statementHtml(statement);
        QVERIFY(html.contains(u"没有设置工资"_s));
        QVERIFY(!html.contains(u"合计"_s));
        // The CSV still ends with a total row, whose caption says no wage is set and whose value
        // fields are empty.
        QVERIFY(statementCsv(statement).endsWith(u",合计(未设置工资),,,,\r\n"_s));
    }

    // The worked example of a household contract: 5000 a month from 2026-11, 4 rest
    // days a month; November with 2 days of 休假 leaves 2 unused, paid at one day's
    // pay each: 2 × 229.89 = 459.78, total 5459.78.
    void paysUnusedRestDays_data()
    {
        QTest::addColumn<int>("allowed");
        QTest::addColumn<int>("restTaken");
        QTest::addColumn<qint64>("unusedRestPay"); // hundredths of a day's pay
        QTest::addColumn<QString>("restLine");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("left");
        // Allowed 4, taken 2: 2 unused days at 100 hundredths of a day's pay, 2 × 229.89 = 459.78,
        // total 5459.78.
        QTest::newRow("two unused") << 4 << 2 << qint64(100) << u"未休月休 2 天 × (+1 天) 459.78 元"_s
                                    << qint64(545978) << 2;
        // Taken 6 of 4: the 2 extra days are deducted at one day each, 5000 − 459.78 = 4540.22,
        // and left is −2.
        QTest::newRow("two taken beyond the allowance")
            << 4 << 6 << qint64(100) << u"超出月休 2 天 × (-1 天) -459.78 元"_s << qint64(454022) << -2;
        QTest::newRow("all taken") << 4 << 4 << qint64(100) << QString() << qint64(500000) << 0;
        // At 50 hundredths: 2 × 0.5 × 229.89 = 229.89, total 5229.89.
        QTest::newRow("unused at half a day") << 4 << 2 << qint64(50) << u"未休月休 2 天 × (+0.5 天) 229.89 元"_s
                                              << qint64(522989) << 2;
        // With no pay for unused days, the 4 unused days are shown as covered by the wage and the
        // total stays 5000.
        QTest::newRow("unused and unpaid") << 4 << 0 << qint64(0) << u"未休月休 4 天,月工资已含"_s << qint64(500000)
                                           << 4;
    }
    void paysUnusedRestDays()
    {
        QFETCH(int, allowed);
        QFETCH(int, restTaken);
        QFETCH(qint64, unusedRestPay);
        QFETCH(QString, restLine);
        QFETCH(qint64, total);
        QFETCH(int, left);
        TestDatabase fixture;
        QVERIFY(ensurePayTables(fixture.db));
        QVERIFY(createRestDayTables(fixture.db));
        QVERIFY(writeWage(fixture.db, u"小张"_s, {QDate(2026, 11, 1), 500000}));
        // The rule starts in November and allows the given number of rest days each month.
        QVERIFY(writeRestDayRule(fixture.db, u"小张"_s, {QDate(2026, 11, 1), allowed, kDefaultRestStatus}));
        // The pay for each unused rest day, in hundredths of a day's pay.
        QVERIFY(writeUnusedRestPay(fixture.db, unusedRestPay));
        // The days taken are recorded as status 2, whose caption 休假 the text names as the rest
        // status. Day numbers are padded to two digits to match the record date format.
        for (int day = 1; day <= restTaken; ++day)
            QVERIFY(addTestRecord(fixture.db, u"小张"_s, u"2026/11/%1"_s.arg(day, 2, 10, QChar(u'0')), u"2"_s));
        // One working day, day 20, makes sure records of other statuses do not count as rest days.
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, u"2026/11/20"_s, u"1"_s));
        // October has no rule yet: no rest days there.
        QCOMPARE(restDaysLeft(fixture.db, u"小张"_s, QDate(2026, 10, 1)), std::nullopt);
        // left is allowed minus taken and may be negative when more days were taken than allowed.
        QCOMPARE(restDaysLeft(fixture.db, u"小张"_s, QDate(2026, 11, 1)), std::optional<int>(left));

        // payStatementFor reads the wage, the rest rule and the records from the file.
        const PayStatement statement = payStatementFor(fixture.db, u"小张"_s, QDate(2026, 11, 1), kCaptions);
        QVERIFY(statement.restDays);
        QCOMPARE(statement.restDays->taken, restTaken);
        QCOMPARE(statement.totalFen, total);
        QCOMPARE(statement.totalFen, sumOfLines(statement));
        const QString text = statementText(statement);
        // The remaining days shown never go below zero, although restDaysLeft returned a negative
        // left.
        QVERIFY2(text.contains(u"月休 %1 天(休假),已休 %2 天,剩余 %3 天\n"_s.arg(allowed).arg(restTaken).arg(
                     std::max(0, left))),
                 qPrintable(text));
        // When all allowed days were taken, no line about unused or extra rest days may appear.
        if (restLine.isEmpty())
            QVERIFY2(!text.contains(u"月休 "_s + QString::number(allowed) + u" 天 ×"_s) && !text.contains(u"超出月休"_s) &&
                         !text.contains(u"未休月休"_s),
                     qPrintable(text));
        else
            QVERIFY2(text.contains(restLine + u'\n'), qPrintable(text));
        // The days without a record are covered by the wage, and the statement says so.
        const int unrecorded = 30 - restTaken - 1;
        // November has 30 days; all days without a record, i.e. 30 − taken − the one working day,
        // are listed as covered by the wage.
        QVERIFY2(text.contains(u"未记录 %1 天,按月工资计\n"_s.arg(unrecorded)), qPrintable(text));
        QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join(u'\n')));
    }

    // A rest-day rule applies from its month on, like a wage; a later one replaces it.
    void restDayRulesApplyFromTheirMonth()
    {
        TestDatabase fixture;
        QVERIFY(createRestDayTables(fixture.db));
        // Each rule is given as month, allowed days, status.
        QVERIFY(writeRestDayRule(fixture.db, u"小张"_s, {QDate(2026, 1, 1), 4, 2}));
        QVERIFY(writeRestDayRule(fixture.db, u"小张"_s, {QDate(2026, 6, 1), 6, 3}));
        // A second rule for the same month replaces the first; it does not add another.
        QVERIFY(writeRestDayRule(fixture.db, u"小张"_s, {QDate(2026, 6, 1), 5, 2})); // replaces June's
        // 32 allowed days is refused, more than any month has.
        QVERIFY(!writeRestDayRule(fixture.db, u"小张"_s, {QDate(2026, 7, 1), 32, 2}));
        // Status 9 is outside the legend of statuses 1 to 8, so the rule is refused.
        QVERIFY(!writeRestDayRule(fixture.db, u"小张"_s, {QDate(2026, 7, 1), 4, 9}));
        const QList<RestDayRule> rules = readRestDayRules(fixture.db, u"小张"_s);
        // The rules come back ordered by month, with June's replacement in place.
        QCOMPARE(rules, (QList<RestDayRule>{{QDate(2026, 1, 1), 4, 2}, {QDate(2026, 6, 1), 5, 2}}));
        // The rule in force is the latest one starting at or before the month.
        QCOMPARE(restDayRuleInForce(rules, QDate(2026, 5, 1))->allowedDays, 4);
        QCOMPARE(restDayRuleInForce(rules, QDate(2027, 1, 1))->allowedDays, 5);
        // Before the first rule there is none in force.
        QVERIFY(!restDayRuleInForce(rules, QDate(2025, 12, 1)));
        // Removing June's rule leaves January's alone.
        QVERIFY(removeRestDayRule(fixture.db, u"小张"_s, QDate(2026, 6, 1)));
        QCOMPARE(readRestDayRules(fixture.db, u"小张"_s), (QList<RestDayRule>{{QDate(2026, 1, 1), 4, 2}}));
        QVERIFY(readRestDayRules(fixture.db, u"老李"_s).isEmpty());
        QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join(u'\n')));
    }

    // Values edited by hand past the limits are refused with a message: no amount
    // is given, rather than one that wrapped round.
    void refusesValuesOutOfRange_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        // The extremes of a 64-bit integer are written directly with SQL, past what the writers
        // accept, to check that reading them is refused.
        QTest::newRow("most negative fixed amount")
            << u"UPDATE payrule SET fixedfen = -9223372036854775808 WHERE status = 3"_s << u"“请假”的工资规则超出"_s;
        QTest::newRow("largest fixed amount")
            << u"UPDATE payrule SET fixedfen = 9223372036854775807 WHERE status = 3"_s << u"“请假”的工资规则超出"_s;
        QTest::newRow("most negative days")
            << u"UPDATE payrule SET dayshundredths = -9223372036854775808 WHERE status = 3"_s
            << u"“请假”的工资规则超出"_s;
        // Every stored wage is set to the most negative value.
        QTest::newRow("negative wage") << u"UPDATE paywage SET wagefen = -9223372036854775808"_s
                                       << u"月工资有超出允许范围的记录"_s;
        QTest::newRow("rest days") << u"UPDATE payrest SET restdays = -9223372036854775808"_s
                                   << u"月休设置超出允许的范围"_s;
    }
    void refusesValuesOutOfRange()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        TestDatabase fixture;
        QVERIFY(ensurePayTables(fixture.db));
        QVERIFY(createRestDayTables(fixture.db));
        QVERIFY(writeWage(fixture.db, u"小张"_s, {QDate(2026, 5, 1), 500000}));
        QVERIFY(writeRestDayRule(fixture.db, u"小张"_s, {QDate(2026, 5, 1), 4, 2}));
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, u"2026/05/04"_s, u"3"_s));
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, u"2026/05/05"_s, u"3"_s));
        // The values are changed after the normal data is stored, so the statement would otherwise
        // be complete.
        QVERIFY(fixture.exec(sql));
        const PayStatement statement = payStatementFor(fixture.db, u"小张"_s, QDate(2026, 5, 1), kCaptions);
        // The refusal names what is out of range, and no amounts or total are given.
        QVERIFY2(statement.refusal.contains(message), qPrintable(statement.refusal));
        QVERIFY(!statement.hasAmounts());
        QCOMPARE(statement.totalFen, 0);
        const QString text = statementText(statement);
        QVERIFY2(text.contains(message) && !text.contains(u"合计"_s), qPrintable(text));
        QVERIFY(statementHtml(statement).contains(message));
    }

    // Sums past what a statement can hold are refused too, never wrapped.
    void refusesSumsPastTheLimit()
    {
        PayRules rules = builtinPayRules();
        // rules[0] is status 1, 正常上班, given the largest effect in days and the largest fixed
        // amount allowed.
        rules[0] = {kMaxEffectHundredths, kMaxMoneyFen};
        // 2000 records of status 1, each adding close to the largest amount, so the sum passes
        // what a statement can hold.
        const QStringList manyDays(2000, u"1"_s);
        // A wage of 1 000 000 000 fen over 100 hundredths, i.e. one pay day, makes the daily pay
        // the whole wage.
        const PayStatement statement = buildPayStatement(u"小张"_s, QDate(2026, 5, 1), wagesOf(u"2026-05=1000000000"_s),
                                                         rules, qint64(100), manyDays, kCaptions);
        QVERIFY2(statement.refusal.contains(u"超出可计算的范围"_s), qPrintable(statement.refusal));
        QVERIFY(!statement.hasAmounts());
        QVERIFY(!statementText(statement).contains(u"合计"_s));
    }

    // The CSV's "每次金额(元)" column is there only when a rule has a fixed amount.
    void theCsvShowsFixedAmountsOnlyWhenThereAreAny_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("column");
        QTest::newRow("built-in rules") << QString() << false;
        QTest::newRow("a fixed deduction") << u"8=0/-2000"_s << true;
    }
    void theCsvShowsFixedAmountsOnlyWhenThereAreAny()
    {
        QFETCH(QString, rules);
        QFETCH(bool, column);
        const PayStatement statement = buildPayStatement(u"小张"_s, QDate(2026, 5, 1), wagesOf(u"2026-05=500000"_s),
                                                         rulesOf(rules), kDefaultPayDays, {u"5"_s, u"5"_s}, kCaptions);
        const QStringList lines = statementCsv(statement).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lines.first().contains(u"每次金额(元)"_s), column);
        // Every line must have the same number of commas as the header, so the optional column is
        // present or absent in all rows alike.
        const qsizetype fields = lines.first().count(u',');
        for (const QString& line : lines)
            QCOMPARE(line.count(u','), fields);
        // Two 代班 records, +1 day each, give 2 × 229.89 = 459.78. The 0.00 is 代班's own fixed
        // amount, shown only when some rule has one.
        QVERIFY2(lines.contains(column ? u"小张,2026-05,代班,5,2,1,0.00,459.78"_s : u"小张,2026-05,代班,5,2,1,459.78"_s),
                 qPrintable(lines.join(u'\n')));
    }

    // Wages, rules and pay days are stored in the file and read back.
    void storesWagesRulesAndPayDays()
    {
        TestDatabase fixture;
        // A file made before pay existed: readers see the defaults.
        QCOMPARE(readPayRules(fixture.db), builtinPayRules());
        QCOMPARE(readPayDays(fixture.db), kDefaultPayDays);
        QVERIFY(readWages(fixture.db, u"小张"_s).isEmpty());

        QVERIFY(ensurePayTables(fixture.db));
        {
            // Once the tables are complete a start writes nothing: a reader that
            // may not write finds them ready.
            Database reader;
            QString error;
            QVERIFY2(reader.connectReadOnly(fixture.folders.databasePath(), kTestDatabaseKey, &error),
                     qPrintable(error));
            // A read-only connection may not write, so ensurePayTables can only succeed here if
            // the tables need nothing added.
            QVERIFY(ensurePayTables(reader));
        }
        QCOMPARE(readPayRules(fixture.db), builtinPayRules());

        PayRules rules = builtinPayRules();
        rules[4] = {150, 0};
        rules[7] = {0, -2000};
        QVERIFY(writePayRules(fixture.db, rules));
        QVERIFY(writePayDays(fixture.db, 2600));
        // Zero pay days is refused; it would leave the daily pay undefined.
        QVERIFY(!writePayDays(fixture.db, 0));
        // Calling ensurePayTables again must not reset the stored rules or pay days.
        QVERIFY(ensurePayTables(fixture.db)); // keeps what was stored
        QCOMPARE(readPayRules(fixture.db), rules);
        QCOMPARE(readPayDays(fixture.db), qint64(2600));

        QVERIFY(writeWage(fixture.db, u"小张"_s, {QDate(2026, 6, 1), 500000}));
        QVERIFY(writeWage(fixture.db, u"小张"_s, {QDate(2026, 1, 1), 400000}));
        QVERIFY(writeWage(fixture.db, u"小张"_s, {QDate(2026, 6, 1), 520000})); // replaces June's
        QVERIFY(writeWage(fixture.db, u"老李"_s, {QDate(2026, 1, 1), 300000}));
        // A negative wage is refused and leaves the stored wages as they were.
        QVERIFY(!writeWage(fixture.db, u"小张"_s, {QDate(2026, 7, 1), -1}));
        // Wages come back ordered by month, with June's replacement; 老李's wage is kept apart.
        QCOMPARE(readWages(fixture.db, u"小张"_s),
                 (QList<Wage>{{QDate(2026, 1, 1), 400000}, {QDate(2026, 6, 1), 520000}}));
        QVERIFY(removeWage(fixture.db, u"小张"_s, QDate(2026, 1, 1)));
        QCOMPARE(readWages(fixture.db, u"小张"_s), (QList<Wage>{{QDate(2026, 6, 1), 520000}}));
        QCOMPARE(readWages(fixture.db, u"老李"_s), (QList<Wage>{{QDate(2026, 1, 1), 300000}}));
        QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join(u'\n')));
    }

    // Pay writes take the same way to the file as every other change: a file a
    // sync tool deleted or replaced while the program had it open is not written,
    // and the user is told so instead of seeing a change that went nowhere.
    void payWritesRefuseAFileNoLongerThere_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("wage") << u"wage"_s;
        QTest::newRow("pay days") << u"pay days"_s;
        QTest::newRow("rules") << u"rules"_s;
        QTest::newRow("remove wage") << u"remove wage"_s;
    }
    void payWritesRefuseAFileNoLongerThere()
    {
        QFETCH(QString, write);
        TestDatabase fixture;
        QVERIFY(writeWage(fixture.db, u"小张"_s, {QDate(2026, 1, 1), 400000}));
        const QString path = fixture.folders.databasePath();
        // The database file and its SQLite WAL and shared-memory companions are all removed, as a
        // sync tool might do.
        for (const QString& file : QStringList{path, path + u"-wal"_s, path + u"-shm"_s})
            QFile::remove(file);
        bool written = true;
        if (write == u"wage"_s)
            written = writeWage(fixture.db, u"小张"_s, {QDate(2026, 6, 1), 500000});
        else if (write == u"pay days"_s)
            written = writePayDays(fixture.db, 2600);
        else if (write == u"rules"_s)
            written = writePayRules(fixture.db, builtinPayRules());
        else
            written = removeWage(fixture.db, u"小张"_s, QDate(2026, 1, 1));
        // Each kind of write must fail rather than write to a file that is gone.
        QVERIFY(!written);
        // Exactly one error is reported, telling that the file was deleted or replaced.
        QCOMPARE(fixture.errors.size(), 1);
        QVERIFY2(fixture.errors.constFirst().contains(u"已被删除或换成了另一个文件"_s),
                 qPrintable(fixture.errors.constFirst()));
    }

    // The month's records come from the file as the report fetches them: every
    // day of the month and no other; the file keeps one record of a day.
    void countsTheRecordsOfTheMonth_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QList<int>>("counts"); // of the eight statuses
        // 2026/02/01 is 请假 and 2026/02/28 is 迟到. January's last day and March's first must not be
        // counted in February.
        QTest::newRow("28-day february") << QDate(2026, 2, 1) << QList<int>{0, 0, 1, 0, 0, 0, 0, 1};
        // 2024 is a leap year, so February 29 belongs to that month and is 代班.
        QTest::newRow("29-day february") << QDate(2024, 2, 1) << QList<int>{0, 0, 0, 0, 1, 0, 0, 0};
        QTest::newRow("31-day january") << QDate(2026, 1, 1) << QList<int>{1, 0, 0, 0, 0, 0, 1, 0};
        QTest::newRow("march") << QDate(2026, 3, 1) << QList<int>{0, 1, 0, 0, 0, 0, 0, 0};
    }
    void countsTheRecordsOfTheMonth()
    {
        QFETCH(QDate, month);
        QFETCH(QList<int>, counts);
        TestDatabase fixture;
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, u"2026/01/01"_s, u"1"_s));
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, u"2026/01/31"_s, u"7"_s));
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, u"2026/02/01"_s, u"3"_s));
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, u"2026/02/28"_s, u"8"_s));
        // A second record for a day already recorded is refused, so the day is counted once.
        QVERIFY(!addTestRecord(fixture.db, u"小张"_s, u"2026/02/28"_s, u"8"_s)); // a second row of the same day
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, u"2026/03/01"_s, u"2"_s));
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, u"2024/02/29"_s, u"5"_s));
        // Another person's record in the same month must not be counted for 小张.
        QVERIFY(addTestRecord(fixture.db, u"老李"_s, u"2026/02/10"_s, u"3"_s));
        const PayStatement statement = payStatementFor(fixture.db, u"小张"_s, month, kCaptions);
        QList<int> found;
        for (const PayLine& line : statement.lines) {
            if (line.kind == PayLine::Kind::Status)
                found << line.count;
        }
        QCOMPARE(found, counts);
    }

    // A name is data: it reaches the file, the text, the CSV and the page as it
    // is, changes no other person's wage and runs nothing.
    void aHostileNameIsKeptAsData_data()
    {
        QTest::addColumn<QString>("name");
        // A quote and a statement separator that would end a string in SQL text.
        QTest::newRow("sql") << u"x'); DROP TABLE paywage; --"_s;
        // Placeholders that QString::arg would fill if the name were used as a format string.
        QTest::newRow("percent placeholders") << u"%1 %2 %3"_s;
        QTest::newRow("markup") << u"<b>小</b>&amp;"_s;
        QTest::newRow("quotes and comma") << u"\"王\", 李"_s;
    }
    void aHostileNameIsKeptAsData()
    {
        QFETCH(QString, name);
        TestDatabase fixture;
        QVERIFY(writeWage(fixture.db, u"小张"_s, {QDate(2026, 5, 1), 300000}));
        QVERIFY(writeWage(fixture.db, name, {QDate(2026, 5, 1), 500000}));
        QVERIFY(addTestRecord(fixture.db, name, u"2026/05/04"_s, u"3"_s));
        QVERIFY(addTestRecord(fixture.db, name, u"2026/05/05"_s, u"3"_s));
        QVERIFY(addTestRecord(fixture.db, name, u"2026/05/06"_s, u"7"_s));
        // Storing a wage under the odd name must not change 小张's wage.
        QCOMPARE(readWages(fixture.db, u"小张"_s), (QList<Wage>{{QDate(2026, 5, 1), 300000}}));

        const PayStatement statement = payStatementFor(fixture.db, name, QDate(2026, 5, 1), kCaptions);
        // The same records as in the first worked month give the same 5229.89 total.
        QCOMPARE(statement.totalFen, qint64(522989));
        const QString text = statementText(statement);
        QVERIFY2(text.startsWith(u"工资单 "_s + name + u" 2026年05月\n"_s), qPrintable(text));
        QVERIFY2(text.contains(u"请假 2 天 × (-1 天) -459.78 元\n"_s), qPrintable(text));
        const QString html = statementHtml(statement);
        // In the HTML the name appears escaped, so markup in a name is shown as text.
        QVERIFY(html.contains(name.toHtmlEscaped()));
        if (name.contains(u'<'))
            QVERIFY(!html.contains(name));
        QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join(u'\n')));
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application, which these tests do not need.
QTEST_GUILESS_MAIN(TestPayStatement)
#include "tst_paystatement.moc"
