/*
 * Checks how report pages are built, written and shown. Pages come from buildDayListPage and
 * buildRecordListPage, or through a ReportBuilder over a started shell. rowsOf parses each table
 * row back into its date, status, image and note cells, so the assertions read the page the way a
 * reader sees it. BuilderFixture gives each builder test a shell with a fixed clock, scripted
 * dialogs and a view that only records paths. Those tests read the written temp.htm back as
 * GB18030. Other tests cover escaping, line breaks in notes, weekday marks, the file encoding, and
 * whether the byte-reading record path matches the text path.
 */
#include "fixedclock.h"
#include "app/shell.h"
#include "calendar/daykeys.h"
#include "holidays/holidaycalendar.h"
#include "legend/legend.h"
#include "report/periods.h"
#include "report/reportbuilder.h"
#include "scripteddialogs.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/statements.h"
#include "store/textencoding.h"
#include "testdatabase.h"
#include "testfolders.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// One table row of the page as the reader sees its cells.
struct Row {
    // The display date followed by its grey weekday mark.
    QString date;
    QString status;
    QString image;
    QString note;
    // Filler rows pad a short list, and only their date cell is a single space, which sets them
    // apart from rows for real days.
    bool isFiller() const { return date == u" "_s; }
};

QList<Row> rowsOf(const QString& page)
{
    // Each match is one data or filler row. It has two fixed leading cells holding an ideographic
    // space, then captures the date, status caption, image source and note. The lazy captures stop
    // at the first closing tag of their cell.
    static const QRegularExpression row(
        u"<td width=\"70\" bgcolor=\"#485C91\">\u3000</td>\\s*<td width=\"8\">\u3000</td>\\s*"
        "<td><font face=\"Arial\">(.*?)</font></td>\\s*<td>(.*?)</td>\\s*"
        "<td><img border=\"0\" src=\"([^\"]*)\" height=\"16\" width=\"52\"></td>\\s*"
        "<td width=\"271\"><font color=\"#485C91\">(.*?)</font></td>"_s);
    QList<Row> rows;
    // globalMatch yields matches in page order, so rows come out in the order they are displayed.
    for (auto it = row.globalMatch(page); it.hasNext();) {
        const auto match = it.next();
        rows.append({match.captured(1), match.captured(2), match.captured(3), match.captured(4)});
    }
    return rows;
}

QList<Row> dataRowsOf(const QString& page)
{
    QList<Row> rows = rowsOf(page);
    rows.removeIf([](const Row& r) { return r.isFiller(); });
    return rows;
}

qsizetype fillerCount(const QString& page)
{
    // The page is parsed twice, and the difference is the number of filler rows.
    return rowsOf(page).size() - dataRowsOf(page).size();
}

QString tallyLine(const Legend& legend, int status, const QString& count)
{
    // Zero counts appear as plain text, and the tests expect a count above zero wrapped in a red
    // font.
    return u"&nbsp;"_s + legend.captionOfStatus(status) + u" <b>"_s + count + u"</b><br>"_s;
}

QString mark(const QString& weekday)
{
    // Only weekdays other than Sunday use this form, because Sunday's name is also bolded.
    return u"<font color='#C0C0C0'>("_s + weekday + u")</font>"_s;
}

// The text between the first row's cells and the start of the second table row:
// the tally cell sits in the same table row as the first data row.
QString firstTableRowOf(const QString& page)
{
    // The slice ends where the tally cell opens, so a contains check on it shows whether a given
    // date sits in the first table row.
    const qsizetype start = page.indexOf(u"<hr size=\"1\">"_s);
    const qsizetype tally = page.indexOf(u"rowspan=\"31\""_s, start);
    return page.mid(start, tally - start);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file gives empty bytes, which also makes a comparison against a
    // built-in image fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A started shell in throw-away folders, and a builder whose view only records
// what it was told to show.
struct BuilderFixture {
    // Members are built in declaration order, so folders, dialogs and clock exist before the shell
    // that takes them. The clock is fixed at 7 May 2012, 09:30.
    BuilderFixture() : clock(QDateTime(QDate(2012, 5, 7), QTime(9, 30))), shell(folders.folders(), dialogs, clock)
    {
        shell.start();
    }
    ReportBuilder builder()
    {
        // The view records each path instead of opening it. The lambda captures this, so the
        // fixture must outlive the builder.
        return ReportBuilder(shell.context(), legend, [this](const QString& path) { shown << path; });
    }
    QString pageFile() { return reportFilePath(shell.context().dataFolder); }
    // Decoded as GB18030, the encoding the page-writing test shows to round-trip exactly.
    QString page() { return decodeGb18030(fileBytes(pageFile())); }

    TestFolders folders;
    ScriptedDialogs dialogs;
    FixedClock clock;
    Shell shell;
    // The same legend goes to the builder and to the tests' expected captions.
    Legend legend;
    QStringList shown;
};

} // namespace

class TestReportBuilder : public QObject {
    Q_OBJECT
private slots:
    void monthWithoutRecordsListsEveryDayAscending()
    {
        Legend legend;
        // A 31-day month with no records.
        const QString page = buildDayListPage(u"小张"_s, monthDayKeys(2012, 5), {}, legend);
        const QList<Row> rows = rowsOf(page);
        QCOMPARE(rows.size(), 31); // 30 further rows: no fillers needed
        for (int day = 1; day <= 31; ++day) {
            const Row& row = rows.at(day - 1);
            // Day-list dates have no 日 after the day, while record-list dates do.
            QVERIFY2(row.date.startsWith(u"2012年05月%1"_s.arg(day, 2, 10, QLatin1Char('0')) + u"<font"_s),
                     qPrintable(row.date));
            QCOMPARE(row.status, u" "_s);
            // A day without a record shows a blank status and image 0.bmp.
            QCOMPARE(row.image, u"0.bmp"_s);
            QCOMPARE(row.note, QString());
        }
        QVERIFY(firstTableRowOf(page).contains(u"2012年05月01"_s));
        QVERIFY(!firstTableRowOf(page).contains(u"2012年05月02"_s));
        // Every status from 1 to kStatusCount gets a tally line, even when its count is zero.
        for (int status = 1; status <= Legend::kStatusCount; ++status)
            QVERIFY2(page.contains(tallyLine(legend, status, u"0"_s)), qPrintable(legend.captionOfStatus(status)));
        QVERIFY(page.contains(u"<b>总计(31天)</b>"_s));
        QVERIFY(!page.contains(u"{/"_s));
    }

    void pageTemplateHasItsFixedParts()
    {
        Legend legend;
        const QString page = buildDayListPage(u"小张"_s, recentDayKeys(QDate(2012, 5, 7), 7), {}, legend);
        QVERIFY(page.startsWith(u"<html>"_s));
        QVERIFY(page.contains(u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"_s));
        QVERIFY(page.contains(u"<title>小张 - 统计信息</title>"_s));
        QVERIFY(page.contains(u"color=\"#485C91\">小张</font>"_s));
        for (const QString& text : {u"日期"_s, u"MyDate"_s, u"考勤情况"_s, u"Attendance"_s, u"图例颜色"_s,
                                    u"DiagramColor"_s, u"备注"_s, u"Remarks"_s})
            QVERIFY2(page.contains(text), qPrintable(text));
        for (const QString& picture : {u"pic1.gif"_s, u"pic2.gif"_s, u"pic3.gif"_s, u"pic4.gif"_s, u"pic9.gif"_s,
                                       u"20.gif"_s, u"blue32_066.gif"_s})
            QVERIFY2(page.contains(u"src=\""_s + picture + u'"'), qPrintable(picture));
        // A rough balance check on the table markup. The "<td" count also includes tags that carry
        // attributes.
        QCOMPARE(page.count(u"<tr>"_s), page.count(u"</tr>"_s));
        QCOMPARE(page.count(u"<td"_s), page.count(u"</td>"_s));
    }

    void shortListIsFilledUpToEightFurtherRows()
    {
        Legend legend;
        const QString page = buildDayListPage(u"小张"_s, recentDayKeys(QDate(2012, 5, 7), 7), {}, legend);
        const QList<Row> rows = rowsOf(page);
        // Seven days plus two fillers make nine rows. Record lists are padded to the same minimum:
        // three records also give nine rows, while a full month needs no padding.
        QCOMPARE(rows.size(), 9);
        // The keys come newest first, yet the first table row holds the oldest day, Tuesday 1 May.
        QVERIFY(firstTableRowOf(page).contains(u"2012年05月01"_s + mark(u"星期二"_s)));
        for (int i = 0; i < 7; ++i)
            QVERIFY2(rows.at(i).date.startsWith(u"2012年05月0%1"_s.arg(i + 1)), qPrintable(rows.at(i).date));
        for (int i = 7; i < 9; ++i) {
            QVERIFY(rows.at(i).isFiller());
            QCOMPARE(rows.at(i).status, u" "_s);
            QCOMPARE(rows.at(i).image, u"0.bmp"_s);
            // A filler's note is a single space, while a day without a record has an empty note.
            QCOMPARE(rows.at(i).note, u" "_s);
        }
        QVERIFY(page.contains(u"<b>总计(7天)</b>"_s));
    }

    void rowsAscendWhateverTheInputOrder_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("newest first") << QStringList{u"2012/05/09"_s, u"2012/05/03"_s, u"2012/05/01"_s};
        QTest::newRow("oldest first") << QStringList{u"2012/05/01"_s, u"2012/05/03"_s, u"2012/05/09"_s};
        QTest::newRow("mixed") << QStringList{u"2012/05/03"_s, u"2012/05/09"_s, u"2012/05/01"_s};
        QTest::newRow("across a year") << QStringList{u"2012/01/02"_s, u"2011/12/31"_s, u"2012/01/01"_s};
    }
    void rowsAscendWhateverTheInputOrder()
    {
        QFETCH(QStringList, keys);
        QStringList expected = keys;
        // yyyy/MM/dd keys sort as text in date order, and that holds even across a year boundary.
        std::sort(expected.begin(), expected.end());
        Legend legend;
        QList<ReportRecord> records;
        for (const QString& key : keys)
            records.append({key, u"1"_s, key});

        const QList<Row> recordRows = dataRowsOf(buildRecordListPage(u"小张"_s, records, legend));
        const QList<Row> dayRows = dataRowsOf(buildDayListPage(u"小张"_s, keys, records, legend));
        QCOMPARE(recordRows.size(), 3);
        QCOMPARE(dayRows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // The note carries the key, so each row shows its own record.
            QCOMPARE(recordRows.at(i).note, expected.at(i));
            QCOMPARE(dayRows.at(i).note, expected.at(i));
            // Both builders must put the same records in the same ascending order, whatever order
            // the keys were given in.
            QVERIFY(recordRows.at(i).date.startsWith(displayDateOfKey(expected.at(i)) + u"日<font"_s));
            QVERIFY(dayRows.at(i).date.startsWith(displayDateOfKey(expected.at(i)) + u"<font"_s));
        }
    }

    void recordListOfThreeRecords()
    {
        Legend legend;
        const QList<ReportRecord> newestFirst = {
            {u"2012/05/13"_s, u"2"_s, {}}, {u"2012/05/08"_s, u"2"_s, {}}, {u"2012/05/07"_s, u"5"_s, {}}};
        const QString page = buildRecordListPage(u"小张"_s, newestFirst, legend);
        const QList<Row> rows = rowsOf(page);
        QCOMPARE(rows.size(), 9);
        // Three records plus six fillers reach the nine-row minimum.
        QCOMPARE(fillerCount(page), 6);
        QCOMPARE(rows.at(0).date, u"2012年05月07日"_s + mark(u"星期一"_s));
        QCOMPARE(rows.at(1).date, u"2012年05月08日"_s + mark(u"星期二"_s));
        // Sunday is the one weekday whose name is bolded inside the mark.
        QCOMPARE(rows.at(2).date, u"2012年05月13日<font color='#C0C0C0'>(<b>星期日</b>)</font>"_s);
        QVERIFY(firstTableRowOf(page).contains(u"2012年05月07日"_s));
        QVERIFY(page.contains(u"<b>总计(3天)</b>"_s));
        // Status 2 is used twice, so it shows a red 2. An unused status keeps a plain 0.
        QVERIFY(page.contains(tallyLine(legend, 2, u"<font color=red>2</font>"_s)));
        QVERIFY(page.contains(tallyLine(legend, 5, u"<font color=red>1</font>"_s)));
        QVERIFY(page.contains(tallyLine(legend, 1, u"0"_s)));
    }

    void statusTextDecidesCaptionImageAndTally_data()
    {
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<int>("status"); // 0: no status
        // Only a status from 1 to 8 counts. 0, empty, out of range, negative or non-numeric text
        // all mean no status, and only the leading digits are read, so 3.7 gives 3 and a path-like
        // text gives 1.
        QTest::newRow("6") << u"6"_s << 6;
        QTest::newRow("1") << u"1"_s << 1;
        QTest::newRow("8") << u"8"_s << 8;
        QTest::newRow("0") << u"0"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("9") << u"9"_s << 0;
        QTest::newRow("negative") << u"-3"_s << 0;
        QTest::newRow("letters") << u"abc"_s << 0;
        QTest::newRow("fraction") << u"3.7"_s << 3;
        QTest::newRow("path-like") << u"1/../../x"_s << 1;
    }
    void statusTextDecidesCaptionImageAndTally()
    {
        QFETCH(QString, statusText);
        QFETCH(int, status);
        Legend legend;
        const QString page =
            buildDayListPage(u"小张"_s, monthDayKeys(2012, 5), {{u"2012/05/07"_s, statusText, u"有备注"_s}}, legend);
        const QList<Row> rows = rowsOf(page);
        // Index 6 is 7 May, because the month's rows ascend from 1 May.
        const Row& day = rows.at(6);
        QVERIFY(day.date.startsWith(u"2012年05月07"_s));
        QCOMPARE(day.status, status ? legend.captionOfStatus(status) : u" "_s);
        // The image name is the status number plus .bmp, and no status gives 0.bmp.
        QCOMPARE(day.image, QString::number(status) + u".bmp"_s);
        QCOMPARE(day.note, u"有备注"_s);
        for (int s = 1; s <= Legend::kStatusCount; ++s) {
            const QString count = s == status ? u"<font color=red>1</font>"_s : u"0"_s;
            QVERIFY2(page.contains(tallyLine(legend, s, count)), qPrintable(legend.captionOfStatus(s)));
        }
        // Only that day carries anything.
        for (int i = 0; i < rows.size(); ++i) {
            if (i != 6)
                QVERIFY(rows.at(i).image == u"0.bmp"_s && rows.at(i).note.isEmpty());
        }
    }

    void talliesCountEveryRecord()
    {
        Legend legend;
        const QList<ReportRecord> records = {{u"2012/05/01"_s, u"4"_s, {}},
                                             {u"2012/05/02"_s, u"4"_s, {}},
                                             {u"2012/05/03"_s, u"4"_s, {}},
                                             {u"2012/05/04"_s, u"7"_s, {}},
                                             {u"2012/05/05"_s, u"0"_s, u"只有备注"_s}};
        const QString page = buildDayListPage(u"小张"_s, monthDayKeys(2012, 5), records, legend);
        // Three records with status 4 tally as 3. A status-0 record with only a note counts
        // nowhere, so the page holds exactly two red counts.
        QVERIFY(page.contains(tallyLine(legend, 4, u"<font color=red>3</font>"_s)));
        QVERIFY(page.contains(tallyLine(legend, 7, u"<font color=red>1</font>"_s)));
        QCOMPARE(page.count(u"<font color=red>"_s), 2);
    }

    void everyLineOfANoteShows_data()
    {
        QTest::addColumn<QString>("note");
        // Each line-ending style must become exactly one <br>, so CR LF must not give two breaks.
        QTest::newRow("CR LF") << u"早上迟到\r\n下午补班"_s;
        QTest::newRow("LF") << u"早上迟到\n下午补班"_s;
        QTest::newRow("CR") << u"早上迟到\r下午补班"_s;
    }
    void everyLineOfANoteShows()
    {
        QFETCH(QString, note);
        Legend legend;
        const QString page =
            buildDayListPage(u"小张"_s, monthDayKeys(2012, 5), {{u"2012/05/07"_s, u"8"_s, note}}, legend);
        QCOMPARE(rowsOf(page).at(6).note, u"早上迟到<br>下午补班"_s);
        // Rendering confirms that the second line survives as visible text.
        QTextDocument document;
        document.setHtml(page);
        QVERIFY(document.toPlainText().contains(u"下午补班"_s));
    }

    void noteMentioningAnotherDayGivesThatDayNothing()
    {
        Legend legend;
        // A note written to look like an entry of another day.
        const QString note = u"调休到2012/05/03{/1}1{/2}加班\r\n2012/05/04"_s;
        const QString page =
            buildDayListPage(u"小张"_s, monthDayKeys(2012, 5), {{u"2012/05/07"_s, u"2"_s, note}}, legend);
        const QList<Row> rows = rowsOf(page);
        // Indices 2 and 3 are 3 and 4 May, the days the note names. They stay empty, and status
        // 1's tally stays at 0 despite the {/1}1 in the note.
        for (int index : {2, 3}) {
            QCOMPARE(rows.at(index).status, u" "_s);
            QCOMPARE(rows.at(index).image, u"0.bmp"_s);
            QCOMPARE(rows.at(index).note, QString());
        }
        QCOMPARE(rows.at(6).status, legend.captionOfStatus(2));
        QVERIFY(page.contains(tallyLine(legend, 1, u"0"_s)));
    }

    void userTextCannotChangeThePage()
    {
        Legend legend;
        // A caption containing markup, to see that legend text is escaped too.
        legend.setEntry(3, {u"<i>请假</i>"_s, Qt::red});
        const QString name = u"<b>阿&兰</b>"_s;
        const QString note = u"<img src=x onerror=alert(1)></table></td>"_s;
        const QString page = buildDayListPage(name, monthDayKeys(2012, 5), {{u"2012/05/07"_s, u"3"_s, note}}, legend);

        // Name, caption and note appear only escaped. The page still parses into 31 rows, so the
        // note's closing tags did not break the table.
        QVERIFY(!page.contains(u"<img src=x"_s));
        QVERIFY(!page.contains(u"<i>"_s));
        QVERIFY(!page.contains(u"<b>阿"_s));
        QVERIFY(page.contains(u"&lt;img src=x onerror=alert(1)&gt;&lt;/table&gt;&lt;/td&gt;"_s));
        QCOMPARE(rowsOf(page).size(), 31);

        // Rendered as plain text, the escaped strings read exactly as typed, and so does the
        // title.
        QTextDocument document;
        document.setHtml(page);
        const QString text = document.toPlainText();
        QVERIFY(text.contains(note));
        QVERIFY(text.contains(name));
        QVERIFY(text.contains(u"<i>请假</i>"_s));
        QCOMPARE(document.metaInformation(QTextDocument::DocumentTitle), name + u" - 统计信息"_s);
    }

    void weekdayMarks_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Monday") << u"2012年05月07"_s << mark(u"星期一"_s);
        QTest::newRow("Wednesday with 日") << u"2012年05月09日"_s << mark(u"星期三"_s);
        QTest::newRow("Saturday") << u"2012年05月12"_s << mark(u"星期六"_s);
        QTest::newRow("Sunday") << u"2012年05月13"_s << u"<font color='#C0C0C0'>(<b>星期日</b>)</font>"_s;
        // weekdayMark accepts a date with or without the trailing 日, and a leap day works.
        QTest::newRow("leap day") << u"2012年02月29日"_s << mark(u"星期三"_s);
    }
    void weekdayMarks()
    {
        QFETCH(QString, date);
        QFETCH(QString, expected);
        QCOMPARE(weekdayMark(date), expected);
    }

    void pageSurvivesTheWriteWithNamesOutsideGbk()
    {
        Legend legend;
        // 镕 and 喆 are GBK but not GB2312; 𠀀 lies outside GBK altogether.
        const QString name = u"朱镕喆𠀀"_s;
        const QString page =
            buildDayListPage(name, monthDayKeys(2012, 5), {{u"2012/05/07"_s, u"1"_s, u"堃昇𠀀"_s}}, legend);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"temp.htm"_s);
        // The header still says gb2312, yet the bytes are GB18030. GBK characters keep their GBK
        // bytes, and decoding gives back the exact page, including the character outside GBK.
        QVERIFY(writeReportPage(path, page));
        const QByteArray bytes = fileBytes(path);
        QVERIFY(bytes.contains("charset=gb2312"));
        QVERIFY(bytes.contains(encodeGbk(u"统计信息"_s))); // GBK text stays GBK bytes
        QVERIFY(!bytes.contains(encodeGbk(u"𠀀"_s)));      // what plain GBK would have made of it
        QCOMPARE(decodeGb18030(bytes), page);
    }

    void unwritablePageIsReportedAsNotWritten()
    {
        QTemporaryDir dir;
        // A missing subfolder is not created, and the write reports false.
        QVERIFY(!writeReportPage(dir.filePath(u"missing/temp.htm"_s), u"<html></html>"_s));
    }

    void builderWritesAndShowsThePersonsMonth()
    {
        BuilderFixture f;
        // Another person's record and a record outside May must not reach the page: 8 May keeps an
        // empty note, and the tallies for statuses 4 and 1 stay at 0.
        QVERIFY(addTestRecord(f.shell.database(), u"小张"_s, u"2012/05/07"_s, u"6"_s, u"加班到九点"_s));
        QVERIFY(addTestRecord(f.shell.database(), u"小李"_s, u"2012/05/08"_s, u"4"_s, u"别人的记录"_s));
        QVERIFY(addTestRecord(f.shell.database(), u"小张"_s, u"2012/04/30"_s, u"1"_s));
        ReportBuilder builder = f.builder();
        QVERIFY(builder.buildDayListReport(u"小张"_s, monthDayKeys(2012, 5)));
        // The view is told exactly once, with the page path inside the data folder.
        QCOMPARE(f.shown, QStringList{f.pageFile()});
        QVERIFY(f.pageFile().endsWith(u"/temp.htm"_s));

        const QString page = f.page();
        const QList<Row> rows = rowsOf(page);
        QCOMPARE(rows.size(), 31);
        QCOMPARE(rows.at(6).status, f.legend.captionOfStatus(6));
        QCOMPARE(rows.at(6).image, u"6.bmp"_s);
        QCOMPARE(rows.at(6).note, u"加班到九点"_s);
        QCOMPARE(rows.at(7).note, QString());
        QVERIFY(page.contains(tallyLine(f.legend, 6, u"<font color=red>1</font>"_s)));
        QVERIFY(page.contains(tallyLine(f.legend, 4, u"0"_s)));
        QVERIFY(page.contains(tallyLine(f.legend, 1, u"0"_s)));
        QVERIFY(page.contains(u"总计(31天)"_s));
    }

    void builderListsARangeOldestFirst()
    {
        BuilderFixture f;
        // Stored out of order, so that neither id nor insertion decides.
        for (const QString& key : {u"2012/05/03"_s, u"2012/05/15"_s, u"2012/05/01"_s, u"2012/05/16"_s})
            QVERIFY(addTestRecord(f.shell.database(), u"小张"_s, key, u"2"_s, key));
        ReportBuilder builder = f.builder();
        QVERIFY(builder.buildRecordListReport(u"小张"_s,
                                              dateRangeQuery(f.shell.database(), u"小张"_s, QDate(2012, 5, 1), QDate(2012, 5, 15)), true));
        QVERIFY(f.dialogs.shown().isEmpty());
        const QList<Row> rows = dataRowsOf(f.page());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).note, u"2012/05/01"_s);
        QCOMPARE(rows.at(1).note, u"2012/05/03"_s);
        QCOMPARE(rows.at(2).note, u"2012/05/15"_s);
        QVERIFY(f.page().contains(u"总计(3天)"_s));

        // The all-records list rewrites the same page, with all four records listed oldest first.
        QVERIFY(builder.buildRecordListReport(u"小张"_s, allRecordsQuery(f.shell.database(), u"小张"_s), false));
        const QList<Row> all = dataRowsOf(f.page());
        QCOMPARE(all.size(), 4);
        QCOMPARE(all.constFirst().note, u"2012/05/01"_s);
        QCOMPARE(all.constLast().note, u"2012/05/16"_s);
    }

    // The 所有记录 path reads the engine's bytes straight into the rows; it must
    // give what reading the records as texts gives, for every key and status
    // a file may hold (hand-edited keys and statuses among them).
    void recordListReadFromBytesMatchesTheTextPath()
    {
        BuilderFixture f;
        // Keys that are unpadded, dashed, written in Chinese, slash-ended, not dates or
        // impossible, with statuses that are empty, out of range, letters, space-led or full-width
        // digits.
        const QList<std::pair<QString, QString>> records{
            {u"2012/05/03"_s, u"3"_s},       {u"2012/5/1"_s, u"8"_s},       {u"2012-05-07"_s, u"12"_s},
            {u"2012年05月09日"_s, u""_s},     {u"2012/05/10/"_s, u"x"_s},    {u"不是日子"_s, u"9"_s},
            {u"2012/02/30"_s, u" 4"_s},      {u"2012/10/01"_s, u"0"_s},     {u"2012/05/3"_s, u"5"_s},
            {u"2013/01/01"_s, u"１"_s}};
        int n = 0;
        for (const auto& [key, status] : records) {
            // Every third note is empty, and the others carry a line break and markup, so escaping
            // and breaks are compared too.
            const QString note = n % 3 == 0 ? QString() : u"第%1条\n备注 <b>"_s.arg(n);
            QVERIFY(addTestRecord(f.shell.database(), u"小张"_s, key, status, note));
            ++n;
        }
        // And a person whose keys are all as the program writes them, stored out
        // of order: the rows come newest first and are turned round.
        for (const int day : {7, 1, 19, 3, 28, 2, 14})
            QVERIFY(addTestRecord(f.shell.database(), u"小李"_s, u"2012/05/%1"_s.arg(day, 2, 10, QChar(u'0')),
                                  QString::number(day % 9), QString()));
        for (const QString& name : {u"小张"_s, u"小李"_s}) {
            const Statement query = allRecordsQuery(f.shell.database(), name);
            // The text path fetches records as strings first, while readRecordListContent builds
            // the rows straight from the query.
            ReportContent fromTexts = recordListContent(name, fetchRecords(f.shell.database(), query), f.legend);
            ReportContent fromBytes = readRecordListContent(f.shell.database(), name, query, f.legend);
            // Every stored record becomes a row, including keys that do not parse as dates.
            QCOMPARE(fromBytes.rows.size(), name == u"小张"_s ? records.size() : 7);
            QCOMPARE(fromBytes.rows.size(), fromTexts.rows.size());
            for (qsizetype i = 0; i < fromTexts.rows.size(); ++i) {
                const ReportRow& a = fromTexts.rows.at(i);
                const ReportRow& b = fromBytes.rows.at(i);
                QCOMPARE(b.date, a.date);
                QCOMPARE(b.weekday, a.weekday);
                QCOMPARE(b.status, a.status);
                QCOMPARE(b.note, a.note);
                QCOMPARE(b.day, a.day);
            }
            QVERIFY(fromBytes.tallies == fromTexts.tallies);
            QVERIFY(fromBytes.captions == fromTexts.captions);
            // Holidays are marked the same way on both before the whole pages are compared.
            markHolidays(fromTexts, HolidayCalendar());
            markHolidays(fromBytes, HolidayCalendar());
            QCOMPARE(reportPage(fromBytes), reportPage(fromTexts));
        }
    }

    void emptyRecordListLeavesThePage_data()
    {
        QTest::addColumn<bool>("tellWhenEmpty");
        QTest::newRow("range") << true;
        QTest::newRow("all records") << false;
    }
    void emptyRecordListLeavesThePage()
    {
        QFETCH(bool, tellWhenEmpty);
        BuilderFixture f;
        QVERIFY(addTestRecord(f.shell.database(), u"小李"_s, u"2012/05/03"_s, u"1"_s));
        ReportBuilder builder = f.builder();
        // A first page is written so its bytes can prove that the empty list below leaves the file
        // untouched.
        QVERIFY(builder.buildDayListReport(u"小张"_s, monthDayKeys(2012, 5)));
        const QByteArray before = fileBytes(f.pageFile());
        f.shown.clear();

        // 小张 has no records, only 小李 has one, so the build fails without rewriting the page or
        // telling the view.
        QVERIFY(!builder.buildRecordListReport(u"小张"_s, allRecordsQuery(f.shell.database(), u"小张"_s), tellWhenEmpty));
        QCOMPARE(fileBytes(f.pageFile()), before);
        QVERIFY(f.shown.isEmpty());
        // The inform dialog appears only when tellWhenEmpty is set.
        if (tellWhenEmpty) {
            QCOMPARE(f.dialogs.shown().size(), 1);
            QCOMPARE(f.dialogs.shown().constFirst().kind, u"inform"_s);
            QCOMPARE(f.dialogs.shown().constFirst().text, u"对不起,查询到 0 个记录"_s);
            QCOMPARE(f.dialogs.shown().constFirst().title, u"提示"_s);
        } else {
            QVERIFY(f.dialogs.shown().isEmpty());
        }
    }

    void unwritablePageIsToldAndNotShown()
    {
        BuilderFixture f;
        // A data folder that does not exist makes the write fail. The builder returns false, shows
        // nothing and informs once, with the path in the text.
        f.shell.context().dataFolder = f.folders.root() + u"no-such-folder/"_s;
        ReportBuilder builder = f.builder();
        QVERIFY(!builder.buildDayListReport(u"小张"_s, monthDayKeys(2012, 5)));
        QVERIFY(f.shown.isEmpty());
        QCOMPARE(f.dialogs.shown().size(), 1);
        QVERIFY(f.dialogs.shown().constFirst().text.contains(u"no-such-folder"_s));
    }

    void reportImagesReplaceWhatIsThere()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        // A junk pic3.gif is put in place first, to prove that writing the images overwrites an
        // existing file.
        QFile changed(folder + u"pic3.gif"_s);
        QVERIFY(changed.open(QIODevice::WriteOnly));
        changed.write("not a picture");
        changed.close();

        QVERIFY(writeReportImages(folder));
        const QStringList names = reportImageNames();
        // All eleven images must match their resources under :/images/ byte for byte.
        QCOMPARE(names.size(), 11);
        for (const QString& name : names) {
            const QByteArray builtIn = fileBytes(u":/images/"_s + name);
            QVERIFY2(!builtIn.isEmpty(), qPrintable(name));
            QCOMPARE(fileBytes(folder + name), builtIn);
        }
        // As with the page, a missing subfolder makes the write fail.
        QVERIFY(!writeReportImages(folder + u"missing/"_s));
    }
};

QTEST_MAIN(TestReportBuilder)
#include "tst_reportbuilder.moc"
