#include "place_rule.h"

#include <cmath>

namespace history {

Verdict judge(const Reached &reached)
{
    if (reached.finished)
        return Verdict::Watched;
    // An endless stream, or one that cannot be sought, has no place to go back to.
    if (!reached.seekable || !std::isfinite(reached.length) || reached.length <= 0 ||
        !std::isfinite(reached.position) || reached.position < kKeptFrom)
        return Verdict::Nothing;
    if (reached.position >= reached.length - kWatchedWithin ||
        reached.position >= reached.length * kWatchedShare)
        return Verdict::Watched;
    return Verdict::Keep;
}

bool isPlace(double position)
{
    // No episode runs longer than a day.
    return std::isfinite(position) && position >= kKeptFrom && position < 24 * 3600.0;
}

} // namespace history
