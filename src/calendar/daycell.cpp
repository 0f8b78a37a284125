#include "calendar/daycell.h"

#include "holidays/holidaymark.h"
#include "legend/legendpainter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace velmora {

DayCell::DayCell(int number, QWidget* parent) : QWidget(parent), m_number(number), m_background(Qt::white)
{
    setObjectName(u"dayCell"_s + QString::number(number));
    setAttribute(Qt::WA_OpaquePaintEvent); // paintEvent covers every pixel
    setCursor(Qt::PointingHandCursor);
    setFont(legendFont());
    resize(kSize);
    hide();
}

QString DayCell::caption() const
{
    return m_day > 0 ? QString::number(m_day) : QString();
}

QColor DayCell::captionColour() const
{
    return m_hasNote ? noteColour() : QColor(Qt::black);
}

void DayCell::setState(const DayCellState& state)
{
    m_day = state.visible ? state.day : 0;
    m_background = QColor(state.background.rgb());
    m_hasNote = state.visible && state.hasNote;
    update();
}

void DayCell::setHoliday(const HolidayDay& day)
{
    m_holiday = day;
    setToolTip(day.tooltip());
    update();
}

void DayCell::setBackground(const QColor& colour)
{
    m_background = QColor(colour.rgb());
    update();
}

QColor DayCell::noteColour()
{
    return QColor(255, 168, 255);
}

void DayCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(inside, m_background);
    QFont captionFont = font();
    captionFont.setBold(m_hasNote);
    painter.setFont(captionFont);
    painter.setPen(captionColour());
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    painter.drawText(inside, flags, caption());
    // A bitmap font has no bold face and Qt does not thicken it: strike the
    // number again one pixel to the right, as Windows does for such fonts.
    if (m_hasNote && !QFontDatabase::isSmoothlyScalable(QFontInfo(captionFont).family()))
        painter.drawText(inside.translated(1, 0), flags, caption());
    paintHolidayMark(painter, inside, m_holiday);
}

void DayCell::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit pressed(m_number, event->button(), event->globalPosition().toPoint());
}

} // namespace velmora
