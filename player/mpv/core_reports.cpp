/*
 * Turns mpv's events into plain Reports and holds the two property tables the client watches and
 * polls. reportsOf sorts each event by its id: property changes go through observedReports by
 * their place in the observed table, replies to reads go through propertyReply by the kind packed
 * in the reply id, and command replies by Load or Stop. An observed entry marked coarse reports
 * nothing itself; readOnChangeOf names its twin in the polled table, whose full reading makes the
 * report. PositionFold then thins the position reports in a drain's batch, holding the latest one
 * back and letting it out ahead of any other report, so the order is kept.
 */
#include "core_reports.h"

#include "mpv_faults.h"
#include "reply_id.h"

#include <string_view>
#include <utility>

namespace player {
namespace {

// What a property report says, as a number; none without a value.
std::optional<double> valueOf(const mpv_event_property &property)
{
    // A property with no value, or with no data, gives none, so a report says "unknown" rather
    // than zero.
    if (property.format == MPV_FORMAT_NONE || !property.data)
        return std::nullopt;
    switch (property.format) {
    case MPV_FORMAT_FLAG:
        // Flags become 1 or 0, so every report carries a single number type.
        return *static_cast<const int *>(property.data) != 0 ? 1.0 : 0.0;
    case MPV_FORMAT_INT64:
        return double(*static_cast<const int64_t *>(property.data));
    case MPV_FORMAT_DOUBLE:
        return *static_cast<const double *>(property.data);
    default:
        return 1.0; // a text: the property is present
    }
}

// The sound output the core reports: 1 for a server or device, 0 for the
// null output it falls back to, none without one.
std::optional<double> soundOutputOf(const mpv_event_property &property)
{
    if (property.format != MPV_FORMAT_STRING || !property.data)
        return std::nullopt;
    // A string property's data points at the char pointer, hence the double step.
    const char *name = *static_cast<const char *const *>(property.data);
    // "null" gives 0.0; any other output name gives 1.0.
    return std::string_view(name) == "null" ? 0.0 : 1.0;
}

Report propertyReport(Observed property, std::optional<double> value)
{
    Report report;
    report.kind = Report::Kind::Property;
    report.property = property;
    report.value = value;
    return report;
}

// The parts of the read-ahead's state the tracker judges by.
std::vector<Report> readAheadReports(const mpv_event_property &property)
{
    // With no "cache-end" double in the map, the cache end stays unknown, while the end flag falls
    // back to false; a reading that is not a map gives just these two values.
    std::optional<double> cachedUntil;
    bool atEnd = false;
    const auto *node = static_cast<const mpv_node *>(property.data);
    if (property.format == MPV_FORMAT_NODE && node && node->format == MPV_FORMAT_NODE_MAP) {
        const mpv_node_list *fields = node->u.list;
        for (int i = 0; i < fields->num; ++i) {
            const std::string_view key = fields->keys[i];
            const mpv_node &value = fields->values[i];
            if (key == "cache-end" && value.format == MPV_FORMAT_DOUBLE)
                cachedUntil = value.u.double_;
            else if (key == "eof" && value.format == MPV_FORMAT_FLAG)
                atEnd = value.u.flag != 0;
        }
    }
    // One observed property gives two reports, always in this order.
    return {propertyReport(Observed::CachedUntil, cachedUntil),
            propertyReport(Observed::DemuxerAtEnd, atEnd ? 1.0 : 0.0)};
}

// A report of the property in place `index` of the observed table.
std::vector<Report> observedReports(std::size_t index, const mpv_event_property &property)
{
    const std::vector<ObservedProperty> &table = observedProperties();
    // An index past the table gives no report rather than reading beyond it.
    if (index >= table.size())
        return {};
    const Observed id = table[index].id;
    if (table[index].coarse)
        return {}; // its full reading reports it
    // The read-ahead state is a map, so it is split by readAheadReports and not read as one
    // number.
    if (id == Observed::CachedUntil)
        return readAheadReports(property);
    if (id == Observed::SoundOutput)
        return {propertyReport(id, soundOutputOf(property))};
    return {propertyReport(id, valueOf(property))};
}

Report tracksRead(quint64 hook, const mpv_event &event)
{
    const auto *property = static_cast<const mpv_event_property *>(event.data);
    Report report;
    report.kind = Report::Kind::TracksRead;
    report.hook = hook;
    // A failed read, or one that is not a node, leaves the track empty; planFromTracks then plans
    // from a default track.
    if (event.error >= 0 && property && property->format == MPV_FORMAT_NODE)
        report.track = firstVideoTrack(static_cast<const mpv_node *>(property->data));
    return report;
}

std::vector<Report> propertyReply(const mpv_event &event)
{
    // Tracks replies go whole to tracksRead, which checks the event's data itself before using it.
    const ReplyId id = ReplyId::unpack(event.reply_userdata);
    if (id.kind == ReplyKind::Tracks)
        return {tracksRead(id.value, event)};
    const auto &property = *static_cast<const mpv_event_property *>(event.data);
    if (id.kind == ReplyKind::Length) {
        Report report;
        report.kind = Report::Kind::LengthRead;
        report.hook = id.value;
        // A failed read of the length reports none, and startWithin then leaves the place to start
        // at as it is.
        report.value = event.error < 0 ? std::nullopt : valueOf(property);
        return {report};
    }
    // Poll ids carry the polled table's index as it is; one out of range gives nothing.
    if (id.kind == ReplyKind::Poll && id.value < polledProperties().size())
        return {propertyReport(polledProperties()[id.value].id,
                               event.error < 0 ? std::nullopt : valueOf(property))};
    // Reread ids carry the index plus one, so 0 is dropped; a failed reread reports nothing and
    // the last known value stands.
    if (id.kind == ReplyKind::Reread && event.error >= 0 && id.value > 0)
        return observedReports(id.value - 1, property);
    return {};
}

std::vector<Report> reportsOfCommandReply(const mpv_event &event)
{
    const ReplyId id = ReplyId::unpack(event.reply_userdata);
    Report report;
    // For a Stop reply this is the latestLoad given to stop(); for a Load reply, the load's
    // number.
    report.loadNumber = id.value;
    if (id.kind == ReplyKind::Stop) {
        report.kind = Report::Kind::StopReplied;
        return {report};
    }
    // Replies of any other kind (logged commands) give no report; answer already logged their
    // failures.
    if (id.kind != ReplyKind::Load)
        return {};
    report.kind = Report::Kind::LoadReplied;
    const auto *reply = static_cast<const mpv_event_command *>(event.data);
    // Accepted only without an error and with a map as the result; the entry is then taken from an
    // int64 "playlist_entry_id" if the map has one.
    report.accepted = event.error >= 0 && reply && reply->result.format == MPV_FORMAT_NODE_MAP;
    if (report.accepted) {
        const mpv_node_list *map = reply->result.u.list;
        for (int i = 0; i < map->num; ++i) {
            if (std::string_view(map->keys[i]) == "playlist_entry_id" &&
                map->values[i].format == MPV_FORMAT_INT64) {
                report.entry = map->values[i].u.int64;
            }
        }
    }
    return {report};
}

Report endOfFile(const mpv_event &event)
{
    const auto *end = static_cast<const mpv_event_end_file *>(event.data);
    Report report;
    report.kind = Report::Kind::FileEnded;
    report.entry = end->playlist_entry_id;
    // Only the end of the file and an error are told apart; every other reason becomes Other.
    report.reason = end->reason == MPV_END_FILE_REASON_EOF     ? EndReason::EndOfFile
                    : end->reason == MPV_END_FILE_REASON_ERROR ? EndReason::Error
                                                               : EndReason::Other;
    report.error = end->error;
    // A fault is looked up only for an error end; any other end carries Fault::None.
    report.fault = report.reason == EndReason::Error ? faultOf(end->error) : Fault::None;
    return report;
}

// A video track of the core's track list, from its entry; none for a track
// of another kind or a cover picture.
std::optional<VideoTrack> videoTrackOf(const mpv_node &entry)
{
    if (entry.format != MPV_FORMAT_NODE_MAP)
        return std::nullopt;
    bool video = false;
    bool cover = false;
    int width = 0;
    int height = 0;
    int rotation = 0;
    // With no codec field the track counts as readable; only an empty codec name marks it
    // unreadable.
    bool readable = true;
    const mpv_node_list *fields = entry.u.list;
    for (int i = 0; i < fields->num; ++i) {
        const std::string_view key = fields->keys[i];
        const mpv_node &value = fields->values[i];
        // A width, height or rotation field that is missing, or not an int64, leaves its value at
        // 0.
        if (key == "type" && value.format == MPV_FORMAT_STRING)
            video = std::string_view(value.u.string) == "video";
        else if (key == "albumart" && value.format == MPV_FORMAT_FLAG)
            cover = value.u.flag != 0;
        // The demuxer names no format it does not know.
        else if (key == "codec" && value.format == MPV_FORMAT_STRING)
            readable = *value.u.string != '\0';
        else if (value.format != MPV_FORMAT_INT64)
            continue;
        else if (key == "demux-w")
            width = int(value.u.int64);
        else if (key == "demux-h")
            height = int(value.u.int64);
        else if (key == "demux-rotation")
            rotation = int(value.u.int64);
    }
    // A cover picture with the sound counts as no video, so a song with art passes for sound only.
    if (!video || cover)
        return std::nullopt;
    return VideoTrack{QSize(width, height), rotation, readable};
}

} // namespace

const std::vector<ObservedProperty> &observedProperties()
{
    // A property's place here is its id in replies (observedReplyOf and rereadReplyOf), so its
    // report is matched back by place, not by name; the fourth field marks an entry as coarse.
    static const std::vector<ObservedProperty> table = {
        // In whole seconds: as a fraction, the core reports it with every
        // frame and wakes the client thread each time. Each second is read
        // in full, and so is each poll of the end watch.
        {Observed::Position, "time-pos", MPV_FORMAT_INT64, true},
        {Observed::Duration, "duration", MPV_FORMAT_DOUBLE},
        {Observed::Paused, "pause", MPV_FORMAT_FLAG},
        {Observed::PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG},
        {Observed::BufferingPercent, "cache-buffering-state", MPV_FORMAT_INT64},
        {Observed::Volume, "volume", MPV_FORMAT_DOUBLE},
        {Observed::Muted, "mute", MPV_FORMAT_FLAG},
        {Observed::VideoFormat, "video-format", MPV_FORMAT_STRING},
        // Known as the file opens; a decoder that fails takes it away.
        {Observed::VideoTrack, "current-tracks/video/id", MPV_FORMAT_INT64},
        {Observed::Seeking, "seeking", MPV_FORMAT_FLAG},
        {Observed::Speed, "speed", MPV_FORMAT_DOUBLE},
        {Observed::CoreIdle, "idle-active", MPV_FORMAT_FLAG},
        {Observed::Seekable, "seekable", MPV_FORMAT_FLAG},
        {Observed::StreamEnd, "stream-end", MPV_FORMAT_INT64},
        // A name: reported as a real output or the null one.
        {Observed::SoundOutput, "current-ao", MPV_FORMAT_STRING},
        // A map: its fields are reported one by one.
        {Observed::CachedUntil, "demuxer-cache-state", MPV_FORMAT_NODE},
        // Reported when the picture's shape changes, not with each frame.
        {Observed::PictureWidth, "dwidth", MPV_FORMAT_INT64},
        {Observed::PictureHeight, "dheight", MPV_FORMAT_INT64},
    };
    return table;
}

const std::vector<ObservedProperty> &polledProperties()
{
    // Reported by the core only after a frame is shown, or watched only
    // coarsely.
    static const std::vector<ObservedProperty> table = {
        {Observed::Position, "time-pos", MPV_FORMAT_DOUBLE},
        {Observed::AudioPosition, "audio-pts", MPV_FORMAT_DOUBLE},
        {Observed::StreamPosition, "stream-pos", MPV_FORMAT_INT64},
    };
    return table;
}

std::optional<std::size_t> readOnChangeOf(const mpv_event &event)
{
    if (event.event_id != MPV_EVENT_PROPERTY_CHANGE)
        return std::nullopt;
    const ReplyId id = ReplyId::unpack(event.reply_userdata);
    const std::vector<ObservedProperty> &observed = observedProperties();
    // Only a coarse observed property with a polled twin qualifies, matched by its Observed id:
    // time-pos, at place 0, comes back as value 1, is coarse, and maps to polled index 0.
    if (id.kind != ReplyKind::Observed || id.value == 0 || id.value > observed.size() ||
        !observed[id.value - 1].coarse) {
        return std::nullopt;
    }
    const std::vector<ObservedProperty> &polled = polledProperties();
    for (std::size_t i = 0; i < polled.size(); ++i) {
        if (polled[i].id == observed[id.value - 1].id)
            return i;
    }
    return std::nullopt;
}

quint64 observedReplyOf(std::size_t index)
{
    // One is added so that value 0 is never given out; readers reject 0 before subtracting.
    return ReplyId{ReplyKind::Observed, quint64(index) + 1}.pack();
}

quint64 polledReplyOf(std::size_t index)
{
    // Poll ids carry the plain index, unlike the observed and reread ids.
    return ReplyId{ReplyKind::Poll, quint64(index)}.pack();
}

quint64 rereadReplyOf(std::size_t index)
{
    return ReplyId{ReplyKind::Reread, quint64(index) + 1}.pack();
}

std::vector<Report> reportsOf(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const ReplyId id = ReplyId::unpack(event.reply_userdata);
        // 0 is rejected before the subtraction, which would otherwise wrap round to a huge index.
        if (id.kind != ReplyKind::Observed || id.value == 0)
            return {};
        return observedReports(id.value - 1, *static_cast<const mpv_event_property *>(event.data));
    }
    case MPV_EVENT_GET_PROPERTY_REPLY:
        return propertyReply(event);
    case MPV_EVENT_SET_PROPERTY_REPLY: {
        Report report;
        report.kind = Report::Kind::SettingReplied;
        // The whole reply id is kept; settingReplied unpacks it to tell the user's settings from a
        // hook's planned ones.
        report.reply = event.reply_userdata;
        report.error = event.error;
        return {report};
    }
    case MPV_EVENT_HOOK: {
        Report report;
        report.kind = Report::Kind::HookCalled;
        // The hook's id lets the client continue that hook and ignore the replies that belong to
        // an older one.
        report.hook = static_cast<const mpv_event_hook *>(event.data)->id;
        return {report};
    }
    case MPV_EVENT_COMMAND_REPLY:
        return reportsOfCommandReply(event);
    case MPV_EVENT_START_FILE: {
        Report report;
        report.kind = Report::Kind::FileStarted;
        report.entry = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        return {report};
    }
    case MPV_EVENT_FILE_LOADED: {
        Report report;
        report.kind = Report::Kind::FileLoaded;
        // It carries no track; CoreClient adds the one its hook planned.
        return {report};
    }
    case MPV_EVENT_END_FILE:
        return {endOfFile(event)};
    case MPV_EVENT_QUEUE_OVERFLOW: {
        Report report;
        report.kind = Report::Kind::ReportsLost;
        return {report};
    }
    case MPV_EVENT_SHUTDOWN: {
        Report report;
        report.kind = Report::Kind::Shutdown;
        return {report};
    }
    default:
        return {};
    }
}

void PositionFold::add(const Report &report, qint64 nowMs, std::vector<Report> &out)
{
    // With K being kPositionEveryMs: a position report at t passes, one within K ms after it
    // replaces the held report, and the first one at t+K or later passes and drops the held one.
    if (report.kind == Report::Kind::Property && report.property == Observed::Position) {
        // The first position of all, with nothing passed yet, always passes.
        if (m_passedMs && nowMs - *m_passedMs < kPositionEveryMs) {
            m_held = report;
            return;
        }
        m_held.reset();
        m_passedMs = nowMs;
        out.push_back(report);
        return;
    }
    // The held position goes out before the other report, so no later report comes ahead of a
    // position read before it.
    if (m_held)
        out.push_back(*std::exchange(m_held, std::nullopt));
    out.push_back(report);
}

std::optional<Report> PositionFold::takeHeld()
{
    // Lets a caller get a held position out when no other report comes to push it out.
    return std::exchange(m_held, std::nullopt);
}

std::optional<VideoTrack> firstVideoTrack(const mpv_node *trackList)
{
    std::optional<VideoTrack> found;
    if (trackList && trackList->format == MPV_FORMAT_NODE_ARRAY) {
        // Stops at the first video track that is not a cover picture; a null list, or one that is
        // not an array, gives none.
        for (int i = 0; i < trackList->u.list->num && !found; ++i)
            found = videoTrackOf(trackList->u.list->values[i]);
    }
    return found;
}

} // namespace player
