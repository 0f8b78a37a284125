#include "report/reportprint.h"

#include "legend/legendpainter.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Every run of the page in an outline font: the default text in the scalable CJK
// font, and the Latin faces ("Arial") with it as their fallback, so that no
// Chinese character falls back on the bitmap font, which has no strike at the
// printer's resolution.
void useScalableFonts(QTextDocument& page)
{
    const QFont scalable = scalableFont();
    page.setDefaultFont(scalable);
    QTextCursor cursor(&page);
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format;
            QStringList families = fragment.charFormat().fontFamilies().toStringList();
            families.removeAll(scalable.family());
            families.append(scalable.family());
            format.setFontFamilies(families);
            format.setFontStyleStrategy(QFont::ForceOutline);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
        }
    }
}

QString printError(const QString& reason)
{
    return QCoreApplication::translate("ReportPrint", "报表无法打印: ") + reason;
}

} // namespace

void fitReportTable(QTextDocument& page)
{
    for (auto it = page.rootFrame()->begin(); !it.atEnd(); ++it) {
        auto* table = qobject_cast<QTextTable*>(it.currentFrame());
        if (!table || table->columns() != int(kReportColumnWidths.size()))
            continue;
        QList<QTextLength> widths;
        for (const qreal width : kReportColumnWidths)
            widths.append(QTextLength(QTextLength::FixedLength, width));
        QTextTableFormat format = table->format();
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);
    }
}

QPageLayout reportPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

bool printReportPage(const QString& pageHtml, const QString& pageFolder, QPagedPaintDevice& device, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = printError(reason);
        return false;
    };
    if (!device.setPageLayout(reportPageLayout()))
        return fail(QCoreApplication::translate("ReportPrint", "打印机不支持A4纸"));

    QTextDocument page;
    page.setUndoRedoEnabled(false);
    // Advances that scale with the page, so that characters keep their places at
    // the printer's resolution.
    page.setUseDesignMetrics(true);
    page.setDefaultFont(scalableFont());
    page.setBaseUrl(QUrl::fromLocalFile(QDir(pageFolder).filePath(u"temp.htm"_s)));
    page.setHtml(pageHtml);
    fitReportTable(page);
    useScalableFonts(page);

    // Laid out as wide as on screen, then scaled to the paper's printable width;
    // the layout moves any line or row that would cross a page's end onto the next.
    const QRect paper = device.pageLayout().paintRectPixels(device.logicalDpiX());
    if (paper.isEmpty())
        return fail(QCoreApplication::translate("ReportPrint", "纸张没有可打印的区域"));
    const qreal width = kReportTableWidth + 2 * page.documentMargin();
    const qreal scale = paper.width() / width;
    const qreal pageHeight = std::floor(paper.height() / scale);
    page.setPageSize(QSizeF(width, pageHeight));

    QPainter painter;
    if (!painter.begin(&device))
        return fail(QCoreApplication::translate("ReportPrint", "无法写入打印机或文件"));
    const int pages = page.pageCount();
    for (int index = 0; index < pages; ++index) {
        if (index > 0 && !device.newPage()) {
            painter.end();
            return fail(QCoreApplication::translate("ReportPrint", "无法开始新的一页"));
        }
        painter.save();
        painter.scale(scale, scale);
        const QRectF clip(0, index * pageHeight, width, pageHeight);
        painter.translate(0, -clip.top());
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        page.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    if (!painter.end())
        return fail(QCoreApplication::translate("ReportPrint", "无法写完打印的页面"));
    return true;
}

} // namespace velmora
