#pragma once

// The one side of a player that speaks mpv: it holds the core and sends it
// requests (all asynchronous: the windows' thread never waits on a core).
// Its events are taken on the client thread, one drain at a time, turned
// into plain reports there and handed to the windows' thread in batches;
// the position is watched in whole seconds and read in full with each, and
// passes on at most five times a second (see PositionFold). What mpv alone needs
// it answers itself: the hook that plans a file's picture, the errors of
// requests (logged), the user's settings that reports of earlier steps
// must not undo, lost reports.

#include "core_reports.h"
#include "mpv_handle.h"

#include <QObject>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace player {

class CoreClient : public QObject
{
    Q_OBJECT

public:
    // Takes a core that is made and initialised (core_setup.h).
    explicit CoreClient(MpvHandle core, QObject *parent = nullptr);
    // Lets go of the core on a thread of its own.
    ~CoreClient() override;

    // Null once the core has shut down.
    MpvHandle handle() const { return m_core; }
    bool isValid() const { return m_core != nullptr; }

    // Opens `address` as load `number`, paused or not, at `startAt` seconds,
    // the sound named `title` in the desktop's mixer.
    void load(quint64 number, const QByteArray &address, const QByteArray &title, bool paused,
              double startAt = 0.0);
    // Stops whatever plays; the reply names `latestLoad`.
    void stop(quint64 latestLoad);
    void command(std::initializer_list<const char *> args);
    void setFlag(const char *name, bool value);
    void setText(const char *name, const char *value);
    // Volume, mute or speed as the user set it.
    void setUserSetting(Observed setting, double value);
    // Asks for the properties the end watch reads; they come as reports,
    // after the latest position held back.
    void poll();

signals:
    void reported(const player::Report &report);
    // Every event waiting was taken: a batch of reports is complete.
    void drained();

private:
    // What the client thread and the core's wake-ups share with this object.
    struct Shared;

    void take(const std::vector<Report> &batch);
    void handle(const Report &report);
    // Whether a report passes: not one of an earlier step of the user's.
    bool passes(const Report &report) const;
    void settingReplied(const Report &report);
    void planThePicture(quint64 hook);
    void readTheTracks(quint64 hook);
    void startWithin(quint64 hook, std::optional<double> length);
    void planFromTracks(quint64 hook, const std::optional<VideoTrack> &track);
    void continueTheHook();
    void shutDown();
    // Lets go of the core, once no drain uses it, on a thread of its own.
    void release();

    MpvHandle m_core;
    std::shared_ptr<Shared> m_shared;
    // The hook the core waits in, and how many of its settings await replies.
    quint64 m_hook = 0;
    bool m_hookOpen = false;
    int m_hookSettings = 0;
    // The user's settings sent and not yet taken by the core, per setting.
    std::map<Observed, int> m_settingsInFlight;
    // Where the file loaded last starts: its hook sets it for that file.
    double m_startAt = 0.0;
    // Where the file of the open hook starts, once checked against its length.
    double m_hookStart = 0.0;
    // The video track the file opening now shows, as its hook planned it:
    // the core reports its chosen track only some time after the file is
    // open, and until then the file would pass for sound only.
    std::optional<VideoTrack> m_plannedTrack;
};

} // namespace player
