/*
 * Tests the wage and pay commands by running the command line against a fresh TestDatabase through
 * a scripted console, then checking the exit code, the single line of any error, what was stored
 * and the exact lines of each statement. `run` is the path every in-process test takes: it feeds
 * queued password answers, runs one command and hands back the code and both captured texts.
 * `addMayRecords` seeds the May 2026 month that most statements pay, so several tests expect the
 * same 229.89 daily pay and 5229.89 total. CSV, xlsx and PDF output is read back by outside tools
 * (Python's csv module, openpyxl, pdftotext), and the last test starts the built program itself
 * with no display.
 */
#include "access/passwordhash.h"
#include "calendar/daykeys.h"
#include "cli/commandline.h"
#include "filereaders.h"
#include "pay/money.h"
#include "pay/paystore.h"
#include "roster/namelist.h"
#include "store/database.h"
#include "store/options.h"
#include "store/recordset.h"
#include "store/restdaystore.h"
#include "store/schema.h"
#include "testconsole.h"
#include "testdatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;
using namespace velmora::cli;

namespace {

// What one command left behind: its exit code and everything it wrote to standard output and
// standard error, as text.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Each call makes a new TestConsole, so no output from an earlier command leaks into this one.
// `passwords` are the answers the console gives, in order, when the command asks for a password;
// an empty list gives it nothing to read.
Run run(TestDatabase& fixture, const QStringList& arguments, const QStringList& passwords = {})
{
    TestConsole console;
    console.passwords = passwords;
    // The context carries the fixture's folders, so the command works on the same database file
    // that the test filled through `fixture.db`.
    CommandContext context{console.console, fixture.folders.folders()};
    Run result;
    result.code = runCommandLine(arguments, context);
    // Both streams are flushed before the captured texts are copied, so everything the command
    // wrote is in `out` and `err` when the caller checks them.
    console.out.flush();
    console.err.flush();
    result.out = console.outText;
    result.err = console.errText;
    return result;
}

// May 2026 of 小张: 2 请假 and 1 节日加班, and a day cleared.
[[nodiscard]] bool addMayRecords(Database& db, const QString& name = u"小张"_s)
{
    // Statuses 3 on the 4th and 5th, 7 on the 1st and 0 on the 6th. The `&&` chain stops at the
    // first record that fails to be added and returns false. Paid at 5000, these give 2 × -1 ×
    // 229.89 = -459.78 and 1 × 3 × 229.89 = 689.67.
    return addTestRecord(db, name, u"2026/05/04"_s, u"3"_s) && addTestRecord(db, name, u"2026/05/05"_s, u"3"_s) &&
           addTestRecord(db, name, u"2026/05/01"_s, u"7"_s) && addTestRecord(db, name, u"2026/05/06"_s, u"0"_s);
}

// Parses CSV text with Python's csv module; the rows as lists of fields.
QList<QStringList> readCsvWithPython(const QString& csv)
{
    // Python reads stdin as UTF-8 bytes. `newline=''` keeps line breaks inside quoted fields as
    // part of the field. `strict=True` makes badly quoted input raise, which leaves standard
    // output empty.
    QProcess python;
    python.start(u"python3"_s, {u"-c"_s, u"import csv, io, json, sys\n"
                                         u"data = sys.stdin.buffer.read().decode('utf-8')\n"
                                         u"rows = list(csv.reader(io.StringIO(data, newline=''), strict=True))\n"
                                         u"sys.stdout.write(json.dumps(rows))\n"_s});
    // When python3 cannot be started, the result is an empty list, so a caller's row count fails
    // as an ordinary comparison.
    if (!python.waitForStarted())
        return {};
    python.write(csv.toUtf8());
    python.closeWriteChannel();
    // The result of the 30-second wait is not checked. Output that is not a complete JSON array
    // parses to an empty array here, which gives no rows.
    python.waitForFinished(30000);
    QList<QStringList> rows;
    // Python writes one JSON array per CSV row, so each inner array becomes one QStringList of
    // fields in their original order.
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

} // namespace

// Every slot builds its own TestDatabase, so wages, records and passwords set in one test are
// never seen by another.
class TestPayCommands : public QObject {
    Q_OBJECT

private slots:
    // In the expected codes, 2 marks a command refused for its arguments, including a name missing
    // from the roster. 1 marks a well-formed request that the stored data cannot meet, such as a
    // month with no wage or nothing to remove. `errContains` is checked only when the exit code is
    // not 0, and `outContains` only when it is not empty.
    void exitCodesAndMessages_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("outContains");
        QTest::addColumn<QString>("errContains");
        // The only row that succeeds: 4850.5 is echoed back with two decimals as 4850.50.
        QTest::newRow("wage set") << QStringList{u"wage"_s, u"set"_s, u"小张"_s, u"4850.5"_s, u"--from"_s, u"2026-05"_s}
                                  << 0 << u"已设置 小张 从 2026-05 起的月工资 4850.50 元"_s << QString();
        QTest::newRow("wage without set")
            << QStringList{u"wage"_s, u"小张"_s, u"5000"_s} << 2 << QString() << u"用法"_s;
        QTest::newRow("wage without amount")
            << QStringList{u"wage"_s, u"set"_s, u"小张"_s, u"--from"_s, u"2026-05"_s} << 2 << QString() << u"金额"_s;
        QTest::newRow("wage without from")
            << QStringList{u"wage"_s, u"set"_s, u"小张"_s, u"5000"_s} << 2 << QString() << u"--from"_s;
        // Both a third decimal place (5000.001) and a grouped amount (5,000) are refused with the
        // same two-decimals message.
        QTest::newRow("three decimals") << QStringList{u"wage"_s,     u"set"_s,    u"小张"_s,
                                                       u"5000.001"_s, u"--from"_s, u"2026-05"_s}
                                        << 2 << QString() << u"最多两位小数"_s;
        QTest::newRow("grouped amount") << QStringList{u"wage"_s,  u"set"_s,    u"小张"_s,
                                                       u"5,000"_s, u"--from"_s, u"2026-05"_s}
                                        << 2 << QString() << u"最多两位小数"_s;
        // Month 13 fails the YYYY-MM check even though the text has the right shape.
        QTest::newRow("month 13") << QStringList{u"wage"_s, u"set"_s, u"小张"_s, u"5000"_s, u"--from"_s, u"2026-13"_s}
                                  << 2 << QString() << u"YYYY-MM"_s;
        QTest::newRow("wage for someone not in the roster")
            << QStringList{u"wage"_s, u"set"_s, u"老王"_s, u"5000"_s, u"--from"_s, u"2026-05"_s} << 2 << QString()
            << u"名单中没有 老王"_s;
        QTest::newRow("pay without month")
            << QStringList{u"pay"_s, u"--person"_s, u"小张"_s} << 2 << QString() << u"用法"_s;
        QTest::newRow("pay in another format")
            << QStringList{u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, u"2026-05"_s, u"--format"_s, u"xml"_s} << 2
            << QString() << u"text、csv、xlsx 或 pdf"_s;
        QTest::newRow("xlsx without a file")
            << QStringList{u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, u"2026-05"_s, u"--format"_s, u"xlsx"_s}
            << 2 << QString() << u"xlsx 格式要写入文件,请用 --output 给出文件名"_s;
        QTest::newRow("pdf without a file")
            << QStringList{u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, u"2026-05"_s, u"--format"_s, u"pdf"_s} << 2
            << QString() << u"pdf 格式要写入文件"_s;
        QTest::newRow("empty file name") << QStringList{u"pay"_s,     u"--person"_s, u"小张"_s,
                                                        u"--month"_s, u"2026-05"_s,  u"--format"_s,
                                                        u"xlsx"_s,    u"--output"_s, u""_s}
                                         << 2 << QString() << u"--output"_s;
        QTest::newRow("pay for someone not in the roster")
            << QStringList{u"pay"_s, u"--person"_s, u"老王"_s, u"--month"_s, u"2026-05"_s} << 2 << QString()
            << u"名单中没有 老王"_s;
        QTest::newRow("pay for a month without a wage")
            << QStringList{u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, u"2026-05"_s} << 1 << QString()
            << u"没有设置工资"_s;
        // 32 rest days is refused as out of range, and the Chinese numeral 四 is refused as not a
        // number. Both name the `--rest-days` option.
        QTest::newRow("rest days out of range") << QStringList{u"wage"_s,      u"set"_s, u"小张"_s,        u"5000"_s,
                                                               u"--from"_s,    u"2026-05"_s, u"--rest-days"_s, u"32"_s}
                                                << 2 << QString() << u"--rest-days"_s;
        QTest::newRow("rest days not a number") << QStringList{u"wage"_s,   u"set"_s,     u"小张"_s,        u"5000"_s,
                                                               u"--from"_s, u"2026-05"_s, u"--rest-days"_s, u"四"_s}
                                                << 2 << QString() << u"--rest-days"_s;
        // A rest status of 9 is refused even though it is given together with a valid
        // `--rest-days`.
        QTest::newRow("rest status 9")
            << QStringList{u"wage"_s,      u"set"_s, u"小张"_s,          u"5000"_s, u"--from"_s, u"2026-05"_s,
                           u"--rest-days"_s, u"4"_s, u"--rest-status"_s, u"9"_s}
            << 2 << QString() << u"--rest-status"_s;
        QTest::newRow("wage list of someone not in the roster")
            << QStringList{u"wage"_s, u"list"_s, u"--person"_s, u"老王"_s} << 2 << QString() << u"名单中没有 老王"_s;
        QTest::newRow("wage remove without from")
            << QStringList{u"wage"_s, u"remove"_s, u"小张"_s} << 2 << QString() << u"--from"_s;
        QTest::newRow("wage remove of a month without a wage")
            << QStringList{u"wage"_s, u"remove"_s, u"小张"_s, u"--from"_s, u"2026-05"_s} << 1 << QString()
            << u"没有从 2026-05 起的工资"_s;
        QTest::newRow("wage with another action")
            << QStringList{u"wage"_s, u"delete"_s, u"小张"_s} << 2 << QString() << u"wage list"_s;
        QTest::newRow("format twice") << QStringList{u"pay"_s,      u"--person"_s, u"小张"_s,     u"--month"_s,
                                                     u"2026-05"_s, u"--format"_s, u"text"_s,     u"--format"_s,
                                                     u"csv"_s}
                                      << 2 << QString() << u"--format 只能给一次"_s;
        QTest::newRow("month twice") << QStringList{u"pay"_s,     u"--person"_s, u"小张"_s,    u"--month"_s,
                                                    u"2026-05"_s, u"--month"_s,  u"2026-06"_s}
                                     << 2 << QString() << u"--month 只能给一次"_s;
        // `--output -` is allowed for text and CSV (see `dashIsStandardOutput`) but refused for
        // xlsx, whose message names standard output.
        QTest::newRow("xlsx to standard output") << QStringList{u"pay"_s,     u"--person"_s, u"小张"_s,
                                                                u"--month"_s, u"2026-05"_s,  u"--format"_s,
                                                                u"xlsx"_s,    u"--output"_s, u"-"_s}
                                                 << 2 << QString() << u"标准输出"_s;
        QTest::newRow("wage set with from twice")
            << QStringList{u"wage"_s, u"set"_s, u"小张"_s, u"5000"_s, u"--from"_s, u"2026-05"_s, u"--from"_s, u"2026-06"_s}
            << 2 << QString() << u"--from 只能给一次"_s;
        QTest::newRow("pay with an unknown option")
            << QStringList{u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, u"2026-05"_s, u"--bogus"_s} << 2
            << QString() << u"bogus"_s;
    }
    // Each row runs against an empty fixture, so for 小张 only the "wage set" row finds anything to
    // store.
    void exitCodesAndMessages()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, outContains);
        QFETCH(QString, errContains);
        TestDatabase fixture;
        const Run result = run(fixture, arguments);
        QCOMPARE(result.code, exitCode);
        if (!outContains.isEmpty())
            QVERIFY2(result.out.contains(outContains), qPrintable(result.out));
        if (exitCode != 0) {
            QVERIFY2(result.err.contains(errContains), qPrintable(result.err));
            // Exactly one newline means the whole refusal is a single line ending in a newline.
            QCOMPARE(result.err.count(u'\n'), 1);
            QVERIFY(pay::readWages(fixture.db, u"小张"_s).isEmpty()); // a refused command wrote nothing
        }
    }

    // Pays May 2026 after a `wage set`, then checks that April, which lies before the wage's
    // start, is refused.
    void wageSetIsStoredAndPaid()
    {
        TestDatabase fixture;
        QVERIFY(addMayRecords(fixture.db));
        QCOMPARE(run(fixture, {u"wage"_s, u"set"_s, u"小张"_s, u"5000"_s, u"--from"_s, u"2026-05"_s}).code, 0);
        // Another connection to the file sees the wage.
        Database reader;
        QString error;
        QVERIFY2(reader.connectReadOnly(fixture.folders.databasePath(), optionItem(10), &error), qPrintable(error));
        // The amount is stored as 500000 hundredths, starting on the first day of the month given
        // with `--from`.
        QCOMPARE(pay::readWages(reader, u"小张"_s), (QList<pay::Wage>{{QDate(2026, 5, 1), 500000}}));

        const Run result = run(fixture, {u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, u"2026-05"_s});
        QCOMPARE(result.code, 0);
        QVERIFY2(result.out.contains(u"\n日工资 229.89 元(各项按此日工资计算)\n"_s), qPrintable(result.out));
        // -459.78 = 2 days × -1 × 229.89.
        QVERIFY2(result.out.contains(u"\n请假 2 天 × (-1 天) -459.78 元\n"_s), qPrintable(result.out));
        // 689.67 = 1 day × 3 × 229.89.
        QVERIFY2(result.out.contains(u"\n节日加班 1 天 × (+3 天) 689.67 元\n"_s), qPrintable(result.out));
        QVERIFY2(result.out.contains(u"\n正常上班 0 天,月工资已含\n"_s), qPrintable(result.out));
        // May has 31 days and three of them carry a counted status, leaving 28. The day cleared to
        // status 0 is among the unrecorded days.
        QVERIFY2(result.out.contains(u"\n未记录 28 天,按月工资计\n"_s), qPrintable(result.out));
        // 5229.89 = 5000.00 - 459.78 + 689.67.
        QVERIFY2(result.out.endsWith(u"\n合计 5229.89 元\n"_s), qPrintable(result.out));
        QVERIFY(result.err.isEmpty());
        // April comes before the wage: no statement, exit 1 with the reason.
        const Run april = run(fixture, {u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, u"2026-04"_s});
        // April gets no statement at all: standard output stays empty and only the reason reaches
        // standard error.
        QCOMPARE(april.code, 1);
        QVERIFY2(april.err.contains(u"没有设置工资"_s), qPrintable(april.err));
        QVERIFY(april.out.isEmpty());
    }

    // The worked example: 5000 from 2026-11 with 4 rest days; November with 2 休假
    // leaves 2 unused rest days paid at 229.89 each.
    void restDaysAreSetListedAndPaid()
    {
        TestDatabase fixture;
        // Both names are put on the roster so that `wage list` has two people to show. The result
        // of writing the roster is not checked.
        writeNameList(fixture.db, nameListText({u"小张"_s, u"老李"_s}));
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, u"2026/11/08"_s, u"2"_s));
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, u"2026/11/22"_s, u"2"_s));
        // The two status-2 records on November 8 and 22 are the rest days that get used. The
        // message on the next lines shows that `--rest-days` without `--rest-status` counts 休假.
        const Run set = run(fixture, {u"wage"_s, u"set"_s, u"小张"_s, u"5000"_s, u"--from"_s, u"2026-11"_s,
                                      u"--rest-days"_s, u"4"_s});
        QCOMPARE(set.code, 0);
        QVERIFY2(set.out.contains(u"每月月休 4 天(休假)"_s), qPrintable(set.out));
        QCOMPARE(run(fixture, {u"wage"_s, u"set"_s, u"老李"_s, u"4000"_s, u"--from"_s, u"2026-01"_s}).code, 0);

        const Run pay = run(fixture, {u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, u"2026-11"_s});
        QCOMPARE(pay.code, 0);
        QVERIFY2(pay.out.contains(u"\n月休 4 天(休假),已休 2 天,剩余 2 天\n"_s), qPrintable(pay.out));
        // 2 unused days × 229.89 = 459.78, which makes the total 5000.00 + 459.78 = 5459.78.
        QVERIFY2(pay.out.contains(u"\n未休月休 2 天 × (+1 天) 459.78 元\n"_s), qPrintable(pay.out));
        QVERIFY2(pay.out.endsWith(u"\n合计 5459.78 元\n"_s), qPrintable(pay.out));

        const Run list = run(fixture, {u"wage"_s, u"list"_s});
        QCOMPARE(list.code, 0);
        // The rest-day part appears only for 小张. 老李's wage has no rest days, so his line ends
        // after the monthly amount.
        QCOMPARE(list.out, u"小张 2026-11 起 5000.00 元/月 月休 4 天(休假)\n老李 2026-01 起 4000.00 元/月\n"_s);
        const Run one = run(fixture, {u"wage"_s, u"list"_s, u"--person"_s, u"老李"_s});
        QCOMPARE(one.out, u"老李 2026-01 起 4000.00 元/月\n"_s);

        // Removing the wage that starts in 2026-11 also removes 小张's rest-day rule, and November
        // then has no wage, so pay exits 1.
        const Run removed = run(fixture, {u"wage"_s, u"remove"_s, u"小张"_s, u"--from"_s, u"2026-11"_s});
        QCOMPARE(removed.code, 0);
        QVERIFY(pay::readWages(fixture.db, u"小张"_s).isEmpty());
        QVERIFY(readRestDayRules(fixture.db, u"小张"_s).isEmpty());
        QCOMPARE(run(fixture, {u"wage"_s, u"list"_s}).out, u"老李 2026-01 起 4000.00 元/月\n"_s);
        QCOMPARE(run(fixture, {u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, u"2026-11"_s}).code, 1);
    }

    // A pay rule edited by hand past the limits: refused with the reason, exit 1.
    void aRuleOutOfRangeIsRefused()
    {
        // The wage is written directly, without the command. The 请假 rule's `fixedfen` is then set
        // to the smallest 64-bit integer, and pay has to refuse with the range message instead of
        // printing a statement.
        TestDatabase fixture;
        QVERIFY(addMayRecords(fixture.db));
        QVERIFY(pay::writeWage(fixture.db, u"小张"_s, {QDate(2026, 5, 1), 500000}));
        QVERIFY(fixture.exec("UPDATE payrule SET fixedfen = -9223372036854775808 WHERE status = 3"));
        const Run result = run(fixture, {u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, u"2026-05"_s});
        QCOMPARE(result.code, 1);
        QVERIFY2(result.err.contains(u"超出允许的范围"_s), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
    }

    // The two answers go to `wage set` and `pay` in that order. "no input" gives neither command
    // anything to read.
    void theAdministratorPasswordGuardsBothCommands_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("right password") << QStringList{u"secret9"_s, u"secret9"_s} << 0;
        QTest::newRow("wrong password") << QStringList{u"nope"_s, u"nope"_s} << 1;
        QTest::newRow("no input") << QStringList{} << 1;
    }
    // The hash of secret9 is stored as `mypass` in the `passset` table, so both commands ask for
    // the administrator password before acting.
    void theAdministratorPasswordGuardsBothCommands()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, exitCode);
        TestDatabase fixture;
        Recordset row(fixture.db);
        QVERIFY(row.openTable(schema::passset));
        row.writeText(u"mypass"_s, hashPassword(u"secret9"_s));
        QVERIFY(row.update());
        row.close();
        const Run set =
            run(fixture, {u"wage"_s, u"set"_s, u"小张"_s, u"5000"_s, u"--from"_s, u"2026-05"_s}, answers.mid(0, 1));
        QCOMPARE(set.code, exitCode);
        // A wage is stored only when the password was accepted. After a refusal nothing was
        // written.
        QCOMPARE(pay::readWages(fixture.db, u"小张"_s).size(), exitCode == 0 ? 1 : 0);
        const Run pay = run(fixture, {u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, u"2026-05"_s}, answers.mid(1));
        QCOMPARE(pay.code, exitCode);
        QCOMPARE(pay.out.isEmpty(), exitCode != 0);
    }

    // The CSV reads back with Python's csv module, a hostile name included.
    void theCsvReadsBack_data()
    {
        // A name starting with `=` or `@` reads back with an apostrophe added in front. Names with
        // commas, quotes, a line break or SQL text read back exactly as they were typed.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown"); // as the first field reads back
        QTest::newRow("plain") << u"小张"_s << u"小张"_s;
        QTest::newRow("comma and quotes") << u"\"王\", 李"_s << u"\"王\", 李"_s;
        QTest::newRow("sql") << u"x'); DROP TABLE paywage; --"_s << u"x'); DROP TABLE paywage; --"_s;
        QTest::newRow("formula and line break")
            << u"=HYPERLINK(\"http://x\")\n二行"_s << u"'=HYPERLINK(\"http://x\")\n二行"_s;
        QTest::newRow("leading at sign") << u"@王"_s << u"'@王"_s;
    }
    void theCsvReadsBack()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        TestDatabase fixture;
        writeNameList(fixture.db, nameListText({u"小张"_s, name}));
        QVERIFY(addMayRecords(fixture.db, name));
        // A status text that matches no rule and contains a comma and quotes. It shows up as the
        // 未计入 row, with that text unchanged in column 3.
        QVERIFY(addTestRecord(fixture.db, name, u"2026/05/07"_s, u"9,\"x\""_s));
        QCOMPARE(run(fixture, {u"wage"_s, u"set"_s, name, u"5000"_s, u"--from"_s, u"2026-05"_s}).code, 0);
        const Run result =
            run(fixture, {u"pay"_s, u"--person"_s, name, u"--month"_s, u"2026-05"_s, u"--format"_s, u"csv"_s});
        QCOMPARE(result.code, 0);
        const QList<QStringList> rows = readCsvWithPython(result.out);
        QCOMPARE(rows.size(), 13); // header, wage, eight statuses, unrecorded days, one uncounted, total
        qint64 sum = 0;
        // Every row after the header has as many fields as the header, with the name in column 0
        // and the month in column 1. The last field of every row except the total is parsed into
        // hundredths and summed.
        for (qsizetype i = 1; i < rows.size(); ++i) {
            QCOMPARE(rows[i].size(), rows[0].size());
            QCOMPARE(rows[i][0], shown);
            QCOMPARE(rows[i][1], u"2026-05"_s);
            if (i + 1 < rows.size())
                sum += *pay::parseHundredths(rows[i].last(), true, pay::kMaxMoneyFen);
        }
        QCOMPARE(rows[4][2], u"请假"_s);
        // Row 4 is 请假, with its 2 days in column 4 and -2 × 229.89 in the last column.
        QCOMPARE(rows[4][4], u"2"_s);
        QCOMPARE(rows[4].last(), u"-459.78"_s);
        QVERIFY(!rows[0].contains(u"每次金额(元)"_s)); // no rule has a fixed amount
        QCOMPARE(rows[10][2], u"未记录"_s);
        // 27 = 31 days less the three counted days and the one 未计入 day. The status-0 day is still
        // counted as unrecorded.
        QCOMPARE(rows[10][4], u"27"_s);
        QCOMPARE(rows[11][2], u"未计入"_s);
        QCOMPARE(rows[11][3], u"9,\"x\""_s);
        QCOMPARE(rows[11][4], u"1"_s);
        QCOMPARE(rows.last()[2], u"合计"_s);
        QCOMPARE(rows.last().last(), u"5229.89"_s);
        // 522989 hundredths = 5229.89, so the total row agrees with the lines above it, including
        // the uncounted row.
        QCOMPARE(sum, qint64(522989)); // the total is the sum of the lines
    }

    // With --output the statement goes to the file, whole, and standard output
    // only says where; text and CSV hold what standard output would have shown.
    void theStatementGoesToAFile_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("text") << u"text"_s;
        QTest::newRow("csv") << u"csv"_s;
        QTest::newRow("xlsx") << u"xlsx"_s;
    }
    // The wage is written directly so the command reaches the writing step. For text and CSV, the
    // file must hold exactly what the same command prints to standard output, and the CSV file
    // also begins with a UTF-8 byte order mark.
    void theStatementGoesToAFile()
    {
        QFETCH(QString, format);
        TestDatabase fixture;
        QVERIFY(addMayRecords(fixture.db));
        QVERIFY(pay::writeWage(fixture.db, u"小张"_s, {QDate(2026, 5, 1), 500000}));
        const QStringList asked = {u"pay"_s,     u"--person"_s, u"小张"_s, u"--month"_s,
                                   u"2026-05"_s, u"--format"_s, format};
        QTemporaryDir folder;
        const QString path = folder.filePath(u"工资单."_s + format);
        const Run result = run(fixture, asked + QStringList{u"--output"_s, path});
        QCOMPARE(result.code, 0);
        QVERIFY(result.err.isEmpty());
        QCOMPARE(result.out, u"已把工资单写入 %1\n"_s.arg(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QString error;
        if (format == u"xlsx"_s) {
            const QJsonArray cells = cellsByOpenpyxl(path, &error).value(u"cells"_s).toArray();
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(!cells.isEmpty());
            // Column 5 of the workbook's last row holds the total, read back by openpyxl as a
            // number.
            QVERIFY(cells.last().toArray().at(5).toObject().value(u"v"_s).toDouble() == 5229.89);
        } else {
            const Run shown = run(fixture, asked);
            QCOMPARE(shown.code, 0);
            QCOMPARE(written, (format == u"csv"_s ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + shown.out.toUtf8());
        }
        // Hidden files are counted too, so no temporary or leftover file may remain beside the
        // statement.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A file that cannot be written: exit 1, one line, nothing made.
    void anUnwritableFileFails_data() { theStatementGoesToAFile_data(); }
    void anUnwritableFileFails()
    {
        QFETCH(QString, format);
        TestDatabase fixture;
        // The wage makes sure the refusal checked here comes from the file, not from the missing
        // wage, which would also exit 1.
        QVERIFY(pay::writeWage(fixture.db, u"小张"_s, {QDate(2026, 5, 1), 500000}));
        QTemporaryDir folder;
        const QString path = folder.filePath(u"没有的文件夹/工资单."_s + format);
        const Run result = run(fixture, {u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, u"2026-05"_s, u"--format"_s,
                                         format, u"--output"_s, path});
        QCOMPARE(result.code, 1);
        QVERIFY2(result.err.contains(u"无法写入文件"_s), qPrintable(result.err));
        QCOMPARE(result.err.count(u"无法写入文件"_s), 1);
        QCOMPARE(result.err.count(u'\n'), 1);
        QVERIFY(result.out.isEmpty());
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    // "--output -" is standard output for the formats that are text; no file
    // named "-" is made.
    void dashIsStandardOutput_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << u"text"_s << u"5000.00"_s;
        QTest::newRow("csv") << u"csv"_s << u"5000.00"_s;
    }
    void dashIsStandardOutput()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        TestDatabase fixture;
        QVERIFY(pay::writeWage(fixture.db, u"小张"_s, {QDate(2026, 5, 1), 500000}));
        QTemporaryDir folder;
        const QString workingFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        const Run result = run(fixture, {u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, u"2026-05"_s, u"--format"_s,
                                         format, u"--output"_s, u"-"_s});
        // The directory is restored straight after the run and before any check, because a failing
        // QCOMPARE returns at once and would otherwise leave the process in the temporary folder.
        QDir::setCurrent(workingFolder);
        QCOMPARE(result.code, 0);
        QVERIFY2(result.out.contains(expected), qPrintable(result.out));
        QVERIFY(result.err.isEmpty());
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    // `--help` exits 0, and its text names the output option, the formats and the rule that xlsx
    // and pdf need `--output`.
    void theHelpNamesTheFormatsAndTheFile()
    {
        TestDatabase fixture;
        const Run result = run(fixture, {u"pay"_s, u"--help"_s});
        QCOMPARE(result.code, 0);
        for (const QString& expected : {u"--output <FILE>"_s, u"csv、xlsx 或 pdf"_s, u"xlsx 和 pdf 须给出 --output"_s})
            QVERIFY2(result.out.contains(expected), qPrintable(result.out));
    }

    // The real program, without a display: a wage from this month, then the month's pay.
    void theProgramPaysTheMonth()
    {
        // The current month is used so that a wage starting this month covers it. Two status-3
        // days and one status-7 day match the May example, and the test expects the same 229.89
        // and 5229.89 whatever the month's length.
        TestDatabase fixture;
        const QDate today = QDate::currentDate();
        const QString month = pay::monthText(today);
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, dayKeyOf(QDate(today.year(), today.month(), 1)), u"3"_s));
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, dayKeyOf(QDate(today.year(), today.month(), 2)), u"3"_s));
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, dayKeyOf(QDate(today.year(), today.month(), 3)), u"7"_s));
        // DISPLAY and QT_QPA_PLATFORM are removed, so the child has to run with no display.
        // `--database` points it at the fixture's file. The lambda returns -1 on a timeout or
        // crash; otherwise it returns the exit code and stores standard output in `out`.
        auto runProgram = [&fixture](const QStringList& arguments, QString* out) {
            QProcess program;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.remove(u"DISPLAY"_s);
            environment.remove(u"QT_QPA_PLATFORM"_s);
            program.setProcessEnvironment(environment);
            // VELMORA_PROGRAM names the built program that is started.
            program.start(QString::fromUtf8(VELMORA_PROGRAM),
                          arguments + QStringList{u"--database"_s, fixture.folders.databasePath()});
            if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit)
                return -1;
            *out = QString::fromUtf8(program.readAllStandardOutput());
            return program.exitCode();
        };
        QString out;
        QCOMPARE(runProgram({u"wage"_s, u"set"_s, u"小张"_s, u"5000"_s, u"--from"_s, month}, &out), 0);
        QCOMPARE(runProgram({u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, month}, &out), 0);
        QVERIFY2(out.contains(u"\n日工资 229.89 元(各项按此日工资计算)\n"_s), qPrintable(out));
        QVERIFY2(out.endsWith(u"\n合计 5229.89 元\n"_s), qPrintable(out));
        // The same month as a workbook and as PDF, read back by openpyxl and pdftotext.
        QTemporaryDir folder;
        const QString workbook = folder.filePath(u"pay.xlsx"_s);
        QCOMPARE(runProgram({u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, month, u"--format"_s, u"xlsx"_s,
                             u"--output"_s, workbook},
                            &out),
                 0);
        QString error;
        const QJsonArray cells = cellsByOpenpyxl(workbook, &error).value(u"cells"_s).toArray();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        bool dailyPaySeen = false;
        // Every row whose first cell is 日工资(元) is checked. If the label occurred more than once,
        // the last one would decide.
        for (const QJsonValue& row : cells) {
            const QJsonArray cellsOfRow = row.toArray();
            if (cellsOfRow.at(0).toObject().value(u"v"_s).toString() == u"日工资(元)"_s)
                dailyPaySeen = cellsOfRow.at(1).toObject().value(u"v"_s).toDouble() == 229.89;
        }
        QVERIFY(dailyPaySeen);
        // The workbook's last row is the total, with 合计 in column 0 and the amount in column 5.
        QCOMPARE(cells.last().toArray().at(0).toObject().value(u"v"_s).toString(), u"合计"_s);
        QVERIFY(cells.last().toArray().at(5).toObject().value(u"v"_s).toDouble() == 5229.89);
        const QString pdf = folder.filePath(u"pay.pdf"_s);
        QCOMPARE(runProgram({u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, month, u"--format"_s, u"pdf"_s,
                             u"--output"_s, pdf},
                            &out),
                 0);
        // pdftotext's text only has to contain both amounts. Where they sit on the page is not
        // checked.
        const QString text = pdfText(pdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(text.contains(u"229.89"_s) && text.contains(u"5229.89"_s), qPrintable(text));
        // Outside the process, the same refusals keep exit code 2: pdf without `--output`, an
        // unknown person, and a month written as 13-2026.
        QCOMPARE(runProgram({u"pay"_s, u"--person"_s, u"小张"_s, u"--month"_s, month, u"--format"_s, u"pdf"_s}, &out),
                 2);
        QCOMPARE(runProgram({u"pay"_s, u"--person"_s, u"无此人"_s, u"--month"_s, month}, &out), 2);
        QCOMPARE(runProgram({u"wage"_s, u"set"_s, u"小张"_s, u"5000"_s, u"--from"_s, u"13-2026"_s}, &out), 2);
    }
};

// Runs the slots without a GUI application. The moc include that follows is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestPayCommands)
#include "tst_paycommands.moc"
