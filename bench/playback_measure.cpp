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
#include <cstdio>
#include <unistd.h>

namespace bench {
namespace {

// The stretch starts a second into the file in a window; full screen, once
// the player's controls have hidden themselves (two seconds of a still
// mouse), so that both players draw the picture alone.
double stretchStart(bool fullScreen)
{
    return fullScreen ? 3.5 : 1.0;
}

// The longest a measurement may take beyond its stretch: start-up, the
// first seconds of the file, a loaded machine.
int limitMs(double seconds)
{
    return int(seconds * 1000) + 60000;
}

struct Reading
{
    double client = -1; // CPU seconds; -1 unread, or the process gone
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
    QFile file(QStringLiteral("/proc/%1/io").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return io;
    for (const QByteArray &line : file.readAll().split('\n')) {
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
    return {processCpuSeconds(client),
            server ? processCpuSeconds(server) : 0,
            position,
            processMemory(client),
            processSwitches(client),
            processIo(client),
            server ? processSwitches(server) : 0,
            canary ? canary->read() : WakeCanary::Reading{}};
}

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
    measure.ok = from.client >= 0 && to.client >= 0 && measure.seconds > 0;
    return measure;
}

void endProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace

double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The command name may hold blanks and parentheses: the fields follow
    // the last ')'. utime and stime are the 14th and 15th fields, counted
    // for every thread the process has had.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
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
    const QByteArray display = qgetenv("DISPLAY").split('.').value(0);
    if (display.isEmpty())
        return 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = file.readAll().split('\0');
        const QString program = QFileInfo(QString::fromLocal8Bit(args.value(0))).fileName();
        if ((program == "Xvfb" || program == "Xorg" || program == "X") && args.contains(display))
            return pid;
    }
    return 0;
}

PlaybackMeasure measureApplication(const QString &probe, const QString &url, double seconds,
                                   bool fullScreen, const QProcessEnvironment &environment)
{
    const qint64 server = xServerPid();
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    Reading from, to;
    QSize area;
    int frames = -1;
    std::map<QString, double> painted, threads, wakeups;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        while (process.canReadLine()) {
            // "figure <name> <value>" lines, as every probe mode prints them.
            const QList<QByteArray> words = process.readLine().trimmed().split(' ');
            if (words.size() != 3 || words[0] != "figure")
                continue;
            const double value = words[2].toDouble();
            if (words[1] == "video_width")
                area.setWidth(int(value));
            else if (words[1] == "video_height")
                area.setHeight(int(value));
            else if (words[1] == "frames")
                frames = int(value);
            else if (words[1].startsWith("painted:"))
                painted[QString::fromUtf8(words[1].mid(8))] = value;
            else if (words[1].startsWith("thread:"))
                threads[QString::fromUtf8(words[1].mid(7))] = value;
            else if (words[1].startsWith("wakeups:"))
                wakeups[QString::fromUtf8(words[1].mid(8))] = value;
            else if (words[1] == "begin")
                from = readNow(process.processId(), server, value);
            else if (words[1] == "end") {
                to = readNow(process.processId(), server, value);
                loop.quit();
            }
        }
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(limitMs(seconds), &loop, &QEventLoop::quit);
    QStringList args{url, QString::number(stretchStart(fullScreen)), QString::number(seconds)};
    if (fullScreen)
        args << QStringLiteral("fullscreen");
    process.start(probe, args);
    loop.exec();
    endProcess(process);
    PlaybackMeasure measure = between(from, to, area);
    measure.frames = frames;
    measure.painted = std::move(painted);
    measure.threads = std::move(threads);
    measure.wakeups = std::move(wakeups);
    return measure;
}

PlaybackMeasure measureMpv(const QString &mpv, const QStringList &options, const QString &url,
                           double seconds, QSize area, bool fullScreen)
{
    const qint64 server = xServerPid();
    QTemporaryDir folder;
    const QString socketPath = folder.filePath(QStringLiteral("mpv"));
    QStringList args{QStringLiteral("--no-config"), QStringLiteral("--really-quiet"),
                     QStringLiteral("--input-ipc-server=") + socketPath};
    args << options;
    if (fullScreen)
        args << QStringLiteral("--fs");
    else
        args << QStringLiteral("--geometry=%1x%2+0+0").arg(area.width()).arg(area.height());
    args << url;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QLocalSocket socket;
    QEventLoop loop;
    Reading from, to;
    const double start = stretchStart(fullScreen);
    // The position is asked ten times a second; the asking costs mpv a
    // little, the application pays the same for its own position reports.
    QTimer ask;
    ask.setInterval(100);
    QObject::connect(&ask, &QTimer::timeout, &loop, [&] {
        if (socket.state() != QLocalSocket::ConnectedState) {
            if (QFileInfo::exists(socketPath) && socket.state() == QLocalSocket::UnconnectedState)
                socket.connectToServer(socketPath);
            return;
        }
        socket.write("{\"command\":[\"get_property\",\"playback-time\"]}\n");
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        while (socket.canReadLine()) {
            const QJsonObject reply = QJsonDocument::fromJson(socket.readLine()).object();
            if (!reply.contains(QStringLiteral("error")) || !reply.contains(QStringLiteral("data")))
                continue; // an event, or no position yet
            const double position = reply.value(QStringLiteral("data")).toDouble();
            if (from.client < 0 && position >= start) {
                from = readNow(process.processId(), server, position);
            } else if (from.client >= 0 && position >= from.position + seconds) {
                to = readNow(process.processId(), server, position);
                loop.quit();
            }
        }
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(limitMs(seconds), &loop, &QEventLoop::quit);
    process.start(mpv, args);
    ask.start();
    loop.exec();
    ask.stop();
    socket.abort();
    endProcess(process);
    return between(from, to, area);
}

} // namespace bench
