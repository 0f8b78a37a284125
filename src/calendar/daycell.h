#pragma once

#include "calendar/attendance.h"

#include <QWidget>

class QPainter;

namespace velmora {

// One day of the month calendar: a legend-label look (1-pixel black frame,
// centred caption) whose background shows the day's status and whose number
// turns bold light magenta when the day carries a note.
class DayCell : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{25, 24};

    DayCell(int number, QWidget* parent = nullptr);

    int number() const { return m_number; } // 1..42, the cell's place in the grid
    int day() const { return m_day; }       // the day of the month shown, 0 when hidden
    QString caption() const;
    QColor background() const { return m_background; }
    bool hasNote() const { return m_hasNote; }
    QColor captionColour() const;

    // Takes the cell's state from a grid fill. Whether it shows is the calendar's
    // choice: only a cell holding a day, and only while a person is chosen.
    void setState(const DayCellState& state);
    // The colour chosen in the day popup, shown before the next fill.
    void setBackground(const QColor& colour);
    // The note shown as the cell's tooltip; the number's look follows the fill.
    void setNote(const QString& note);
    QString note() const { return m_note; }

    // Marks drawn over the cell without changing its colour or size: today's
    // frame and the wash of a day in a selection of several days. The keyboard
    // focus frame follows the widget's own focus.
    void setToday(bool today);
    bool isToday() const { return m_today; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    static QColor noteColour(); // 0xFFA8FF as a Windows value: red 255, green 168, blue 255
    // The thin dark edge around a noted number that keeps it legible on every legend colour.
    static QColor noteOutlineColour();

signals:
    void pressed(int number, Qt::MouseButton button, const QPoint& globalPosition, Qt::KeyboardModifiers modifiers);
    // A key pressed while the cell has the focus; the receiver accepts what it uses.
    void keyPressed(int number, QKeyEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_number;
    int m_day = 0;
    QColor m_background;
    bool m_hasNote = false;
    QString m_note;
    bool m_today = false;
    bool m_selected = false;

    void paintMarks(QPainter& painter) const;
};

} // namespace velmora
