// The report page: the HTML text written from a report's content, in the words
// of the interface's language.
#include "report/reportbuilder.h"

#include "calendar/daykeys.h"
#include "holidays/holidaycalendar.h"
#include "legend/legend.h"
#include "store/interfacelanguage.h"
#include "store/textencoding.h"

#include <QCoreApplication>

#include <array>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The table lists at least as many rows as there are legend statuses, so that the
// tally cell beside them never hangs below the table.
constexpr int kMinimumRows = Legend::kStatusCount;

// The page's opening up to its title. Its length also sets how far declaresUtf8() and
// decodeReportPage() look for a charset line. The English start swaps two meta lines for one
// shorter line, so it fits inside this window.
const QString kPageStart = u"<html>\r\n"
                           "<head>\r\n"
                           "<meta http-equiv=\"Content-Language\" content=\"zh-cn\">\r\n"
                           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
                           "<title>"_s;

// After the title comes the style, then the table's header row up to the last heading cell.
// reportPage() writes the name into that cell a second time, so the header row lives here, and
// pageWords() translates its headings in this piece.
const QString kTitleEnd = u" - 统计信息</title>\r\n"
                          "<style>\r\n"
                          "A:link { COLOR: #000000; TEXT-DECORATION: None }\r\n"
                          "A:visited { COLOR: #000000; TEXT-DECORATION: None }\r\n"
                          "A:active { COLOR: #000000; TEXT-DECORATION: UnderLine }\r\n"
                          "A:hover { COLOR: #000000; TEXT-DECORATION: UnderLine }\r\n"
                          "</style>\r\n"
                          "</head>\r\n"
                          "\r\n"
                          "<body topmargin=\"0\">\r\n"
                          "\r\n"
                          "<table border=\"0\" width=\"879\" cellspacing=\"0\" cellpadding=\"0\" id=\"table1\" "
                          "style=\"font-size: 10pt\">\r\n"
                          "\t<tr>\r\n"
                          "\t\t<td width=\"879\" colspan=\"8\"></td>\r\n"
                          "\t</tr>\r\n"
                          "\t<tr>\r\n"
                          "\t\t<td width=\"20\" colspan=\"2\"><img border=\"0\" src=\"pic1.gif\" width=\"51\" "
                          "height=\"45\"></td>\r\n"
                          "\t\t<td width=\"180\">日期<img border=\"0\" src=\"pic2.gif\" width=\"14\" height=\"14\"><br>"
                          "<font face=\"Arial\">MyDate</font></td>\r\n"
                          "\t\t<td width=\"100\">考勤情况<img border=\"0\" src=\"pic3.gif\" width=\"16\" height=\"16\">"
                          "<br><font face=\"Arial\">Attendance</font></td>\r\n"
                          "\t\t<td width=\"100\">图例颜色<img border=\"0\" src=\"pic4.gif\" width=\"16\" height=\"16\">"
                          "<br><font face=\"Arial\">DiagramColor</font></td>\r\n"
                          "\t\t<td width=\"271\">备注<font color=\"#FF9900\"><img border=\"0\" src=\"pic9.gif\" "
                          "width=\"11\" height=\"12\"></font><br><font face=\"Arial\">Remarks</font></td>\r\n"
                          "\t\t<td width=\"38\" style=\"border-left-style: solid; border-left-width: 1px; "
                          "border-right-width: 1px; border-top-width: 1px; border-bottom-width: 1px\" "
                          "bordercolor=\"#808080\">&nbsp;<b><font face=\"Arial\" size=\"3\"><img border=\"0\" "
                          "src=\"blue32_066.gif\" width=\"28\" height=\"26\"></font></b></td>\r\n"
                          "\t\t<td width=\"102\" style=\"border-right-width: 1px; border-top-width: 1px; "
                          "border-bottom-width: 1px\" bordercolor=\"#808080\"><b><font face=\"Arial\" size=\"3\" "
                          "color=\"#485C91\">"_s;

// Closes the name cell and adds a rule across all eight columns. It then opens the table row that
// the first data row and the tally cell share.
const QString kHeaderEnd = u"</font></b></td>\r\n"
                           "\t</tr>\r\n"
                           "\t<tr>\r\n"
                           "\t\t<td width=\"879\" colspan=\"8\"><hr size=\"1\"></td>\r\n"
                           "\t</tr>\r\n"
                           "\t<tr>"_s;

// Opens the tally cell, which spans the two right-hand columns and several rows. It ends inside
// the bold total, where reportPage() writes the day count before kTallyCellTotalEnd closes it.
const QString kTallyCellStart = u"\r\n\t\t<td width=\"139\" rowspan=\""_s + QString::number(kTallyRowSpan) +
                                u"\" valign=\"top\" "
                                "style=\"border-left-style: solid; border-left-width: 1px; border-right-width: 1px; "
                                "border-top-width: 1px; border-bottom-width: 1px\" bordercolor=\"#808080\" "
                                "colspan=\"2\"><font color=\"#FF9900\">&nbsp;</font><img border=\"0\" src=\"20.gif\" "
                                "width=\"10\" height=\"11\"><font color=\"#FF9900\"> </font><font color=\"#FF0000\">"
                                "<b>总计("_s;

const QString kTallyCellTotalEnd = u")</b><br></font><br>"_s;
const QString kTallyCellEnd = u"</td>\r\n\t</tr>"_s;
const QString kPageEnd = u"\r\n</table>\r\n\r\n</body>\r\n\r\n</html>\r\n"_s;

// The cells of one data row; the first two hold a full-width space each.
const QString kRowStart = u"\r\n\t\t<td width=\"70\" bgcolor=\"#485C91\">\u3000</td>\r\n"
                          "\t\t<td width=\"8\">\u3000</td>\r\n"
                          "\t\t<td><font face=\"Arial\">"_s;
// The pieces between a row's cells. The status picture's name is a single digit that goes between
// kRowAfterStatus and kRowAfterImage.
const QString kRowAfterDate = u"</font></td>\r\n\t\t<td>"_s;
const QString kRowAfterStatus = u"</td>\r\n\t\t<td><img border=\"0\" src=\""_s;
const QString kRowAfterImage = u".bmp\" height=\"16\" width=\"52\"></td>\r\n"
                               "\t\t<td width=\"271\"><font color=\"#485C91\">"_s;
const QString kRowEnd = u"</font></td>"_s;

// Wraps every data or filler row after the first in a table row of its own.
const QString kFurtherRowStart = u"\r\n\t<tr>"_s;
const QString kFurtherRowEnd = u"\r\n\t</tr>"_s;

// The fixed pieces of the page that carry words. The Chinese page is the one the
// program has always written; the English page says its words in English and is
// written as UTF-8, so it declares that charset.
struct PageWords {
    QString start;
    QString titleEnd;
    QString tallyCellStart;
    // Used only on the Chinese page, written after the number of days; the English page uses a
    // plural translation instead.
    QString dayUnit;
};

// The Chinese pieces are returned as they are. For other languages each piece is changed by exact
// text replacement. A search string that no longer matches its constant character for character
// makes that replace do nothing, and the Chinese words stay on the page.
PageWords pageWords()
{
    PageWords words{kPageStart, kTitleEnd, kTallyCellStart, u"天"_s};
    if (currentLanguage() == InterfaceLanguage::Chinese)
        return words;
    words.start.replace(u"content=\"zh-cn\""_s, u"content=\"en\""_s);
    words.start.replace(u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"_s,
                        u"<meta charset=\"utf-8\">"_s);
    words.titleEnd.replace(u" - 统计信息</title>"_s,
                           QCoreApplication::translate("ReportPage", " - 统计信息") + u"</title>"_s);
    // Each heading is matched together with its surrounding '>' and "<img" or "<font". This
    // replaces only the heading cell's text and not the same word elsewhere.
    words.titleEnd.replace(u">日期<img"_s, u'>' + QCoreApplication::translate("ReportPage", "日期") + u"<img"_s);
    words.titleEnd.replace(u">考勤情况<img"_s,
                           u'>' + QCoreApplication::translate("ReportPage", "考勤情况") + u"<img"_s);
    words.titleEnd.replace(u">图例颜色<img"_s,
                           u'>' + QCoreApplication::translate("ReportPage", "图例颜色") + u"<img"_s);
    words.titleEnd.replace(u">备注<font"_s, u'>' + QCoreApplication::translate("ReportPage", "备注") + u"<font"_s);
    // The Chinese headings carry their English beneath them; the English page needs it once.
    for (const QString& english : {u"MyDate"_s, u"Attendance"_s, u"DiagramColor"_s, u"Remarks"_s})
        words.titleEnd.remove(u"<br><font face=\"Arial\">"_s + english + u"</font>"_s);
    // Only the word is translated; the opening parenthesis is kept, so the count still follows in
    // brackets.
    words.tallyCellStart.replace(u"<b>总计("_s, u"<b>"_s + QCoreApplication::translate("ReportPage", "总计") + u'(');
    return words;
}

// Appends text to the page escaped as QString::toHtmlEscaped() does; with line
// breaks, every line of a note shown, CR LF, CR and LF each making one "<br>".
// Written straight into the page: a ten-year report has thousands of rows.
void appendHtml(QString& page, QStringView text, bool lineBreaks)
{
    // plainFrom marks where the run of characters not yet copied begins. Each character that needs
    // an entity first flushes that run, then adds its entity. For example, "a<b" gives "a", then
    // "&lt;", then the tail "b" after the loop.
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QStringView entity;
        switch (text[i].unicode()) {
        case u'<':
            entity = u"&lt;";
            break;
        case u'>':
            entity = u"&gt;";
            break;
        case u'&':
            entity = u"&amp;";
            break;
        case u'"':
            entity = u"&quot;";
            break;
        // Without line breaks, CR and LF leave the entity null, so they stay in the plain run and
        // are copied as they are.
        case u'\r':
        case u'\n':
            if (lineBreaks)
                entity = u"<br>";
            break;
        default:
            break;
        }
        if (entity.isNull())
            continue;
        page += text.mid(plainFrom, i - plainFrom);
        page += entity;
        // CR followed by LF is one line end. Skipping the LF makes "x\r\ny" become "x<br>y" rather
        // than "x<br><br>y".
        if (lineBreaks && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        plainFrom = i + 1;
    }
    page += text.mid(plainFrom);
}

// Weekday numbers 1 to 7 get a grey mark in brackets, and any other number gets none. Weekday 7
// also has its name in bold.
QString weekdayMarkOf(int weekday)
{
    if (weekday < 1 || weekday > 7)
        return {};
    if (weekday == 7)
        return u"<font color='#C0C0C0'>(<b>"_s + weekdayNames()[6] + u"</b>)</font>"_s;
    return u"<font color='#C0C0C0'>("_s + weekdayNames()[size_t(weekday - 1)] + u")</font>"_s;
}

// The cells of one row; the date and the note are escaped into the page.
void appendRowCells(QString& page, QStringView date, QStringView weekdayHtml, QStringView statusHtml, int image,
                    QStringView note)
{
    page += kRowStart;
    appendHtml(page, date, false);
    page += weekdayHtml;
    page += kRowAfterDate;
    page += statusHtml;
    page += kRowAfterStatus;
    // One character per picture, so this holds only while the image number stays within 0 to 9.
    page += QChar(u'0' + image); // the status picture, 0.bmp … 8.bmp
    page += kRowAfterImage;
    appendHtml(page, note, true);
    page += kRowEnd;
}

// A row with a space for its date, status and note, no weekday mark, and picture 0. It keeps the
// table as tall as the tally cell.
void appendFillerRow(QString& page)
{
    appendRowCells(page, u" ", {}, u" ", 0, u" ");
}

} // namespace

QString weekdayMark(QStringView dateText)
{
    return weekdayMarkOf(isoWeekday(readDay(dateText)));
}

// On the English page, a date in the form "Y年M月D日" is shown as "Y-M-D". Any other text passes
// through with only those characters changed.
QString shownRowDate(const QString& date, bool english)
{
    if (!english)
        return date;
    QString shown = date;
    shown.replace(u'年', u'-').replace(u'月', u'-');
    if (shown.endsWith(u'日'))
        shown.chop(1);
    return shown;
}

bool reportInEnglish()
{
    return currentLanguage() != InterfaceLanguage::Chinese;
}

// A negative rowLimit shows every row. Otherwise only the first rowLimit rows are written, but the
// total in the tally cell still counts all rows. For example, 40 rows with a limit of 10 show 10
// rows under a total of 40 days.
QString reportPage(const ReportContent& content, qsizetype rowLimit)
{
    const bool english = reportInEnglish();
    const QString nameHtml = content.name.toHtmlEscaped();
    const qsizetype dayCount = content.rows.size();
    const qsizetype rowCount = rowLimit < 0 ? dayCount : std::min(rowLimit, dayCount);
    std::array<QString, Legend::kStatusCount> captionHtml;
    for (size_t i = 0; i < captionHtml.size(); ++i)
        captionHtml[i] = content.captions[i].toHtmlEscaped();
    // A row's cells are few fixed pieces around its date and note: the text from
    // the weekday mark to the date's cell end, and from the status to the note's
    // start, are made once for each weekday and status.
    std::array<QString, 8> afterDate; // by weekday number, 0 for none
    // Index 0 has an empty weekday mark, so a row without a valid weekday gets only the cell's
    // end.
    for (int weekday = 0; weekday <= 7; ++weekday)
        afterDate[size_t(weekday)] = weekdayMarkOf(weekday) + kRowAfterDate;
    std::array<QString, Legend::kStatusCount + 1> statusCells; // by status, 0 for none
    for (int status = 0; status <= Legend::kStatusCount; ++status) {
        // Status 0 shows a space as its caption and uses picture 0.
        statusCells[size_t(status)] = (status > 0 ? captionHtml[size_t(status - 1)] : u" "_s) + kRowAfterStatus +
                                      QChar(u'0' + status) + kRowAfterImage;
    }
    auto appendDataRow = [&](QString& page, const ReportRow& row) {
        // Any status outside the legend is shown as status 0, which keeps the index within
        // statusCells.
        const int status = row.status >= 1 && row.status <= Legend::kStatusCount ? row.status : 0;
        appendHtml(page, english ? shownRowDate(row.date, true) : row.date, false);
        // A holiday label is different for each row, so such rows build their weekday cell in full
        // instead of using afterDate.
        if (row.holiday.isEmpty()) {
            page += afterDate[size_t(std::clamp(row.weekday, 0, 7))];
        } else {
            page += weekdayMarkOf(row.weekday);
            page += u" <font color='#C00000'>"_s;
            appendHtml(page, row.holiday, false);
            page += u"</font>"_s;
            page += kRowAfterDate;
        }
        page += statusCells[size_t(status)];
        appendHtml(page, row.note, true);
    };
    const QString furtherRowStart = kFurtherRowStart + kRowStart;
    const QString furtherRowEnd = kRowEnd + kFurtherRowEnd;

    QString page;
    // The reserve is an estimate of about 420 characters per row, never fewer than the minimum row
    // count, plus 4096 for the fixed pieces. It saves repeated growth on long reports.
    page.reserve(4096 + std::max<qsizetype>(rowCount, kMinimumRows) * 420);
    const PageWords words = pageWords();
    page += words.start;
    page += nameHtml;
    page += words.titleEnd;
    page += nameHtml;
    page += kHeaderEnd;

    // The first row shares its table row with the tally cell.
    if (rowCount > 0) {
        page += kRowStart;
        appendDataRow(page, content.rows.constFirst());
        page += kRowEnd;
    }
    page += words.tallyCellStart;
    // The %n form lets the translation choose between singular and plural by the day count.
    if (english) // "1 day", "31 days"
        page += QCoreApplication::translate("ReportPage", "%n 天", nullptr, int(dayCount));
    else
        page += QString::number(dayCount) + words.dayUnit;
    page += kTallyCellTotalEnd;
    for (int status = 1; status <= Legend::kStatusCount; ++status) {
        const int count = content.tallies[size_t(status - 1)];
        page += u"&nbsp;"_s;
        page += captionHtml[size_t(status - 1)];
        page += u" <b>"_s;
        // Only nonzero counts are shown in red.
        page += count > 0 ? u"<font color=red>"_s + QString::number(count) + u"</font>"_s : u"0"_s;
        page += u"</b><br>"_s;
    }
    page += kTallyCellEnd;

    qsizetype furtherRows = 0;
    // furtherRows counts the rows written after the first one. For example, with 3 rows it ends at
    // 2, and the filler loop then adds rows until kMinimumRows rows follow the shared one.
    for (qsizetype i = 1; i < rowCount; ++i, ++furtherRows) {
        page += furtherRowStart;
        appendDataRow(page, content.rows.at(i));
        page += furtherRowEnd;
    }
    for (; furtherRows < kMinimumRows; ++furtherRows) {
        page += kFurtherRowStart;
        appendFillerRow(page);
        page += kFurtherRowEnd;
    }
    page += kPageEnd;
    return page;
}

QString buildDayListPage(const QString& name, const QStringList& dayKeys, const QList<ReportRecord>& records,
                         const Legend& legend)
{
    // Holidays are marked after the rows are built and sorted. markHolidays() uses each row's
    // stored day where it is valid and reads its date text otherwise.
    ReportContent content = dayListContent(name, dayKeys, records, legend);
    markHolidays(content, HolidayCalendar());
    return reportPage(content);
}

QString buildRecordListPage(const QString& name, const QList<ReportRecord>& records, const Legend& legend)
{
    ReportContent content = recordListContent(name, records, legend);
    markHolidays(content, HolidayCalendar());
    return reportPage(content);
}

// Only the page's opening is searched, so a note containing the same text further down cannot
// change how the page is decoded.
bool declaresUtf8(QStringView page)
{
    return page.left(kPageStart.size()).contains(u"<meta charset=\"utf-8\">");
}

QString decodeReportPage(const QByteArray& bytes)
{
    // The opening the program writes is ASCII up to the title, so its character count equals its
    // byte count. Latin-1 is enough to find the charset line there; any other bytes in the window
    // only turn into characters the search ignores.
    const QString start = QString::fromLatin1(bytes.left(kPageStart.size()));
    return declaresUtf8(start) ? QString::fromUtf8(bytes) : decodeGb18030(bytes);
}

} // namespace velmora
