#pragma once

// Whether a player that reached the end of an episode goes on to the next
// entry of its list by itself, after a countdown the viewer can cancel.
// Pure: the application gathers the facts and carries out the answer.

namespace series {

// The countdown's length, in seconds.
inline constexpr int kCountdownSeconds = 5;
// Episodes begun by themselves in a row before the player waits for the
// viewer: someone who pressed nothing for so long may have gone.
inline constexpr int kMostEndsWithoutInput = 3;

struct AnEnd
{
    // The viewer's setting.
    bool playOn = false;
    // Played to its end: not a fault, a stream ended early or a stop.
    bool finished = false;
    // Its window is on the screen (shown and not minimised).
    bool seen = false;
    // The player the viewer listens to though its window is hidden: the
    // one last chosen, with no other player playing.
    bool heard = false;
    // Episodes begun by themselves since the last key press, click or
    // media key.
    int endsWithoutInput = 0;
    // The list has a later entry with a location.
    bool hasNext = false;
};

enum class AtTheEnd {
    Stay,           // nothing follows
    CountDown,      // the next entry follows after the countdown
    StopLastEntry,  // the list is over: said on the status line
    StopNoOneThere, // too many in a row without the viewer: said on the status line
};

constexpr AtTheEnd atTheEnd(const AnEnd &end)
{
    if (!end.playOn || !end.finished || !(end.seen || end.heard))
        return AtTheEnd::Stay;
    if (!end.hasNext)
        return AtTheEnd::StopLastEntry;
    if (end.endsWithoutInput >= kMostEndsWithoutInput)
        return AtTheEnd::StopNoOneThere;
    return AtTheEnd::CountDown;
}

} // namespace series
