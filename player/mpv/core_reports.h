#pragma once

// What a core's events say, as plain reports for the engine: no mpv types
// beyond this translation, which tests feed with made-up events.

#include "player/model/picture_plan.h"
#include "player/model/playback_state.h"
#include "player/model/playback_tracker.h"

#include <QSize>
#include <mpv/client.h>
#include <optional>
#include <vector>

namespace player {

struct Report
{
    enum class Kind {
        Property,       // `property` has `value` (none without one)
        LoadReplied,    // load `loadNumber` was `accepted` as playlist `entry`
        StopReplied,    // a stop sent while load `loadNumber` was the latest is done
        FileStarted,    // the core began opening `entry`
        FileLoaded,     // the current file is open; its `track` is the video track it shows
                        // (none for sound only), as the client planned it
        FileEnded,      // `entry` ended for `reason`; `fault` and mpv's `error` when it failed
        PictureRefused, // the file's picture, of `size`, is not decoded, as `refusal` says
        PlaceRefused,   // the place asked to start at is beyond the file's end: it starts at its
                        // start
        ReportsLost,    // the core's queue overflowed: reports were dropped
        Shutdown,       // the core is ending
        // The client's own, never passed to the engine:
        HookCalled,     // the core waits in hook `hook` until told to go on
        SettingReplied, // the setting sent with reply id `reply` was taken, or refused with `error`
        TracksRead,     // hook `hook`'s track list: its video `track`, none without one
        LengthRead,     // hook `hook`'s file lasts `value` seconds, none when unknown
    };
    Kind kind = Kind::Property;
    Observed property = Observed::Position;
    std::optional<double> value;
    quint64 loadNumber = 0; // the engine's number of a load
    quint64 hook = 0;       // the core's id of a hook it waits in
    quint64 reply = 0;      // a packed reply id (reply_id.h)
    bool accepted = false;
    qint64 entry = -1;
    EndReason reason = EndReason::Other;
    Fault fault = Fault::None;
    int error = 0;
    QSize size;
    PictureRefusal refusal = PictureRefusal::None;
    std::optional<VideoTrack> track;

    bool operator==(const Report &) const = default;
};

struct ObservedProperty
{
    Observed id;
    const char *name;
    mpv_format format;
    // Watched in a coarser format than the engine needs: a change reports
    // nothing itself but is the cue to read the property in full, as one of
    // the polled properties (readOnChangeOf).
    bool coarse = false;
};

// The properties every core is asked to report as they change, and those
// the end watch asks for a few times a second instead.
const std::vector<ObservedProperty> &observedProperties();
const std::vector<ObservedProperty> &polledProperties();

// The polled property to read at once because `event` reports a change of
// one watched coarsely; none for any other event.
std::optional<std::size_t> readOnChangeOf(const mpv_event &event);

// The reply numbers a property's reports and answers carry.
quint64 observedReplyOf(std::size_t index);
quint64 polledReplyOf(std::size_t index);
quint64 rereadReplyOf(std::size_t index);

// The reports an event makes, in order; none for events that report
// nothing (log lines and the replies of other commands).
std::vector<Report> reportsOf(const mpv_event &event);

// Position reports come with each whole second played and with the end
// watch's polls, and would come with every frame if the core were asked
// for them so. They are folded into the latest on their way to the
// windows' thread: one passes on at most every kPositionEveryMs, and the
// latest held back passes on before any other report, so the order of
// what happened is kept and the end of a file finds the position where
// the file ended.
class PositionFold
{
public:
    // Five times a second: the time shown counts seconds, and the end
    // watch judges a file's end from a position no older than this.
    static constexpr qint64 kPositionEveryMs = 200;

    // Adds to `out` what passes on now, at `nowMs`, of `report`.
    void add(const Report &report, qint64 nowMs, std::vector<Report> &out);
    // The position held back, if one is.
    std::optional<Report> takeHeld();

private:
    std::optional<Report> m_held;
    std::optional<qint64> m_passedMs; // when a position last passed on
};

// The video track the core will choose, from its track list: the first
// that is not a cover picture.
std::optional<VideoTrack> firstVideoTrack(const mpv_node *trackList);

} // namespace player
