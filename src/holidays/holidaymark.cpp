#include "holidays/holidaymark.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>

namespace velmora {

QRect holidayMarkRect(const QRect& inside)
{
    // The top-right corner. Eleven pixels is the least in which a Chinese glyph
    // still reads on a screen of ratio 1; the day number moves out of its way.
    constexpr int kSide = 11;
    return QRect(inside.right() - kSide + 1, inside.top(), kSide, kSide);
}

QRect holidayMarkEdge(const QRect& inside)
{
    return holidayMarkRect(inside).adjusted(-1, 0, 0, 1);
}

void paintHolidayMark(QPainter& painter, const QRect& inside, const HolidayDay& day)
{
    const QString mark = day.mark();
    if (mark.isEmpty())
        return;
    painter.save();
    const QRect corner = holidayMarkRect(inside);
    // A white edge on the sides that face the cell sets the badge apart from any
    // status colour, a red one included.
    painter.fillRect(holidayMarkEdge(inside), Qt::white);
    // White on a solid colour: the colour alone already tells a day off (red)
    // from a make-up workday (blue).
    painter.fillRect(corner, day.kind == HolidayKind::Holiday ? QColor(0xD0, 0x00, 0x00) : QColor(0x00, 0x30, 0xA0));
    painter.setClipRect(corner);
    QFont markFont = painter.font();
    // Whole pixels at ratio 1, where a grey antialiased stroke would blur into
    // the badge; smooth strokes where the screen has the pixels for them.
    const bool pixelForPixel = painter.device() && qFuzzyCompare(painter.device()->devicePixelRatioF(), 1.0);
    markFont.setStyleStrategy(
        QFont::StyleStrategy(QFont::ForceOutline | (pixelForPixel ? QFont::NoAntialias : QFont::PreferAntialias)));
    markFont.setPixelSize(corner.height() - 1);
    markFont.setBold(false);
    painter.setFont(markFont);
    painter.setPen(Qt::white);
    painter.drawText(corner, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, mark);
    painter.restore();
}

} // namespace velmora
