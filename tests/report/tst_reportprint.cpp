/*
 * Prints the month report to PDF and reads the file back to check what a reader would see. A month
 * fits on one A4 page, and a long report breaks pages only between lines. Each row's date and note
 * appear exactly once, and every word is readable and inside the margins. The page's pictures are
 * embedded, and a target that cannot be written gives an error text. Each printing test first
 * fills a temporary folder with the pictures through writePageFolder. printReportPage then gets
 * that folder together with the page HTML from reportPage.
 */
#include "legend/bmpimage.h"
#include "legend/legendpainter.h"
#include "pdfwords.h"
#include "report/reportbuilder.h"
#include "report/reportprint.h"

#include <QDir>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Captions copied into every sample report. monthReportReadsBackAsText looks for each one in the
// printed text. The array is sized by Legend::kStatusCount.
const std::array<QString, Legend::kStatusCount> kCaptions = {u"正常上班"_s, u"休假"_s,     u"请假"_s,     u"缺勤"_s,
                                                             u"代班"_s,     u"普通加班"_s, u"节日加班"_s, u"迟到"_s};

// A report of `days` days from 1 May 2012 on: every status in turn, a note on
// every third day.
ReportContent sampleContent(int days)
{
    ReportContent content;
    content.name = u"王喆堃"_s;
    content.captions = kCaptions;
    const QDate first(2012, 5, 1);
    for (int i = 0; i < days; ++i) {
        const QDate date = first.addDays(i);
        ReportRow row;
        row.date = date.toString(u"yyyy年MM月dd"_s);
        row.weekday = date.dayOfWeek();
        // The status cycles through 0..8, so each of the eight statuses comes round once every
        // nine days. For example, index 10 gets status 1.
        row.status = i % 9; // 0: no record
        // Indexes 0, 3, 6 and so on get a note numbered from 1. Every note text therefore differs
        // and can be counted exactly once in the PDF.
        if (i % 3 == 0)
            row.note = u"备注第%1天照顾老人"_s.arg(i + 1);
        content.rows.append(row);
        // Only recorded days are tallied, at index status - 1, so status 0 adds nothing.
        if (row.status > 0)
            ++content.tallies[size_t(row.status - 1)];
    }
    return content;
}

// Two days around 1 May 2012: the Saturday worked in exchange, then a holiday.
ReportContent contentWithHolidays()
{
    // Nine rows, so rows 0 and 1 exist. Only their date, weekday and holiday label are
    // overwritten, and they keep their status and notes.
    ReportContent content = sampleContent(9);
    content.rows[0].date = u"2012年04月28日"_s;
    content.rows[0].weekday = 6;
    content.rows[0].holiday = u"调休上班"_s;
    content.rows[1].date = u"2012年04月29日"_s;
    content.rows[1].weekday = 7;
    content.rows[1].holiday = u"法定节假日"_s;
    return content;
}

// The page and its pictures, as the statistics window leaves them in the data folder.
bool writePageFolder(const QString& folder)
{
    // The report images get the folder with a trailing separator. The status pictures below are
    // joined to the folder by hand.
    if (!writeReportImages(folder + u'/'))
        return false;
    // The bound is inclusive, so this writes kStatusCount + 1 pictures, including one for status
    // 0.
    for (int status = 0; status <= Legend::kStatusCount; ++status)
        if (!writeBmp24(builtinStatusImage(status), folder + u'/' + QString::number(status) + u".bmp"_s))
            return false;
    return true;
}

// Every word lies within the page's printable area: none is cut at a page's end.
QStringList wordsOutsideThePaper(const PdfText& text)
{
    const QPageLayout layout = reportPageLayout();
    QStringList found;
    for (const PdfWord& word : text.words) {
        const QRectF page(QPointF(0, 0), text.pages.value(word.page));
        // The margins come from reportPageLayout, in points like the page sizes. The extra point
        // on every side lets a glyph box that just touches the margin pass.
        const QRectF printable = page.marginsRemoved(layout.margins(QPageLayout::Point)).adjusted(-1, -1, 1, 1);
        if (!printable.contains(word.box))
            found << u"%1 on page %2"_s.arg(word.text).arg(word.page + 1);
    }
    return found;
}

} // namespace

class TestReportPrint : public QObject {
    Q_OBJECT
private slots:
    void monthReportReadsBackAsText_data()
    {
        // Both paint devices go through the same printReportPage call, one data row per device.
        QTest::addColumn<bool>("pdfWriter");
        QTest::newRow("printer in PDF mode") << false;
        QTest::newRow("PDF writer") << true;
    }
    void monthReportReadsBackAsText()
    {
        QFETCH(bool, pdfWriter);
        QTemporaryDir dir;
        QVERIFY(writePageFolder(dir.path()));
        const ReportContent content = sampleContent(31);
        const QString pdf = dir.filePath(u"report.pdf"_s);
        QString error;
        if (pdfWriter) {
            QPdfWriter writer(pdf);
            QVERIFY2(printReportPage(reportPage(content), dir.path(), writer, &error), qPrintable(error));
        } else {
            // A printer set to PDF output exercises the QPrinter overload of printReportPage.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            QVERIFY2(printReportPage(reportPage(content), dir.path(), printer, &error), qPrintable(error));
        }
        // A successful print must also leave the error text empty.
        QVERIFY(error.isEmpty());

        const PdfText text = readPdfWords(pdf);
        QVERIFY2(text.error.isEmpty(), qPrintable(text.error));
        // Thirty-one days must fit on a single page.
        QCOMPARE(text.pages.size(), 1);
        // A4 portrait in points.
        QVERIFY(qAbs(text.pages[0].width() - 595.3) < 1 && qAbs(text.pages[0].height() - 841.9) < 1);
        const QStringList unreadable = unreadableWords(text);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u", "_s)));
        QVERIFY(text.contains(content.name));
        // The total line carries the day count, 31 here.
        QVERIFY(text.contains(u"总计(31天)"_s));
        for (const QString& caption : kCaptions)
            QVERIFY2(text.contains(caption), qPrintable(caption));
        for (const ReportRow& row : content.rows) {
            // Requiring a count of exactly one catches both a missing date and a line printed
            // twice across a page break.
            QVERIFY2(text.count(row.date) == 1, qPrintable(row.date));
            if (!row.note.isEmpty())
                QVERIFY2(text.count(row.note) == 1, qPrintable(row.note));
        }
        const QStringList outside = wordsOutsideThePaper(text);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u", "_s)));
    }

    void longReportBreaksBetweenLines()
    {
        QTemporaryDir dir;
        QVERIFY(writePageFolder(dir.path()));
        // Four hundred days must spread over more than five pages.
        const ReportContent content = sampleContent(400);
        const QString pdf = dir.filePath(u"long.pdf"_s);
        QPdfWriter writer(pdf);
        QString error;
        QVERIFY2(printReportPage(reportPage(content), dir.path(), writer, &error), qPrintable(error));

        const PdfText text = readPdfWords(pdf);
        QVERIFY2(text.error.isEmpty(), qPrintable(text.error));
        QVERIFY(text.pages.size() > 5);
        // Every row once, whole, and within the paper: a line cut at a page's end
        // would stand out past the margin or show on two pages.
        for (const ReportRow& row : content.rows) {
            QVERIFY2(text.count(row.date) == 1, qPrintable(row.date));
            if (!row.note.isEmpty())
                QVERIFY2(text.count(row.note) == 1, qPrintable(row.note));
        }
        const QStringList outside = wordsOutsideThePaper(text);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u", "_s)));
        const QStringList unreadable = unreadableWords(text);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u", "_s)));
    }

    void picturesOfThePageArePrinted()
    {
        QTemporaryDir dir;
        QVERIFY(writePageFolder(dir.path()));
        const QString pdf = dir.filePath(u"report.pdf"_s);
        QPdfWriter writer(pdf);
        QVERIFY(printReportPage(reportPage(sampleContent(9)), dir.path(), writer, nullptr));
        // pdfimages has to be found on the PATH. The one-minute wait bounds a tool that hangs.
        QProcess pdfimages;
        pdfimages.start(u"pdfimages"_s, {u"-list"_s, pdf});
        QVERIFY(pdfimages.waitForFinished(60000));
        QCOMPARE(pdfimages.exitCode(), 0);
        // Two heading lines, then one line per picture drawn: the page's seven
        // heading pictures and the nine rows' status pictures at least.
        const QList<QByteArray> lines = pdfimages.readAllStandardOutput().trimmed().split('\n');
        // For example, 18 output lines count as 16 pictures and pass.
        QVERIFY2(lines.size() - 2 >= 7 + 9, qPrintable(QString::number(lines.size() - 2)));
    }

    // The date cell of a make-up workday holds the date, the weekday and "调休上班":
    // the label never breaks inside, on screen at any ratio or on paper.
    void workdayLabelStaysWhole_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("ratio 1, bitmap font") << 1.0;
        QTest::newRow("ratio 2, scalable font") << 2.0;
    }
    void workdayLabelStaysWhole()
    {
        QFETCH(qreal, ratio);
        const ReportContent content = contentWithHolidays();
        QTextDocument page;
        page.setDefaultFont(screenFont(ratio));
        page.setHtml(reportPage(content));
        fitReportTable(page);
        // Setting the text width lays the document out at the table width plus the margin on each
        // side. Only then do the block layouts below hold real line breaks.
        page.setTextWidth(kReportTableWidth + 2 * page.documentMargin());
        int found = 0;
        for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
            for (const QString& label : {u"调休上班"_s, u"法定节假日"_s}) {
                const qsizetype at = block.text().indexOf(label);
                if (at < 0)
                    continue;
                ++found;
                const QTextLayout* layout = block.layout();
                // The label's first and last characters must lie on the same layout line. A break
                // inside the label would put them on different lines.
                QCOMPARE(layout->lineForTextPosition(int(at)).lineNumber(),
                         layout->lineForTextPosition(int(at + label.size() - 1)).lineNumber());
            }
        }
        // Both labels must be found, one per holiday row.
        QCOMPARE(found, 2);
    }

    void workdayLabelIsPrintedWhole()
    {
        QTemporaryDir dir;
        QVERIFY(writePageFolder(dir.path()));
        const QString pdf = dir.filePath(u"holidays.pdf"_s);
        QPdfWriter writer(pdf);
        QString error;
        QVERIFY2(printReportPage(reportPage(contentWithHolidays()), dir.path(), writer, &error), qPrintable(error));
        const PdfText text = readPdfWords(pdf);
        QVERIFY2(text.error.isEmpty(), qPrintable(text.error));
        // Whole printed lines are compared, so the date, weekday and label only match if they are
        // printed in order on one line.
        const QStringList lines = text.lineTexts();
        const auto lineWith = [&lines](const QString& part) {
            return std::any_of(lines.begin(), lines.end(),
                               [&part](const QString& line) { return line.contains(part); });
        };
        QVERIFY2(lineWith(u"2012年04月28日(星期六)调休上班"_s), qPrintable(lines.join(u'\n')));
        QVERIFY2(lineWith(u"2012年04月29日(星期日)法定节假日"_s), qPrintable(lines.join(u'\n')));
    }

    void unwritableTargetIsTold()
    {
        QTemporaryDir dir;
        // The subfolder is never created, so the PDF cannot be opened for writing.
        QPdfWriter writer(dir.filePath(u"missing/report.pdf"_s));
        QString error;
        QVERIFY(!printReportPage(reportPage(sampleContent(3)), dir.path(), writer, &error));
        // Only the start of the message is checked.
        QVERIFY(error.startsWith(u"报表无法打印"_s));
    }
};

QTEST_MAIN(TestReportPrint)
#include "tst_reportprint.moc"
