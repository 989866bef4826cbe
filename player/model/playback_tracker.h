#pragma once

// What one playback session is doing, worked out from what the engine's core
// reports (properties, the replies to loads, files loaded and ended) and
// what the user asked for. Pure: no core, no timers, no clock; the engine
// hands it every report and the time, and carries out what it decides.

#include "playback_state.h"

#include <QString>
#include <optional>

namespace player {

// The properties of the core the state is made of.
enum class Observed {
    Position,
    Duration,
    Paused,
    PausedForCache,
    BufferingPercent,
    Volume,
    Muted,
    VideoFormat, // present once the file's first picture is decoded
    VideoTrack,  // present while the open file plays a video track, before its first picture
    Seeking,
    Speed,
    CoreIdle, // no file open or opening
    Seekable, // the open file can be sought in (by its server or the read-ahead)
    // Not reported by the core after each frame alone: the engine asks for
    // these while it watches for the end, since a picture may stand for
    // seconds while the sound goes on.
    AudioPosition,  // the sound's position; none without sound
    StreamPosition, // the byte offset of the latest data handed to the decoders
    StreamEnd,      // the stream's size in bytes; none when the server gave none
    CachedUntil,    // the media time up to which the read-ahead holds data
    DemuxerAtEnd,   // the read-ahead has reached the end of the stream
    // The sound output: 1 for a sound server or device, 0 for the null
    // output the core falls back to when none answers, none without sound.
    SoundOutput,
    // The picture's size as shown, after its filters and its pixels' shape;
    // none without a picture.
    PictureWidth,
    PictureHeight,
};

enum class EndReason {
    EndOfFile,
    Error,
    Other, // stopped, replaced or quit
};

class PlaybackTracker
{
public:
    // A location that has not started after this long never will: the
    // server sends too little (a byte now and then keeps the core from
    // timing out). At 64 kbit/s, a slow mobile link, 45 s bring about
    // 350 KB, more than any of the catalogue's formats needs before its
    // first frame.
    static constexpr int kOpenDeadlineSeconds = 45;
    // Position changes smaller than this are not signalled on their own.
    static constexpr double kPositionStep = 0.2;
    // A stream shorter than its media by more than this has ended early.
    static constexpr double kEarlyEndMargin = 1.0;
    // The media has ended when the position has stood at its end this long,
    // or has gone this far past it: whatever a server still sends after the
    // media (a broken file of gigabytes) is not played, nor waited for.
    static constexpr qint64 kStillAtEndMs = 1500;
    static constexpr double kEndTolerance = 0.3;
    // A position that stands still this long while the core neither waits
    // for data nor seeks, and with it the sound (or, without sound, with no
    // later picture read ahead), means that what arrives is no media: the
    // core reads on through it, and a duration guessed from the size of such
    // a file can be hundreds of hours. The picture alone tells nothing: a
    // lecture of slides shows one frame for many seconds while its voice
    // plays on.
    static constexpr qint64 kFrozenMs = 3000;
    // A stream whose data reached the decoders to within this much of its
    // size was read to its end: a file that ends before the length its
    // header claims has ended, not been cut. The fraction leaves room for an
    // index at the end of the file.
    static constexpr qint64 kEndSlackBytes = 64 * 1024;
    static constexpr qint64 kEndSlackFraction = 50; // 2 %

    const PlaybackState &state() const { return m_state; }
    // The core has loaded the current file (not while it is opening): it
    // can pause, play and seek.
    bool isLoaded() const { return m_loaded; }
    // A location is opening: sent to the core or waiting to be.
    bool isLoading() const { return m_loading; }
    bool isAtRest() const { return m_coreIdle && !m_loading && !m_loaded; }
    // The number that the reply to the latest load carries.
    quint64 loadNumber() const { return m_loadNumber; }

    // The engine cannot run at all.
    void engineUnavailable();
    // What is sent to the core is a copy of the location kept on disk.
    void playsKeptCopy(bool kept) { m_state.keptCopy = kept; }
    // `location` is being opened under this title, at `startAt` seconds (0:
    // its start): the state starts afresh.
    void opening(const QString &title, double startAt = 0.0, const QString &location = {});
    // The load command for the opening location goes to the core now.
    void loadSent() { ++m_loadNumber; }
    // The file plays from its start after all: the place asked for is
    // beyond its end, or the viewer starts over.
    void dropResumedPlace();
    // The core's reply to load `number`: whether it took the location, and
    // the playlist entry it made for it (-1 when it named none).
    void loadReplied(quint64 number, bool accepted, qint64 entry);
    // The core began opening the file of `entry`. A load it drops before
    // that (a stop or another choice in the same breath) never has a start,
    // nor an end.
    void fileStarted(qint64 entry) { m_startedEntry = qMax(m_startedEntry, entry); }
    // The file is open, with a picture to show or as sound only.
    void fileLoaded(qint64 nowMs, bool videoChosen = true);
    // The file of `entry` ended, reported at `nowMs`. Returns whether it
    // failed, so that the engine asks the location itself why.
    bool fileEnded(qint64 entry, EndReason reason, Fault fault, qint64 nowMs = 0);
    // A property's new value, reported at `nowMs`; none when the core has
    // no value for it.
    void propertyChanged(Observed property, std::optional<double> value, qint64 nowMs = 0);
    // The user paused or played: the state's pause follows at once, its
    // status once the core reports it. While connecting, the pause holds
    // through the core's reports of its state before the load.
    void pauseRequested(bool paused);
    // What was read ahead before a seek tells nothing of where the file
    // reaches after it.
    void seekRequested(double target)
    {
        m_seekTarget = qMax(0.0, target);
        m_readFurthest.reset();
    }
    void volumeSet(int volume) { m_state.volume = volume; }
    void mutedSet(bool muted) { m_state.muted = muted; }
    void speedSet(double speed) { m_state.speed = speed; }
    // What the location itself answered about why it failed.
    void faultNamed(Fault fault);
    // The file's picture, of `size`, is not decoded: it plays as sound only.
    void pictureRefused(QSize size, PictureRefusal why)
    {
        m_state.refusedPicture = size;
        m_state.pictureRefusal = why;
    }

    // A second more of connecting. Returns false when the location has had
    // its time: the load is abandoned and the state says it was too slow.
    bool connectingTick();
    // A look, a few times a second while a file is loaded, at whether its
    // media has ended. Returns false when it has: the load is abandoned and
    // the state says it finished.
    bool watchTheEnd(qint64 nowMs);
    // The watch starts again after a pause, during which it slept: what it
    // saw before says nothing of how long the media has stood still.
    void restartEndWatch(qint64 nowMs);
    // Whatever the core reports of the current load from now on belongs to
    // no choice; the status is the caller's to set.
    void abandonLoad();
    // The user stopped a location that never reached the core.
    void stopped();
    // The core has carried out a stop sent while load `number` was the
    // latest. Returns whether it ended that load: one the core dropped
    // before starting it, of which no other report will come.
    bool stopReplied(quint64 number);
    // The user stopped the file opening or playing now: it ends stopped,
    // even if it fails before the stop reaches the core.
    void stopRequested() { m_stopRequested = true; }
    // The player cannot draw, so the location opening now never will.
    void cannotDraw();

    // The state, when it changed enough to be worth telling since the last
    // call: the position moves with every frame, and the user sees it move
    // a few times a second.
    std::optional<PlaybackState> takeChange();

private:
    void updateStatus();
    // Whether the core holds media beyond the position, judged by what it
    // still has to play rather than by the picture's position alone.
    bool mediaGoesOn() const;
    // Where the media of a file that came to its end, reported at `nowMs`,
    // ended.
    double mediaReached(qint64 nowMs) const;
    bool wholeFileArrived() const;

    PlaybackState m_state;
    PlaybackState m_signalled;
    bool m_loading = false;
    bool m_stopRequested = false;
    bool m_loaded = false;
    bool m_paused = false;
    bool m_waitingForCache = false;
    bool m_seeking = false;
    bool m_coreIdle = true;
    double m_seekTarget = 0.0; // where the user's last seek went
    // The playlist entry of the latest load, once the core has named it;
    // reports of other entries belong to files a newer choice replaced.
    qint64 m_currentEntry = -1;
    // The latest entry the core began opening; entries only grow.
    qint64 m_startedEntry = -1;
    quint64 m_loadNumber = 0;
    // The end watch: since when the position has stood at the end, and
    // since when it has not moved at all.
    std::optional<qint64> m_atEndSinceMs;
    qint64 m_stillSinceMs = 0;
    double m_watchedPosition = -1.0;
    std::optional<double> m_watchedAudioPosition;
    // What the core last said of the sound, the stream and the read-ahead.
    std::optional<double> m_audioPosition;
    // The sound's last known position and when it was reported: kept when
    // the core has none to tell, as it has while the sound output plays out
    // the last of a file.
    std::optional<double> m_soundHeard;
    qint64 m_soundHeardAtMs = 0;
    std::optional<double> m_cachedUntil;
    std::optional<double> m_readFurthest; // the read-ahead's furthest end in this file
    bool m_demuxerAtEnd = false;
    // A sound server has answered this player: a fall back to the null
    // output afterwards means the server went away.
    bool m_hadSoundOutput = false;
    qint64 m_streamPosition = -1;
    qint64 m_streamEnd = -1;
};

} // namespace player
