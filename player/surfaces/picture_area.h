#pragma once

// Where a picture lies in a video area, as the core places it: centred and
// kept at its shape, scaled down to fit when larger than the area, and
// never enlarged ("video-unscaled=downscale-big") unless it is to fill the
// area (full screen). Pure, in pixels.

#include <QRect>
#include <QSize>

namespace player {

// The part of an area of `area` that a picture of `picture` covers; the
// whole area while the picture's size is unknown (invalid or empty).
// Scaled, the side that does not fill the area is rounded up: the core,
// keeping the shape inside this part, then fills it along the other side
// and leaves at most a pixel of black along this one.
QRect pictureArea(QSize area, QSize picture, bool fitToArea);

} // namespace player
