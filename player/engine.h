#pragma once

// The playback engine of one player: it runs playback over the core's
// reports. The core is spoken to through its client (player/mpv), whose
// plain reports the engine hands to the playback tracker, whose state it
// signals; the engine keeps the clocks (the opening's deadline, the end
// watch, the sound server's return), asks a failed location why, and holds
// a choice until the core and its video surface are there.

#include "fault_probe.h"
#include "player/model/playback_state.h"
#include "player/model/playback_tracker.h"
#include "player/mpv/core_reports.h"
#include "player/mpv/mpv_handle.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace player {

class CoreClient;

class Engine : public QObject
{
    Q_OBJECT

public:
    // Cheap: the mpv core is made by start(), or by the first open(), on
    // the client thread; coreReady() tells when it is there.
    explicit Engine(QObject *parent = nullptr);
    ~Engine() override;

    // Starts making the mpv core, once; returns false when it is known that
    // none can run. Settings given before (volume, mute, speed) are handed
    // to it. A location opened meanwhile waits for it.
    bool start();
    bool hasStarted() const { return m_started; }
    // False until the core is there, and when it could not be created or
    // initialised; the engine then plays nothing and its status says so.
    bool isValid() const;
    MpvHandle handle() const;

    // Opens the location and plays it, replacing whatever was playing. mpv
    // can open nothing before a render context exists, so a location given
    // earlier waits for setRenderReady(). The title names it to the user;
    // without one, the location's file name does.
    // Opens `location` at `startAt` seconds (0: its start).
    void open(const QString &location, const QString &title = {}, double startAt = 0.0);
    // Where a location opens again, in seconds (0: its start), asked at
    // each choice and when a stopped, finished or failed file is played
    // again; without one, every location opens at its start.
    using PlaceLookup = std::function<double(const QString &location)>;
    void setPlaceLookup(PlaceLookup lookup) { m_placeLookup = std::move(lookup); }
    double placeOf(const QString &location) const;
    // What is played for a location: a copy kept on disk, or empty for the
    // location itself. Asked each time the location is handed to the core;
    // the location stays what the state, places and faults name.
    using SourceLookup = std::function<QString(const QString &location)>;
    void setSourceLookup(SourceLookup lookup) { m_sourceLookup = std::move(lookup); }
    void setRenderReady();
    // The video surface lost its render context (its GL context went): the
    // core stops showing the picture until the surface is ready again.
    void setRenderLost();
    // The video surface cannot draw: what is opening fails at once, and
    // so will every later choice, as the player's own fault.
    void setRenderFailed();

    void play();
    void pause();
    void togglePause();
    void stop();
    void seekBy(double seconds);
    void seekTo(double seconds);
    // Plays the open file from its start, the place it continued from dropped.
    void startOver();
    void setVolume(int volume); // 0 to 100
    void setMuted(bool muted);
    void setSpeed(double speed); // kept within kMinimumSpeed to kMaximumSpeed
    // Whether a video smaller than the picture area is enlarged to fill it
    // (full screen) or shown at its own size (the window).
    void setFitToArea(bool enlarge);

    static constexpr double kMinimumSpeed = 0.5;
    static constexpr double kMaximumSpeed = 2.0;

    const PlaybackState &state() const { return m_tracker.state(); }
    Status status() const { return state().status; }
    double position() const { return state().position; }
    double duration() const { return state().duration; }
    bool isPlaying() const { return status() == Status::Playing; }
    // No file is open or opening: the core has let go of its video and
    // sound outputs, so it can be torn down at once.
    bool isAtRest() const { return !isValid() || m_tracker.isAtRest(); }
    // The location handed to mpv last, as mpv received it.
    QString openedLocation() const { return m_opened; }

    // Certificates that https locations are verified against, as a PEM
    // bundle; the system's trusted certificates unless set. Applies to
    // engines created afterwards.
    static void setCertificateBundle(const QString &path);

signals:
    // The state changed; position changes come a few times a second.
    void stateChanged(const player::PlaybackState &state);
    // The core exists from now on (handle()): a video surface can draw it.
    void coreReady();

private:
    void coreMade(MpvHandle core);
    void applySettings();
    void sendOpen(const QString &location);
    void setPaused(bool paused);
    void take(const Report &report);
    void handleEndOfFile(const Report &report);
    void nameFault(Fault fault);
    // Signals the tracker's state where it changed, and keeps looking for a
    // lost sound server while a file runs.
    void signalChange();
    void onWaitTick();
    void watchForTheEnd();
    void abandonLoad();

    std::unique_ptr<CoreClient> m_client;
    bool m_started = false;
    bool m_coreFailed = false;
    bool m_renderReady = false;
    bool m_renderFailed = false;
    bool m_renderLost = false;
    bool m_fitToArea = false;
    double m_startAt = 0.0; // where the location opened last opens
    PlaceLookup m_placeLookup;
    SourceLookup m_sourceLookup;
    bool m_playsKeptCopy = false;
    QString m_pending;
    QString m_opened;
    PlaybackTracker m_tracker;
    // Ticks once a second while a location connects.
    QTimer m_waitClock;
    FaultProbe m_probe;
    QTimer m_endWatch;
    // Ticks while the sound server is away, to find it back.
    QTimer m_soundRetry;
    QElapsedTimer m_clock; // the time the end watch reads
};

} // namespace player
