#pragma once

#include <QTableView>

namespace velmora {

// A table whose first column stays at the left edge while the other columns
// scroll sideways beneath it: a second view over the first column, sharing the
// model, the selection and the vertical scrolling of the table.
class FrozenColumnTable : public QTableView {
    Q_OBJECT
public:
    explicit FrozenColumnTable(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // The view that shows the first column over the table.
    QTableView* frozenView() const { return m_frozen; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

private:
    void showOnlyFirstColumn();
    void placeFrozenView();

    QTableView* m_frozen;
};

} // namespace velmora
