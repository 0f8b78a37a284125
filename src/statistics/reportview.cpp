#include "statistics/reportview.h"

#include "calendar/daykeys.h"
#include "legend/legendpainter.h"
#include "report/reportbuilder.h"
#include "report/reportprint.h"
#include "store/textencoding.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <array>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

const QColor kStripeColour(0x48, 0x5C, 0x91);
const QColor kWeekdayColour(0xC0, 0xC0, 0xC0);
const QColor kNoteColour(0x48, 0x5C, 0x91);
constexpr qreal kPagePointSize = 10; // the table's "font-size: 10pt"

// Where the cells of a data row lie on the page's table as Qt lays it out,
// measured from the left of the page's content: the stripe, the gap, date,
// status, picture and note, and the right edge of the note. Qt never makes a cell
// narrower than its content, so the 8-pixel gap comes out wider; the lines
// follow the table as it really is.
struct RowPlaces {
    std::array<qreal, 6> cellLefts{};
    qreal noteRight = 0;
};

RowPlaces measureRowPlaces(const ReportContent& content, const QFont& font, qreal pageWidth)
{
    // One data row is enough, and cheap to lay out.
    QTextDocument probe;
    probe.setUndoRedoEnabled(false);
    probe.setDefaultFont(font);
    probe.setHtml(reportPage(content, 1));
    fitReportTable(probe);
    probe.setPageSize(QSizeF(pageWidth, -1));
    QAbstractTextDocumentLayout* layout = probe.documentLayout();
    layout->documentSize();
    RowPlaces places;
    for (auto it = probe.rootFrame()->begin(); !it.atEnd(); ++it) {
        auto* table = qobject_cast<QTextTable*>(it.currentFrame());
        if (!table || table->columns() != int(kReportColumnWidths.size()))
            continue;
        // Row 3 is the first data row, after the blank row, the heading and the rule.
        const int row = 3;
        const qreal left = probe.documentMargin();
        QRectF note;
        for (int column = 0; column < int(places.cellLefts.size()); ++column) {
            const QRectF cell = layout->blockBoundingRect(table->cellAt(row, column).firstCursorPosition().block());
            places.cellLefts[size_t(column)] = cell.left() - left;
            note = cell;
        }
        places.noteRight = note.right() - left;
        return places;
    }
    // Not the report's table: the widths the page asks for.
    qreal x = 0;
    for (size_t column = 0; column < places.cellLefts.size(); ++column) {
        places.cellLefts[column] = x;
        x += kReportColumnWidths[column];
    }
    places.noteRight = x;
    return places;
}

// A data row as one paragraph: tab stops at the cells' left edges, a hanging
// indent that keeps a long note's further lines in the note column, and a
// background that paints the blue stripe down the row's full height.
QTextBlockFormat lineFormat(const RowPlaces& places, qreal contentWidth)
{
    QTextBlockFormat format;
    QList<QTextOption::Tab> tabs;
    for (size_t i = 1; i < places.cellLefts.size(); ++i)
        tabs.append(QTextOption::Tab(places.cellLefts[i], QTextOption::LeftTab));
    format.setTabPositions(tabs);
    const qreal noteLeft = places.cellLefts.back();
    format.setLeftMargin(noteLeft);
    format.setTextIndent(-noteLeft);
    format.setRightMargin(std::max<qreal>(0, contentWidth - places.noteRight));
    // The paragraph's first line spans from the stripe to the note's right edge.
    QLinearGradient stripe(0, 0, 1, 0);
    stripe.setCoordinateMode(QGradient::ObjectMode);
    const qreal stripeEnd = places.cellLefts[1] / places.noteRight;
    stripe.setColorAt(0, kStripeColour);
    stripe.setColorAt(stripeEnd, kStripeColour);
    stripe.setColorAt(stripeEnd + 1e-6, Qt::transparent);
    stripe.setColorAt(1, Qt::transparent);
    format.setBackground(stripe);
    return format;
}

// A note as the page shows it: every line, and no tab that would jump to a column.
QString noteLines(const QString& note)
{
    QString text = note;
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\t', u' ');
    return text;
}

// The rows of the content from `first` on, after the page's table, one line each.
void appendReportLines(QTextDocument& page, const ReportContent& content, qsizetype first, const RowPlaces& places,
                       qreal contentWidth)
{
    const std::array<QString, 7>& weekdays = weekdayNames();
    QTextCharFormat plain;
    plain.setFontPointSize(kPagePointSize);
    QTextCharFormat date = plain;
    date.setFontFamilies({u"Arial"_s});
    QTextCharFormat weekday = date;
    weekday.setForeground(kWeekdayColour);
    QTextCharFormat sunday = weekday;
    sunday.setFontWeight(QFont::Bold);
    QTextCharFormat note = plain;
    note.setForeground(kNoteColour);
    QTextCharFormat holiday = plain;
    holiday.setForeground(QColor(0xC0, 0x00, 0x00));
    std::array<QTextImageFormat, Legend::kStatusCount + 1> images;
    for (int status = 0; status <= Legend::kStatusCount; ++status) {
        QTextImageFormat& image = images[size_t(status)];
        image.merge(plain);
        image.setName(QString::number(status) + u".bmp"_s);
        image.setWidth(52);
        image.setHeight(16);
    }
    const QTextBlockFormat line = lineFormat(places, contentWidth);
    const QString tab = u"\t"_s;
    std::array<QString, 6> weekdayMarks; // "(星期一)" … "(星期六)"
    for (size_t i = 0; i < weekdayMarks.size(); ++i)
        weekdayMarks[i] = u'(' + weekdays[i] + u')';
    std::array<QString, Legend::kStatusCount + 1> statusTexts; // the cell between two tabs, by status
    statusTexts[0] = tab + tab;
    for (int status = 1; status <= Legend::kStatusCount; ++status)
        statusTexts[size_t(status)] = tab + content.captions[size_t(status - 1)] + tab;

    const bool english = reportInEnglish();
    QTextCursor cursor(&page);
    cursor.movePosition(QTextCursor::End);
    for (qsizetype i = first; i < content.rows.size(); ++i) {
        const ReportRow& row = content.rows.at(i);
        if (i == first)
            cursor.setBlockFormat(line); // the empty paragraph after the table
        else
            cursor.insertBlock(line, plain);
        // As few pieces as the formats allow: each insertion costs more than its text.
        cursor.insertText(u"\u3000\t\t"_s, plain);
        cursor.insertText(shownRowDate(row.date, english), date);
        if (row.weekday == 7) {
            cursor.insertText(u"("_s, weekday);
            cursor.insertText(weekdays[6], sunday);
            cursor.insertText(u")"_s, weekday);
        } else if (row.weekday >= 1 && row.weekday <= 6) {
            cursor.insertText(weekdayMarks[size_t(row.weekday - 1)], weekday);
        }
        if (!row.holiday.isEmpty())
            cursor.insertText(u' ' + row.holiday, holiday);
        const int status = row.status >= 1 && row.status <= Legend::kStatusCount ? row.status : 0;
        cursor.insertText(statusTexts[size_t(status)], plain);
        cursor.insertImage(images[size_t(status)]);
        cursor.insertText(tab, plain);
        if (!row.note.isEmpty())
            cursor.insertText(noteLines(row.note), note);
    }
}

} // namespace

ReportView::ReportView(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    // The page is as wide as its table, whatever the window's width: resizing the
    // window or showing a scroll bar never lays a long report out again.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(qRound(kReportTableWidth + 2 * document()->documentMargin()));
}

void ReportView::showPage(const QString& path)
{
    // Loading a page drops the pictures cached for the one before, so status images
    // redrawn in the meantime show.
    const QUrl url = QUrl::fromLocalFile(path);
    if (source() == url)
        reload();
    else
        setSource(url, QTextDocument::HtmlResource);
    fitReportTable(*document());
}

void ReportView::showReport(const QString& path, const ReportContent& content)
{
    m_captions = content.captions;
    if (content.rows.size() <= kTallyRowSpan) {
        showPage(path);
        return;
    }
    // A table row costs Qt many times what a paragraph costs to lay out: the page's
    // table keeps the rows beside the tally cell, the further rows follow as lines
    // at the same places. The document is filled before the view lays it out, once.
    const qreal pageWidth = lineWrapColumnOrWidth();
    auto* page = new QTextDocument(this);
    page->setUndoRedoEnabled(false);
    page->setDefaultFont(font());
    page->setBaseUrl(QUrl::fromLocalFile(path)); // the pictures lie beside the page
    page->setHtml(reportPage(content, kTallyRowSpan));
    fitReportTable(*page);
    appendReportLines(*page, content, kTallyRowSpan, measureRowPlaces(content, font(), pageWidth),
                      pageWidth - 2 * page->documentMargin());

    // The view's first document belongs to its text control, which deletes it on
    // replacement; the long reports' documents belong to the view.
    QTextDocument* shown = document();
    const bool ownShown = shown->parent() == this;
    setDocument(page);
    if (ownShown)
        delete shown;
}

QImage sharpStatusPicture(const QImage& file, const QString& caption, qreal ratio)
{
    if (ratio <= 1 || caption.isEmpty() || file.width() < 3 || file.height() < 3)
        return file;
    // Inside the frame, in a corner the centred caption leaves free.
    const QColor background = file.pixelColor(1, 1);
    QImage sharp((QSizeF(file.size()) * ratio).toSize(), QImage::Format_RGB32);
    sharp.setDevicePixelRatio(ratio);
    QPainter painter(&sharp);
    paintLegendLabel(painter, QRect(QPoint(0, 0), file.size()), caption, background);
    painter.end();
    return sharp;
}

QVariant ReportView::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::ImageResource && name.isLocalFile() && devicePixelRatioF() > 1) {
        bool isNumber = false;
        const QString fileName = name.fileName();
        const int status = fileName.endsWith(u".bmp"_s) ? fileName.chopped(4).toInt(&isNumber) : 0;
        if (isNumber && status >= 1 && status <= int(m_captions.size())) {
            QImage file(name.toLocalFile());
            if (!file.isNull())
                return sharpStatusPicture(file, m_captions[size_t(status - 1)], devicePixelRatioF());
        }
    }
    if (type == QTextDocument::HtmlResource && name.isLocalFile()) {
        QFile page(name.toLocalFile());
        if (!page.open(QIODevice::ReadOnly))
            return {};
        return decodeReportPage(page.readAll());
    }
    return QTextBrowser::loadResource(type, name);
}

} // namespace velmora
