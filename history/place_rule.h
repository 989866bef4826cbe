#pragma once

// What is kept of how far a viewer reached in an episode. Pure: the
// player's state in, a verdict out; tests check it by a table.

namespace history {

// Nothing is kept for the first half minute: a viewer who only looked in
// starts from the beginning again.
inline constexpr double kKeptFrom = 30.0;
// Within the last minute, or past this share of the length, the episode
// counts as watched: what is left is the closing words.
inline constexpr double kWatchedWithin = 60.0;
inline constexpr double kWatchedShare = 0.95;

struct Reached
{
    double position = 0; // seconds from the start
    double length = 0;   // seconds; 0 when unknown
    bool seekable = true;
    bool finished = false; // played to its end
};

enum class Verdict {
    Nothing, // keep nothing (and forget no earlier place)
    Keep,    // keep the position
    Watched, // the episode is watched; its position is dropped
};

Verdict judge(const Reached &reached);

// Whether a kept position is one to open at: a number, within the media.
bool isPlace(double position);

} // namespace history
