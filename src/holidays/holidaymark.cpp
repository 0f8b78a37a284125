#include "holidays/holidaymark.h"

#include <QFont>
#include <QPainter>

namespace velmora {

QRect holidayMarkRect(const QRect& inside)
{
    // The top-right corner: the day number stays centred and readable beside it.
    constexpr int kSide = 9;
    return QRect(inside.right() - kSide + 1, inside.top(), kSide, kSide);
}

void paintHolidayMark(QPainter& painter, const QRect& inside, const HolidayDay& day)
{
    const QString mark = day.mark();
    if (mark.isEmpty())
        return;
    painter.save();
    QFont markFont = painter.font();
    markFont.setPixelSize(8);
    markFont.setBold(false);
    markFont.setStyleStrategy(QFont::PreferAntialias);
    painter.setFont(markFont);
    painter.setPen(day.kind == HolidayKind::Holiday ? QColor(0xD0, 0x00, 0x00) : QColor(0x00, 0x30, 0xA0));
    painter.drawText(holidayMarkRect(inside), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, mark);
    painter.restore();
}

} // namespace velmora
