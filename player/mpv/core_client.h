#pragma once

// The one side of a player that speaks mpv: it holds the core, sends it
// requests (all asynchronous: the windows' thread never waits on a core),
// drains its events one posted drain at a time and turns them into plain
// reports for the engine. What mpv alone needs it answers itself: the hook
// that plans a file's picture, the errors of requests (logged), the user's
// settings that reports of earlier steps must not undo, lost reports.

#include "core_reports.h"
#include "mpv_handle.h"

#include <QObject>
#include <atomic>
#include <initializer_list>
#include <map>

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

    // Opens `address` as load `number`, paused or not, the sound named
    // `title` in the desktop's mixer.
    void load(quint64 number, const QByteArray &address, const QByteArray &title, bool paused);
    // Stops whatever plays; the reply names `latestLoad`.
    void stop(quint64 latestLoad);
    void command(std::initializer_list<const char *> args);
    void setFlag(const char *name, bool value);
    void setText(const char *name, const char *value);
    // Volume, mute or speed as the user set it.
    void setUserSetting(Observed setting, double value);
    // Asks for the properties the end watch reads; they come as reports.
    void poll();

signals:
    void reported(const player::Report &report);
    // Every event waiting was taken: a batch of reports is complete.
    void drained();

private:
    void wake();
    void drain();
    void handle(const mpv_event &event);
    // Whether a report passes: not one of an earlier step of the user's.
    bool passes(const Report &report) const;
    void settingReplied(const mpv_event &event);
    void planThePicture(quint64 hook);
    void planFromTracks(quint64 hook, const mpv_node *tracks);
    void continueTheHook();
    void readTheStateAgain();
    void shutDown();

    MpvHandle m_core;
    // A drain of the events is on its way to this thread.
    std::atomic<bool> m_drainPosted{false};
    // The hook the core waits in, and how many of its settings await replies.
    quint64 m_hook = 0;
    bool m_hookOpen = false;
    int m_hookSettings = 0;
    // The user's settings sent and not yet taken by the core, per setting.
    std::map<Observed, int> m_settingsInFlight;
};

} // namespace player
