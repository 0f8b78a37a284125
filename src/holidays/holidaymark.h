#pragma once

#include "holidays/holidaycalendar.h"

#include <QRect>

class QPainter;

namespace velmora {

// Draws a day's holiday mark, "休" on red or "班" on dark blue, a small badge in the
// top-right corner of `inside` with a white edge. Draws nothing for an ordinary day.
void paintHolidayMark(QPainter& painter, const QRect& inside, const HolidayDay& day);

// Where the mark sits within `inside`.
QRect holidayMarkRect(const QRect& inside);
// The mark with the white edge around it that faces the rest of the cell: what
// the day number keeps clear of.
QRect holidayMarkEdge(const QRect& inside);

} // namespace velmora
