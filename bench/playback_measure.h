#pragma once

// What a player costs over a steady stretch of playback, read from outside
// for the application and for a reference player alike: the CPU time of the
// player's whole process (every thread) and of the X server, from /proc,
// between two positions of the playback, so that starting and ending a
// process are not counted; and the player's memory at the stretch's end.

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <map>
#include <utility>

namespace bench {

struct IoBytes
{
    double written = 0;
    double read = 0;
};

struct PlaybackMeasure
{
    double clientMs = 0; // CPU milliseconds of the player's process
    double serverMs = 0; // of the X server over the same stretch
    double seconds = 0;  // playback seconds in the stretch
    QSize area;          // the video's area on the screen
    int frames = -1;     // frames the application drew in the stretch
    // Pixels the application painted over the stretch, by "class/name" of
    // widget.
    std::map<QString, double> painted;
    // CPU milliseconds of the application's threads over the stretch, by name.
    std::map<QString, double> threads;
    // Context switches of the application's threads over the stretch, by name.
    std::map<QString, double> wakeups;
    double switches = 0;        // context switches of all the player's threads
    double serverSwitches = 0;  // of the X server's
    IoBytes io;                 // bytes the player wrote and read (files, sockets)
    double residentKiB = 0;     // resident set size at the stretch's end
    double proportionalKiB = 0; // the same with shared pages divided among their users
    // CPU microseconds of one hand-over of the benchmark's wake canary over
    // the stretch (wake_canary.h): what the machine charged for a wake-up
    // meanwhile; 0 without one running.
    double canaryMicros = 0;
    bool ok = false;

    double clientPerSecond() const { return seconds > 0 ? clientMs / seconds : 0; }
    double totalPerSecond() const { return seconds > 0 ? (clientMs + serverMs) / seconds : 0; }
};

// The application (tafsir-play-probe) playing `url` in an episode
// window, full screen if asked, for `seconds` after the first second.
PlaybackMeasure measureApplication(
    const QString &probe, const QString &url, double seconds, bool fullScreen,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// mpv with `options` playing `url` in a window whose video area is `area`
// (full screen if asked), over the same stretch, its position read through
// its IPC socket.
PlaybackMeasure measureMpv(const QString &mpv, const QStringList &options, const QString &url,
                           double seconds, QSize area, bool fullScreen);

// What a player draws on: an X display and its server's process.
struct Display
{
    QString name; // ":N"; empty for the benchmark's own ($DISPLAY)
    qint64 server = 0;
};

// A player to measure: the application (tafsir-play-probe, started in
// `environment`) or mpv (started with `options`).
struct Player
{
    enum class Kind { Application, Mpv };
    Kind kind = Kind::Application;
    QString program;
    QStringList options;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

// Two players playing `url` at the same moment, each on a display of its
// own, each measured over its own stretch as above: whatever the machine
// charges meanwhile, it charges both. `area` is mpv's video area in a
// window.
std::pair<PlaybackMeasure, PlaybackMeasure>
measureTogether(const Player &first, const Display &firstDisplay, const Player &second,
                const Display &secondDisplay, const QString &url, double seconds, QSize area,
                bool fullScreen);

// CPU seconds a process has used so far, every thread counted; -1 if it is gone.
double processCpuSeconds(qint64 pid);

// A process's resident and proportional set sizes in KiB, from
// /proc/PID/smaps_rollup; zeros if it is gone.
struct Memory
{
    double residentKiB = 0;
    double proportionalKiB = 0;
};
Memory processMemory(qint64 pid);

// The X server drawing on $DISPLAY, or 0 if it cannot be found here.
qint64 xServerPid();

// The benchmark's own display ($DISPLAY) and its server.
Display ownDisplay();

// Ends a process the benchmark started, asked first, then made to, and
// waits for it.
void endProcess(QProcess &process);

} // namespace bench
