/*
 * Tests the attendance import end to end against a test database seeded with a roster and the
 * legend rows. Each case builds a fresh ImportFixture, runs importAttendance through it, and reads
 * the stored records back with storedRecords to compare them exactly. The cases cover spreadsheet
 * files of several formats, round trips through the program's own CSV, xlsx and month overview
 * exports, and refused inputs with the line or cell they name. They also cover conflicts with days
 * already marked, unknown roster names, dry runs, undo and redo of an import, and the date forms
 * importedDate accepts.
 */
#include "export/attendanceexport.h"
#include "overview/overviewexport.h"
#include "filereaders.h"
#include "import/attendanceimport.h"
#include "legend/legend.h"
#include "overview/monthoverview.h"
#include "overview/overviewmodel.h"
#include "roster/namelist.h"
#include "store/recordset.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

QString fixture(const QString& name)
{
    // Joins the name onto the fixture directory from the VELMORA_IMPORT_FIXTURES macro, so the
    // cases find their sample files wherever the tests run.
    return QStringLiteral(VELMORA_IMPORT_FIXTURES) + u'/' + name;
}

// Every record of the file as "name|day key|status|note|record time", in id order.
QStringList storedRecords(Database& db)
{
    QStringList rows;
    // The ORDER BY id keeps rows in insertion order, so a changed row stays in place and a new one
    // comes last; several cases rely on that position.
    readTexts(db, {u"who"_s, u"SELECT myname, mydate, myinfo, beizhu, mytime FROM who ORDER BY id"_s, {}},
              {u"myname"_s, u"mydate"_s, u"myinfo"_s, u"beizhu"_s, u"mytime"_s},
              [&rows](const QStringList& texts) { rows << texts.join(u'|'); });
    return rows;
}

// Holds one test database, its legend and a temporary output directory, all destroyed together at
// the end of a case, so cases share no state.
struct ImportFixture {
    TestDatabase fixture;
    Legend legend;
    QTemporaryDir out;

    explicit ImportFixture(const QStringList& roster = {u"王芳"_s, u"李娜"_s, u"Alice"_s})
    {
        // The roster is written before the legend rows, and both are in place before any import,
        // because imports check names against the roster and captions against the legend.
        if (!writeNameList(fixture.db, nameListText(roster)))
            qFatal("cannot write the roster");
        applyLegendRows(fixture.db, legend);
    }

    ImportOutcome run(ImportRequest request) { return importAttendance(fixture.db, legend, request); }
    // The path and format are the only fields set; every other request option keeps its default.
    ImportOutcome run(const QString& path, SheetFormat format)
    {
        ImportRequest request;
        request.path = path;
        request.format = format;
        return run(request);
    }
    // Writes the bytes into the fixture's temporary directory and returns the full path; a short
    // write aborts the run rather than letting a case read a truncated file.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = out.path() + u'/' + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write a test file");
        return path;
    }
};

QString problemsOf(const ImportOutcome& outcome)
{
    // The whole-file failure comes first, even when empty, followed by one "place: reason" line
    // per row issue, so a case can search the joined text for both place and reason.
    QStringList lines{outcome.failure};
    for (const ImportIssue& issue : outcome.errors)
        lines << issue.place + u": "_s + issue.reason;
    return lines.join(u'\n');
}

// The records of the list fixtures, as stored.
const QStringList kListRecords = {
    u"王芳|2026/12/01|1||2026-12-01 00:00:00"_s,
    u"王芳|2026/12/02|2|两行\n备注|2026-12-02 00:00:00"_s,
    u"李娜|2026/12/03|3|镕喆堃|2026-12-03 00:00:00"_s,
    u"Alice|2026/12/31|7|late|2026-12-31 00:00:00"_s,
};

// One of the program's own sheets read back with Python's zipfile: the bytes of a part.
QByteArray workbookPart(const QString& path, const QString& part)
{
    static const QString script = u"import sys, zipfile\n"
                                  u"sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))\n"_s;
    QString error;
    // An empty result is only warned about here; the caller's QVERIFY on isEmpty is what fails the
    // case.
    const QByteArray bytes = outputOf(pythonProgram(), {u"-c"_s, script, path, part}, &error);
    if (bytes.isEmpty())
        qWarning() << error;
    return bytes;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestImport : public QObject {
    Q_OBJECT

private slots:
    void readsFilesSavedByLibreOffice_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("records");
        // The same four records are expected whether the list arrives as GB18030 CSV, UTF-8 CSV,
        // xlsx or xls, so the encoding and format must not change any stored field, including the
        // two-line note.
        QTest::newRow("CSV in GB18030") << u"list-gb18030.csv"_s << int(SheetFormat::Csv) << kListRecords;
        QTest::newRow("CSV in UTF-8") << u"list-utf8.csv"_s << int(SheetFormat::Csv) << kListRecords;
        QTest::newRow("xlsx") << u"list.xlsx"_s << int(SheetFormat::Xlsx) << kListRecords;
        QTest::newRow("xls") << u"list.xls"_s << int(SheetFormat::Xls) << kListRecords;
        // In the month sheet the stored record time is midnight of each day, as in the list
        // fixtures.
        QTest::newRow("month sheet, xlsx")
            << u"month.xlsx"_s << int(SheetFormat::Xlsx)
            << QStringList{u"王芳|2026/10/01|1||2026-10-01 00:00:00"_s, u"王芳|2026/10/02|1||2026-10-02 00:00:00"_s,
                           u"王芳|2026/10/05|3||2026-10-05 00:00:00"_s, u"李娜|2026/10/31|8||2026-10-31 00:00:00"_s};
    }
    void readsFilesSavedByLibreOffice()
    {
        QFETCH(QString, file);
        QFETCH(int, format);
        QFETCH(QStringList, records);
        ImportFixture f;
        const ImportOutcome outcome = f.run(fixture(file), SheetFormat(format));
        QVERIFY2(outcome.stored, qPrintable(problemsOf(outcome)));
        // added must equal the number of expected records, so no fixture row may be skipped or
        // counted as unchanged.
        QCOMPARE(outcome.added, records.size());
        QCOMPARE(storedRecords(f.fixture.db), records);
    }

    void theGb18030FileIsNotUtf8()
    {
        // The fixture really is GB18030: its bytes are no UTF-8, and its names
        // (镕喆堃 lie outside GB2312) come out right only when read as GB18030.
        const QByteArray bytes = readAll(fixture(u"list-gb18030.csv"_s));
        QVERIFY(!bytes.isEmpty());
        // Decoding as UTF-8 must produce replacement characters, which proves the CSV case above
        // really exercised the GB18030 path.
        QVERIFY(QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter));
    }

    void ownExportsComeBackByteForByte_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("csv") << int(ExportFormat::Csv);
        QTest::newRow("xlsx") << int(ExportFormat::Xlsx);
    }
    void ownExportsComeBackByteForByte()
    {
        QFETCH(int, format);
        // A name with a comma and an apostrophe forces quoting in the CSV export.
        const QStringList roster{u"小张"_s, u"O'Brien, Anna"_s};
        ImportFixture source(roster);
        struct Row {
            QString name, key, status, note;
        };
        // The notes hold quotes, embedded and trailing newlines, text starting with =, +, - or @,
        // emoji with a skin-tone modifier, markup characters, and empty notes; status 0 with a
        // note and a date in an earlier year are also included. Each must survive export, import
        // and export again unchanged.
        const QList<Row> rows = {
            {u"小张"_s, u"2012/05/07"_s, u"1"_s, u"说 \"你好\", 然后走了"_s},
            {u"小张"_s, u"2012/05/08"_s, u"3"_s, u"第一行\n第二行\n"_s},
            {u"小张"_s, u"2012/05/13"_s, u"8"_s, u"=HYPERLINK(\"http://x\")"_s},
            {u"小张"_s, u"2012/06/01"_s, u"0"_s, u"+1"_s},
            {u"小张"_s, u"2012/06/02"_s, u"0"_s, QString()},
            {u"O'Brien, Anna"_s, u"2012/05/07"_s, u"2"_s, u"-5 小时"_s},
            {u"O'Brien, Anna"_s, u"2012/05/09"_s, u"5"_s, u"@SUM(A1:A2)"_s},
            {u"O'Brien, Anna"_s, u"2012/05/12"_s, u"4"_s, u"emoji 😀👍🏽 & <b>"_s},
            {u"O'Brien, Anna"_s, u"2011/12/31"_s, u"6"_s, QString()},
        };
        for (const Row& row : rows)
            QVERIFY(addTestRecord(source.fixture.db, row.name, row.key, row.status, row.note));
        const auto exportFormat = ExportFormat(format);
        const QString first = source.out.path() + u"/first."_s + extensionOf(exportFormat);
        QVERIFY(
            exportAttendance(source.fixture.db, source.legend, roster, ExportPeriod::allRecords(), exportFormat, first)
                .written());

        ImportFixture target(roster);
        ImportRequest request;
        request.path = first;
        // Only the format differs between the two branches; the xlsx comparison below looks at
        // sheet parts because whole files differ in their timestamps.
        request.format = exportFormat == ExportFormat::Csv ? SheetFormat::Csv : SheetFormat::Xlsx;
        const ImportOutcome outcome = target.run(request);
        QVERIFY2(outcome.stored, qPrintable(problemsOf(outcome)));
        // Every row must come back as added, with none taken as empty or a duplicate.
        QCOMPARE(outcome.added, rows.size());

        const QString second = target.out.path() + u"/second."_s + extensionOf(exportFormat);
        QVERIFY(
            exportAttendance(target.fixture.db, target.legend, roster, ExportPeriod::allRecords(), exportFormat, second)
                .written());
        if (exportFormat == ExportFormat::Csv) {
            // For CSV the whole second file must equal the first, so quoting, line endings and any
            // encoding mark must all reproduce exactly.
            QCOMPARE(readAll(second), readAll(first));
        } else {
            // The sheets byte for byte; the workbook's own properties hold the moment it was written.
            for (const QString& part : {u"xl/worksheets/sheet1.xml"_s, u"xl/worksheets/sheet2.xml"_s}) {
                const QByteArray expected = workbookPart(first, part);
                QVERIFY(!expected.isEmpty());
                QCOMPARE(workbookPart(second, part), expected);
            }
        }
    }

    void theOverviewExportImportsWithItsMonth()
    {
        const QStringList roster{u"王芳"_s, u"李娜"_s};
        ImportFixture source(roster);
        QVERIFY(addTestRecord(source.fixture.db, u"王芳"_s, u"2026/10/01"_s, u"1"_s));
        QVERIFY(addTestRecord(source.fixture.db, u"王芳"_s, u"2026/10/31"_s, u"6"_s));
        QVERIFY(addTestRecord(source.fixture.db, u"李娜"_s, u"2026/10/15"_s, u"2"_s));
        OverviewModel model(source.legend);
        model.setOverview(monthOverview(source.fixture.db, roster, 2026, 10));
        const QString path = source.out.path() + u"/overview.csv"_s;
        // The title is built with a date in December for an October overview, so the import has to
        // take the month from the overview title rather than from the day it was written.
        QVERIFY(exportOverview(model, source.legend, ExportFormat::Csv, path,
                               overviewTitle(model, QDate(2026, 12, 13), OverviewOutput::Exported))
                    .written());

        ImportFixture target(roster);
        ImportRequest request;
        request.path = path;
        request.format = SheetFormat::Csv;
        // The title row names the month: nothing more to ask.
        const ImportOutcome outcome = target.run(request);
        // The month is read from the title row alone, since the request sets no month.
        QCOMPARE(outcome.month, QDate(2026, 10, 1));
        QVERIFY2(outcome.stored, qPrintable(problemsOf(outcome)));
        // The overview is recognised as a month sheet, and only its marked days become records.
        QCOMPARE(outcome.layout, ImportLayout::MonthSheet);
        QCOMPARE(storedRecords(target.fixture.db),
                 (QStringList{u"王芳|2026/10/01|1||2026-10-01 00:00:00"_s, u"王芳|2026/10/31|6||2026-10-31 00:00:00"_s,
                              u"李娜|2026/10/15|2||2026-10-15 00:00:00"_s}));
    }

    void brokenInputsAreRefusedWithTheirLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("reason");
        const QByteArray head = "姓名,日期,状态,备注\r\n王芳,2026-12-01,1,好\r\n";
        QTest::newRow("bad date") << head + "王芳,2026-13-01,1,\r\n" << u"第 3 行"_s << u"没有这一天"_s;
        QTest::newRow("31 February") << head + "王芳,2026-02-31,1,\r\n" << u"第 3 行"_s << u"没有这一天:2026-02-31"_s;
        QTest::newRow("date as words") << head + "王芳,下周一,1,\r\n" << u"第 3 行"_s << u"看不懂"_s;
        QTest::newRow("unknown caption") << head + "王芳,2026-12-02,出差,\r\n" << u"第 3 行"_s << u"不在图例中"_s;
        QTest::newRow("status 9") << head + "王芳,2026-12-02,9,\r\n" << u"第 3 行"_s << u"不是 0–8"_s;
        QTest::newRow("empty name") << head + ",2026-12-02,1,\r\n" << u"第 3 行"_s << u"姓名是空的"_s;
        QTest::newRow("empty status") << head + "王芳,2026-12-02,,\r\n" << u"第 3 行"_s << u"状态是空的"_s;
        QTest::newRow("a note over a multi-line record")
            << head + "王芳,2026-12-02,1,\"a\r\nb\"\r\n王芳,2026-12-40,1,\r\n"
            << u"第 5 行"_s << u"没有这一天"_s;
        // 10 << 20 is 10485760 bytes in one field, over the 1 MB field limit.
        QTest::newRow("10 MB note") << head + "王芳,2026-12-02,1," + QByteArray(10 << 20, 'x') + "\r\n"
                                    << u"第 3 行"_s << u"超过 1 MB"_s;
        // 70000 characters is under 1 MB but over the 65535-character note limit, so the two
        // limits are checked separately.
        QTest::newRow("note over 65535 characters") << head + "王芳,2026-12-02,1," + QByteArray(70000, 'x') + "\r\n"
                                                    << u"第 3 行"_s << u"备注太长"_s;
        QTest::newRow("quote never closed") << head + "王芳,2026-12-02,1,\"open\r\n"
                                            << u"第 3 行"_s << u"引号没有闭合"_s;
        QTest::newRow("neither UTF-8 nor GB18030") << head + "王芳,2026-12-02,1,ok\r\nJos\xe9,2026-12-03,1,\r\n"
                                                   << u"第 4 行"_s << u"既不是 UTF-8 也不是 GB18030"_s;
        // With a UTF-8 byte order mark the file is held to UTF-8, with no fallback to GB18030; the
        // mark does not shift line numbers.
        QTest::newRow("UTF-8 mark, other bytes") << "\xEF\xBB\xBF" + head + "\xB9\xFE,2026-12-03,1,\r\n"
                                                 << u"第 3 行"_s << u"不是 UTF-8"_s;
        // With no recognised heading row the failure is whole-file, so the expected place is
        // empty.
        QTest::newRow("no headings") << QByteArray("a,b,c\r\n1,2,3\r\n") << QString() << u"找不到标题行"_s;
    }
    void brokenInputsAreRefusedWithTheirLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, place);
        QFETCH(QString, reason);
        ImportFixture f;
        // A record stored beforehand shows that a refused import leaves existing data untouched.
        QVERIFY(addTestRecord(f.fixture.db, u"李娜"_s, u"2026/01/01"_s, u"4"_s, u"已有"_s));
        const QStringList before = storedRecords(f.fixture.db);
        const ImportOutcome outcome = f.run(f.write(u"broken.csv"_s, bytes), SheetFormat::Csv);
        QVERIFY(!outcome.stored);
        const QString problems = problemsOf(outcome);
        QVERIFY2(problems.contains(place) && problems.contains(reason), qPrintable(problems));
        // Only row-level refusals carry an empty failure; for them exactly one issue is reported,
        // even when the row holds several faults.
        if (outcome.failure.isEmpty()) {
            QCOMPARE(outcome.errorCount, 1);
            QCOMPARE(outcome.errors.first().place, place);
        }
        QCOMPARE(storedRecords(f.fixture.db), before);
    }

    void aFormulaCellIsRefused()
    {
        ImportFixture f;
        const ImportOutcome outcome = f.run(fixture(u"formula.xlsx"_s), SheetFormat::Xlsx);
        QVERIFY(!outcome.stored);
        QCOMPARE(outcome.errorCount, 1);
        // Formula cells are refused by their cell reference rather than by a line, and nothing is
        // stored.
        QCOMPARE(outcome.errors.first().place, u"单元格 C2"_s);
        QVERIFY2(outcome.errors.first().reason.contains(u"公式"_s), qPrintable(outcome.errors.first().reason));
        QVERIFY(storedRecords(f.fixture.db).isEmpty());
    }

    void aMarkedDayIsSkippedOrReplaced_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("stored");
        // In skip mode the existing status 3 and its note stay; in replace mode the file's status
        // 1 and new note win.
        QTest::newRow("skip") << false << u"王芳|2026/12/01|3|旧备注|2026-12-01 00:00:00"_s;
        QTest::newRow("replace") << true << u"王芳|2026/12/01|1|新备注|2026-12-01 00:00:00"_s;
    }
    void aMarkedDayIsSkippedOrReplaced()
    {
        QFETCH(bool, replace);
        QFETCH(QString, stored);
        ImportFixture f;
        QVERIFY(addTestRecord(f.fixture.db, u"王芳"_s, u"2026/12/01"_s, u"3"_s, u"旧备注"_s));
        // The second day's caption in the file has to resolve through the legend to status 2, and
        // its note has to match, for that day to count as unchanged.
        QVERIFY(addTestRecord(f.fixture.db, u"王芳"_s, u"2026/12/02"_s, u"2"_s, u"同"_s));
        // A day stored with status 0 and no note counts as unmarked.
        QVERIFY(addTestRecord(f.fixture.db, u"王芳"_s, u"2026/12/03"_s, u"0"_s));
        ImportRequest request;
        request.path = f.write(u"list.csv"_s, "姓名,日期,状态,备注\n王芳,2026-12-01,1,新备注\n王芳,2026-12-02,休假,同\n"
                                              "王芳,2026-12-03,4,\n王芳,2026-12-04,5,\n");
        request.replaceMarked = replace;
        const ImportOutcome outcome = f.run(request);
        QVERIFY2(outcome.stored, qPrintable(problemsOf(outcome)));
        // The cleared day (status 0, no note) counts as empty and takes the mark.
        QCOMPARE(outcome.added, 2);
        QCOMPARE(outcome.unchanged, 1);
        QCOMPARE(outcome.replaced, replace ? 1 : 0);
        QCOMPARE(outcome.skipped, replace ? 0 : 1);
        const QStringList records = storedRecords(f.fixture.db);
        // Four records: day 3 is updated in place and day 4 is appended, so the count grows by
        // one.
        QCOMPARE(records.size(), 4);
        QCOMPARE(records.first(), stored);
        // Index 2 is the third id, which shows the cleared day's row was rewritten in place rather
        // than added at the end.
        QCOMPARE(records.at(2), u"王芳|2026/12/03|4||2026-12-03 00:00:00"_s);
    }

    void daysRepeatedOrOutOfOrderAreFoundInTheImportItself()
    {
        ImportFixture f;
        ImportRequest request;
        // The file marks the second day first; later rows for a person and day already met in the
        // file are skipped if they differ and counted unchanged if their caption resolves to the
        // same status. Upper-case and lower-case forms of a roster name match it
        // case-insensitively and are stored with the roster spelling.
        request.path = f.write(u"list.csv"_s, "姓名,日期,状态\n王芳,2026-12-02,1\n王芳,2026-12-01,2\n"
                                              "王芳,2026-12-02,正常上班\n王芳,2026-12-01,3\nALICE,2026-12-01,4\n"
                                              "alice,2026-12-01,5\n");
        const ImportOutcome outcome = f.run(request);
        QVERIFY2(outcome.stored, qPrintable(problemsOf(outcome)));
        // Three added (the second day, the first day and the first row for the third roster name),
        // one unchanged repeat, and two skipped conflicts.
        QCOMPARE(outcome.added, 3);
        QCOMPARE(outcome.unchanged, 1);
        QCOMPARE(outcome.skipped, 2);
        QCOMPARE(storedRecords(f.fixture.db),
                 (QStringList{u"王芳|2026/12/02|1||2026-12-02 00:00:00"_s, u"王芳|2026/12/01|2||2026-12-01 00:00:00"_s,
                              u"Alice|2026/12/01|4||2026-12-01 00:00:00"_s}));
    }

    void namesNotOnTheRosterWaitForConsent()
    {
        ImportFixture f({u"王芳"_s});
        ImportRequest request;
        // One unknown name appears twice and another is padded with spaces; the list reports each
        // once, trimmed, in order of first appearance.
        request.path =
            f.write(u"list.csv"_s, "姓名,日期,状态\n王芳,2026-12-01,1\n赵六,2026-12-01,1\n alice ,2026-12-02,2\n"
                                   "赵六,2026-12-02,2\n");
        ImportOutcome outcome = f.run(request);
        // Without consent nothing is stored, and the roster keeps only its single name.
        QVERIFY(!outcome.stored);
        QCOMPARE(outcome.unknownNames, (QStringList{u"赵六"_s, u"alice"_s}));
        QVERIFY(storedRecords(f.fixture.db).isEmpty());
        QCOMPARE(namesOf(readNameList(f.fixture.db)), QStringList{u"王芳"_s});

        // The same request with addNames set appends the new names to the roster in that order and
        // stores all four rows.
        request.addNames = true;
        outcome = f.run(request);
        QVERIFY2(outcome.stored, qPrintable(problemsOf(outcome)));
        QCOMPARE(outcome.added, 4);
        QCOMPARE(namesOf(readNameList(f.fixture.db)), (QStringList{u"王芳"_s, u"赵六"_s, u"alice"_s}));
    }

    void aDryRunCountsAndStoresNothing()
    {
        ImportFixture f;
        ImportRequest request;
        request.path = fixture(u"list-utf8.csv"_s);
        request.dryRun = true;
        // The counts cover the whole file, while only the first two rows are kept as preview
        // entries.
        request.previewLimit = 2;
        const ImportOutcome outcome = f.run(request);
        QVERIFY(!outcome.stored);
        QCOMPARE(outcome.added, 4);
        QCOMPARE(outcome.preview.size(), 2);
        QCOMPARE(outcome.preview.first().kind, ImportPreviewRow::Add);
        QCOMPARE(outcome.preview.first().place, u"第 2 行"_s);
        QVERIFY(storedRecords(f.fixture.db).isEmpty());
    }

    void anImportIsTakenBackAndDoneAgain()
    {
        ImportFixture f;
        QVERIFY(addTestRecord(f.fixture.db, u"王芳"_s, u"2026/12/01"_s, u"3"_s, u"旧"_s));
        const QStringList before = storedRecords(f.fixture.db);
        ImportRequest request;
        request.path = fixture(u"list-utf8.csv"_s);
        // One fixture row falls on the day already marked, so replaceMarked turns it into a
        // replacement; keepChanges records what was added and replaced so it can be reverted.
        request.replaceMarked = true;
        request.keepChanges = true;
        ImportOutcome outcome = f.run(request);
        QVERIFY2(outcome.stored, qPrintable(problemsOf(outcome)));
        QCOMPARE(outcome.changes.added.size(), 3);
        QCOMPARE(outcome.changes.replaced.size(), 1);
        const QStringList after = storedRecords(f.fixture.db);
        QVERIFY(after != before);

        // Reverting must restore the earlier record, reapplying must reproduce the imported state
        // exactly, and a second revert after reapply must still work.
        QVERIFY(revertImportChanges(f.fixture.db, outcome.changes));
        QCOMPARE(storedRecords(f.fixture.db), before);
        QVERIFY(reapplyImportChanges(f.fixture.db, outcome.changes));
        QCOMPARE(storedRecords(f.fixture.db), after);
        QVERIFY(revertImportChanges(f.fixture.db, outcome.changes));
        QCOMPARE(storedRecords(f.fixture.db), before);
    }

    void datesInEveryForm_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("ISO") << int(SheetCell::Text) << u"2026-12-01"_s << 0.0 << QDate(2026, 12, 1);
        QTest::newRow("slashes") << int(SheetCell::Text) << u"2026/12/1"_s << 0.0 << QDate(2026, 12, 1);
        QTest::newRow("Chinese") << int(SheetCell::Text) << u"2026年12月1日"_s << 0.0 << QDate(2026, 12, 1);
        QTest::newRow("with a time") << int(SheetCell::Text) << u"2026-12-01 08:30:00"_s << 0.0 << QDate(2026, 12, 1);
        // Spreadsheet serial days put 2026-12-01 at 46357, whether stored as a number or as text.
        QTest::newRow("serial number") << int(SheetCell::Number) << u"46357"_s << 46357.0 << QDate(2026, 12, 1);
        QTest::newRow("serial as text") << int(SheetCell::Text) << u"46357"_s << 0.0 << QDate(2026, 12, 1);
        QTest::newRow("29 Feb of a leap year") << int(SheetCell::Text) << u"2028-02-29"_s << 0.0 << QDate(2028, 2, 29);
        // 2026 is not a leap year, so 29 February does not exist and no date is returned.
        QTest::newRow("29 Feb otherwise") << int(SheetCell::Text) << u"2026-02-29"_s << 0.0 << QDate();
        QTest::newRow("month 0") << int(SheetCell::Text) << u"2026/0/1"_s << 0.0 << QDate();
        // A fractional serial holds a time of day; half a day past 46357 is refused rather than
        // rounded.
        QTest::newRow("fractional serial") << int(SheetCell::Number) << u"46357.5"_s << 46357.5 << QDate();
        // Years such as 1850 are refused, and day-first or month-first forms like 12/01/2026 are
        // refused rather than guessed.
        QTest::newRow("year 1850") << int(SheetCell::Text) << u"1850-01-01"_s << 0.0 << QDate();
        QTest::newRow("American") << int(SheetCell::Text) << u"12/01/2026"_s << 0.0 << QDate();
    }
    void datesInEveryForm()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(QDate, expected);
        SheetCell cell;
        cell.kind = SheetCell::Kind(kind);
        cell.text = text;
        cell.number = number;
        QString reason;
        const std::optional<QDate> date = importedDate(cell, &reason);
        QCOMPARE(date.value_or(QDate()), expected);
        // A reason is given exactly when no date is returned.
        QCOMPARE(reason.isEmpty(), expected.isValid());
    }
};

// The import tests need no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
