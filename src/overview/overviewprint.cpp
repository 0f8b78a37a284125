/*
 * Paints the overview model onto a paged device in landscape with 10 mm margins. Column widths are
 * measured with the print font from the model's own texts. The columns after the name column are
 * split into groups that fit the page width. For each group the rows are paged in runs of
 * rowsPerPage, so every row page of the first group comes before the next group. Each page repeats
 * the title, the header row and the name column, and each cell reads the same roles the window's
 * view uses (background, note, text or mark).
 */
#include "overviewprint.h"

#include "overview/overviewmodel.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPolygonF>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

QFont printFont()
{
    // ForceOutline asks for outline glyphs, so text scales to the printer's resolution instead of
    // using bitmap glyphs.
    QFont font(u"WenQuanYi Zen Hei"_s);
    font.setStyleStrategy(QFont::ForceOutline);
    // Points are device independent: 7 pt reads well on paper and lets a month's
    // days fit across a landscape page.
    font.setPointSizeF(7.0);
    return font;
}

// Cells with no background role, such as tally columns, print white.
void paintCell(QPainter& painter, const QRectF& rect, const OverviewModel& model, int row, int column)
{
    const QModelIndex index = model.index(row, column);
    const QVariant background = model.data(index, Qt::BackgroundRole);
    painter.fillRect(rect, background.isValid() ? background.value<QColor>() : QColor(Qt::white));
    // A pen of width 0 is cosmetic and draws one device pixel wide at any resolution.
    painter.setPen(QPen(Qt::gray, 0));
    painter.drawRect(rect);
    if (model.data(index, OverviewModel::HasNoteRole).toBool()) {
        // The note triangle is a third of the row height at the top-right corner, as in the
        // window's delegate.
        const qreal mark = rect.height() / 3;
        painter.setBrush(Qt::black);
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(
            QPolygonF({rect.topRight(), rect.topRight() - QPointF(mark, 0), rect.topRight() + QPointF(0, mark)}));
        painter.setBrush(Qt::NoBrush);
    }
    QString text = model.data(index, Qt::DisplayRole).toString();
    // Day cells have no DisplayRole text, so they print their status mark instead; count and name
    // cells print their own text.
    if (text.isEmpty())
        text = model.data(index, OverviewModel::MarkRole).toString();
    if (!text.isEmpty()) {
        painter.setPen(Qt::black);
        const int align = column == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
        painter.drawText(rect.adjusted(2, 0, -2, 0), align, text);
    }
}

// Header cells without a background role get a light fill. Word wrap lets the "\n" in a day
// heading print as two lines.
void paintHeader(QPainter& painter, const QRectF& rect, const OverviewModel& model, int column)
{
    const QVariant background = model.headerData(column, Qt::Horizontal, Qt::BackgroundRole);
    painter.fillRect(rect, background.isValid() ? background.value<QColor>() : QColor(245, 245, 245));
    painter.setPen(QPen(Qt::gray, 0));
    painter.drawRect(rect);
    painter.setPen(Qt::black);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap,
                     model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
}

} // namespace

// Returns 0 when the painter cannot start on the device or the model has no rows or columns. In
// that case nothing is painted.
int printOverview(QPagedPaintDevice& device, const OverviewModel& model, const QString& title)
{
    device.setPageOrientation(QPageLayout::Landscape);
    device.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const QFont font = printFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    // The title takes two line heights above the table, and the page rectangle starts below it.
    const qreal titleHeight = title.isEmpty() ? 0 : metrics.height() * 2;
    const QRectF page(QPointF(0, titleHeight), QSizeF(painter.viewport().size()) - QSizeF(0, titleHeight));

    const int rows = model.rowCount();
    const int columns = model.columnCount();
    if (rows == 0 || columns == 0) {
        painter.end();
        return 0;
    }
    // The name column as wide as the longest name (within reason), the others
    // as wide as their widest text.
    qreal nameWidth = metrics.horizontalAdvance(QCoreApplication::translate("velmora::OverviewModel", "姓名"));
    for (int row = 0; row < rows; ++row)
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(model.data(model.index(row, 0)).toString()));
    // The padding is one line height, and the column is capped at a quarter of the page width so
    // that a very long name cannot crowd out the day columns.
    nameWidth = std::min(nameWidth + metrics.height(), page.width() / 4);
    // The width of three digits plus half a line height holds a day heading, a day total or a
    // mark.
    const qreal dayWidth = metrics.horizontalAdvance(u"888"_s) + metrics.height() / 2;
    std::vector<qreal> widths(size_t(columns), dayWidth);
    widths[0] = nameWidth;
    // Tally and rest columns widen to their heading caption when it is longer than a day column.
    for (int column = model.firstTallyColumn(); column < columns; ++column) {
        const QString caption = model.headerData(column, Qt::Horizontal).toString();
        widths[size_t(column)] = std::max(dayWidth, metrics.horizontalAdvance(caption) + metrics.height() / 2);
    }
    const qreal rowHeight = metrics.height() * 1.5;
    const qreal headerHeight = metrics.height() * 2.6;

    // Column groups that fit the page width, each after the name column.
    std::vector<std::pair<int, int>> groups; // first, last column
    int first = 1;
    while (first < columns) {
        qreal used = nameWidth;
        int last = first;
        // A group always takes its first column even if that column alone is too wide, so the loop
        // always moves on. For example, with a page width of 1000, a name width of 150 and day
        // columns of 30, a group holds 28 columns, because 29 × 30 = 870 > 850.
        while (last < columns && (last == first || used + widths[size_t(last)] <= page.width())) {
            used += widths[size_t(last)];
            ++last;
        }
        groups.emplace_back(first, last - 1);
        first = last;
    }
    // At least one row per page, even when the header alone fills the height.
    const int rowsPerPage = std::max(1, int((page.height() - headerHeight) / rowHeight));

    int pages = 0;
    for (const auto& [groupFirst, groupLast] : groups) {
        for (int top = 0; top < rows; top += rowsPerPage) {
            // A new page starts before every page but the first, so no blank page trails at the
            // end.
            if (pages > 0)
                device.newPage();
            ++pages;
            // Paints one horizontal band: the name column at x = 0, then the group's columns side
            // by side.
            auto paintRow = [&](qreal y, qreal height, const auto& paintOne) {
                qreal x = 0;
                paintOne(QRectF(x, y, nameWidth, height), 0);
                x += nameWidth;
                for (int column = groupFirst; column <= groupLast; ++column) {
                    paintOne(QRectF(x, y, widths[size_t(column)], height), column);
                    x += widths[size_t(column)];
                }
            };
            if (!title.isEmpty()) {
                painter.setPen(Qt::black);
                painter.drawText(QRectF(0, 0, page.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
            }
            paintRow(page.top(), headerHeight,
                     [&](const QRectF& rect, int column) { paintHeader(painter, rect, model, column); });
            const int bottom = std::min(rows, top + rowsPerPage);
            for (int row = top; row < bottom; ++row) {
                paintRow(page.top() + headerHeight + (row - top) * rowHeight, rowHeight,
                         [&](const QRectF& rect, int column) { paintCell(painter, rect, model, row, column); });
            }
        }
    }
    painter.end();
    return pages;
}

} // namespace velmora
