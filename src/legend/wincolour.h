#pragma once

#include <QColor>

namespace velmora {

// Colours are stored as Windows colour values, 0x00BBGGRR: red in the lowest byte,
// then green, then blue. The top byte carries no colour and is ignored.
inline QColor colourFromWinValue(qint64 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// An invalid colour counts as black, the value 0.
inline qint32 winValueOfColour(const QColor& colour)
{
    const QRgb rgb = colour.rgb();
    return qint32(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

} // namespace velmora
