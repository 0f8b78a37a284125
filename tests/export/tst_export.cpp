/*
 * Checks the attendance export in its CSV, XLSX and PDF forms against a temporary database seeded
 * from a fixed table of records whose names and notes are awkward for spreadsheets and CSV
 * readers. Each test builds a fresh ExportFixture, calls exportAttendance with a list of names, a
 * period and a format, then reads the written file back through outside tools (Python's csv
 * module, openpyxl, pdftotext, pdftoppm) via helper functions. Expected rows come from the same
 * table through expectedFor and guarded, so a change to the table changes both sides. Separate
 * tests cover appendCsvField on single fields, agreement between the two ways of streaming
 * records, and that cancelled or failing exports leave no file behind.
 */
#include "export/attendanceexport.h"
#include "filereaders.h"
#include "formats/csvfields.h"
#include "legend/legend.h"
#include "roster/namelist.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// One record as it is stored (name, slash-separated day key, status as text, note), together with
// what the export is expected to write for it.
struct DayRecord {
    QString name;
    QString dayKey;
    QString status;
    QString note;
    QString isoDate; // as the export writes the day
    QString weekday;
    QString holiday; // the 节假日 column
};

// Notes a spreadsheet or a CSV reader could stumble on.
const QList<DayRecord>& records()
{
    // Built once on first use; the ten entries cover two people, a status of 0 that has no
    // caption, and one year-end record that is the only one with the holiday column filled.
    static const QList<DayRecord> list = {
        {u"小张"_s, u"2012/05/07"_s, u"1"_s, u"说 \"你好\", 然后走了"_s, u"2012-05-07"_s, u"星期一"_s, QString()},
        {u"小张"_s, u"2012/05/08"_s, u"3"_s, u"第一行\r\n第二行\r\n"_s, u"2012-05-08"_s, u"星期二"_s, QString()},
        {u"小张"_s, u"2012/05/13"_s, u"8"_s, u"=HYPERLINK(\"http://x\")"_s, u"2012-05-13"_s, u"星期日"_s, QString()},
        {u"小张"_s, u"2012/06/01"_s, u"0"_s, u"+1"_s, u"2012-06-01"_s, u"星期五"_s, QString()},
        {u"O'Brien, Anna"_s, u"2012/05/07"_s, u"2"_s, u"-5 小时"_s, u"2012-05-07"_s, u"星期一"_s, QString()},
        {u"O'Brien, Anna"_s, u"2012/05/09"_s, u"5"_s, u"@SUM(A1:A2)"_s, u"2012-05-09"_s, u"星期三"_s, QString()},
        {u"O'Brien, Anna"_s, u"2012/05/10"_s, u"6"_s, u"\tindent"_s, u"2012-05-10"_s, u"星期四"_s, QString()},
        {u"O'Brien, Anna"_s, u"2012/05/11"_s, u"7"_s, u"\rcarriage"_s, u"2012-05-11"_s, u"星期五"_s, QString()},
        {u"O'Brien, Anna"_s, u"2012/05/12"_s, u"4"_s, u"emoji 😀👍🏽 & <b>"_s, u"2012-05-12"_s, u"星期六"_s,
         QString()},
        {u"O'Brien, Anna"_s, u"2011/12/31"_s, u"1"_s, QString(), u"2011-12-31"_s, u"星期六"_s, u"调休上班"_s},
    };
    // Returned by reference to the function-local static, which lives until the program ends, so
    // callers may keep the reference.
    return list;
}

// What a spreadsheet shows for a field: a formula-like text keeps its apostrophe.
QString guarded(const QString& text)
{
    // The six leading characters that get an apostrophe: equals, plus, minus, at, tab and carriage
    // return.
    static const QString starts = u"=+-@\t\r"_s;
    // Only the first character counts and empty text is returned unchanged: "-5 小时" becomes "'-5
    // 小时", while "a=b" stays as it is.
    return !text.isEmpty() && starts.contains(text.front()) ? u"'"_s + text : text;
}

// Each test constructs its own, so tests share no database or output files.
struct ExportFixture {
    TestDatabase fixture;
    Legend legend;
    // Output files go here; the directory and everything in it are removed when the fixture is
    // destroyed.
    QTemporaryDir out;

    ExportFixture()
    {
        // The third person has no records, so an export of the whole roster must produce no rows
        // for them.
        writeNameList(fixture.db, nameListText({u"O'Brien, Anna"_s, u"小张"_s, u"没有记录的人"_s}));
        // Written out of date order: the export sorts by day.
        for (qsizetype i = records().size() - 1; i >= 0; --i) {
            // The loop walks the table from its last entry to its first, which stores records in
            // an order that is not sorted by date.
            const DayRecord& r = records().at(i);
            // qFatal ends the whole test run, since no test can work from a partly seeded
            // database.
            if (!addTestRecord(fixture.db, r.name, r.dayKey, r.status, r.note))
                qFatal("cannot store a test record");
        }
        // Status 4 gets the colour 0x00FF00 and a caption starting with "=", which the CSV tests
        // expect to be guarded.
        if (!storeLegendRow(fixture.db, 4, 0x00FF00, u"=缺勤"_s))
            qFatal("cannot store a legend row");
        // Called after the legend row is stored; the tests pass this legend to the export and
        // compare captions against it.
        applyLegendRows(fixture.db, legend);
    }
    // Joins the name without any checks, so a name containing a folder that does not exist yields
    // a path that cannot be written.
    QString path(const QString& name) const { return out.path() + u'/' + name; }
};

// The records expected for these people in this order, each person's by date.
QList<DayRecord> expectedFor(const QStringList& names, QDate from = {}, QDate to = {})
{
    // Keeps the order of the names given and appends each person's records in turn; a name with no
    // records adds nothing.
    QList<DayRecord> expected;
    for (const QString& name : names) {
        QList<DayRecord> own;
        for (const DayRecord& r : records()) {
            // isoDate is zero-padded yyyy-MM-dd, so the string comparison in the sort below orders
            // dates chronologically.
            const QDate day = QDate::fromString(r.isoDate, u"yyyy-MM-dd"_s);
            // An invalid from means no period, and then to is ignored; otherwise both ends count.
            // For example, O'Brien with 2011-12-01 to 2012-05-09 keeps 2011-12-31, 2012-05-07 and
            // 2012-05-09.
            if (r.name == name && (!from.isValid() || (day >= from && day <= to)))
                own << r;
        }
        // No person has two records on one day in the table, so ties never arise.
        std::sort(own.begin(), own.end(), [](const DayRecord& a, const DayRecord& b) { return a.isoDate < b.isoDate; });
        expected << own;
    }
    return expected;
}

// A value that is not a string, such as a null cell, becomes an empty string.
QStringList strings(const QJsonArray& array)
{
    QStringList texts;
    for (const QJsonValue& value : array)
        texts << value.toString();
    return texts;
}

// How each sheet of a workbook prints, as openpyxl reads it: per sheet its
// orientation, fit to pages (width, height) and the rows and columns repeated.
QJsonArray printSetupByOpenpyxl(const QString& path, QString* error)
{
    // For each worksheet the script prints one JSON object; the fit flag is false when the sheet
    // has no page-setup properties at all.
    static const QString script = u"import json, sys, openpyxl\n"
                                  u"wb = openpyxl.load_workbook(sys.argv[1])\n"
                                  u"out = []\n"
                                  u"for ws in wb.worksheets:\n"
                                  u"    out.append({'orientation': ws.page_setup.orientation,\n"
                                  u"                'fit': bool(ws.sheet_properties.pageSetUpPr and ws.sheet_properties.pageSetUpPr.fitToPage),\n"
                                  u"                # a missing fitToWidth or fitToHeight is 1, as the file format defines\n"
                                  u"                'wide': 1 if ws.page_setup.fitToWidth is None else int(ws.page_setup.fitToWidth),\n"
                                  u"                'high': 1 if ws.page_setup.fitToHeight is None else int(ws.page_setup.fitToHeight),\n"
                                  u"                'rows': ws.print_title_rows, 'cols': ws.print_title_cols})\n"
                                  u"sys.stdout.write(json.dumps(out))\n"_s;
    // Output that is not valid JSON gives an empty array; the tests treat a non-empty error as
    // failure.
    return QJsonDocument::fromJson(outputOf(pythonProgram(), {u"-c"_s, script, path}, error)).array();
}

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name.
class TestExport : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a field with the exact bytes appendCsvField should append. Fields containing
    // a comma, quote, CR or LF are quoted with inner quotes doubled, and a field starting with = +
    // - @ tab or CR gets an apostrophe.
    void csvFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << u"正常上班"_s << "正常上班"_ba;
        // An empty field writes nothing at all, not a pair of quotes.
        QTest::newRow("empty") << QString() << ""_ba;
        QTest::newRow("comma") << u"a,b"_s << "\"a,b\""_ba;
        QTest::newRow("quotes doubled") << u"say \"hi\""_s << "\"say \"\"hi\"\"\""_ba;
        QTest::newRow("CR LF kept") << u"one\r\ntwo"_s << "\"one\r\ntwo\""_ba;
        QTest::newRow("LF alone") << u"one\ntwo"_s << "\"one\ntwo\""_ba;
        QTest::newRow("formula") << u"=1+2"_s << "'=1+2"_ba;
        QTest::newRow("plus") << u"+86"_s << "'+86"_ba;
        QTest::newRow("minus") << u"-5"_s << "'-5"_ba;
        QTest::newRow("at") << u"@cmd"_s << "'@cmd"_ba;
        QTest::newRow("tab") << u"\tx"_s << "'\tx"_ba;
        // A leading CR needs both treatments: the apostrophe goes inside the quotes.
        QTest::newRow("CR first, quoted and guarded") << u"\rx"_s << "\"'\rx\""_ba;
        // The comma forces quoting, so the apostrophe ends up after the opening quote.
        QTest::newRow("formula with comma") << u"=SUM(1,2)"_s << "\"'=SUM(1,2)\""_ba;
        QTest::newRow("equals later is text") << u"a=b"_s << "a=b"_ba;
        // An apostrophe in the middle of a field is left alone and causes no quoting.
        QTest::newRow("apostrophe") << u"O'Brien"_s << "O'Brien"_ba;
    }
    void csvFields()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, written);
        // Starting from an empty string means the comparison sees only the bytes added for this
        // one field.
        std::string line;
        appendCsvField(line, field.toUtf8());
        QCOMPARE(QByteArray::fromStdString(line), written);
    }

    // Everyone, in roster order, read back by Python's csv module.
    void csvReadsBackAsTheRecords()
    {
        ExportFixture f;
        // The roster is read back from the database, so it holds all three stored names in their
        // stored order.
        const QStringList roster = namesOf(readNameList(f.fixture.db));
        const QString path = f.path(u"all.csv"_s);
        const ExportOutcome outcome =
            exportAttendance(f.fixture.db, f.legend, roster, ExportPeriod::allRecords(), ExportFormat::Csv, path);
        // On failure, the export's error text is printed with the failed check.
        QVERIFY2(outcome.written(), qPrintable(outcome.error));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file starts with the UTF-8 byte order mark, followed by the plain column titles and
        // a CRLF.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF姓名,日期,星期,状态,状态名称,备注,节假日\r\n"));
        // The last data row is terminated by CRLF too.
        QVERIFY(bytes.endsWith("\r\n"));

        QString error;
        const QJsonArray rows = csvRowsByPython(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QList<DayRecord> expected = expectedFor(roster);
        // outcome.rows counts data rows only: the ten records, since the third person adds none.
        QCOMPARE(outcome.rows, expected.size());
        // Python's reader also returns the title row, hence one more.
        QCOMPARE(rows.size(), expected.size() + 1);
        QCOMPARE(strings(rows.at(0).toArray()), exportColumnTitles());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const DayRecord& r = expected.at(i);
            const int status = r.status.toInt();
            // Status 0 has no caption, so the caption column is expected to be empty.
            const QString caption = status >= 1 ? f.legend.captionOfStatus(status) : QString();
            // Python reads the apostrophe as part of the text, so name, caption and note are
            // compared with the guard applied; date, weekday, status and holiday are written as
            // they are.
            const QStringList want = {guarded(r.name),  r.isoDate,       r.weekday, r.status,
                                      guarded(caption), guarded(r.note), r.holiday};
            QCOMPARE(strings(rows.at(i + 1).toArray()), want);
        }
        // The caption stored with a leading "=" is guarded too.
        QVERIFY(bytes.contains(",4,'=缺勤,"));
    }

    void csvOfAPeriod_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // Keeps 2012-05-07, 05-08 and 05-13 for 小张 and leaves out 2012-06-01.
        QTest::newRow("May 2012, one person") << QStringList{u"小张"_s} << QDate(2012, 5, 1) << QDate(2012, 5, 31);
        // Two rows, 小张's first because the names are given in that order.
        QTest::newRow("one day, both people")
            << QStringList{u"小张"_s, u"O'Brien, Anna"_s} << QDate(2012, 5, 7) << QDate(2012, 5, 7);
        // 2011-12-31, 2012-05-07 and 2012-05-09: the period spans two calendar years.
        QTest::newRow("across the year end")
            << QStringList{u"O'Brien, Anna"_s} << QDate(2011, 12, 1) << QDate(2012, 5, 9);
        // No records fall in 2013, so only the title row is written.
        QTest::newRow("nothing in it") << QStringList{u"小张"_s} << QDate(2013, 1, 1) << QDate(2013, 1, 31);
    }
    void csvOfAPeriod()
    {
        QFETCH(QStringList, names);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        ExportFixture f;
        const QString path = f.path(u"period.csv"_s);
        const ExportOutcome outcome =
            exportAttendance(f.fixture.db, f.legend, names, ExportPeriod::range(from, to), ExportFormat::Csv, path);
        QVERIFY2(outcome.written(), qPrintable(outcome.error));
        QString error;
        const QJsonArray rows = csvRowsByPython(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QList<DayRecord> expected = expectedFor(names, from, to);
        QCOMPARE(rows.size(), expected.size() + 1);
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QStringList row = strings(rows.at(i + 1).toArray());
            // These names start with no guarded character, so they are compared unguarded.
            QCOMPARE(row.at(0), expected.at(i).name);
            QCOMPARE(row.at(1), expected.at(i).isoDate);
        }
        // countRecords must agree with the number of rows written for the same names and period.
        QCOMPARE(countRecords(f.fixture.db, names, ExportPeriod::range(from, to)), expected.size());
    }

    // A few people are read through the name index, most of the roster in one
    // pass over the table: both give each person the same rows in the same order,
    // names matched as the database matches them (letter case aside).
    void bothWaysOfReadingGiveTheSameRows_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // Invalid dates select ExportPeriod::allRecords() in the test below.
        QTest::newRow("all records") << QDate() << QDate();
        // Ends on 2012-05-12, so 小张's 05-13 and 06-01 records fall outside.
        QTest::newRow("a long period") << QDate(2011, 1, 1) << QDate(2012, 5, 12);
    }
    void bothWaysOfReadingGiveTheSameRows()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        ExportFixture f;
        // A file an earlier copy left with two records of a day.
        QVERIFY(f.fixture.exec("DROP INDEX who_one_day"));
        // Stored under a different letter case on the same day as the "@SUM" record; it is still
        // expected to come back under the roster's spelling.
        QVERIFY(
            addTestRecord(f.fixture.db, u"o'brien, ANNA"_s, u"2012/05/09"_s, u"3"_s, u"second record of the day"_s));
        // Stored last but dated before the 05-09 records, so only sorting by date puts it before
        // them.
        QVERIFY(
            addTestRecord(f.fixture.db, u"O'Brien, Anna"_s, u"2012/05/08"_s, u"1"_s, u"added last, dated earlier"_s));
        const ExportPeriod period = from.isValid() ? ExportPeriod::range(from, to) : ExportPeriod::allRecords();
        const QStringList roster = namesOf(readNameList(f.fixture.db));
        // Flattens each streamed record into name|dayKey|status|note bytes; the callback returns
        // true for every record.
        const auto rowsOf = [&f, &period](const QStringList& names) {
            QList<QByteArray> rows;
            streamRecords(f.fixture.db, names, period, [&rows](const ExportRecord& record) {
                rows << record.name.toByteArray() + '|' + record.dayKey.toByteArray() + '|' +
                            QByteArray::number(record.status) + '|' + record.note.toByteArray();
                return true;
            });
            return rows;
        };
        // Reads the whole roster, then keeps only O'Brien's rows, so they can be compared with a
        // read of her name alone.
        QList<QByteArray> together;
        for (const QByteArray& row : rowsOf(roster)) {
            if (row.startsWith("O'Brien, Anna|"))
                together << row;
        }
        const QList<QByteArray> alone = rowsOf({u"O'Brien, Anna"_s});
        // Both reads must give the same rows in the same order.
        QCOMPARE(together, alone);
        QVERIFY(alone.contains("O'Brien, Anna|2012/05/09|3|second record of the day"));
        // The two records of 2012-05-09 are expected next to each other, the one stored first
        // coming first, with the late-stored 2012-05-08 record just before them.
        const qsizetype first = alone.indexOf("O'Brien, Anna|2012/05/09|5|@SUM(A1:A2)");
        QCOMPARE(alone.at(first + 1), "O'Brien, Anna|2012/05/09|3|second record of the day"_ba);
        QCOMPARE(alone.at(first - 1), "O'Brien, Anna|2012/05/08|1|added last, dated earlier"_ba);
    }

    // The records print one page wide with their heading on every page; the
    // tally keeps to one page.
    void workbookPrintsSensibly()
    {
        ExportFixture f;
        const QString path = f.path(u"all.xlsx"_s);
        const ExportOutcome outcome = exportAttendance(f.fixture.db, f.legend, {u"小张"_s}, ExportPeriod::allRecords(),
                                                       ExportFormat::Xlsx, path);
        QVERIFY2(outcome.written(), qPrintable(outcome.error));
        QString error;
        const QJsonArray sheets = printSetupByOpenpyxl(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The records sheet fits one page wide; a height of 0 lets it run over as many pages as it
        // needs.
        const QJsonObject records = sheets.at(0).toObject();
        QVERIFY(records[u"fit"_s].toBool());
        QCOMPARE(records[u"wide"_s].toInt(), 1);
        QCOMPARE(records[u"high"_s].toInt(), 0);
        QCOMPARE(records[u"rows"_s].toString(), u"$1:$2"_s); // the title and the heading
        // The tally sheet, second in the workbook, must fit on a single page in both directions.
        const QJsonObject tally = sheets.at(1).toObject();
        QVERIFY(tally[u"fit"_s].toBool());
        QCOMPARE(tally[u"wide"_s].toInt(), 1);
        QCOMPARE(tally[u"high"_s].toInt(), 1);
    }

    void workbookReadsBackWithColoursAndDates()
    {
        ExportFixture f;
        const QStringList names = {u"小张"_s, u"O'Brien, Anna"_s};
        const QString path = f.path(u"all.xlsx"_s);
        const ExportOutcome outcome =
            exportAttendance(f.fixture.db, f.legend, names, ExportPeriod::allRecords(), ExportFormat::Xlsx, path);
        QVERIFY2(outcome.written(), qPrintable(outcome.error));

        QString error;
        // The helper returns an object whose keys are read below: sheets, freeze, rows, fills,
        // widths and tally.
        const QJsonObject book = workbookByOpenpyxl(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(strings(book[u"sheets"_s].toArray()), (QStringList{u"考勤记录"_s, u"统计"_s}));
        // Freezing at A3 keeps the title and heading rows in view, the same two rows that repeat
        // when printing.
        QCOMPARE(book[u"freeze"_s].toString(), u"A3"_s);
        QJsonArray rows = book[u"rows"_s].toArray();
        QJsonArray fills = book[u"fills"_s].toArray();
        // The first row names the period, alone in its row.
        QVERIFY(!rows.isEmpty());
        // Removing the title row, and its fill just below, keeps rows and fills aligned with the
        // heading at index 0.
        QCOMPARE(rows.takeAt(0).toArray().first().toString(), u"考勤记录 所有记录"_s);
        fills.removeAt(0);
        const QList<DayRecord> expected = expectedFor(names);
        QCOMPARE(rows.size(), expected.size() + 1);
        QCOMPARE(rows.at(0).toArray().at(0).toString(), u"姓名"_s);
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const DayRecord& r = expected.at(i);
            const QJsonArray row = rows.at(i + 1).toArray();
            QCOMPARE(row.at(0).toString(), r.name);
            QCOMPARE(row.at(1).toString(), u"date:"_s + r.isoDate); // a real date cell
            QCOMPARE(row.at(2).toString(), r.weekday);
            // A cell that is not a number reads as -1 and fails the comparison.
            QCOMPARE(row.at(3).toInt(-1), r.status.toInt());
            const int status = r.status.toInt();
            if (status >= 1) {
                QCOMPARE(row.at(4).toString(), f.legend.captionOfStatus(status));
                // QColor::name() gives "#rrggbb"; dropping the "#" and upper-casing both sides
                // matches the fill's hex colour whatever its case.
                QCOMPARE(fills.at(i + 1).toString().toUpper(), f.legend.entry(status).colour.name().mid(1).toUpper());
            } else {
                // A status-0 day has neither a caption nor a fill.
                QVERIFY(row.at(4).isNull());
                QVERIFY(fills.at(i + 1).isNull());
            }
            // Notes are text cells: never a formula, every line kept, broken at LF
            // as a cell breaks its lines.
            QString note = r.note;
            // CRLF is replaced before a lone CR, or each CRLF would become two line breaks:
            // "第一行\r\n第二行\r\n" becomes "第一行\n第二行\n".
            note.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
            QCOMPARE(row.at(5).toString(), note);
        }
        // Widths fit the longest name and note, not the titles alone.
        const QJsonObject widths = book[u"widths"_s].toObject();
        // "O'Brien, Anna" is 13 characters long, so column A must be at least that wide.
        QVERIFY2(widths[u"A"_s].toDouble() >= 13, qPrintable(QString::number(widths[u"A"_s].toDouble())));
        // The notes column F holds the longest texts and must be wider than the weekday column C.
        QVERIFY(widths[u"F"_s].toDouble() > widths[u"C"_s].toDouble());

        // The tally sheet: one row per person, one column per status, and the total.
        QJsonArray tally = book[u"tally"_s].toArray();
        // One title row, one heading row and one row for each of the two people.
        QCOMPARE(tally.size(), 1 + 3);
        QCOMPARE(tally.takeAt(0).toArray().first().toString(), u"统计 所有记录"_s);
        // Columns 1 to 8 hold statuses 1 to 8 under their captions, and column 9 holds the total.
        QCOMPARE(tally.at(0).toArray().at(1).toString(), f.legend.captionOfStatus(1));
        QCOMPARE(tally.at(0).toArray().at(9).toString(), u"合计"_s);
        const QJsonArray zhang = tally.at(1).toArray();
        QCOMPARE(zhang.at(0).toString(), u"小张"_s);
        QCOMPARE(zhang.at(1).toInt(), 1); // status 1
        QCOMPARE(zhang.at(3).toInt(), 1); // status 3
        QCOMPARE(zhang.at(8).toInt(), 1); // status 8
        // 小张 has statuses 1, 3, 8 and 0: each of 1, 3 and 8 counts once, and the total is 3
        // because status 0 is counted nowhere.
        QCOMPARE(zhang.at(9).toInt(), 3); // the day without status counts nowhere
        const QJsonArray anna = tally.at(2).toArray();
        QCOMPARE(anna.at(1).toInt(), 1);
        QCOMPARE(anna.at(2).toInt(), 1);
        // O'Brien's six records have statuses 2, 5, 6, 7, 4 and 1, so statuses 1 and 2 each count
        // once and the total is 6.
        QCOMPARE(anna.at(9).toInt(), 6);
    }

    // The status colours are drawn in the PDF itself, the holiday calendar's days
    // are named as on screen, and the rows are counted as the CSV counts them.
    void pdfDrawsColoursAndNamesHolidays()
    {
        ExportFixture f;
        // Three October 2026 records for 小张, two with status 3 and one with status 5, give the
        // colours searched for below.
        QVERIFY(addTestRecord(f.fixture.db, u"小张"_s, u"2026/10/01"_s, u"3"_s));
        QVERIFY(addTestRecord(f.fixture.db, u"小张"_s, u"2026/10/10"_s, u"3"_s));
        QVERIFY(addTestRecord(f.fixture.db, u"小张"_s, u"2026/10/12"_s, u"5"_s));
        const ExportPeriod october = ExportPeriod::month(2026, 10);
        const QString pdf = f.path(u"report.pdf"_s);
        const ExportOutcome written =
            exportAttendance(f.fixture.db, f.legend, {u"小张"_s}, october, ExportFormat::Pdf, pdf);
        QVERIFY2(written.written(), qPrintable(written.error));
        const ExportOutcome csv =
            exportAttendance(f.fixture.db, f.legend, {u"小张"_s}, october, ExportFormat::Csv, f.path(u"r.csv"_s));
        // The PDF reports the same row count as a CSV export of the same names and period: three.
        QCOMPARE(written.rows, csv.rows);

        QString error;
        const QString text = pdfText(pdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // "调休上班" wraps in its narrow cell: pdftotext puts its last character after the status.
        const QString flat = QString(text).remove(QRegularExpression(u"\\s"_s));
        QVERIFY2(flat.contains(u"国庆节"_s) && flat.contains(u"调休上"_s),
                 qPrintable(text.left(2000)));

        // The first page as a picture: the colours of status 3 and 5 are on it.
        QTemporaryDir pictures;
        // Renders only page 1 (-f 1 -l 1) at 60 dpi as PNG; pdftoppm picks the file-name suffix,
        // hence the pattern match below.
        outputOf(u"pdftoppm"_s, {u"-r"_s, u"60"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-png"_s, pdf,
                                 pictures.filePath(u"page"_s)},
                 &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList pages = QDir(pictures.path()).entryList({u"page*.png"_s});
        // Exactly one image is expected, since only the first page is rendered.
        QCOMPARE(pages.size(), 1);
        const QImage page(pictures.filePath(pages.first()));
        QVERIFY(!page.isNull());
        // A cell filled with the status colour: rows of at least 20 pixels of it
        // side by side (the captions in the tally, coloured text, have no such runs).
        for (int status : {3, 5}) {
            const QColor colour = f.legend.entry(status).colour;
            int filledRows = 0;
            for (int y = 0; y < page.height(); ++y) {
                int run = 0;
                int longest = 0;
                for (int x = 0; x < page.width(); ++x) {
                    const QColor pixel = page.pixelColor(x, y);
                    const bool same = std::abs(pixel.red() - colour.red()) <= 2 &&
                                      std::abs(pixel.green() - colour.green()) <= 2 &&
                                      std::abs(pixel.blue() - colour.blue()) <= 2;
                    // Any pixel that does not match resets the run, so only unbroken stretches of
                    // colour count.
                    run = same ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
                filledRows += longest >= 20 ? 1 : 0;
            }
            // At least three pixel rows must each hold such a run for the colour to count as a
            // filled cell.
            QVERIFY2(filledRows >= 3, qPrintable(u"status %1 (%2): %3 filled rows"_s.arg(status).arg(colour.name()).arg(filledRows)));
        }
    }

    void pdfHasTheReportTexts()
    {
        ExportFixture f;
        const QString path = f.path(u"report.pdf"_s);
        const ExportOutcome outcome = exportAttendance(f.fixture.db, f.legend, {u"小张"_s, u"O'Brien, Anna"_s},
                                                       ExportPeriod::month(2012, 5), ExportFormat::Pdf, path);
        QVERIFY2(outcome.written(), qPrintable(outcome.error));
        QString error;
        const QString text = pdfText(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Text that wraps in its cell comes out on two lines.
        const auto flat = [](QString text) { return text.remove(QRegularExpression(u"\\s"_s)); };
        // Names, dates in the report's own form, a note's first line, a formula-like note shown as
        // written and the caption of status 8 must all appear.
        for (const QString& expected : {u"小张"_s, u"O'Brien, Anna"_s, u"2012年05月07"_s, u"2012年05月31"_s,
                                        u"第一行"_s, u"@SUM(A1:A2)"_s, f.legend.captionOfStatus(8)})
            QVERIFY2(flat(text).contains(flat(expected)), qPrintable(expected + u" not in:\n"_s + text.left(2000)));
        // A day outside the month is not in the report.
        QVERIFY(!flat(text).contains(u"2012年06月01"_s));
        // Each person's report is titled with the name and the period.
        for (const QString& name : {u"小张"_s, u"O'Brien, Anna"_s}) {
            // Each person's title joins the name, 统计信息 and the period's first and last day.
            const QString title = name + u" 统计信息 2012-05-01 至 2012-05-31"_s;
            QVERIFY2(flat(text).contains(flat(title)), qPrintable(title + u" not in:\n"_s + text.left(2000)));
        }
        // The second person starts a new page.
        const QStringList pages = text.split(u'\f');
        const auto annasFirstPage = std::find_if(pages.cbegin(), pages.cend(),
                                                 [](const QString& page) { return page.contains(u"O'Brien, Anna"_s); });
        QVERIFY(annasFirstPage != pages.cend());
        // O'Brien's first page is not the document's first page and does not contain 小张, so her
        // report starts on a new page.
        QVERIFY(annasFirstPage != pages.cbegin());
        QVERIFY(!annasFirstPage->contains(u"小张"_s));
    }

    // A cancelled export and one that cannot be written leave nothing behind,
    // and an older file of that name stays as it was.
    void nothingIsLeftBehind_data()
    {
        // The format is passed as an int and converted back with ExportFormat(format).
        QTest::addColumn<int>("format");
        QTest::newRow("csv") << int(ExportFormat::Csv);
        QTest::newRow("xlsx") << int(ExportFormat::Xlsx);
        QTest::newRow("pdf") << int(ExportFormat::Pdf);
    }
    void nothingIsLeftBehind()
    {
        QFETCH(int, format);
        ExportFixture f;
        // Stores 5000 daily status-1 records for 小张, starting on 2000-01-01; OR IGNORE skips any
        // row the table does not accept instead of failing the statement.
        QVERIFY(f.fixture.exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999) "
                               "INSERT OR IGNORE INTO who (myname, mydate, myinfo) "
                               "SELECT '小张', strftime('%Y/%m/%d', '2000-01-01', '+' || i || ' days'), '1' FROM n"));
        // An existing file with known content sits at the target path.
        const QString path = f.path(u"older.file"_s);
        QFile older(path);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
        older.close();
        int calls = 0;
        const ExportOutcome cancelled =
            exportAttendance(f.fixture.db, f.legend, {u"小张"_s}, ExportPeriod::allRecords(), ExportFormat(format),
                             path, [&calls](qint64) {
                                 ++calls;
                                 return false;
                             });
        QCOMPARE(cancelled.status, ExportOutcome::Cancelled);
        // The export stops at the first false and never calls back again.
        QCOMPARE(calls, 1);
        // Hidden files are listed too, so a partial or temporary file left beside the older one
        // would fail the check.
        QCOMPARE(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"older.file"_s});
        QVERIFY(older.open(QIODevice::ReadOnly));
        // The cancelled export must not have touched the older file's content.
        QCOMPARE(older.readAll(), "older"_ba);

        // The folder does not exist, so the export cannot create this file.
        const QString unwritable = f.path(u"no-such-folder/out.file"_s);
        const ExportOutcome failed = exportAttendance(f.fixture.db, f.legend, {u"小张"_s}, ExportPeriod::allRecords(),
                                                      ExportFormat(format), unwritable);
        QCOMPARE(failed.status, ExportOutcome::Failed);
        // The failure reports an error text starting with 无法写入文件.
        QVERIFY2(failed.error.startsWith(u"无法写入文件"_s), qPrintable(failed.error));
        QVERIFY(!QFile::exists(unwritable));
    }
};

// Creates the application object and runs every test slot of TestExport; the moc include that
// follows is needed because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
