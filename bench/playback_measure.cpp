/*
 * Measures what a player costs over a stretch of steady playback from outside its own child
 * process. At each end of the stretch a Reading samples the player's CPU, memory, context switches
 * and I/O from /proc, along with the X server's CPU and switches and the wake canary. For the
 * application, the probe's own figure lines mark the begin and the end. For mpv, a timer polls
 * playback-time over its IPC socket. Each Measuring's done flag and callback let waitForAll run an
 * event loop until every run has read its end or the time limit passes; finish then ends the
 * process, and between turns the two readings into a PlaybackMeasure.
 */
#include "playback_measure.h"

#include "common/thread_counts.h"
#include "wake_canary.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace bench {
namespace {

// The stretch starts a second into the file in a window; full screen, once
// the player's controls have hidden themselves (two seconds of a still
// mouse), so that both players draw the picture alone.
double stretchStart(bool fullScreen)
{
    // These are playback positions in seconds, compared against the player's reported position,
    // not wall time.
    return fullScreen ? 3.5 : 1.0;
}

// The longest a measurement may take beyond its stretch: start-up, the
// first seconds of the file, a loaded machine.
int limitMs(double seconds)
{
    // For example, a 10 s stretch allows 70000 ms; the 60 s margin is the same whatever the
    // stretch.
    return int(seconds * 1000) + 60000;
}

// One sample of a player at a playback position. client stays -1 until readNow fills it, which is
// how MpvMeasuring tells whether the stretch has begun, and how between tells whether both ends
// were read.
struct Reading
{
    double client = -1; // CPU seconds; -1 unread, or the process gone
    // Stays 0, like serverSwitches, when no X server pid is known.
    double server = 0;
    double position = 0;
    Memory memory;
    double switches = 0;
    IoBytes io;
    double serverSwitches = 0;
    WakeCanary::Reading canary;
};

// Context switches of every thread of a process so far.
double processSwitches(qint64 pid)
{
    double switches = 0;
    for (const testing::ThreadCount &thread : testing::threadCounts(QString::number(pid)))
        switches += double(thread.voluntary + thread.involuntary);
    return switches;
}

// Bytes a process has passed to and taken from its files and sockets so
// far (its connection to the X server among them).
IoBytes processIo(qint64 pid)
{
    IoBytes io;
    // rchar and wchar count the bytes of every read and write call, sockets and pipes included,
    // not only disk. A file that cannot be opened leaves both at zero.
    QFile file(QStringLiteral("/proc/%1/io").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return io;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // mid(6) drops the six-character label; for example, "wchar: 1024" gives 1024.
        if (line.startsWith("wchar:"))
            io.written = line.mid(6).trimmed().toDouble();
        else if (line.startsWith("rchar:"))
            io.read = line.mid(6).trimmed().toDouble();
    }
    return io;
}

Reading readNow(qint64 client, qint64 server, double position)
{
    const WakeCanary *canary = WakeCanary::running();
    // Aggregate initialisation: the values follow Reading's field order, so a field added to or
    // moved in Reading must be matched here.
    return {processCpuSeconds(client),
            server ? processCpuSeconds(server) : 0,
            position,
            processMemory(client),
            processSwitches(client),
            processIo(client),
            server ? processSwitches(server) : 0,
            canary ? canary->read() : WakeCanary::Reading{}};
}

// Every figure is the difference between the two readings except memory, which is the size at the
// stretch's end.
PlaybackMeasure between(const Reading &from, const Reading &to, QSize area)
{
    PlaybackMeasure measure;
    measure.clientMs = (to.client - from.client) * 1000;
    measure.serverMs = (to.server - from.server) * 1000;
    measure.seconds = to.position - from.position;
    measure.area = area;
    measure.residentKiB = to.memory.residentKiB;
    measure.proportionalKiB = to.memory.proportionalKiB;
    measure.switches = to.switches - from.switches;
    measure.io = {to.io.written - from.io.written, to.io.read - from.io.read};
    measure.serverSwitches = to.serverSwitches - from.serverSwitches;
    measure.canaryMicros = WakeCanary::microsPerHandOver(from.canary, to.canary);
    // A stretch counts only if both CPU reads succeeded and the position moved forward. For
    // example, positions 1.0 to 11.0 give seconds 10, and CPU 0.5 to 0.9 s gives clientMs 400.
    measure.ok = from.client >= 0 && to.client >= 0 && measure.seconds > 0;
    return measure;
}

} // namespace

void endProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // terminate asks first (SIGTERM on Unix) and waits up to 5 s; only then is the process killed
    // and waited for with Qt's default timeout.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The command name may hold blanks and parentheses: the fields follow
    // the last ')'. utime and stime are the 14th and 15th fields, counted
    // for every thread the process has had.
    const QByteArray text = stat.readAll();
    // The +2 skips the ')' and the blank after it, so index 0 is the third field (state). utime,
    // the 14th field, is then index 11, and stime is index 12.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // With fewer than 13 fields stime is absent, and the process is reported as gone.
    if (fields.size() < 13)
        return -1;
    // Ticks per second; for example, at 100 ticks, 200 of utime plus 50 of stime give 2.5 s.
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

Memory processMemory(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Memory memory;
    if (!rollup.open(QIODevice::ReadOnly))
        return memory;
    // "Rss:   1234 kB" lines, the whole mapping summed by the kernel.
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        // simplified collapses the runs of blanks, so "Rss:   1234 kB" splits into "Rss:", "1234"
        // and "kB".
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() < 2)
            continue;
        if (words[0] == "Rss:")
            memory.residentKiB = words[1].toDouble();
        else if (words[0] == "Pss:")
            memory.proportionalKiB = words[1].toDouble();
    }
    return memory;
}

qint64 xServerPid()
{
    // The screen part is dropped, so ":1.0" becomes ":1", the form compared against the server's
    // arguments below.
    const QByteArray display = qgetenv("DISPLAY").split('.').value(0);
    if (display.isEmpty())
        return 0;
    // Scans every numeric /proc entry and returns the first match in listing order.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // cmdline separates the arguments with NUL bytes. args[0] is the program path, reduced
        // here to its file name; the display must appear as one whole argument.
        const QList<QByteArray> args = file.readAll().split('\0');
        const QString program = QFileInfo(QString::fromLocal8Bit(args.value(0))).fileName();
        if ((program == "Xvfb" || program == "Xorg" || program == "X") && args.contains(display))
            return pid;
    }
    return 0;
}

Display ownDisplay()
{
    // The empty name makes onDisplay leave the child's inherited DISPLAY alone.
    return {QString(), xServerPid()};
}

namespace {

// One player's playback under way, read at the two ends of its stretch.
class Measuring
{
public:
    virtual ~Measuring() = default;

    bool done() const { return m_done; }
    // Replaces any earlier callback. waitForAll sets it back to nullptr before its loop object
    // goes out of scope.
    void whenDone(std::function<void()> call) { m_whenDone = std::move(call); }
    // Ends the player and gives what was read.
    virtual PlaybackMeasure finish() = 0;

protected:
    void markDone()
    {
        // Runs the callback at most once, on whichever comes first: the end reading or the process
        // finishing. A player that dies early still releases waitForAll.
        if (m_done)
            return;
        m_done = true;
        if (m_whenDone)
            m_whenDone();
    }

private:
    bool m_done = false;
    std::function<void()> m_whenDone;
};

QProcessEnvironment onDisplay(QProcessEnvironment environment, const Display &display)
{
    if (!display.name.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display.name);
    return environment;
}

// The application (tafsir-play-probe), which marks its stretch's ends itself.
class ApplicationMeasuring : public Measuring
{
public:
    ApplicationMeasuring(const QString &probe, const QString &url, double seconds, bool fullScreen,
                         const QProcessEnvironment &environment, const Display &display)
        : m_server(display.server)
    {
        m_process.setProcessEnvironment(onDisplay(environment, display));
        // stderr passes through to the bench; stdout is kept for readLines to parse.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                         [this] { readLines(); });
        // A probe that exits early also marks done, with m_to still unread, so between reports the
        // measure as not ok.
        QObject::connect(&m_process, &QProcess::finished, &m_process, [this] { markDone(); });
        // The arguments are in the order the probe's main reads them: URL, start position,
        // seconds, then an optional "fullscreen".
        QStringList args{url, QString::number(stretchStart(fullScreen)), QString::number(seconds)};
        if (fullScreen)
            args << QStringLiteral("fullscreen");
        m_process.start(probe, args);
    }

    PlaybackMeasure finish() override
    {
        endProcess(m_process);
        PlaybackMeasure measure = between(m_from, m_to, m_area);
        measure.frames = m_frames;
        measure.painted = std::move(m_painted);
        measure.threads = std::move(m_threads);
        measure.wakeups = std::move(m_wakeups);
        return measure;
    }

private:
    void readLines()
    {
        // Only whole lines are taken; a partial line stays buffered until a later readyRead.
        while (m_process.canReadLine()) {
            // "figure <name> <value>" lines, as every probe mode prints them.
            const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
            // Any other output or malformed line is ignored.
            if (words.size() != 3 || words[0] != "figure")
                continue;
            // The reading is taken as soon as the line arrives, with the probe's reported
            // position; for example, "figure begin 1.02" gives m_from.position 1.02.
            const double value = words[2].toDouble();
            if (words[1] == "video_width")
                m_area.setWidth(int(value));
            else if (words[1] == "video_height")
                m_area.setHeight(int(value));
            else if (words[1] == "frames")
                m_frames = int(value);
            else if (words[1].startsWith("painted:"))
                m_painted[QString::fromUtf8(words[1].mid(8))] = value;
            else if (words[1].startsWith("thread:"))
                m_threads[QString::fromUtf8(words[1].mid(7))] = value;
            else if (words[1].startsWith("wakeups:"))
                m_wakeups[QString::fromUtf8(words[1].mid(8))] = value;
            else if (words[1] == "begin")
                m_from = readNow(m_process.processId(), m_server, value);
            else if (words[1] == "end") {
                m_to = readNow(m_process.processId(), m_server, value);
                markDone();
            }
        }
    }

    qint64 m_server;
    QProcess m_process;
    Reading m_from, m_to;
    QSize m_area;
    // Stays -1 unless the probe reports frames.
    int m_frames = -1;
    std::map<QString, double> m_painted, m_threads, m_wakeups;
};

// mpv, whose position the bench asks for through its IPC socket.
class MpvMeasuring : public Measuring
{
public:
    // m_folder is declared before m_socketPath, so the temporary folder already exists when the
    // socket path is built from it in the initialiser list.
    MpvMeasuring(const QString &mpv, const QStringList &options, const QString &url, double seconds,
                 QSize area, bool fullScreen, const Display &display)
        : m_server(display.server), m_area(area), m_seconds(seconds),
          m_start(stretchStart(fullScreen)), m_socketPath(m_folder.filePath(QStringLiteral("mpv")))
    {
        QStringList args{QStringLiteral("--no-config"), QStringLiteral("--really-quiet"),
                         QStringLiteral("--input-ipc-server=") + m_socketPath};
        args << options;
        if (fullScreen)
            args << QStringLiteral("--fs");
        else
            args << QStringLiteral("--geometry=%1x%2+0+0").arg(area.width()).arg(area.height());
        args << url;
        m_process.setProcessEnvironment(
            onDisplay(QProcessEnvironment::systemEnvironment(), display));
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        // The position is asked ten times a second; the asking costs mpv a
        // little, the application pays the same for its own position reports.
        m_ask.setInterval(100);
        QObject::connect(&m_ask, &QTimer::timeout, &m_ask, [this] { ask(); });
        QObject::connect(&m_socket, &QLocalSocket::readyRead, &m_socket, [this] { readReplies(); });
        QObject::connect(&m_process, &QProcess::finished, &m_process, [this] { markDone(); });
        m_process.start(mpv, args);
        // Polling starts at once; until mpv has created its socket file, ask only tries to
        // connect.
        m_ask.start();
    }

    PlaybackMeasure finish() override
    {
        m_ask.stop();
        m_socket.abort();
        endProcess(m_process);
        return between(m_from, m_to, m_area);
    }

private:
    void ask()
    {
        // A connection is attempted only once the socket file exists and no attempt is already
        // under way; an attempt in progress is left alone.
        if (m_socket.state() != QLocalSocket::ConnectedState) {
            if (QFileInfo::exists(m_socketPath) &&
                m_socket.state() == QLocalSocket::UnconnectedState)
                m_socket.connectToServer(m_socketPath);
            return;
        }
        // One JSON command per line; the replies arrive asynchronously and are handled in
        // readReplies.
        m_socket.write("{\"command\":[\"get_property\",\"playback-time\"]}\n");
    }

    void readReplies()
    {
        while (m_socket.canReadLine()) {
            const QJsonObject reply = QJsonDocument::fromJson(m_socket.readLine()).object();
            // Replies to get_property carry both error and data. Events carry neither, and a reply
            // before playback has a position has no data.
            if (!reply.contains(QStringLiteral("error")) || !reply.contains(QStringLiteral("data")))
                continue; // an event, or no position yet
            const double position = reply.value(QStringLiteral("data")).toDouble();
            // The first position at or past m_start takes the begin reading. The end waits for
            // m_seconds of playback after it: begin at 1.04 with 10 s ends at the first poll
            // reporting 11.04 or more.
            if (m_from.client < 0 && position >= m_start) {
                m_from = readNow(m_process.processId(), m_server, position);
            } else if (m_from.client >= 0 && !done() && position >= m_from.position + m_seconds) {
                m_to = readNow(m_process.processId(), m_server, position);
                markDone();
            }
        }
    }

    qint64 m_server;
    QSize m_area;
    double m_seconds;
    double m_start;
    QTemporaryDir m_folder;
    QString m_socketPath;
    QProcess m_process;
    QLocalSocket m_socket;
    QTimer m_ask;
    Reading m_from, m_to;
};

// Waits until every one of `runs` has read its stretch's end, or the limit.
void waitForAll(std::initializer_list<Measuring *> runs, double seconds)
{
    QEventLoop loop;
    // runs is copied into the lambda, and each callback captures loop by reference. That is why
    // the callbacks are cleared after exec returns.
    const auto allDone = [runs] {
        return std::all_of(runs.begin(), runs.end(), [](Measuring *run) { return run->done(); });
    };
    for (Measuring *run : runs)
        run->whenDone([&] {
            if (allDone())
                loop.quit();
        });
    // The limit quits the loop even if some run never finishes; such a run's measure then comes
    // out not ok.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs(seconds));
    // If every run is already done, exec is skipped, since no callback would be left to quit the
    // loop.
    if (!allDone())
        loop.exec();
    for (Measuring *run : runs)
        run->whenDone(nullptr);
}

// area and Player::options are used only for mpv; Player::environment is used only for the
// application.
std::unique_ptr<Measuring> startMeasuring(const Player &player, const QString &url, double seconds,
                                          QSize area, bool fullScreen, const Display &display)
{
    if (player.kind == Player::Kind::Application)
        return std::make_unique<ApplicationMeasuring>(player.program, url, seconds, fullScreen,
                                                      player.environment, display);
    return std::make_unique<MpvMeasuring>(player.program, player.options, url, seconds, area,
                                          fullScreen, display);
}

} // namespace

PlaybackMeasure measureApplication(const QString &probe, const QString &url, double seconds,
                                   bool fullScreen, const QProcessEnvironment &environment)
{
    // Runs on the benchmark's own display, with its X server found from $DISPLAY.
    ApplicationMeasuring run(probe, url, seconds, fullScreen, environment, ownDisplay());
    waitForAll({&run}, seconds);
    return run.finish();
}

PlaybackMeasure measureMpv(const QString &mpv, const QStringList &options, const QString &url,
                           double seconds, QSize area, bool fullScreen)
{
    MpvMeasuring run(mpv, options, url, seconds, area, fullScreen, ownDisplay());
    waitForAll({&run}, seconds);
    return run.finish();
}

std::pair<PlaybackMeasure, PlaybackMeasure>
measureTogether(const Player &first, const Display &firstDisplay, const Player &second,
                const Display &secondDisplay, const QString &url, double seconds, QSize area,
                bool fullScreen)
{
    // Both processes are started back to back, before the shared wait, so their stretches overlap.
    // They are then finished in order, first a, then b.
    const std::unique_ptr<Measuring> a =
        startMeasuring(first, url, seconds, area, fullScreen, firstDisplay);
    const std::unique_ptr<Measuring> b =
        startMeasuring(second, url, seconds, area, fullScreen, secondDisplay);
    waitForAll({a.get(), b.get()}, seconds);
    return {a->finish(), b->finish()};
}

} // namespace bench
