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
        LoadReplied,    // load `number` was `accepted` as playlist `entry`
        StopReplied,    // a stop sent while load `number` was the latest is done
        FileStarted,    // the core began opening `entry`
        FileLoaded,     // the current file is open
        FileEnded,      // `entry` ended for `reason`; `fault` and mpv's `error` when it failed
        PictureRefused, // the file's picture, of `size`, is too large to decode
        ReportsLost,    // the core's queue overflowed: reports were dropped
        Shutdown,       // the core is ending
    };
    Kind kind = Kind::Property;
    Observed property = Observed::Position;
    std::optional<double> value;
    quint64 number = 0;
    bool accepted = false;
    qint64 entry = -1;
    EndReason reason = EndReason::Other;
    Fault fault = Fault::None;
    int error = 0;
    QSize size;

    bool operator==(const Report &) const = default;
};

struct ObservedProperty
{
    Observed id;
    const char *name;
    mpv_format format;
};

// The properties every core is asked to report as they change, and those
// the end watch asks for a few times a second instead.
const std::vector<ObservedProperty> &observedProperties();
const std::vector<ObservedProperty> &polledProperties();

// The reply numbers a property's reports and answers carry.
quint64 observedReplyOf(std::size_t index);
quint64 polledReplyOf(std::size_t index);
quint64 rereadReplyOf(std::size_t index);

// The reports an event makes, in order; none for events that report
// nothing to the engine (hooks, settings' replies and log lines are the
// client's own).
std::vector<Report> reportsOf(const mpv_event &event);

// The video track the core will choose, from its track list: the first
// that is not a cover picture.
std::optional<VideoTrack> firstVideoTrack(const mpv_node *trackList);

} // namespace player
