#include "export/reportpdf.h"

#include "calendar/daykeys.h"
#include "legend/legend.h"
#include "report/reportbuilder.h"
#include "store/statements.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// A scalable CJK font: the bitmap fonts of the screen cannot go into a PDF.
const QString kPrintFont = u"WenQuanYi Zen Hei"_s;
// The report's table is 879 pixels wide; a little room on either side.
constexpr double kLayoutWidth = 900;

// The page names its pictures by bare file name; here they come from the
// program's own copies rather than from the data folder.
void addReportPictures(QTextDocument& document)
{
    for (const QString& name : reportImageNames())
        document.addResource(QTextDocument::ImageResource, QUrl(name), QImage(u":/images/"_s + name));
}

QTextDocument* newPageDocument(QObject* parent)
{
    auto* document = new QTextDocument(parent);
    document->setDefaultFont(QFont(kPrintFont, 10));
    addReportPictures(*document);
    return document;
}

// The report of one person, as the statistics window builds it for the period.
ReportContent reportOf(Database& database, const Legend& legend, const QString& name, const ExportPeriod& period)
{
    if (period.coversAll())
        return recordListContent(name, fetchRecords(database, allRecordsQuery(name)), legend);
    if (period.everyDay) {
        QStringList keys;
        for (QDate day = period.to; day >= period.from; day = day.addDays(-1))
            keys << dayKeyOf(day);
        return dayListContent(name, keys, fetchRecords(database, dayListQuery(name, keys)), legend);
    }
    return recordListContent(name, fetchRecords(database, dateRangeQuery(name, period.from, period.to)), legend);
}

// The page is laid out as on screen, as wide as its table, and each printed page
// shows it scaled to the paper's width.
void printFittedToWidth(QTextDocument& document, QPdfWriter& writer)
{
    const QRectF paper = writer.pageLayout().paintRectPixels(writer.resolution());
    const double scale = paper.width() / kLayoutWidth;
    const QSizeF page(kLayoutWidth, paper.height() / scale);
    document.setPageSize(page);
    QPainter painter(&writer);
    const int pageCount = document.pageCount();
    for (int index = 0; index < pageCount; ++index) {
        if (index > 0)
            writer.newPage();
        painter.save();
        painter.scale(scale, scale);
        painter.translate(0, -index * page.height());
        const QRectF shown(0, index * page.height(), page.width(), page.height());
        painter.setClipRect(shown);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = shown;
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

} // namespace

ExportOutcome writeReportPdf(Database& database, const Legend& legend, const QStringList& names,
                             const ExportPeriod& period, const QString& path, const ExportProgress& progress)
{
    ExportOutcome outcome;
    QObject owner;
    QTextDocument* document = newPageDocument(&owner);
    QTextCursor cursor(document);
    for (qsizetype person = 0; person < names.size(); ++person) {
        const ReportContent content = reportOf(database, legend, names.at(person), period);
        const QString page = reportPage(content);
        if (person == 0) {
            document->setHtml(page);
        } else {
            QTextDocument* next = newPageDocument(&owner);
            next->setHtml(page);
            cursor.movePosition(QTextCursor::End);
            QTextBlockFormat breakBefore;
            breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.insertBlock(breakBefore);
            cursor.insertFragment(QTextDocumentFragment(next));
            delete next;
        }
        outcome.rows += content.rows.size();
        if (progress && !progress(outcome.rows)) {
            outcome.status = ExportOutcome::Cancelled;
            return outcome;
        }
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        outcome.error = cannotWriteMessage(path, file.errorString());
        return outcome;
    }
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        writer.setTitle(names.size() == 1 ? names.first() + u" - 统计信息"_s : u"统计信息"_s);
        writer.setCreator(u"Velmora"_s);
        printFittedToWidth(*document, writer);
    }
    if (!file.commit()) {
        outcome.error = cannotWriteMessage(path, file.errorString());
        return outcome;
    }
    outcome.status = ExportOutcome::Written;
    return outcome;
}

} // namespace velmora
