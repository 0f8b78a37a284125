#pragma once

#include "calendar/attendance.h"
#include "holidays/holidaycalendar.h"

#include <QWidget>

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
    // The day's place in the holiday calendar: a corner mark and the festival as
    // tooltip, over the status colour and beside the number, which stay as they are.
    void setHoliday(const HolidayDay& day);
    const HolidayDay& holiday() const { return m_holiday; }
    // The colour chosen in the day popup, shown before the next fill.
    void setBackground(const QColor& colour);

    static QColor noteColour(); // 0xFFA8FF as a Windows value: red 255, green 168, blue 255

signals:
    void pressed(int number, Qt::MouseButton button, const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_number;
    int m_day = 0;
    QColor m_background;
    bool m_hasNote = false;
    HolidayDay m_holiday;
};

} // namespace velmora
