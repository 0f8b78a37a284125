#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <array>

class QLabel;

namespace velmora {

class Database;
class Legend;
class LegendLabel;

// Where the day popup goes for a press at `pointer` (screen coordinates): 30 pixels
// right of it and 70 above, moved back inside `available` where it would leave it.
QPoint dayPopupPosition(const QPoint& pointer, const QSize& popupSize, const QRect& available);

// The small window beside a pressed day cell: the eight statuses of the stored
// legend, "清空颜色" and "填写备注". It closes on any choice and on a click
// elsewhere; what a choice does is up to the owner.
class DayPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{98, 238};

    DayPopup(Database& database, QWidget* parent);
    ~DayPopup() override;

    // Loads the stored legend onto the status labels and shows the popup beside
    // the pointer.
    void popUp(const QPoint& pointer);

    LegendLabel* statusLabel(int status) const; // 1..8, "标签Q1".."标签Q8"
    QLabel* clearLabel() const { return m_clearLabel; }
    QLabel* noteLabel() const { return m_noteLabel; }

signals:
    // A status label, or white for "清空颜色".
    void colourChosen(const QColor& colour);
    void noteRequested();
    // A press outside the popup, which closes it first (another day cell, say).
    void pressedOutside(const QPoint& globalPosition, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The pointer moved with the left button held since the press that opened
    // the popup: a drag over the day cells.
    void dragged(const QPoint& globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void chooseColour(const QColor& colour);
    void requestNote();
    void showLegend();

    Database& m_database;
    Legend* m_legend; // the popup's own copy, loaded from the table at each opening
    std::array<LegendLabel*, 8> m_statusLabels{};
    QLabel* m_clearIcon;
    QLabel* m_clearLabel;
    QLabel* m_noteIcon;
    QLabel* m_noteLabel;
};

} // namespace velmora
