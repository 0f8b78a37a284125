#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace velmora {

// The look of a legend label, shared by the main window's labels, the day popup and
// the legend editor, and by the status images that the report embeds.

// The label font: the bitmap Song font at 12 pixels, crisp where vector CJK fonts blur;
// a vector CJK font stands in where the bitmap font is not installed.
QFont legendFont();

// The scalable CJK font of the same pixel size, for everything the bitmap font
// cannot draw: printing and PDF, pictures at other scales and screens whose
// device pixel ratio is not 1. Outlines only, also for characters it lacks, so
// that no bitmap strike is ever stretched or piled up.
QFont scalableFont();

// Whether the painter puts one of its pixels on exactly one pixel of a screen,
// widget, pixmap or image: the only place the bitmap font draws as made.
bool paintsPixelForPixel(const QPainter& painter);

// The label font for what the painter draws on: the bitmap font pixel for pixel,
// the scalable font anywhere else.
QFont legendFont(const QPainter& painter);

// The application's font for screens of the given device pixel ratio.
QFont screenFont(qreal devicePixelRatio);

// Background, a 1-pixel black frame on all four edges, and the caption in black,
// centred both ways and clipped to the inside of the frame.
void paintLegendLabel(QPainter& painter, const QRect& rect, const QString& caption, const QColor& background);

// A label drawn on its own, as an RGB32 image of the given size.
QImage drawLegendLabel(const QString& caption, const QColor& background, QSize size = QSize(52, 16));

// The built-in status image n (52 x 16): 0 is plain white without frame or text,
// 1 to 8 picture the built-in legend rows. Any other number gives a null image.
QImage builtinStatusImage(int status);

} // namespace velmora
