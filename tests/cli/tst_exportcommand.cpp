/*
 * Exercises the export command in-process and as a separate program. A fixture stores a two-name
 * roster with three records and checkpoints the database file. Each test then runs "export" with
 * some options through runCommandLine, and a TestConsole captures what is printed. Error rows
 * check the exit code, a single error line and an output folder left empty. The other tests read
 * the written files back through CSV, workbook and PDF helpers, and compare the database file's
 * bytes before and after to show the export leaves it unchanged. Two tests start the built program
 * with no display.
 */
#include "cli/commandline.h"
#include "damagedfiles.h"
#include "filereaders.h"
#include "legend/legend.h"
#include "roster/namelist.h"
#include "store/restdaystore.h"
#include "testconsole.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;
using namespace velmora::cli;

namespace {

// A database with two people and their records, at rest on disk.
struct CommandFixture {
    // Owns the database and its folders: the constructor writes into fixture.db directly, while
    // run hands the folders to the command so it opens the same file.
    TestDatabase fixture;
    // Holds every output; the error tests require it to stay empty after a failed run.
    QTemporaryDir out;

    CommandFixture()
    {
        // Three records: the first name has 2012/05/07 with a note starting with "=" and
        // 2012/06/01, and the second name has 2012/05/08 with a note holding a CRLF line break.
        // Exports show the dates with dashes, for example 2012-05-07.
        writeNameList(fixture.db, nameListText({u"小张"_s, u"李四"_s}));
        if (!addTestRecord(fixture.db, u"小张"_s, u"2012/05/07"_s, u"1"_s, u"=1+1"_s))
            qFatal("cannot store a test record");
        if (!addTestRecord(fixture.db, u"小张"_s, u"2012/06/01"_s, u"2"_s))
            qFatal("cannot store a test record");
        if (!addTestRecord(fixture.db, u"李四"_s, u"2012/05/08"_s, u"3"_s, u"两行\r\n备注"_s))
            qFatal("cannot store a test record");
        // A truncating checkpoint moves the write-ahead log into the main file. The before/after
        // byte comparisons then see all the data, and the separate program process finds the
        // records.
        if (!fixture.exec("PRAGMA wal_checkpoint(TRUNCATE)"))
            qFatal("cannot checkpoint the test database");
    }
    // Defaults to out.csv in the temporary folder; tests pass another name when they need a second
    // file or an extension that matches the format.
    QString output(const QString& name = u"out.csv"_s) const { return out.path() + u'/' + name; }

    // Prepends the export verb, runs in-process with the console and the fixture's folders, and
    // flushes both streams before returning so the captured text is complete when checked.
    int run(const QStringList& arguments, TestConsole& console)
    {
        CommandContext context{console.console, fixture.folders.folders()};
        const int code = runCommandLine(QStringList{u"export"_s} + arguments, context);
        console.out.flush();
        console.err.flush();
        return code;
    }
};

} // namespace

class TestExportCommand : public QObject {
    Q_OBJECT

private slots:
    // Each row gives arguments with the placeholders OUT, NOFOLDER and MISSING, which the test
    // swaps for real paths. It also gives the exit code: 2 for mistakes in the arguments, 1 for
    // failures met while doing the work, such as a missing database or an unwritable output. The
    // last column is a fragment the single error line must contain.
    void errorsGiveTheirCodeAndOneLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // A complete, valid base command, so each row differs from a working call by one mistake.
        const QStringList csv = {u"--format"_s, u"csv"_s, u"--output"_s, u"OUT"_s};
        QTest::newRow("unknown option") << (csv + QStringList{u"--colour"_s}) << 2 << u"colour"_s;
        QTest::newRow("no format") << QStringList{u"--output"_s, u"OUT"_s} << 2 << u"缺少 --format"_s;
        QTest::newRow("unknown format") << QStringList{u"--format"_s, u"doc"_s, u"--output"_s, u"OUT"_s} << 2
                                        << u"未知格式 doc"_s;
        QTest::newRow("no output") << QStringList{u"--format"_s, u"csv"_s} << 2 << u"缺少 --output"_s;
        QTest::newRow("stray argument") << (csv + QStringList{u"extra"_s}) << 2 << u"多余的参数 extra"_s;
        // Dates must be real days written as yyyy-MM-dd. Month 13 is refused, slashes are refused
        // even though the store writes them, and so is February 30, which is invalid even in the
        // leap year 2012.
        QTest::newRow("bad date") << (csv + QStringList{u"--from"_s, u"2012-13-01"_s, u"--to"_s, u"2012-12-31"_s}) << 2
                                  << u"日期 2012-13-01 不对"_s;
        QTest::newRow("date in another form")
            << (csv + QStringList{u"--from"_s, u"2012/05/01"_s, u"--to"_s, u"2012-05-31"_s}) << 2
            << u"日期 2012/05/01 不对"_s;
        QTest::newRow("February 30") << (csv + QStringList{u"--from"_s, u"2012-01-01"_s, u"--to"_s, u"2012-02-30"_s})
                                     << 2 << u"日期 2012-02-30 不对"_s;
        // A month needs two digits: 2012-5 is refused where 2012-05 is accepted.
        QTest::newRow("bad month") << (csv + QStringList{u"--month"_s, u"2012-5"_s}) << 2 << u"月份 2012-5 不对"_s;
        QTest::newRow("from after to") << (csv + QStringList{u"--from"_s, u"2012-06-01"_s, u"--to"_s, u"2012-05-01"_s})
                                       << 2 << u"晚于"_s;
        QTest::newRow("from without to") << (csv + QStringList{u"--from"_s, u"2012-06-01"_s}) << 2
                                         << u"--from 和 --to 要同时给出"_s;
        QTest::newRow("month with from") << (csv + QStringList{u"--month"_s, u"2012-05"_s, u"--from"_s, u"2012-05-01"_s,
                                                               u"--to"_s, u"2012-05-02"_s})
                                         << 2 << u"--month 不能与"_s;
        QTest::newRow("unknown person") << (csv + QStringList{u"--person"_s, u"王五"_s}) << 2 << u"名单中没有 王五"_s;
        QTest::newRow("overview without month")
            << (csv + QStringList{u"--overview"_s}) << 2 << u"--overview 需要 --month"_s;
        QTest::newRow("overview with from and to")
            << (csv + QStringList{u"--overview"_s, u"--from"_s, u"2012-05-01"_s, u"--to"_s, u"2012-05-31"_s}) << 2
            << u"--overview 不能与 --from/--to"_s;
        QTest::newRow("overview with month and from")
            << (csv + QStringList{u"--overview"_s, u"--month"_s, u"2012-05"_s, u"--from"_s, u"2012-05-01"_s}) << 2
            << u"--overview 不能与 --from/--to"_s;
        QTest::newRow("overview of a bad month")
            << (csv + QStringList{u"--overview"_s, u"--month"_s, u"2012-13"_s}) << 2 << u"月份 2012-13 不对"_s;
        QTest::newRow("overview of an unknown person")
            << (csv + QStringList{u"--overview"_s, u"--month"_s, u"2012-05"_s, u"--person"_s, u"王五"_s}) << 2
            << u"名单中没有 王五"_s;
        // These arguments pass the checks, so the run fails later with code 1 when the xlsx file
        // cannot be made in a folder that does not exist.
        QTest::newRow("overview to a missing folder")
            << QStringList{u"--format"_s,   u"xlsx"_s,    u"--output"_s, u"NOFOLDER"_s,
                           u"--overview"_s, u"--month"_s, u"2012-05"_s}
            << 1 << u"无法写入文件"_s;
        QTest::newRow("format twice") << (csv + QStringList{u"--format"_s, u"xlsx"_s}) << 2
                                      << u"--format 只能给一次"_s;
        QTest::newRow("output twice") << (csv + QStringList{u"--output"_s, u"OUT"_s}) << 2 << u"--output 只能给一次"_s;
        QTest::newRow("month twice") << (csv + QStringList{u"--month"_s, u"2012-05"_s, u"--month"_s, u"2012-06"_s}) << 2
                                     << u"--month 只能给一次"_s;
        // Only CSV may go to standard output: xlsx is refused, and so is pdf even for the
        // overview, each with code 2.
        QTest::newRow("xlsx to standard output")
            << QStringList{u"--format"_s, u"xlsx"_s, u"--output"_s, u"-"_s} << 2 << u"标准输出"_s;
        QTest::newRow("pdf overview to standard output")
            << QStringList{u"--format"_s, u"pdf"_s, u"--output"_s, u"-"_s, u"--overview"_s, u"--month"_s, u"2012-05"_s}
            << 2 << u"标准输出"_s;
        // A database path that does not exist is a failure (code 1), not a usage error.
        QTest::newRow("missing database")
            << (csv + QStringList{u"--database"_s, u"MISSING"_s}) << 1 << u"找不到数据库文件"_s;
        QTest::newRow("output folder missing")
            << QStringList{u"--format"_s, u"csv"_s, u"--output"_s, u"NOFOLDER"_s} << 1 << u"无法写入文件"_s;
    }
    void errorsGiveTheirCodeAndOneLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        CommandFixture f;
        const QString output = f.output();
        // A path inside a subfolder that is never created; it must still not exist after the run.
        const QString noFolder = f.out.path() + u"/missing/out.csv"_s;
        arguments.replaceInStrings(u"NOFOLDER"_s, noFolder);
        arguments.replaceInStrings(u"OUT"_s, output);
        arguments.replaceInStrings(u"MISSING"_s, f.out.path() + u"/none.dat"_s);
        TestConsole console;
        QCOMPARE(f.run(arguments, console), exitCode);
        QVERIFY2(console.errText.contains(message), qPrintable(console.errText));
        // Exactly one newline means the error is reported on a single line.
        QCOMPARE(console.errText.count(u'\n'), 1);
        QVERIFY(!QFile::exists(output));
        QVERIFY(!QFile::exists(noFolder));
        // Listing hidden entries too shows that no partial or temporary file is left in the output
        // folder.
        QCOMPARE(QDir(f.out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // The file holds the people and period asked for; the database is untouched.
    void exportsWhatIsAskedForAndLeavesTheDatabase_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("rows"); // "name date" of each row
        // With no selection, rows follow the roster: the first name's two records by date, then
        // the second name's.
        QTest::newRow("everyone, roster order")
            << QStringList{} << QStringList{u"小张 2012-05-07"_s, u"小张 2012-06-01"_s, u"李四 2012-05-08"_s};
        // Repeated --person options set the order of people in the file, here the reverse of the
        // roster.
        QTest::newRow("people in the order asked")
            << QStringList{u"--person"_s, u"李四"_s, u"--person"_s, u"小张"_s}
            << QStringList{u"李四 2012-05-08"_s, u"小张 2012-05-07"_s, u"小张 2012-06-01"_s};
        // May only: the June record drops out.
        QTest::newRow("a month") << QStringList{u"--month"_s, u"2012-05"_s}
                                 << QStringList{u"小张 2012-05-07"_s, u"李四 2012-05-08"_s};
        // Both ends of a range count, so from and to on the same day give that day's record.
        QTest::newRow("a range of one day") << QStringList{u"--from"_s, u"2012-06-01"_s, u"--to"_s, u"2012-06-01"_s}
                                            << QStringList{u"小张 2012-06-01"_s};
    }
    void exportsWhatIsAskedForAndLeavesTheDatabase()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, rows);
        CommandFixture f;
        const QString database = f.fixture.folders.databasePath();
        // Read before the export so the final comparison proves the command wrote nothing to the
        // database.
        const QByteArray before = fileBytes(database);
        TestConsole console;
        QCOMPARE(f.run(QStringList{u"--format"_s, u"csv"_s, u"--output"_s, f.output()} + options, console), 0);
        QVERIFY2(console.errText.isEmpty(), qPrintable(console.errText));
        QString error;
        // Row 0 of what is read back is the heading, so rows are collected from index 1.
        const QJsonArray read = csvRowsByPython(f.output(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList got;
        for (qsizetype i = 1; i < read.size(); ++i)
            got << read.at(i).toArray().at(0).toString() + u' ' + read.at(i).toArray().at(1).toString();
        QCOMPARE(got, rows);
        QCOMPARE(fileBytes(database), before);
    }

    // "--output -" writes the CSV to standard output, records or the month's
    // table; no file named "-" is made.
    void dashIsStandardOutput_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("firstName"); // the row of the first name
        // Records: one heading row plus 3 records, with the first name on row 1.
        QTest::newRow("records") << QStringList{} << 1 + 3 << 1;
        // The month's table: its title row, then its heading row.
        QTest::newRow("overview") << QStringList{u"--overview"_s, u"--month"_s, u"2012-05"_s} << 1 + 1 + 2 + 8 << 2;
    }
    void dashIsStandardOutput()
    {
        QFETCH(QStringList, options);
        QFETCH(int, rows);
        QFETCH(int, firstName);
        CommandFixture f;
        const QString workingFolder = QDir::currentPath();
        // Runs in the empty output folder so that a file named "-", if made, would land where the
        // emptiness check sees it.
        QVERIFY(QDir::setCurrent(f.out.path()));
        TestConsole console;
        const int code = f.run(QStringList{u"--format"_s, u"csv"_s, u"--output"_s, u"-"_s} + options, console);
        // Restores the working folder before any check, because a failing QVERIFY returns from the
        // test early.
        QDir::setCurrent(workingFolder);
        QVERIFY2(code == 0, qPrintable(console.errText));
        QVERIFY2(console.errText.isEmpty(), qPrintable(console.errText));
        // Checked before stdout.csv is written into the same folder.
        QVERIFY(QDir(f.out.path()).isEmpty());
        // What came out reads as CSV, by Python's reader.
        QFile csv(f.output(u"stdout.csv"_s));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write(console.outText.toUtf8());
        csv.close();
        QString error;
        const QJsonArray read = csvRowsByPython(csv.fileName(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(read.size(), rows);
        // The first name in roster order must head the first row of people.
        QCOMPARE(read.at(firstName).toArray().at(0).toString(), u"小张"_s);
    }

    // The month's table: the roster's names in roster order, whatever order
    // --person gives them, the day's caption under its day; the database untouched.
    void overviewHoldsTheRosterMonth_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("namesTitled"); // what the title says of the names
        // With no --person, the title adds nothing about names.
        QTest::newRow("everyone") << QStringList{} << QStringList{u"小张"_s, u"李四"_s} << QString();
        // Names asked for in reverse still appear in roster order, both in the title and in the
        // rows.
        QTest::newRow("people in roster order")
            << QStringList{u"--person"_s, u"李四"_s, u"--person"_s, u"小张"_s} << QStringList{u"小张"_s, u"李四"_s}
            << u"  姓名:小张、李四"_s;
        QTest::newRow("one person") << QStringList{u"--person"_s, u"李四"_s} << QStringList{u"李四"_s}
                                    << u"  姓名:李四"_s;
    }
    void overviewHoldsTheRosterMonth()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, names);
        QFETCH(QString, namesTitled);
        CommandFixture f;
        Legend legend;
        // Loads the legend from the database so captionOfStatus gives the captions the table is
        // expected to hold.
        applyLegendRows(f.fixture.db, legend);
        const QString database = f.fixture.folders.databasePath();
        const QByteArray before = fileBytes(database);
        TestConsole console;
        QCOMPARE(f.run(QStringList{u"--format"_s, u"csv"_s, u"--output"_s, f.output(), u"--overview"_s, u"--month"_s,
                                   u"2012-05"_s} +
                           options,
                       console),
                 0);
        QVERIFY2(console.errText.isEmpty(), qPrintable(console.errText));
        // The command reports on standard output even when the table goes to a file, and the
        // report names the month.
        QVERIFY2(console.outText.contains(u"2012-05"_s), qPrintable(console.outText));
        QString error;
        QJsonArray table = csvRowsByPython(f.output(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // For two names: 1 title row + 1 heading row + 2 name rows + 8 rows = 12.
        QCOMPARE(table.size(), 1 + 1 + names.size() + 8);
        // The first row says the month, the people asked for and the day of the export.
        const QJsonArray title = table.takeAt(0).toArray();
        QCOMPARE(title.size(), 1);
        const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        QCOMPARE(title.at(0).toString(), u"全员月表 2012年05月"_s + namesTitled + u"  导出于 "_s + today);
        // The heading row holds the name column, 31 day columns for May, and 8 more columns.
        QCOMPARE(table.at(0).toArray().size(), 1 + 31 + 8);
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QJsonArray row = table.at(1 + i).toArray();
            QCOMPARE(row.at(0).toString(), names.at(i));
            // 小张 worked the 7th (status 1), 李四 the 8th (status 3); June is not here.
            const bool zhang = names.at(i) == u"小张"_s;
            // Column 0 holds the name, so day n is column n. The first name's status 1 shows on
            // day 7, the second name's status 3 on day 8, and each row leaves the other's day
            // empty.
            QCOMPARE(row.at(zhang ? 7 : 8).toString(), legend.captionOfStatus(zhang ? 1 : 3));
            QCOMPARE(row.at(zhang ? 8 : 7).toString(), QString());
            // Column 31 + status counts that status in the month: column 32 holds 1 for the first
            // name and column 34 holds 1 for the second. Column 33 (status 2) is 0 because the
            // only status-2 record is in June.
            QCOMPARE(row.at(31 + (zhang ? 1 : 3)).toString(), u"1"_s);
            QCOMPARE(row.at(31 + 2).toString(), u"0"_s);
        }
        QCOMPARE(fileBytes(database), before);
    }

    // Rest days left, as the window shows them: a last column when anyone has them set.
    void overviewShowsRestDaysLeft()
    {
        CommandFixture f;
        // A rest-day rule for the first name only, starting 2012-05-01.
        QVERIFY(writeRestDayRule(f.fixture.db, u"小张"_s, {QDate(2012, 5, 1), 4, 1}));
        TestConsole console;
        QCOMPARE(f.run(QStringList{u"--format"_s, u"csv"_s, u"--output"_s, f.output(), u"--overview"_s, u"--month"_s,
                                   u"2012-05"_s},
                       console),
                 0);
        QString error;
        const QJsonArray table = csvRowsByPython(f.output(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Table row 1 is the heading; once any person has a rule it gains one column past 1 + 31 +
        // 8.
        QCOMPARE(table.at(1).toArray().size(), 1 + 31 + 8 + 1);
        QCOMPARE(table.at(1).toArray().last().toString(), u"月休剩余"_s);
        QCOMPARE(table.at(2).toArray().last().toString(), u"3"_s); // 小张 worked (status 1) one day of 4
        // A person with no rule gets an empty cell, not 0.
        QCOMPARE(table.at(3).toArray().last().toString(), QString()); // 李四 has none set
    }

    // The real program writes the table with no display.
    void theProgramExportsTheOverview_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("csv") << u"csv"_s;
        QTest::newRow("pdf") << u"pdf"_s;
    }
    void theProgramExportsTheOverview()
    {
        QFETCH(QString, format);
        CommandFixture f;
        const QString database = f.fixture.folders.databasePath();
        const QString output = f.output(u"month."_s + format);
        // DISPLAY and QT_QPA_PLATFORM are removed so the export has to work with no display.
        // XDG_RUNTIME_DIR points the child at the temporary folder.
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"QT_QPA_PLATFORM"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, f.out.path());
        program.setProcessEnvironment(environment);
        // VELMORA_PROGRAM is a macro holding the path of the built program.
        program.start(QString::fromUtf8(VELMORA_PROGRAM),
                      {u"export"_s, u"--overview"_s, u"--month"_s, u"2012-05"_s, u"--format"_s, format, u"--output"_s,
                       output, u"--database"_s, database});
        // Allows 60 seconds; a process still running after that fails the test.
        QVERIFY(program.waitForFinished(60000));
        QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
        QString error;
        if (format == u"csv"_s) {
            // The same shape as in-process: title, heading, 2 names and 8 rows.
            QCOMPARE(csvRowsByPython(output, &error).size(), 1 + 1 + 2 + 8);
        } else {
            const QString text = pdfText(output, &error);
            // The PDF text must contain a roster name and the totals word.
            QVERIFY2(text.contains(u"李四"_s) && text.contains(u"合计"_s), qPrintable(text.left(1000)));
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The real program: no display, its exit codes, its files, the file unchanged.
    void theProgramExports_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("csv") << u"csv"_s << u"2012-05"_s << 0;
        QTest::newRow("xlsx") << u"xlsx"_s << u"2012-05"_s << 0;
        QTest::newRow("pdf") << u"pdf"_s << u"2012-05"_s << 0;
        // Month 00 is refused with code 2 by the real program too, before any file is made.
        QTest::newRow("bad month") << u"csv"_s << u"2012-00"_s << 2;
    }
    void theProgramExports()
    {
        QFETCH(QString, format);
        QFETCH(QString, period);
        QFETCH(int, exitCode);
        CommandFixture f;
        const QString database = f.fixture.folders.databasePath();
        const QByteArray before = fileBytes(database);
        const QString output = f.output(u"out."_s + format);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"QT_QPA_PLATFORM"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, f.out.path());
        program.setProcessEnvironment(environment);
        program.start(QString::fromUtf8(VELMORA_PROGRAM), {u"export"_s, u"--format"_s, format, u"--output"_s, output,
                                                           u"--month"_s, period, u"--database"_s, database});
        QVERIFY(program.waitForFinished(60000));
        // A normal exit rules out a crash before the exit code is checked.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(program.exitCode() == exitCode, qPrintable(errors));
        // Holds for the failing row as well.
        QCOMPARE(fileBytes(database), before);
        if (exitCode != 0) {
            QVERIFY2(errors.contains(u"月份 2012-00 不对"_s), qPrintable(errors));
            QVERIFY(!QFile::exists(output));
            return;
        }
        QString error;
        if (format == u"csv"_s) {
            // The heading plus the two May records; the June record is outside 2012-05.
            QCOMPARE(csvRowsByPython(output, &error).size(), 3);
        } else if (format == u"xlsx"_s) {
            const QJsonArray rows = workbookByOpenpyxl(output, &error)[u"rows"_s].toArray();
            QCOMPARE(rows.size(), 1 + 3); // the title row naming the period, then the heading and records
            // The title names the whole month as a range from its first to its last day.
            QCOMPARE(rows.at(0).toArray().at(0).toString(), u"考勤记录 2012-05-01 至 2012-05-31"_s);
        } else {
            const QString text = pdfText(output, &error);
            // The PDF shows the first line of the two-line note as well as the name.
            QVERIFY2(text.contains(u"李四"_s) && text.contains(u"两行"_s), qPrintable(text.left(1000)));
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestExportCommand)
#include "tst_exportcommand.moc"
