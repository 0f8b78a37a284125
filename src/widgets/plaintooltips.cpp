/*
 * An event filter owned by the view catches ToolTip events on its viewport and, for a table, on
 * both header viewports. It reads the tooltip text of the item or section under the pointer and
 * turns it into HTML that shows exactly those characters. It then keeps the tip up while the
 * pointer stays in that cell or section.
 */
#include "widgets/plaintooltips.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>

namespace velmora {
namespace {

class PlainToolTips : public QObject {
public:
    explicit PlainToolTips(QAbstractItemView* view) : QObject(view), m_view(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !m_view->model())
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        auto* viewport = static_cast<QWidget*>(watched);
        QString text;
        QRect area;
        // The view's own viewport means an item; any other watched widget is taken as a header's
        // viewport, whose parent is the header.
        if (viewport == m_view->viewport()) {
            const QModelIndex index = m_view->indexAt(help->pos());
            text = index.data(Qt::ToolTipRole).toString();
            area = m_view->visualRect(index);
        } else if (auto* header = qobject_cast<QHeaderView*>(viewport->parentWidget())) {
            const int section = header->logicalIndexAt(help->pos());
            if (section >= 0) {
                text = m_view->model()->headerData(section, header->orientation(), Qt::ToolTipRole).toString();
                // The section's rectangle in header-viewport coordinates, so the tip hides once
                // the pointer leaves that section.
                area = header->orientation() == Qt::Horizontal
                           ? QRect(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                                   header->height())
                           : QRect(0, header->sectionViewportPosition(section), header->width(),
                                   header->sectionSize(section));
            }
        }
        // An empty text hides any tip already shown; returning true still keeps the view's own
        // tooltip handling from running.
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // WhiteSpacePre keeps line breaks and runs of spaces as typed.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpacePre), viewport, area);
        }
        return true;
    }

private:
    QAbstractItemView* m_view;
};

} // namespace

void showToolTipsAsPlainText(QAbstractItemView* view)
{
    auto* filter = new PlainToolTips(view);
    view->viewport()->installEventFilter(filter);
    if (auto* table = qobject_cast<QTableView*>(view)) {
        table->horizontalHeader()->viewport()->installEventFilter(filter);
        table->verticalHeader()->viewport()->installEventFilter(filter);
    }
}

} // namespace velmora
