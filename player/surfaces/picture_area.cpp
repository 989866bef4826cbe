#include "picture_area.h"

#include <algorithm>
#include <cmath>

namespace player {
namespace {

// A side of `length` pixels scaled by `scale`, at most `limit`: rounded up,
// short of a rounding error's worth.
int scaledSide(int length, double scale, int limit)
{
    return std::clamp(int(std::ceil(length * scale - 1e-6)), 1, limit);
}

} // namespace

QRect pictureArea(QSize area, QSize picture, bool fitToArea)
{
    if (area.isEmpty() || picture.isEmpty())
        return QRect(QPoint(0, 0), area);
    const double scale =
        std::min(double(area.width()) / picture.width(), double(area.height()) / picture.height());
    QSize shown = picture;
    if (scale < 1.0 || fitToArea)
        shown = QSize(scaledSide(picture.width(), scale, area.width()),
                      scaledSide(picture.height(), scale, area.height()));
    return QRect(QPoint((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2),
                 shown);
}

} // namespace player
