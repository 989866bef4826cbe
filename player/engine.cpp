#include "engine.h"

#include "logging.h"
#include "player/model/playback_rules.h"
#include "player/mpv/client_thread.h"
#include "player/mpv/core_client.h"
#include "player/mpv/core_setup.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>

namespace player {
namespace {

QString g_certificateBundle = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");

// The end watch looks a few times a second.
constexpr int kEndWatchIntervalMs = 250;
// The core tries its sound outputs once, and falls back to none for the rest
// of the file; while sound is lost, it tries again this often.
constexpr int kSoundRetryIntervalMs = 1000;

// A core on its way to its engine, let go off the windows' thread unless
// the engine takes it.
struct CoreParcel
{
    explicit CoreParcel(MpvHandle made) : core(std::move(made)) {}
    ~CoreParcel() { releaseCore(std::move(core)); }
    MpvHandle core;
};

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
    // Named for whoever asks what wakes the process.
    m_endWatch.setObjectName(QStringLiteral("endWatch"));
    m_waitClock.setObjectName(QStringLiteral("waitClock"));
    m_soundRetry.setObjectName(QStringLiteral("soundRetry"));
    m_endWatch.setInterval(kEndWatchIntervalMs);
    connect(&m_endWatch, &QTimer::timeout, this, &Engine::watchForTheEnd);
    m_waitClock.setInterval(1000);
    connect(&m_waitClock, &QTimer::timeout, this, &Engine::onWaitTick);
    m_soundRetry.setInterval(kSoundRetryIntervalMs);
    connect(&m_soundRetry, &QTimer::timeout, this, [this] {
        if (m_client)
            m_client->command({"ao-reload"});
    });
    m_clock.start();
}

// The client lets go of the core on a thread of its own.
Engine::~Engine() = default;

bool Engine::isValid() const
{
    return m_client && m_client->isValid();
}

MpvHandle Engine::handle() const
{
    return m_client ? m_client->handle() : MpvHandle{};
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
        // Handed over on the windows' thread; a core that never gets there
        // (the engine went, or the application ended first) goes off it.
        auto parcel = std::make_shared<CoreParcel>(makeConfiguredCore(bundle));
        if (QCoreApplication *application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(application, [engine, parcel] {
                if (engine)
                    engine->coreMade(std::move(parcel->core));
            });
        }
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
    m_client = std::make_unique<CoreClient>(std::move(core));
    connect(m_client.get(), &CoreClient::reported, this, &Engine::take);
    connect(m_client.get(), &CoreClient::drained, this, &Engine::signalChange);
    // What the user set before is what plays.
    applySettings();
    emit coreReady();
}

void Engine::applySettings()
{
    m_client->setUserSetting(Observed::Volume, state().volume);
    m_client->setUserSetting(Observed::Muted, state().muted ? 1.0 : 0.0);
    m_client->setUserSetting(Observed::Speed, state().speed);
    setFitToArea(m_fitToArea);
}

void Engine::setCertificateBundle(const QString &path)
{
    g_certificateBundle = path;
}

void Engine::open(const QString &location, const QString &title, double startAt)
{
    if (!start())
        return;
    m_startAt = qMax(0.0, startAt);
    m_tracker.opening(title.isEmpty() ? titleOf(location.trimmed()) : title, m_startAt,
                      location.trimmed());
    m_probe.cancel();
    m_waitClock.start();
    if (m_renderFailed) {
        m_waitClock.stop();
        m_tracker.cannotDraw();
    } else if (m_renderReady && isValid()) {
        sendOpen(location);
    } else {
        m_pending = location;
    }
    signalChange();
}

double Engine::placeOf(const QString &location) const
{
    return m_placeLookup ? m_placeLookup(location) : 0.0;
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
    // still open shows it again, unless it is refused.
    if (regained && isValid() && (m_tracker.isLoaded() || m_tracker.isLoading()) &&
        state().pictureRefusal == PictureRefusal::None)
        m_client->setText("vid", "auto");
    if (!m_pending.isNull()) {
        sendOpen(m_pending);
        m_pending.clear();
        // Where it plays from is known now.
        signalChange();
    }
}

void Engine::sendOpen(const QString &location)
{
    // Stored locations may carry blanks around the address. mpv would take a
    // text with leading blanks for a file name and send trailing blanks with
    // the request, so the address it gets has them trimmed.
    m_opened = location.trimmed();
    const QString copy = m_sourceLookup ? m_sourceLookup(m_opened) : QString();
    m_playsKeptCopy = !copy.isEmpty();
    m_tracker.playsKeptCopy(m_playsKeptCopy);
    m_tracker.loadSent();
    // A new choice plays, unless it was paused while it waited for the
    // video surface. The sound is named in the mixer after the episode, as
    // the desktop's media controls name it.
    m_client->load(m_tracker.loadNumber(), (m_playsKeptCopy ? copy : m_opened).toUtf8(),
                   state().title.toUtf8(), state().paused, m_startAt);
}

void Engine::play()
{
    if (m_tracker.isLoaded() || m_tracker.isLoading()) {
        // Resumes an open file, or lets a held opening go on.
        setPaused(false);
    } else if (!m_opened.isEmpty()) {
        // Stopped, finished or failed: start the same location again,
        // where it was left.
        open(m_opened, state().title, placeOf(m_opened));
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
    if (isValid())
        m_client->setFlag("pause", paused);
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
    m_tracker.stopRequested();
    if (isValid())
        m_client->stop(m_tracker.loadNumber());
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
    // The answers come with the next reports; the watch judges by the latest.
    if (isValid())
        m_client->poll();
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
    if (isValid())
        m_client->stop(m_tracker.loadNumber());
}

void Engine::seekBy(double seconds)
{
    if (!m_tracker.isLoaded() || !isValid())
        return;
    m_tracker.seekRequested(position() + seconds);
    const QByteArray amount = QByteArray::number(seconds, 'f', 3);
    m_client->command({"seek", amount.constData(), "relative"});
}

void Engine::startOver()
{
    if (!m_tracker.isLoaded() || !isValid())
        return;
    m_tracker.dropResumedPlace();
    seekTo(0);
}

void Engine::seekTo(double seconds)
{
    if (!m_tracker.isLoaded() || !isValid())
        return;
    const double target = qMax(0.0, seconds);
    m_tracker.seekRequested(target);
    const QByteArray amount = QByteArray::number(target, 'f', 3);
    m_client->command({"seek", amount.constData(), "absolute"});
}

// Volume and mute take effect in the state at once, so that steps given in
// quick succession (keys, wheel) add up before mpv confirms each one.
// Before the core exists the settings are kept there alone, and handed to
// the core as it is made.
void Engine::setVolume(int volume)
{
    m_tracker.volumeSet(qBound(0, volume, 100));
    if (isValid())
        m_client->setUserSetting(Observed::Volume, state().volume);
    signalChange();
}

void Engine::setMuted(bool muted)
{
    m_tracker.mutedSet(muted);
    if (isValid())
        m_client->setUserSetting(Observed::Muted, muted ? 1.0 : 0.0);
    signalChange();
}

void Engine::setSpeed(double speed)
{
    m_tracker.speedSet(qBound(kMinimumSpeed, speed, kMaximumSpeed));
    if (isValid())
        m_client->setUserSetting(Observed::Speed, state().speed);
    signalChange();
}

void Engine::setFitToArea(bool enlarge)
{
    m_fitToArea = enlarge;
    // In the window a video is never shown larger than it is; full screen
    // fills the screen, aspect kept.
    if (isValid())
        m_client->setText("video-unscaled", enlarge ? "no" : "downscale-big");
}

void Engine::take(const Report &report)
{
    switch (report.kind) {
    case Report::Kind::Property:
        m_tracker.propertyChanged(report.property, report.value, m_clock.elapsed());
        break;
    case Report::Kind::LoadReplied:
        m_tracker.loadReplied(report.loadNumber, report.accepted, report.entry);
        break;
    case Report::Kind::StopReplied:
        m_tracker.stopReplied(report.loadNumber);
        break;
    case Report::Kind::FileStarted:
        m_tracker.fileStarted(report.entry);
        break;
    case Report::Kind::FileLoaded:
        m_tracker.fileLoaded(m_clock.elapsed(), report.track.has_value());
        if (m_tracker.isLoaded())
            m_endWatch.start();
        break;
    case Report::Kind::FileEnded:
        handleEndOfFile(report);
        break;
    case Report::Kind::PlaceRefused:
        m_startAt = 0;
        m_tracker.dropResumedPlace();
        break;
    case Report::Kind::PictureRefused:
        qCInfo(lcPlayer) << "not decoding the picture of" << m_opened << report.size;
        m_tracker.pictureRefused(report.size, report.refusal);
        break;
    case Report::Kind::ReportsLost:
        break; // the client reads the state again
    case Report::Kind::HookCalled:
    case Report::Kind::SettingReplied:
    case Report::Kind::TracksRead:
    case Report::Kind::LengthRead:
        break; // the client's own
    case Report::Kind::Shutdown:
        m_waitClock.stop();
        m_endWatch.stop();
        m_tracker.abandonLoad();
        m_tracker.engineUnavailable();
        m_coreFailed = true;
        break;
    }
}

void Engine::handleEndOfFile(const Report &report)
{
    if (m_tracker.fileEnded(report.entry, report.reason, report.fault, m_clock.elapsed())) {
        // The location's own answer says why, for this player alone; a kept
        // copy is not asked of its host.
        if (!m_playsKeptCopy)
            m_probe.start(m_opened, g_certificateBundle);
        qCInfo(lcPlayer) << "cannot play" << m_opened << mpv().errorString(report.error);
    }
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
    // The seconds of connecting are counted while it connects, not a tick
    // longer.
    if (status() != Status::Connecting)
        m_waitClock.stop();
    // Nothing ends while the user holds the file paused: the watch, and the
    // polls it asks of the core, sleep until it plays again.
    const bool watch = m_tracker.isLoaded() && !state().paused;
    if (watch != m_endWatch.isActive()) {
        if (watch) {
            m_tracker.restartEndWatch(m_clock.elapsed());
            m_endWatch.start();
        } else {
            m_endWatch.stop();
        }
    }
    if (const std::optional<PlaybackState> changed = m_tracker.takeChange())
        emit stateChanged(*changed);
}

} // namespace player
