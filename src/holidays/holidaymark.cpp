#include "holidays/holidaymark.h"

#include <QFont>
#include <QPainter>

namespace velmora {

QRect holidayMarkRect(const QRect& inside)
{
    // The top-right corner, clear of the centred day number.
    constexpr int kSide = 9;
    return QRect(inside.right() - kSide + 1, inside.top(), kSide, kSide);
}

void paintHolidayMark(QPainter& painter, const QRect& inside, const HolidayDay& day)
{
    const QString mark = day.mark();
    if (mark.isEmpty())
        return;
    painter.save();
    const QRect corner = holidayMarkRect(inside);
    // A small badge: a glyph this size reads only in white on a solid colour, and
    // the colour alone already tells a day off (red) from a make-up workday (blue).
    painter.setClipRect(corner);
    painter.fillRect(corner, day.kind == HolidayKind::Holiday ? QColor(0xD0, 0x00, 0x00) : QColor(0x00, 0x30, 0xA0));
    QFont markFont = painter.font();
    markFont.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::PreferAntialias));
    markFont.setPixelSize(8);
    markFont.setBold(false);
    painter.setFont(markFont);
    painter.setPen(Qt::white);
    painter.drawText(corner, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, mark);
    painter.restore();
}

} // namespace velmora
