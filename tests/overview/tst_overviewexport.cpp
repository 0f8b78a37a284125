#include "filereaders.h"
#include "legend/legend.h"
#include "overview/monthoverview.h"
#include "overview/overviewexport.h"
#include "overview/overviewmodel.h"
#include "roster/namelist.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

const QString kHostile = u"=cmd|' /C calc'!A0"_s;
const QString kNobody = u"没有记录的人"_s;

using Cells = QMap<std::pair<int, int>, int>;  // (person 0..2, day) -> status shown
using Totals = QMap<std::pair<int, int>, int>; // (status, day) -> people
using Headings = QMap<int, QString>;           // day -> its heading in CSV

// The roster's month table with the shown names, as the window sets it up.
struct OverviewFixture {
    TestDatabase fixture;
    Legend legend;
    OverviewModel model{legend};
    QTemporaryDir out;

    OverviewFixture()
    {
        writeNameList(fixture.db, nameListText({u"Anna"_s, kHostile, kNobody}));
        const struct {
            QString name, day, status, note;
        } records[] = {
            {u"Anna"_s, u"2012/05/03"_s, u"2"_s, u"第一行\n第二行"_s},
            {u"Anna"_s, u"2012/05/13"_s, u"8"_s, {}},
            {u"Anna"_s, u"2012/06/01"_s, u"1"_s, {}}, // the next month
            {kHostile, u"2012/05/03"_s, u"2"_s, {}},
            {kHostile, u"2012/05/05"_s, u"1"_s, u"=HYPERLINK(\"x\")"_s},
            {kHostile, u"2012/05/31"_s, u"9"_s, u"outside the legend"_s},
            {u"Anna"_s, u"2011/02/28"_s, u"3"_s, {}},
            {kHostile, u"2011/02/01"_s, u"5"_s, {}},
        };
        for (const auto& r : records) {
            if (!addTestRecord(fixture.db, r.name, r.day, r.status, r.note))
                qFatal("cannot store a test record");
        }
        // A caption a spreadsheet would run as a formula.
        if (!storeLegendRow(fixture.db, 4, 0x00FF00, u"=缺勤"_s))
            qFatal("cannot store a legend row");
        applyLegendRows(fixture.db, legend);
    }

    void show(int year, int month, const QString& filter = {})
    {
        model.setOverview(rosterMonthOverview(fixture.db, year, month));
        model.setHolidays(holidaysOfMonth(fixture.db, year, month));
        model.setNameFilter(filter);
    }
    QString path(const QString& name) const { return out.path() + u'/' + name; }
    // The title of an export made on 7 May 2012.
    QString title() const { return overviewTitle(model, QDate(2012, 5, 7), OverviewOutput::Exported); }
};

// A spreadsheet's view of a field written to CSV: a formula-like text keeps
// the apostrophe put before it.
QString asCsv(const QString& text)
{
    static const QString starts = u"=+-@\t\r"_s;
    return !text.isEmpty() && starts.contains(text.front()) ? u"'"_s + text : text;
}

QList<QStringList> tableOf(const QJsonArray& rows)
{
    QList<QStringList> table;
    for (const QJsonValue& row : rows) {
        QStringList texts;
        for (const QJsonValue& value : row.toArray())
            texts << value.toString();
        table << texts;
    }
    return table;
}

// The workbook's first sheet as openpyxl reads it: each cell's value as text
// (numbers whole), its type, fill and comment, and the frozen cell.
QJsonObject overviewWorkbook(const QString& path, QString* error)
{
    static const QString script =
        u"import json, sys, openpyxl\n"
        u"wb = openpyxl.load_workbook(sys.argv[1])\n"
        u"ws = wb.worksheets[0]\n"
        u"def text(v):\n"
        u"    if v is None: return ''\n"
        u"    if isinstance(v, (int, float)): return str(int(v)) if v == int(v) else str(v)\n"
        u"    return v\n"
        u"rows, types, fills, notes = [], [], {}, {}\n"
        u"for row in ws.iter_rows():\n"
        u"    rows.append([text(c.value) for c in row])\n"
        u"    types.append([c.data_type for c in row])\n"
        u"    for c in row:\n"
        u"        if c.fill is not None and c.fill.fill_type == 'solid':\n"
        u"            fills[c.coordinate] = c.fill.fgColor.rgb[-6:].upper()\n"
        u"        if c.comment is not None:\n"
        u"            notes[c.coordinate] = c.comment.text\n"
        u"out = {'sheets': wb.sheetnames, 'freeze': ws.freeze_panes, 'rows': rows, 'types': types,\n"
        u"       'fills': fills, 'notes': notes}\n"
        u"sys.stdout.write(json.dumps(out))\n"_s;
    return QJsonDocument::fromJson(outputOf(pythonProgram(), {u"-c"_s, script, path}, error)).object();
}

// "C5": the sheet cell of a table row (0 the heading) and column.
QString cellName(int row, int column)
{
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(row + 1);
}

// How each sheet of a workbook prints, as openpyxl reads it: per sheet its
// orientation, fit to pages (width, height) and the rows and columns repeated.
QJsonArray printSetupByOpenpyxl(const QString& path, QString* error)
{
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
    return QJsonDocument::fromJson(outputOf(pythonProgram(), {u"-c"_s, script, path}, error)).array();
}

} // namespace

class TestOverviewExport : public QObject {
    Q_OBJECT

    // Checks a table read back from a file against the fixture's month: every
    // day cell, every count and every day total. `csv` expects the apostrophe
    // before formula-like texts.
    void checkTable(const QList<QStringList>& table, const OverviewFixture& f, int dayCount, const Headings& headings,
                    const Cells& cells, const Totals& totals, bool csv)
    {
        const auto shown = [csv](const QString& text) { return csv ? asCsv(text) : text; };
        const int columns = 1 + dayCount + kOverviewStatusCount;
        QCOMPARE(table.size(), 1 + 3 + kOverviewStatusCount);
        for (const QStringList& row : table)
            QCOMPARE(row.size(), columns);
        QCOMPARE(table[0][0], u"姓名"_s);
        for (auto it = headings.cbegin(); it != headings.cend(); ++it)
            QCOMPARE(table[0][it.key()], it.value());
        for (int status = 1; status <= kOverviewStatusCount; ++status)
            QCOMPARE(table[0][dayCount + status], shown(f.legend.captionOfStatus(status)));
        QCOMPARE(table[1][0], u"Anna"_s);
        QCOMPARE(table[2][0], shown(kHostile));
        QCOMPARE(table[3][0], kNobody);

        for (int person = 0; person < 3; ++person) {
            std::array<int, kOverviewStatusCount> tallies{};
            for (int day = 1; day <= dayCount; ++day) {
                const int status = cells.value({person, day}, 0);
                if (status > 0)
                    ++tallies[size_t(status - 1)];
                QVERIFY2(table[1 + person][day] == (status > 0 ? shown(f.legend.captionOfStatus(status)) : QString()),
                         qPrintable(u"person %1 day %2: %3"_s.arg(person).arg(day).arg(table[1 + person][day])));
            }
            for (int status = 1; status <= kOverviewStatusCount; ++status)
                QCOMPARE(table[1 + person][dayCount + status], QString::number(tallies[size_t(status - 1)]));
        }
        for (int status = 1; status <= kOverviewStatusCount; ++status) {
            const QStringList& row = table[3 + status];
            QCOMPARE(row[0], u"合计:"_s + f.legend.captionOfStatus(status));
            int sum = 0;
            for (int day = 1; day <= dayCount; ++day) {
                const int people = totals.value({status, day}, 0);
                sum += people;
                QVERIFY2(row[day] == (people > 0 ? QString::number(people) : QString()),
                         qPrintable(u"status %1 day %2: %3"_s.arg(status).arg(day).arg(row[day])));
            }
            for (int tally = 1; tally <= kOverviewStatusCount; ++tally)
                QCOMPARE(row[dayCount + tally], tally == status ? QString::number(sum) : QString());
        }
    }

    // Two months of the fixture: the day cells, counts and totals each format holds.
    void tablesData()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("dayCount");
        QTest::addColumn<Headings>("headings");
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<Totals>("totals");

        // Labour Day off on 1 May; status 9 on the 31st is none of the eight.
        QTest::newRow("31 days") << 2012 << 5 << 31 << Headings{{1, u"1休 二"_s}, {2, u"2 三"_s}, {31, u"31 四"_s}}
                                 << Cells{{{0, 3}, 2}, {{0, 13}, 8}, {{1, 3}, 2}, {{1, 5}, 1}}
                                 << Totals{{{2, 3}, 2}, {{8, 13}, 1}, {{1, 5}, 1}};
        // The Spring Festival: days off, and Saturday the 12th worked.
        QTest::newRow("28 days") << 2011 << 2 << 28
                                 << Headings{{1, u"1 二"_s}, {2, u"2休 三"_s}, {12, u"12班 六"_s}, {28, u"28 一"_s}}
                                 << Cells{{{0, 28}, 3}, {{1, 1}, 5}} << Totals{{{3, 28}, 1}, {{5, 1}, 1}};
    }

private slots:
    void csvHoldsTheTable_data() { tablesData(); }
    void csvHoldsTheTable()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, dayCount);
        QFETCH(Headings, headings);
        QFETCH(Cells, cells);
        QFETCH(Totals, totals);
        OverviewFixture f;
        f.show(year, month);
        const QString path = f.path(u"month.csv"_s);
        const ExportOutcome outcome = exportOverview(f.model, f.legend, ExportFormat::Csv, path, f.title());
        QVERIFY2(outcome.written(), qPrintable(outcome.error));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // Every line ends in CRLF, and there is no other line break.
        QCOMPARE(bytes.count("\r\n"), 1 + 1 + 3 + kOverviewStatusCount);
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));

        QString error;
        QList<QStringList> table = tableOf(csvRowsByPython(path, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!table.isEmpty());
        QCOMPARE(table.takeFirst(), QStringList{f.title()});
        checkTable(table, f, dayCount, headings, cells, totals, true);
    }

    void workbookHoldsTheTable_data() { tablesData(); }
    void workbookHoldsTheTable()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, dayCount);
        QFETCH(Headings, headings);
        QFETCH(Cells, cells);
        QFETCH(Totals, totals);
        OverviewFixture f;
        f.show(year, month);
        const QString path = f.path(u"month.xlsx"_s);
        const ExportOutcome outcome = exportOverview(f.model, f.legend, ExportFormat::Xlsx, path, f.title());
        QVERIFY2(outcome.written(), qPrintable(outcome.error));

        QString error;
        const QJsonObject book = overviewWorkbook(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(book[u"freeze"_s].toString(), u"B3"_s); // the title, the heading row and the names stay
        QList<QStringList> table = tableOf(book[u"rows"_s].toArray());
        QVERIFY(!table.isEmpty());
        // The title alone in the first row, over the empty cells beside it.
        const QStringList titleRow = table.takeFirst();
        QCOMPARE(titleRow.value(0), f.title());
        QCOMPARE(titleRow.join(QString()), f.title());
        // The heading cell breaks its line as the window's heading does.
        for (QString& heading : table[0])
            heading.replace(u'\n', u' ');
        checkTable(table, f, dayCount, headings, cells, totals, false);

        // Names and captions are text cells, never formulas; counts are numbers.
        const QJsonArray types = book[u"types"_s].toArray();
        QCOMPARE(types.at(1 + 2).toArray().at(0).toString(), u"s"_s);
        QCOMPARE(types.at(1 + 1).toArray().at(dayCount + 1).toString(), u"n"_s);
        // Each day with a status is filled with its legend colour.
        const QJsonObject fills = book[u"fills"_s].toObject();
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            const QString cell = cellName(2 + it.key().first, it.key().second);
            QCOMPARE(fills[cell].toString(), f.legend.entry(it.value()).colour.name().mid(1).toUpper());
        }
        QCOMPARE(fills[cellName(1 + 4 + 2 - 1, 0)].toString(), f.legend.entry(2).colour.name().mid(1).toUpper());

        const QJsonObject notes = book[u"notes"_s].toObject();
        if (year == 2012) {
            // A note is the day's comment, every line kept; a day with a status
            // outside the legend keeps its note too.
            QCOMPARE(notes[cellName(2, 3)].toString(), u"第一行\n第二行"_s);
            QCOMPARE(notes[cellName(3, 5)].toString(), u"=HYPERLINK(\"x\")"_s);
            QCOMPARE(notes[cellName(3, 31)].toString(), u"outside the legend"_s);
            QCOMPARE(notes.size(), 3);
        } else {
            QVERIFY(notes.isEmpty());
        }
    }

    // The month table prints in landscape, one page wide, with the title, the
    // heading row and the names on every page.
    void workbookPrintsSensibly()
    {
        OverviewFixture f;
        f.show(2012, 5);
        const QString path = f.path(u"month.xlsx"_s);
        const ExportOutcome outcome = exportOverview(f.model, f.legend, ExportFormat::Xlsx, path, f.title());
        QVERIFY2(outcome.written(), qPrintable(outcome.error));
        QString error;
        const QJsonObject sheet = printSetupByOpenpyxl(path, &error).at(0).toObject();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(sheet[u"orientation"_s].toString(), u"landscape"_s);
        QVERIFY(sheet[u"fit"_s].toBool());
        QCOMPARE(sheet[u"wide"_s].toInt(), 1);
        QCOMPARE(sheet[u"high"_s].toInt(), 0);
        QCOMPARE(sheet[u"rows"_s].toString(), u"$1:$2"_s);
        QCOMPARE(sheet[u"cols"_s].toString(), u"$A:$A"_s);
    }

    // The pages of the print: every name, the headings on each page, the month's
    // last day and no day after it.
    void pdfHasThePrintedPages_data() { tablesData(); }
    void pdfHasThePrintedPages()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, dayCount);
        OverviewFixture f;
        f.show(year, month);
        const QString path = f.path(u"month.pdf"_s);
        const ExportOutcome outcome = exportOverview(f.model, f.legend, ExportFormat::Pdf, path, f.title());
        QVERIFY2(outcome.written(), qPrintable(outcome.error));
        QString error;
        const QString text = pdfText(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QVERIFY(!pages.isEmpty());
        for (const QString& page : pages) {
            // The title on every page (pdftotext reads its double spaces as one).
            QVERIFY2(page.simplified().contains(f.title().simplified()), qPrintable(page.left(300)));
            QVERIFY2(page.contains(u"姓名"_s), qPrintable(page.left(300)));
            for (const QString& name : {u"Anna"_s, kHostile, kNobody})
                QVERIFY2(page.contains(name), qPrintable(name + u" not on:\n"_s + page.left(600)));
        }
        const QStringList words = text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        QVERIFY(words.contains(QString::number(dayCount)));
        QVERIFY(!words.contains(QString::number(dayCount + 1)));
        QVERIFY(text.contains(u"合计:"_s + f.legend.captionOfStatus(2)));
    }

    // The file holds what the window shows: the filter's names, their totals,
    // and the live legend's captions.
    void filterAndLiveLegendAreExported()
    {
        OverviewFixture f;
        f.show(2012, 5, u"CMD"_s);
        Legend::Entry second = f.legend.entry(2);
        second.caption = u"出差"_s;
        f.legend.setEntry(2, second);
        const QString path = f.path(u"filtered.csv"_s);
        QVERIFY(exportOverview(f.model, f.legend, ExportFormat::Csv, path, f.title()).written());
        QString error;
        QList<QStringList> table = tableOf(csvRowsByPython(path, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!table.isEmpty());
        QCOMPARE(table.takeFirst(), QStringList{u"全员月表 2012年05月  姓名含“CMD”  导出于 2012-05-07"_s});
        QCOMPARE(table.size(), 1 + 1 + kOverviewStatusCount);
        QCOMPARE(table[1][0], asCsv(kHostile));
        QCOMPARE(table[1][3], u"出差"_s);
        QCOMPARE(table[0][31 + 2], u"出差"_s);
        // Day 3 had two people with status 2; one of them is shown.
        QCOMPARE(table[1 + 1 + 1][0], u"合计:出差"_s);
        QCOMPARE(table[1 + 1 + 1][3], u"1"_s);
    }

    // A cancelled export and one that cannot be written leave nothing behind,
    // and an older file of that name stays as it was.
    void nothingIsLeftBehind_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("csv") << int(ExportFormat::Csv);
        QTest::newRow("xlsx") << int(ExportFormat::Xlsx);
        QTest::newRow("pdf") << int(ExportFormat::Pdf);
    }
    void nothingIsLeftBehind()
    {
        QFETCH(int, format);
        OverviewFixture f;
        f.show(2012, 5);
        const QString path = f.path(u"older.file"_s);
        QFile older(path);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
        older.close();
        int calls = 0;
        const ExportOutcome cancelled = exportOverview(f.model, f.legend, ExportFormat(format), path, f.title(), [&calls](qint64) {
            ++calls;
            return false;
        });
        QCOMPARE(cancelled.status, ExportOutcome::Cancelled);
        QCOMPARE(calls, 1);
        QCOMPARE(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"older.file"_s});
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), "older"_ba);

        const QString unwritable = f.path(u"no-such-folder/out.file"_s);
        const ExportOutcome failed = exportOverview(f.model, f.legend, ExportFormat(format), unwritable, f.title());
        QCOMPARE(failed.status, ExportOutcome::Failed);
        QVERIFY2(failed.error.startsWith(u"无法写入文件"_s), qPrintable(failed.error));
        QVERIFY(!QFile::exists(unwritable));
        QCOMPARE(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"older.file"_s});
    }
};

QTEST_MAIN(TestOverviewExport)
#include "tst_overviewexport.moc"
