/*
 * Keeps m_frozen, a second view drawn over the table's left edge, in step with the table. The
 * constructor links vertical scrolling, row heights, column 0's width and the item signals.
 * setModel shares the model and selection model, and reapplies the hiding on each reset or row or
 * column insertion. placeFrozenView repositions the overlay after every resize and geometry
 * update, and moveCursor and scrollTo keep navigation from leaving a cell under it.
 */
#include "frozencolumntable.h"

#include <QHeaderView>
#include <QScrollBar>

namespace velmora {

FrozenColumnTable::FrozenColumnTable(QWidget* parent) : QTableView(parent), m_frozen(new QTableView(this))
{
    m_frozen->setObjectName(QStringLiteral("frozenColumn"));
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollMode(ScrollPerPixel);
    m_frozen->setFrameShape(QFrame::NoFrame);
    // A thin rule between the names and the scrolling columns.
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border-right: 1px solid palette(mid); }"));
    // The table's viewport goes beneath the overlay in stacking order, so the overlay paints over
    // the scrolling cells.
    viewport()->stackUnder(m_frozen);
    setVerticalScrollMode(ScrollPerPixel);

    // Both views scroll up and down together.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    // setValue emits nothing when the value is unchanged, so these two connections do not bounce
    // back and forth.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // Sizes follow the table's.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // Only column 0 concerns the overlay; its width, and so the overlay's, follows the
        // table's.
        if (column == 0) {
            m_frozen->setColumnWidth(0, size);
            placeFrozenView();
        }
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_frozen->setRowHeight(row, size); });
    // A press or double press on a frozen cell is one on the table.
    connect(m_frozen, &QAbstractItemView::pressed, this, &QAbstractItemView::pressed);
    connect(m_frozen, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(m_frozen, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    connect(m_frozen, &QAbstractItemView::activated, this, &QAbstractItemView::activated);
}

void FrozenColumnTable::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    m_frozen->setModel(model);
    // Must follow QTableView::setModel, which gives the table a new selection model; sharing it
    // shows a selection made in either view in both.
    m_frozen->setSelectionModel(selectionModel());
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &FrozenColumnTable::showOnlyFirstColumn);
        connect(model, &QAbstractItemModel::columnsInserted, this, &FrozenColumnTable::showOnlyFirstColumn);
        connect(model, &QAbstractItemModel::rowsInserted, this, &FrozenColumnTable::showOnlyFirstColumn);
    }
    showOnlyFirstColumn();
}

void FrozenColumnTable::showOnlyFirstColumn()
{
    // Copied afresh at each call, so settings changed on the table reach the overlay only at
    // setModel or at the model's next reset or insertion.
    m_frozen->setSelectionMode(selectionMode());
    m_frozen->setEditTriggers(editTriggers());
    m_frozen->setWordWrap(wordWrap());
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    const int columns = model() ? model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column)
        m_frozen->setColumnHidden(column, column != 0);
    if (columns > 0)
        m_frozen->setColumnWidth(0, columnWidth(0));
    const int rows = model() ? model()->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        if (m_frozen->rowHeight(row) != rowHeight(row))
            m_frozen->setRowHeight(row, rowHeight(row));
    }
    // With no model or no columns there is nothing to freeze, so the overlay is hidden.
    m_frozen->setVisible(columns > 0);
    placeFrozenView();
}

void FrozenColumnTable::placeFrozenView()
{
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // Right of the vertical header and inside the frame, as wide as column 0 and tall enough for
    // header plus viewport; e.g. a 40-pixel vertical header and a 1-pixel frame put it at x 41, y
    // 1.
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), columnWidth(0),
                          viewport()->height() + horizontalHeader()->height());
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FrozenColumnTable::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeFrozenView();
}

void FrozenColumnTable::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozenView();
}

QModelIndex FrozenColumnTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Moving left onto a cell under the frozen column scrolls it out from under.
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // E.g. a cell whose left edge lands at x 30 beside a 100-pixel frozen column moves the bar
    // back by 70, so the cell starts just right of that column.
    if (cursorAction == MoveLeft && current.column() > 0 &&
        visualRect(current).topLeft().x() < m_frozen->columnWidth(0)) {
        const int newValue =
            horizontalScrollBar()->value() + visualRect(current).topLeft().x() - m_frozen->columnWidth(0);
        horizontalScrollBar()->setValue(newValue);
    }
    return current;
}

void FrozenColumnTable::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The first column is always in view; scrolling to it would move the others.
    if (index.column() > 0)
        QTableView::scrollTo(index, hint);
}

} // namespace velmora
