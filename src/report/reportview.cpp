#include "report/reportview.h"

#include "store/textencoding.h"

#include <QFile>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <array>

namespace velmora {
namespace {

// The widths the page's cells give its eight columns. Qt takes column widths from
// the first row only, which spans all eight, and would make them equal: dates
// would wrap and notes be squeezed.
constexpr std::array<qreal, 8> kColumnWidths = {70, 8, 180, 100, 100, 271, 38, 102};

void fitReportTable(QTextDocument& page)
{
    for (auto it = page.rootFrame()->begin(); !it.atEnd(); ++it) {
        auto* table = qobject_cast<QTextTable*>(it.currentFrame());
        if (!table || table->columns() != int(kColumnWidths.size()))
            continue;
        QList<QTextLength> widths;
        for (const qreal width : kColumnWidths)
            widths.append(QTextLength(QTextLength::FixedLength, width));
        QTextTableFormat format = table->format();
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);
        return;
    }
}

} // namespace

ReportView::ReportView(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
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

QVariant ReportView::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::HtmlResource && name.isLocalFile()) {
        QFile page(name.toLocalFile());
        if (!page.open(QIODevice::ReadOnly))
            return {};
        return decodeGb18030(page.readAll());
    }
    return QTextBrowser::loadResource(type, name);
}

} // namespace velmora
