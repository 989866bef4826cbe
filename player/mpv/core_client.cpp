#include "core_client.h"

#include "client_thread.h"
#include "core_setup.h"
#include "logging.h"
#include "reply_id.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace player {
namespace {

// A place closer than this to a file's end is taken as beyond it.
constexpr double kEndMargin = 1.0;

// The reply id of a command or setting whose answer matters only when it
// fails (logged).
quint64 loggedReplyId()
{
    return ReplyId{ReplyKind::Command}.pack();
}

const char *nameOf(Observed setting)
{
    switch (setting) {
    case Observed::Volume:
        return "volume";
    case Observed::Muted:
        return "mute";
    default:
        return "speed";
    }
}

} // namespace

struct CoreClient::Shared : std::enable_shared_from_this<Shared>
{
    std::mutex mutex;
    std::condition_variable drainEnded;
    mpv_handle *core = nullptr;   // null once the client has let go of it
    CoreClient *client = nullptr; // null once the client is gone
    bool draining = false;
    PositionFold fold;
    QElapsedTimer clock;
    // A drain is on its way to the client thread.
    std::atomic<bool> drainQueued{false};

    // Called on one of mpv's threads.
    void wake()
    {
        if (!drainQueued.exchange(true))
            runOnClientThread([self = shared_from_this()] { self->drain(); });
    }

    // On the client thread: takes every event waiting, answers what is
    // mpv's alone and hands the rest to the client in one batch.
    void drain()
    {
        mpv_handle *h = nullptr;
        {
            std::lock_guard lock(mutex);
            drainQueued = false;
            if (!core)
                return;
            h = core;
            draining = true;
        }
        std::vector<Report> reports;
        for (bool ended = false; !ended;) {
            const mpv_event *event = mpv().waitEvent(h, 0);
            if (event->event_id == MPV_EVENT_NONE)
                break;
            answer(h, *event);
            for (Report &report : reportsOf(*event))
                reports.push_back(std::move(report));
            ended = event->event_id == MPV_EVENT_SHUTDOWN;
        }
        std::lock_guard lock(mutex);
        draining = false;
        drainEnded.notify_all();
        std::vector<Report> batch;
        const qint64 now = clock.elapsed();
        for (const Report &report : reports)
            fold.add(report, now, batch);
        post(std::move(batch));
    }

    // With the mutex held.
    void post(std::vector<Report> batch)
    {
        if (!client || batch.empty())
            return;
        // Dropped with the client if it is gone by the time it arrives.
        QMetaObject::invokeMethod(
            client, [to = client, batch = std::move(batch)] { to->take(batch); },
            Qt::QueuedConnection);
    }

    void waitForTheDrain()
    {
        std::unique_lock lock(mutex);
        drainEnded.wait(lock, [this] { return !draining; });
    }

    static void readPolled(mpv_handle *h, std::size_t index)
    {
        const ObservedProperty &property = polledProperties()[index];
        mpv().getPropertyAsync(h, polledReplyOf(index), property.name, property.format);
    }

    // What an event asks of the client thread itself.
    static void answer(mpv_handle *h, const mpv_event &event)
    {
        switch (event.event_id) {
        case MPV_EVENT_LOG_MESSAGE: {
            const auto *message = static_cast<const mpv_event_log_message *>(event.data);
            qCDebug(lcMpv).noquote()
                << message->prefix << QString::fromUtf8(message->text).trimmed();
            break;
        }
        case MPV_EVENT_COMMAND_REPLY:
            if (event.error < 0)
                qCWarning(lcMpv) << "a command failed:" << mpv().errorString(event.error);
            break;
        case MPV_EVENT_PROPERTY_CHANGE:
            if (const std::optional<std::size_t> polled = readOnChangeOf(event))
                readPolled(h, *polled);
            break;
        case MPV_EVENT_QUEUE_OVERFLOW: {
            // Reports were lost: the state is read again rather than guessed.
            qCWarning(lcMpv) << "the engine's reports overflowed; reading its state again";
            const std::vector<ObservedProperty> &observed = observedProperties();
            for (std::size_t i = 0; i < observed.size(); ++i) {
                if (!observed[i].coarse)
                    mpv().getPropertyAsync(h, rereadReplyOf(i), observed[i].name,
                                           observed[i].format);
            }
            for (std::size_t i = 0; i < polledProperties().size(); ++i)
                readPolled(h, i);
            break;
        }
        default:
            break;
        }
    }
};

CoreClient::CoreClient(MpvHandle core, QObject *parent)
    : QObject(parent), m_core(std::move(core)), m_shared(std::make_shared<Shared>())
{
    mpv_handle *h = m_core.get();
    m_shared->core = h;
    m_shared->clock.start();
    m_shared->client = this;
    const std::vector<ObservedProperty> &observed = observedProperties();
    for (std::size_t i = 0; i < observed.size(); ++i)
        mpv().observeProperty(h, observedReplyOf(i), observed[i].name, observed[i].format);
    mpv().setWakeupCallback(
        h, [](void *shared) { static_cast<Shared *>(shared)->wake(); }, m_shared.get());
}

CoreClient::~CoreClient()
{
    release();
    std::lock_guard lock(m_shared->mutex);
    m_shared->client = nullptr;
}

void CoreClient::release()
{
    if (!m_core)
        return;
    // No more wake-ups, and no drain starts after this; one under way ends
    // before the core goes.
    mpv().setWakeupCallback(m_core.get(), nullptr, nullptr);
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->core = nullptr;
    }
    releaseCore(std::move(m_core), [shared = m_shared] { shared->waitForTheDrain(); });
    m_core.reset();
}

void CoreClient::take(const std::vector<Report> &batch)
{
    for (const Report &report : batch)
        handle(report);
    emit drained();
}

void CoreClient::handle(const Report &report)
{
    switch (report.kind) {
    case Report::Kind::HookCalled:
        planThePicture(report.hook);
        return;
    case Report::Kind::SettingReplied:
        settingReplied(report);
        return;
    case Report::Kind::TracksRead:
        planFromTracks(report.hook, report.track);
        return;
    case Report::Kind::LengthRead:
        startWithin(report.hook, report.value);
        return;
    case Report::Kind::FileStarted:
        m_plannedTrack.reset();
        break;
    case Report::Kind::FileLoaded: {
        Report loaded = report;
        loaded.track = m_plannedTrack;
        emit reported(loaded);
        return;
    }
    default:
        break;
    }
    if (passes(report))
        emit reported(report);
    if (report.kind == Report::Kind::Shutdown)
        shutDown();
}

bool CoreClient::passes(const Report &report) const
{
    // The user's own settings stand until the core has taken the last of
    // them: a report of an earlier step would undo the steps after it.
    if (report.kind != Report::Kind::Property)
        return true;
    const auto pending = m_settingsInFlight.find(report.property);
    return pending == m_settingsInFlight.end() || pending->second == 0;
}

void CoreClient::shutDown()
{
    // The core is ending (it is never told to while the player lives):
    // nothing more can play through it.
    qCWarning(lcMpv) << "the playback engine has shut down";
    release();
}

void CoreClient::load(quint64 number, const QByteArray &address, const QByteArray &title,
                      bool paused, double startAt)
{
    if (!m_core)
        return;
    m_startAt = startAt;
    // mpv keeps "pause" from one file to the next.
    setFlag("pause", paused);
    // mpv expands "${...}" in the title, and "$$" is a "$".
    QByteArray escaped = title;
    escaped.replace("$", "$$");
    setText("title", escaped.constData());
    const char *args[] = {"loadfile", address.constData(), "replace", nullptr};
    const quint64 reply = ReplyId{ReplyKind::Load, number}.pack();
    if (const int error = mpv().commandAsync(m_core.get(), reply, args); error < 0)
        qCWarning(lcMpv) << "cannot open" << address << mpv().errorString(error);
}

void CoreClient::stop(quint64 latestLoad)
{
    if (!m_core)
        return;
    const char *args[] = {"stop", nullptr};
    mpv().commandAsync(m_core.get(), ReplyId{ReplyKind::Stop, latestLoad}.pack(), args);
}

void CoreClient::command(std::initializer_list<const char *> args)
{
    if (!m_core)
        return;
    std::vector<const char *> list(args);
    list.push_back(nullptr);
    if (const int error = mpv().commandAsync(m_core.get(), loggedReplyId(), list.data()); error < 0)
        qCWarning(lcMpv) << "command refused:" << *args.begin() << mpv().errorString(error);
}

void CoreClient::setFlag(const char *name, bool value)
{
    if (!m_core)
        return;
    int flag = value ? 1 : 0;
    mpv().setPropertyAsync(m_core.get(), loggedReplyId(), name, MPV_FORMAT_FLAG, &flag);
}

void CoreClient::setText(const char *name, const char *value)
{
    if (!m_core)
        return;
    mpv().setPropertyAsync(m_core.get(), loggedReplyId(), name, MPV_FORMAT_STRING, &value);
}

void CoreClient::setUserSetting(Observed setting, double value)
{
    if (!m_core)
        return;
    const quint64 reply = ReplyId{ReplyKind::Setting, quint64(setting)}.pack();
    int flag = value != 0.0 ? 1 : 0;
    const int error =
        setting == Observed::Muted
            ? mpv().setPropertyAsync(m_core.get(), reply, nameOf(setting), MPV_FORMAT_FLAG, &flag)
            : mpv().setPropertyAsync(m_core.get(), reply, nameOf(setting), MPV_FORMAT_DOUBLE,
                                     &value);
    if (error >= 0)
        ++m_settingsInFlight[setting];
}

void CoreClient::poll()
{
    if (!m_core)
        return;
    for (std::size_t i = 0; i < polledProperties().size(); ++i)
        Shared::readPolled(m_core.get(), i);
}

void CoreClient::settingReplied(const Report &report)
{
    const ReplyId id = ReplyId::unpack(report.reply);
    if (report.error < 0)
        qCWarning(lcMpv) << "a setting was refused:" << mpv().errorString(report.error);
    if (id.kind == ReplyKind::Setting) {
        const auto pending = m_settingsInFlight.find(Observed(id.value));
        if (pending != m_settingsInFlight.end() && pending->second > 0)
            --pending->second;
    }
    if (id.kind == ReplyKind::Planned && m_hookOpen && id.value == m_hook && --m_hookSettings == 0)
        continueTheHook();
}

void CoreClient::planThePicture(quint64 hook)
{
    // The core waits in its hook until told to go on; the tracks are asked
    // for, and the hook goes on once the plan's settings are taken. Each
    // step waits for the reply of the one before, never for the core.
    if (!m_core)
        return;
    m_hook = hook;
    m_hookOpen = true;
    m_hookStart = m_startAt;
    // A place to start at is checked against the file's length first.
    if (m_hookStart > 0)
        mpv().getPropertyAsync(m_core.get(), ReplyId{ReplyKind::Length, hook}.pack(), "duration",
                               MPV_FORMAT_DOUBLE);
    else
        readTheTracks(hook);
}

void CoreClient::readTheTracks(quint64 hook)
{
    mpv().getPropertyAsync(m_core.get(), ReplyId{ReplyKind::Tracks, hook}.pack(), "track-list",
                           MPV_FORMAT_NODE);
}

void CoreClient::startWithin(quint64 hook, std::optional<double> length)
{
    if (!m_hookOpen || hook != m_hook || !m_core)
        return;
    // A place at or beyond the file's end (the file changed since) would
    // end it at once: it starts at its start instead. With no length
    // known, the place stands.
    if (length && *length > 0 && m_hookStart >= *length - kEndMargin) {
        qCInfo(lcMpv) << "the place" << m_hookStart << "is beyond the file's" << *length
                      << "s; starting at the start";
        m_hookStart = 0;
        Report refused;
        refused.kind = Report::Kind::PlaceRefused;
        emit reported(refused);
    }
    readTheTracks(hook);
}

void CoreClient::planFromTracks(quint64 hook, const std::optional<VideoTrack> &found)
{
    if (!m_hookOpen || hook != m_hook)
        return;
    const VideoTrack track = found.value_or(VideoTrack{});
    const PicturePlan plan = planPicture(track);
    if (found && plan.shown())
        m_plannedTrack = track;
    // File-local: the next file starts again from the defaults.
    std::vector<std::pair<const char *, QByteArray>> settings;
    if (!plan.filters.isEmpty())
        settings.emplace_back("file-local-options/vf", plan.filters);
    // Set in the hook, for this file alone, whatever the version of the
    // core's loadfile command.
    if (m_hookStart > 0)
        settings.emplace_back("file-local-options/start", QByteArray::number(m_hookStart, 'f', 3));
    if (plan.decoderThreads > 0)
        settings.emplace_back("file-local-options/vd-lavc-threads",
                              QByteArray::number(plan.decoderThreads));
    if (!plan.shown()) {
        settings.emplace_back("file-local-options/vid", QByteArrayLiteral("no"));
        Report refused;
        refused.kind = Report::Kind::PictureRefused;
        refused.size = track.size;
        refused.refusal = plan.refused;
        emit reported(refused);
    }
    m_hookSettings = int(settings.size());
    for (const auto &[name, value] : settings) {
        const char *text = value.constData();
        mpv().setPropertyAsync(m_core.get(), ReplyId{ReplyKind::Planned, hook}.pack(), name,
                               MPV_FORMAT_STRING, &text);
    }
    if (settings.empty())
        continueTheHook();
}

void CoreClient::continueTheHook()
{
    // Going on takes the core's lock: never on the thread that draws.
    runOnClientThread([core = m_core, hook = m_hook] { mpv().hookContinue(core.get(), hook); });
    m_hookOpen = false;
}

} // namespace player
