#include "calendar/daycell.h"

#include "holidays/holidaymark.h"
#include "legend/legendpainter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace velmora {

DayCell::DayCell(int number, QWidget* parent) : QWidget(parent), m_number(number), m_background(Qt::white)
{
    setObjectName(u"dayCell"_s + QString::number(number));
    setAttribute(Qt::WA_OpaquePaintEvent); // paintEvent covers every pixel
    setCursor(Qt::PointingHandCursor);
    // Focus by a press; the calendar lets Tab reach one cell of the grid.
    setFocusPolicy(Qt::ClickFocus);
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
    setNote(state.visible ? state.note : QString());
    update();
}

void DayCell::setNote(const QString& note)
{
    m_note = note;
    updateToolTip();
}

void DayCell::updateToolTip()
{
    // The festival first, then the note as typed: every line, and no markup
    // either may look like.
    QStringList lines;
    if (const QString holiday = m_holiday.tooltip(); !holiday.isEmpty())
        lines << holiday;
    if (!m_note.isEmpty())
        lines << m_note;
    setToolTip(lines.isEmpty() ? QString() : Qt::convertFromPlainText(lines.join(u'\n'), Qt::WhiteSpacePre));
}

void DayCell::setToday(bool today)
{
    if (m_today == today)
        return;
    m_today = today;
    update();
}

void DayCell::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void DayCell::setHoliday(const HolidayDay& day)
{
    m_holiday = day;
    updateToolTip();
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

QColor DayCell::noteOutlineColour()
{
    // Contrast with the light magenta is about 9:1; pure black is kept for plain numbers.
    return QColor(64, 0, 64);
}

void DayCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(inside, m_background);
    // The bitmap font pixel for pixel; a scalable one on a high-density screen.
    QFont captionFont = paintsPixelForPixel(painter) ? font() : scalableFont();
    captionFont.setBold(m_hasNote);
    painter.setFont(captionFont);
    // With a holiday badge in the top-right corner the number sits in the
    // bottom-left one, clear of it; otherwise in the middle.
    int flags = Qt::AlignCenter | Qt::TextSingleLine;
    QRect numberRect = inside;
    if (!m_holiday.mark().isEmpty()) {
        // The number's ink ends a pixel above the frame, a row its dark outline
        // (noted days) takes, and starts just inside the left edge.
        const QFontMetrics metrics(captionFont);
        const QRect ink = metrics.tightBoundingRect(caption());
        const int outline = m_hasNote ? 1 : 0;
        const int baseline = inside.bottom() - 1 - ink.bottom();
        const int left = inside.left() + 1 + outline - ink.left();
        numberRect = QRect(left, inside.top(), inside.right() - left + 1, baseline + metrics.descent() - inside.top());
        flags = Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine;
    }
    // A bitmap font has no bold face and Qt does not thicken it: strike the
    // number again one pixel to the right, as Windows does for such fonts.
    const bool doubleStrike = m_hasNote && !QFontDatabase::isSmoothlyScalable(QFontInfo(captionFont).family());
    if (m_hasNote) {
        // The light magenta alone fades on yellow, light green and pink: a thin
        // dark edge all round keeps the number legible on any status colour.
        painter.setPen(noteOutlineColour());
        for (int dx = -1; dx <= (doubleStrike ? 2 : 1); ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx != 0 || dy != 0)
                    painter.drawText(numberRect.translated(dx, dy), flags, caption());
            }
        }
    }
    painter.setPen(captionColour());
    painter.drawText(numberRect, flags, caption());
    if (doubleStrike)
        painter.drawText(numberRect.translated(1, 0), flags, caption());
    paintHolidayMark(painter, inside, m_holiday);
    paintMarks(painter);
}

void DayCell::paintMarks(QPainter& painter) const
{
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    if (m_selected)
        painter.fillRect(inside, QColor(0, 90, 255, 80));
    if (m_today) {
        // White and black together stand out on every colour, light or dark.
        painter.setPen(Qt::white);
        painter.drawRect(inside.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawRect(inside.adjusted(1, 1, -2, -2));
    }
    if (hasFocus()) {
        QPen dots(Qt::black, 1, Qt::DotLine);
        painter.setPen(Qt::white);
        painter.drawRect(inside.adjusted(2, 2, -3, -3));
        painter.setPen(dots);
        painter.drawRect(inside.adjusted(2, 2, -3, -3));
    }
}

void DayCell::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit pressed(m_number, event->button(), event->globalPosition().toPoint(), event->modifiers());
}

void DayCell::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
    emit keyPressed(m_number, event);
    if (!event->isAccepted())
        QWidget::keyPressEvent(event);
}

void DayCell::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void DayCell::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace velmora
