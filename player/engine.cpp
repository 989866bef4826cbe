#include "engine.h"

#include "client_thread.h"
#include "core_setup.h"
#include "logging.h"
#include "mpv_faults.h"
#include "picture_plan.h"
#include "playback_rules.h"
#include "reply_id.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>

namespace player {
namespace {

QString g_certificateBundle = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");

struct ObservedProperty
{
    Observed id;
    const char *name;
    mpv_format format;
};
constexpr ObservedProperty kObserved[] = {
    {Observed::Position, "time-pos", MPV_FORMAT_DOUBLE},
    {Observed::Duration, "duration", MPV_FORMAT_DOUBLE},
    {Observed::Paused, "pause", MPV_FORMAT_FLAG},
    {Observed::PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG},
    {Observed::BufferingPercent, "cache-buffering-state", MPV_FORMAT_INT64},
    {Observed::Volume, "volume", MPV_FORMAT_DOUBLE},
    {Observed::Muted, "mute", MPV_FORMAT_FLAG},
    {Observed::VideoFormat, "video-format", MPV_FORMAT_STRING},
    {Observed::Seeking, "seeking", MPV_FORMAT_FLAG},
    {Observed::Speed, "speed", MPV_FORMAT_DOUBLE},
    {Observed::CoreIdle, "idle-active", MPV_FORMAT_FLAG},
    {Observed::StreamEnd, "stream-end", MPV_FORMAT_INT64},
    // A name: handed on as a real output or the null one (soundOutputOf()).
    {Observed::SoundOutput, "current-ao", MPV_FORMAT_STRING},
    // A map: its fields are handed on one by one (readAheadFields()).
    {Observed::CachedUntil, "demuxer-cache-state", MPV_FORMAT_NODE},
};

// Properties the core reports only after a frame is shown, asked for by the
// end watch instead.
constexpr ObservedProperty kPolled[] = {
    {Observed::AudioPosition, "audio-pts", MPV_FORMAT_DOUBLE},
    {Observed::StreamPosition, "stream-pos", MPV_FORMAT_INT64},
};

// A property's reports carry its place in kObserved, counted from one.
quint64 replyIdOf(std::size_t index)
{
    return ReplyId{ReplyKind::Observed, quint64(index) + 1}.pack();
}

// What a property report says, as a number; none without a value.
std::optional<double> valueOf(const mpv_event_property &property)
{
    if (property.format == MPV_FORMAT_NONE || !property.data)
        return std::nullopt;
    switch (property.format) {
    case MPV_FORMAT_FLAG:
        return *static_cast<const int *>(property.data) != 0 ? 1.0 : 0.0;
    case MPV_FORMAT_INT64:
        return double(*static_cast<const int64_t *>(property.data));
    case MPV_FORMAT_DOUBLE:
        return *static_cast<const double *>(property.data);
    default:
        return 1.0; // a text: the property is present
    }
}

// The end watch looks a few times a second.
constexpr int kEndWatchIntervalMs = 250;
// The core tries its sound outputs once, and falls back to none for the rest
// of the file; while sound is lost, it tries again this often.
constexpr int kSoundRetryIntervalMs = 1000;

// The sound output the core reports: 1 for a server or device, 0 for the
// null output it falls back to, none without one.
std::optional<double> soundOutputOf(const mpv_event_property &property)
{
    if (property.format != MPV_FORMAT_STRING || !property.data)
        return std::nullopt;
    const char *name = *static_cast<const char *const *>(property.data);
    return std::string_view(name) == "null" ? 0.0 : 1.0;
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
    const mpv_node_list *fields = entry.u.list;
    for (int i = 0; i < fields->num; ++i) {
        const std::string_view key = fields->keys[i];
        const mpv_node &value = fields->values[i];
        if (key == "type" && value.format == MPV_FORMAT_STRING)
            video = std::string_view(value.u.string) == "video";
        else if (key == "albumart" && value.format == MPV_FORMAT_FLAG)
            cover = value.u.flag != 0;
        else if (value.format != MPV_FORMAT_INT64)
            continue;
        else if (key == "demux-w")
            width = int(value.u.int64);
        else if (key == "demux-h")
            height = int(value.u.int64);
        else if (key == "demux-rotation")
            rotation = int(value.u.int64);
    }
    if (!video || cover)
        return std::nullopt;
    return VideoTrack{QSize(width, height), rotation};
}

// The video track the core will choose for the file being opened: the
// first of its track list that is not a cover picture.
std::optional<VideoTrack> firstVideoTrack(const mpv_node *list)
{
    std::optional<VideoTrack> found;
    if (list && list->format == MPV_FORMAT_NODE_ARRAY) {
        for (int i = 0; i < list->u.list->num && !found; ++i)
            found = videoTrackOf(list->u.list->values[i]);
    }
    return found;
}

QString titleOf(const QString &location)
{
    const QUrl url(location);
    const QString name = url.fileName(QUrl::FullyDecoded);
    return name.isEmpty() ? location : name;
}

} // namespace

Engine::Engine(QObject *parent) : QObject(parent)
{
    // Where start-up has not done it already (an engine made on its own).
    prepareProcessForMpv();
    qRegisterMetaType<PlaybackState>();
    connect(&m_probe, &FaultProbe::named, this, &Engine::nameFault);
    m_endWatch.setInterval(kEndWatchIntervalMs);
    connect(&m_endWatch, &QTimer::timeout, this, &Engine::watchForTheEnd);
    m_waitClock.setInterval(1000);
    connect(&m_waitClock, &QTimer::timeout, this, &Engine::onWaitTick);
    m_soundRetry.setInterval(kSoundRetryIntervalMs);
    connect(&m_soundRetry, &QTimer::timeout, this, [this] { command({"ao-reload"}); });
    m_clock.start();
}

bool Engine::start()
{
    if (m_started)
        return !m_coreFailed;
    m_started = true;
    // Made on the client thread; a location chosen meanwhile waits for it,
    // as it waits for the video surface.
    const QByteArray bundle = g_certificateBundle.toLocal8Bit();
    runOnClientThread([engine = QPointer<Engine>(this), bundle] {
        MpvHandle core = makeConfiguredCore(bundle);
        QMetaObject::invokeMethod(qApp, [engine, core]() mutable {
            if (engine)
                engine->coreMade(std::move(core));
            else
                releaseCore(std::move(core));
        });
    });
    return true;
}

void Engine::coreMade(MpvHandle core)
{
    if (!core) {
        m_coreFailed = true;
        m_pending.clear();
        m_waitClock.stop();
        m_tracker.engineUnavailable();
        signalChange();
        return;
    }
    m_handle = std::move(core);
    mpv_handle *h = m_handle.get();
    for (std::size_t i = 0; i < std::size(kObserved); ++i)
        mpv().observeProperty(h, replyIdOf(i), kObserved[i].name, kObserved[i].format);
    mpv().setWakeupCallback(
        h, [](void *engine) { static_cast<Engine *>(engine)->wake(); }, this);
    // What the user set before is what plays.
    applySettings();
    emit coreReady();
}

void Engine::wake()
{
    // Called on one of mpv's threads: one drain at a time is handed to the
    // GUI thread, which takes every event waiting when it runs.
    if (!m_drainPosted.exchange(true))
        QMetaObject::invokeMethod(this, &Engine::drainEvents, Qt::QueuedConnection);
}

void Engine::applySettings()
{
    sendSetting(Observed::Volume);
    sendSetting(Observed::Muted);
    sendSetting(Observed::Speed);
    setFitToArea(m_fitToArea);
}

void Engine::sendSetting(Observed setting)
{
    if (!m_handle)
        return;
    const quint64 reply = ReplyId{ReplyKind::Setting, quint64(setting)}.pack();
    double number = setting == Observed::Volume ? state().volume : state().speed;
    int flag = state().muted ? 1 : 0;
    const char *name = setting == Observed::Volume  ? "volume"
                       : setting == Observed::Muted ? "mute"
                                                    : "speed";
    const int error =
        setting == Observed::Muted
            ? mpv().setPropertyAsync(m_handle.get(), reply, name, MPV_FORMAT_FLAG, &flag)
            : mpv().setPropertyAsync(m_handle.get(), reply, name, MPV_FORMAT_DOUBLE, &number);
    if (error >= 0)
        ++m_settingsInFlight[setting];
}

Engine::~Engine()
{
    if (m_handle) {
        // No more wake-ups into an object that is going away.
        mpv().setWakeupCallback(m_handle.get(), nullptr, nullptr);
        releaseCore(std::move(m_handle));
    }
}

void Engine::setCertificateBundle(const QString &path)
{
    g_certificateBundle = path;
}

void Engine::open(const QString &location, const QString &title)
{
    if (!start())
        return;
    m_tracker.opening(title.isEmpty() ? titleOf(location.trimmed()) : title);
    m_probe.cancel();
    m_waitClock.start();
    if (m_renderFailed) {
        m_waitClock.stop();
        m_tracker.cannotDraw();
    } else if (m_renderReady) {
        sendOpen(location);
    } else {
        m_pending = location;
    }
    signalChange();
}

void Engine::setRenderFailed()
{
    m_renderFailed = true;
    if (m_pending.isNull())
        return;
    m_pending.clear();
    m_waitClock.stop();
    m_tracker.cannotDraw();
    signalChange();
}

void Engine::setRenderLost()
{
    m_renderReady = false;
    m_renderLost = true;
}

void Engine::setRenderReady()
{
    const bool regained = m_renderLost;
    m_renderReady = true;
    m_renderLost = false;
    // The core turned the picture off when the surface went away; a file
    // still open shows it again, unless it is refused for its size.
    if (regained && m_handle && (m_tracker.isLoaded() || m_tracker.isLoading()) &&
        !state().refusedPicture.isValid()) {
        const char *track = "auto";
        mpv().setPropertyAsync(m_handle.get(), commandReply(), "vid", MPV_FORMAT_STRING, &track);
    }
    if (!m_pending.isNull()) {
        sendOpen(m_pending);
        m_pending.clear();
    }
}

void Engine::sendOpen(const QString &location)
{
    // Stored locations may carry blanks around the address. mpv would take a
    // text with leading blanks for a file name and send trailing blanks with
    // the request, so the address it gets has them trimmed.
    m_opened = location.trimmed();
    // mpv keeps "pause" from one file to the next: a new choice plays,
    // unless it was paused while it waited for the video surface.
    int paused = state().paused ? 1 : 0;
    mpv().setPropertyAsync(m_handle.get(), commandReply(), "pause", MPV_FORMAT_FLAG, &paused);
    // The sound's name in the mixer: the episode, as the desktop's media
    // controls name it. mpv expands "${...}" in it, and "$$" is a "$".
    const QByteArray title = state().title.toUtf8().replace("$", "$$");
    const char *titleText = title.constData();
    mpv().setPropertyAsync(m_handle.get(), commandReply(), "title", MPV_FORMAT_STRING, &titleText);
    const QByteArray address = m_opened.toUtf8();
    const char *args[] = {"loadfile", address.constData(), "replace", nullptr};
    m_tracker.loadSent();
    const quint64 reply = ReplyId{ReplyKind::Load, m_tracker.loadNumber()}.pack();
    if (const int error = mpv().commandAsync(m_handle.get(), reply, args); error < 0)
        qCWarning(lcPlayer) << "cannot open" << m_opened << mpv().errorString(error);
}

quint64 Engine::commandReply()
{
    return ReplyId{ReplyKind::Command}.pack();
}

void Engine::command(std::initializer_list<const char *> args, quint64 reply)
{
    if (!m_handle)
        return;
    std::vector<const char *> list(args);
    list.push_back(nullptr);
    if (reply == 0)
        reply = commandReply();
    if (const int error = mpv().commandAsync(m_handle.get(), reply, list.data()); error < 0)
        qCWarning(lcPlayer) << "command refused:" << *args.begin() << mpv().errorString(error);
}

void Engine::play()
{
    if (m_tracker.isLoaded() || m_tracker.isLoading()) {
        // Resumes an open file, or lets a held opening go on.
        setPaused(false);
    } else if (!m_opened.isEmpty()) {
        // Stopped, finished or failed: start the same location again.
        open(m_opened, state().title);
    }
}

void Engine::pause()
{
    // A pause while connecting holds: the core opens the file paused.
    if (m_tracker.isLoaded() || m_tracker.isLoading())
        setPaused(true);
}

void Engine::togglePause()
{
    if (pausesNow(state()))
        pause();
    else
        play();
}

void Engine::setPaused(bool paused)
{
    // Shown at once, as the button's next press depends on it. A location
    // still waiting for the core opens as the state says (sendOpen()).
    m_tracker.pauseRequested(paused);
    if (m_handle) {
        int flag = paused ? 1 : 0;
        mpv().setPropertyAsync(m_handle.get(), commandReply(), "pause", MPV_FORMAT_FLAG, &flag);
    }
    signalChange();
}

void Engine::stop()
{
    if (!isUnderway(status()))
        return;
    if (!m_pending.isNull()) {
        // The location never reached the core, which has nothing to stop;
        // Play opens it again.
        m_opened = m_pending.trimmed();
        m_pending.clear();
        m_waitClock.stop();
        m_tracker.stopped();
        signalChange();
        return;
    }
    // A load the core drops unstarted ends with the reply to this stop.
    command({"stop"}, ReplyId{ReplyKind::Stop, m_tracker.loadNumber()}.pack());
}

void Engine::onWaitTick()
{
    const bool goesOn = m_tracker.connectingTick();
    if (!goesOn) {
        qCInfo(lcPlayer) << "giving up on" << m_opened << "after" << state().waitSeconds << "s";
        abandonLoad();
    }
    if (status() != Status::Connecting)
        m_waitClock.stop();
    signalChange();
}

void Engine::watchForTheEnd()
{
    // The answers come with the next events; the watch judges by the latest.
    for (std::size_t i = 0; i < std::size(kPolled); ++i)
        mpv().getPropertyAsync(m_handle.get(), ReplyId{ReplyKind::Poll, i}.pack(), kPolled[i].name,
                               kPolled[i].format);
    if (!m_tracker.watchTheEnd(m_clock.elapsed())) {
        qCInfo(lcPlayer) << "the media of" << m_opened << "has ended; the rest is not played";
        abandonLoad();
    }
    if (!m_tracker.isLoaded())
        m_endWatch.stop();
    signalChange();
}

void Engine::abandonLoad()
{
    m_waitClock.stop();
    m_endWatch.stop();
    command({"stop"});
}

void Engine::seekBy(double seconds)
{
    if (!m_tracker.isLoaded())
        return;
    m_tracker.seekRequested(position() + seconds);
    const QByteArray amount = QByteArray::number(seconds, 'f', 3);
    command({"seek", amount.constData(), "relative"});
}

void Engine::seekTo(double seconds)
{
    if (!m_tracker.isLoaded())
        return;
    const double target = qMax(0.0, seconds);
    m_tracker.seekRequested(target);
    const QByteArray amount = QByteArray::number(target, 'f', 3);
    command({"seek", amount.constData(), "absolute"});
}

// Volume and mute take effect in the state at once, so that steps given in
// quick succession (keys, wheel) add up before mpv confirms each one.
// Before the core exists the settings are kept there alone, and handed to
// the core as it is made.
void Engine::setVolume(int volume)
{
    m_tracker.volumeSet(qBound(0, volume, 100));
    sendSetting(Observed::Volume);
    signalChange();
}

void Engine::setMuted(bool muted)
{
    m_tracker.mutedSet(muted);
    sendSetting(Observed::Muted);
    signalChange();
}

void Engine::setSpeed(double speed)
{
    m_tracker.speedSet(qBound(kMinimumSpeed, speed, kMaximumSpeed));
    sendSetting(Observed::Speed);
    signalChange();
}

void Engine::setFitToArea(bool enlarge)
{
    m_fitToArea = enlarge;
    if (!m_handle)
        return;
    // In the window a video is never shown larger than it is; full screen
    // fills the screen, aspect kept.
    const char *value = enlarge ? "no" : "downscale-big";
    mpv().setPropertyAsync(m_handle.get(), commandReply(), "video-unscaled", MPV_FORMAT_STRING,
                           &value);
}

void Engine::drainEvents()
{
    m_drainPosted = false;
    if (!m_handle)
        return;
    while (true) {
        const mpv_event *event = mpv().waitEvent(m_handle.get(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void Engine::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        observedChanged(event.reply_userdata, *static_cast<const mpv_event_property *>(event.data));
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY:
        handlePropertyReply(event);
        break;
    case MPV_EVENT_SET_PROPERTY_REPLY:
        handleSettingReply(event);
        break;
    case MPV_EVENT_HOOK:
        planThePicture(static_cast<const mpv_event_hook *>(event.data)->id);
        break;
    case MPV_EVENT_COMMAND_REPLY:
        handleCommandReply(event);
        break;
    case MPV_EVENT_START_FILE:
        m_tracker.fileStarted(
            static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id);
        break;
    case MPV_EVENT_FILE_LOADED:
        m_tracker.fileLoaded(m_clock.elapsed());
        if (m_tracker.isLoaded())
            m_endWatch.start();
        break;
    case MPV_EVENT_END_FILE:
        handleEndOfFile(event);
        break;
    case MPV_EVENT_LOG_MESSAGE:
        noteLogMessage(event);
        break;
    case MPV_EVENT_QUEUE_OVERFLOW:
        // Reports were lost: the state is read again rather than guessed.
        qCWarning(lcPlayer) << "the engine's reports overflowed; reading its state again";
        readTheStateAgain();
        break;
    case MPV_EVENT_SHUTDOWN:
        // The core is ending (it is never told to while the player lives):
        // nothing more can play in this player.
        qCWarning(lcPlayer) << "the playback engine has shut down";
        mpv().setWakeupCallback(m_handle.get(), nullptr, nullptr);
        m_waitClock.stop();
        m_endWatch.stop();
        m_tracker.abandonLoad();
        m_tracker.engineUnavailable();
        m_coreFailed = true;
        releaseCore(std::move(m_handle));
        break;
    default:
        break;
    }
    signalChange();
}

void Engine::observedChanged(quint64 reply, const mpv_event_property &property)
{
    const ReplyId id = ReplyId::unpack(reply);
    const std::size_t index = id.value - 1;
    if (id.value == 0 || index >= std::size(kObserved))
        return;
    // The user's own settings stand until the core has taken the last of
    // them: a report of an earlier step would undo the steps after it.
    if (const auto pending = m_settingsInFlight.find(kObserved[index].id);
        pending != m_settingsInFlight.end() && pending->second > 0)
        return;
    if (property.format == MPV_FORMAT_NODE)
        readAheadFields(property);
    else if (kObserved[index].id == Observed::SoundOutput)
        m_tracker.propertyChanged(Observed::SoundOutput, soundOutputOf(property));
    else
        m_tracker.propertyChanged(kObserved[index].id, valueOf(property));
}

void Engine::readTheStateAgain()
{
    for (std::size_t i = 0; i < std::size(kObserved); ++i)
        mpv().getPropertyAsync(m_handle.get(), ReplyId{ReplyKind::Reread, i + 1}.pack(),
                               kObserved[i].name, kObserved[i].format);
}

void Engine::handlePropertyReply(const mpv_event &event)
{
    const ReplyId id = ReplyId::unpack(event.reply_userdata);
    const auto &property = *static_cast<const mpv_event_property *>(event.data);
    switch (id.kind) {
    case ReplyKind::Poll:
        if (id.value < std::size(kPolled))
            m_tracker.propertyChanged(kPolled[id.value].id,
                                      event.error < 0 ? std::nullopt : valueOf(property));
        break;
    case ReplyKind::Tracks:
        planFromTracks(id.value,
                       event.error < 0 ? nullptr : static_cast<const mpv_node *>(property.data));
        break;
    case ReplyKind::Reread:
        if (event.error >= 0)
            observedChanged(ReplyId{ReplyKind::Observed, id.value}.pack(), property);
        break;
    default:
        break;
    }
}

void Engine::handleSettingReply(const mpv_event &event)
{
    const ReplyId id = ReplyId::unpack(event.reply_userdata);
    if (event.error < 0)
        qCWarning(lcPlayer) << "a setting was refused:" << mpv().errorString(event.error);
    if (id.kind == ReplyKind::Setting) {
        const auto pending = m_settingsInFlight.find(Observed(id.value));
        if (pending != m_settingsInFlight.end() && pending->second > 0)
            --pending->second;
    }
    if (id.kind == ReplyKind::Planned && m_hookOpen && id.value == m_hook && --m_hookSettings == 0)
        continueTheHook();
}

void Engine::planThePicture(quint64 hook)
{
    // The core waits in its hook until told to go on; the tracks are asked
    // for, and the hook goes on once the plan's settings are taken.
    m_hook = hook;
    m_hookOpen = true;
    mpv().getPropertyAsync(m_handle.get(), ReplyId{ReplyKind::Tracks, hook}.pack(), "track-list",
                           MPV_FORMAT_NODE);
}

void Engine::planFromTracks(quint64 hook, const mpv_node *tracks)
{
    if (!m_hookOpen || hook != m_hook)
        return;
    const VideoTrack track = firstVideoTrack(tracks).value_or(VideoTrack{});
    const PicturePlan plan = planPicture(track);
    // File-local: the next file starts again from the defaults.
    std::vector<std::pair<const char *, QByteArray>> settings;
    if (!plan.filters.isEmpty())
        settings.emplace_back("file-local-options/vf", plan.filters);
    if (plan.decoderThreads > 0)
        settings.emplace_back("file-local-options/vd-lavc-threads",
                              QByteArray::number(plan.decoderThreads));
    if (!plan.shown) {
        qCInfo(lcPlayer) << "not decoding the picture of" << m_opened << track.size;
        settings.emplace_back("file-local-options/vid", QByteArrayLiteral("no"));
        m_tracker.pictureRefused(track.size);
    }
    m_hookSettings = int(settings.size());
    for (const auto &[name, value] : settings) {
        const char *text = value.constData();
        mpv().setPropertyAsync(m_handle.get(), ReplyId{ReplyKind::Planned, hook}.pack(), name,
                               MPV_FORMAT_STRING, &text);
    }
    if (settings.empty())
        continueTheHook();
}

void Engine::continueTheHook()
{
    // Going on takes the core's lock: never on the thread that draws.
    runOnClientThread([core = m_handle, hook = m_hook] { mpv().hookContinue(core.get(), hook); });
    m_hookOpen = false;
}

void Engine::readAheadFields(const mpv_event_property &property)
{
    std::optional<double> cachedUntil;
    bool atEnd = false;
    const auto *node = static_cast<const mpv_node *>(property.data);
    if (node && node->format == MPV_FORMAT_NODE_MAP) {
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
    m_tracker.propertyChanged(Observed::CachedUntil, cachedUntil);
    m_tracker.propertyChanged(Observed::DemuxerAtEnd, atEnd ? 1.0 : 0.0);
}

void Engine::handleCommandReply(const mpv_event &event)
{
    const ReplyId id = ReplyId::unpack(event.reply_userdata);
    if (id.kind == ReplyKind::Stop) {
        m_tracker.stopReplied(id.value);
        return;
    }
    if (event.error < 0 && id.kind == ReplyKind::Command)
        qCWarning(lcPlayer) << "a command failed:" << mpv().errorString(event.error);
    if (id.kind != ReplyKind::Load)
        return;
    const auto *reply = static_cast<const mpv_event_command *>(event.data);
    const bool accepted = event.error >= 0 && reply->result.format == MPV_FORMAT_NODE_MAP;
    qint64 entry = -1;
    if (accepted) {
        const mpv_node_list *map = reply->result.u.list;
        for (int i = 0; i < map->num; ++i) {
            if (std::string_view(map->keys[i]) == "playlist_entry_id" &&
                map->values[i].format == MPV_FORMAT_INT64) {
                entry = map->values[i].u.int64;
            }
        }
    }
    m_tracker.loadReplied(id.value, accepted, entry);
}

void Engine::handleEndOfFile(const mpv_event &event)
{
    const auto *end = static_cast<const mpv_event_end_file *>(event.data);
    const EndReason reason = end->reason == MPV_END_FILE_REASON_EOF     ? EndReason::EndOfFile
                             : end->reason == MPV_END_FILE_REASON_ERROR ? EndReason::Error
                                                                        : EndReason::Other;
    if (m_tracker.fileEnded(end->playlist_entry_id, reason, faultOf(end->error))) {
        // The location's own answer says why, for this player alone.
        m_probe.start(m_opened, g_certificateBundle);
        qCInfo(lcPlayer) << "cannot play" << m_opened << mpv().errorString(end->error);
    }
}

void Engine::noteLogMessage(const mpv_event &event)
{
    const auto *message = static_cast<const mpv_event_log_message *>(event.data);
    const QString text = QString::fromUtf8(message->text).trimmed();
    qCDebug(lcPlayer).noquote() << message->prefix << text;
}

void Engine::nameFault(Fault fault)
{
    m_tracker.faultNamed(fault);
    signalChange();
}

void Engine::signalChange()
{
    const bool retry = state().soundLost && isRunning(status());
    if (retry != m_soundRetry.isActive()) {
        if (retry)
            m_soundRetry.start();
        else
            m_soundRetry.stop();
    }
    if (const std::optional<PlaybackState> changed = m_tracker.takeChange())
        emit stateChanged(*changed);
}

} // namespace player
