#pragma once

namespace velmora {

// Gives the application the font for its screens: the bitmap font while every
// screen shows one pixel per pixel, the scalable CJK font of the same size as
// soon as one has a device pixel ratio above 1 (a 125 %, 150 % or 200 % desktop,
// QT_SCALE_FACTOR). Screens that come or go later are followed.
void useScreenFont();

} // namespace velmora
