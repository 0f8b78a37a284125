#pragma once

#include "holidays/holidaycalendar.h"

#include <QRect>

class QPainter;

namespace velmora {

// Draws a day's holiday mark, "休" on red or "班" on dark blue, a small badge in the
// top-right corner of `inside`, leaving the cell's colour and its number as they
// are. Draws nothing for an ordinary day.
void paintHolidayMark(QPainter& painter, const QRect& inside, const HolidayDay& day);

// Where the mark sits within `inside`.
QRect holidayMarkRect(const QRect& inside);

} // namespace velmora
