// Runs every measurement of tafsir-probe several times, each in a fresh
// process, and prints the figures beside their references and goals.
// Figures, not pass or fail: the numbers depend on the machine.

#include "common/process_cpu.h"
#include "first_map.h"
#include "media_server.h"
#include "playback_measure.h"
#include "second_display.h"
#include "sound_server.h"
#include "wake_canary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

namespace {

// Milliseconds on the monotonic clock, which both processes share.
double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Playback seconds each round of the CPU and memory rows measures.
constexpr double kSeconds = 12;

QString g_probe;
QString g_playProbe; // the application playing, measured from outside
QString g_probeMpv;  // the bare libmpv references

// The bare libmpv references run in a program that links libmpv; every
// other mode in one that does not, as the application does not.
QString probeFor(const QString &mode)
{
    return mode == "first-frame-bare" ? g_probeMpv : g_probe;
}

struct Run
{
    std::map<QString, double> figures;
    double elapsedMs = 0; // spawn to the first figure line
    double endedAtMs = 0; // monotonic time the process was seen to end
};

// The longest a probe may stay silent: the lecture-length memory run plays
// for two minutes before its one figure.
constexpr int kProbeSilenceMs = 300000;

Run runProbe(const QStringList &args,
             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    Run run;
    QProcess probe;
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    probe.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    probe.start(probeFor(args.value(0)), args);
    bool first = true;
    while (probe.state() != QProcess::NotRunning || probe.canReadLine()) {
        if (!probe.canReadLine() && !probe.waitForReadyRead(kProbeSilenceMs))
            break;
        while (probe.canReadLine()) {
            const QList<QByteArray> words = probe.readLine().trimmed().split(' ');
            if (words.size() == 3 && words[0] == "figure") {
                if (first)
                    run.elapsedMs = timer.nsecsElapsed() / 1e6;
                first = false;
                run.figures[QString::fromLatin1(words[1])] = words[2].toDouble();
            }
        }
    }
    probe.waitForFinished(kProbeSilenceMs);
    run.endedAtMs = monotonicMs();
    if (probe.exitCode() != 0)
        std::fprintf(stderr, "probe %s failed\n", qPrintable(args.join(' ')));
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F> double medianOf(int times, F measure)
{
    std::vector<double> values;
    for (int i = 0; i < times; ++i)
        values.push_back(measure());
    return median(values);
}

void row(const char *name, double app, double reference, const char *unit, const char *goal)
{
    if (reference > 0)
        std::printf("%-44s %10.1f %-4s %10.1f %-4s %7.2fx   %s\n", name, app, unit, reference, unit,
                    app / reference, goal);
    else
        std::printf("%-44s %10.1f %-4s %10s %-4s %8s   %s\n", name, app, unit, "-", "", "", goal);
    std::fflush(stdout);
}

// The values of `values` per playback second that reach a tenth of `unit`,
// largest first, as "name value" with the value divided by `unit`: a thread that
// works or wakes at all is shown, so that a round's extra work is found
// whichever thread it is in.
QString largest(const std::map<QString, double> &values, double seconds, double unit,
                const char *suffix)
{
    std::vector<std::pair<double, QString>> sorted;
    for (const auto &[name, value] : values)
        if (value / seconds >= unit / 10)
            sorted.emplace_back(value / seconds, name);
    std::sort(sorted.rbegin(), sorted.rend());
    QStringList parts;
    for (std::size_t i = 0; i < sorted.size(); ++i)
        parts << QStringLiteral("%1 %2%3")
                     .arg(sorted[i].second)
                     .arg(sorted[i].first / unit, 0, 'f', 1)
                     .arg(QLatin1String(suffix));
    return parts.join(QStringLiteral(", "));
}

// What the application painted and which of its threads worked, per
// playback second: a dear round shows whether it painted more, and where
// its time went.
void printPainted(const bench::PlaybackMeasure &measure)
{
    std::printf("    painted per second: %s\n",
                qPrintable(largest(measure.painted, measure.seconds, 1000, "k px")));
    std::printf("    threads per second: %s\n",
                qPrintable(largest(measure.threads, measure.seconds, 1, " ms")));
    std::printf("    wake-ups per second: %s\n",
                qPrintable(largest(measure.wakeups, measure.seconds, 1, "")));
}

// What the same small job of wake-ups cost beside each of a round's two
// players: the machine's price of a wake-up in each stretch.
void printCanary(const bench::PlaybackMeasure &first, const bench::PlaybackMeasure &second)
{
    if (first.canaryMicros > 0 && second.canaryMicros > 0)
        std::printf("    the wake canary's hand-over, beside each: %.1f us, %.1f us\n",
                    first.canaryMicros, second.canaryMicros);
}

// One configuration of the CPU rows: a clip, shown in the episode window or
// full screen.
struct Playback
{
    const char *clip;
    const char *name;
    bool fullScreen;
};

using MeasurePair = std::function<std::pair<bench::PlaybackMeasure, bench::PlaybackMeasure>()>;

// The rounds of a row of the application against mpv: each player's CPU per
// playback second and their ratio, and the area the application played in.
struct RowRounds
{
    std::vector<double> app, ref, ratios;
    QSize area;
};

// Takes `rounds` pairs with `measurePair`, printing each with where it was
// taken (`where`, given the round's number) and what the application did
// in it: the frames it drew tell a round that did more work from one that
// the machine made slower.
RowRounds applicationRounds(const char *what, const char *reference,
                            const std::function<MeasurePair(int)> &pairOfRound,
                            const std::function<QByteArray(int)> &where)
{
    constexpr int rounds = 5;
    RowRounds taken;
    for (int round = 1; round <= rounds; ++round) {
        const auto [a, m] = pairOfRound(round)();
        if (!a.ok || !m.ok) {
            std::fprintf(stderr, "round %d of %s failed\n", round, what);
            continue;
        }
        taken.area = a.area;
        taken.app.push_back(a.totalPerSecond());
        taken.ref.push_back(m.totalPerSecond());
        taken.ratios.push_back(a.totalPerSecond() / m.totalPerSecond());
        std::printf("  round %d: application %.1f ms (X %.1f) over %.1f s, %d frames%s; %s %.1f ms "
                    "(X %.1f) over %.1f s: %.2fx\n",
                    round, a.totalPerSecond(), a.serverMs / a.seconds, a.seconds, a.frames,
                    where(round).constData(), reference, m.totalPerSecond(), m.serverMs / m.seconds,
                    m.seconds, taken.ratios.back());
        printPainted(a);
        std::printf("    context switches per second: application %.0f, %s %.0f; their X "
                    "servers %.0f, %.0f\n",
                    a.switches / a.seconds, reference, m.switches / m.seconds,
                    a.serverSwitches / a.seconds, m.serverSwitches / m.seconds);
        std::printf("    kB written, read per second: application %.0f, %.0f; %s %.0f, %.0f\n",
                    a.io.written / a.seconds / 1000, a.io.read / a.seconds / 1000, reference,
                    m.io.written / m.seconds / 1000, m.io.read / m.seconds / 1000);
        printCanary(a, m);
        std::fflush(stdout);
    }
    return taken;
}

// The application against mpv's own output, like with like: the same clip
// over http from the same server, the same video area, the same stretch of
// playback after its start, sound decoded to the same sound server, the X
// server's CPU counted on both sides. Rounds interleave the two, one after
// the other; each round's ratio is printed, then the medians.
// Returns the video area the rounds played in.
QSize cpuRow(const Playback &playback, const QString &mpv, const QStringList &mpvOptions,
             const char *reference, const MediaServer &server, const char *goal,
             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    const QString url = server.url(QString::fromLatin1(playback.clip));
    const RowRounds taken = applicationRounds(
        playback.name, reference,
        [&](int) -> MeasurePair {
            return [&] {
                const bench::PlaybackMeasure a = bench::measureApplication(
                    g_playProbe, url, kSeconds, playback.fullScreen, environment);
                return std::pair(a, bench::measureMpv(mpv, mpvOptions, url, kSeconds, a.area,
                                                      playback.fullScreen));
            };
        },
        [](int) { return QByteArray(); });
    const QSize area = taken.area;
    const QByteArray name = QByteArray(playback.name) + " " + QByteArray::number(area.width()) +
                            "x" + QByteArray::number(area.height()) + " (" + reference + ")";
    row(name.constData(), median(taken.app), median(taken.ref), "ms", goal);
    std::printf("  median of the rounds' ratios %.2fx\n", median(taken.ratios));
    return area;
}

// The application against mpv at the same moment, each drawing on an X
// server of its own (the benchmark's and a second one made alike): the
// same clip, area and stretch, and whatever the machine charges meanwhile
// it charges both. The players change displays from round to round. Each
// round's ratio is printed, then the medians.
void cpuTogetherRow(const Playback &playback, const bench::Player &application,
                    const bench::Player &mpv, const char *reference, const MediaServer &server,
                    QSize area, const bench::Display &second, const char *goal)
{
    const QString url = server.url(QString::fromLatin1(playback.clip));
    const bench::Display own = bench::ownDisplay();
    const auto swapped = [](int round) {
        return round % 2 == 0;
    };
    const RowRounds taken = applicationRounds(
        playback.name, reference,
        [&](int round) -> MeasurePair {
            return [&, round] {
                return bench::measureTogether(application, swapped(round) ? second : own, mpv,
                                              swapped(round) ? own : second, url, kSeconds, area,
                                              playback.fullScreen);
            };
        },
        [&](int round) {
            return QByteArray(swapped(round) ? ", on the second display"
                                             : ", on the first display");
        });
    const QByteArray name = QByteArray(playback.name) + ", side by side (" + reference + ")";
    row(name.constData(), median(taken.app), median(taken.ref), "ms", goal);
    std::printf("  median of the rounds' ratios %.2fx; the highest %.2fx\n", median(taken.ratios),
                taken.ratios.empty() ? 0.0
                                     : *std::max_element(taken.ratios.begin(), taken.ratios.end()));
}

// The machine's own spread: mpv against itself, the same clip in the same
// area, in pairs of rounds taken as `measurePair` takes them. A pair's ratio
// away from 1 is what chance alone gives a round taken so.
void spreadRow(const char *name, const char *again, const MeasurePair &measurePair)
{
    constexpr int rounds = 5;
    std::vector<double> first, second, ratios;
    double widest = 1.0;
    for (int round = 1; round <= rounds; ++round) {
        const auto [a, b] = measurePair();
        if (!a.ok || !b.ok) {
            std::fprintf(stderr, "round %d of %s failed\n", round, name);
            continue;
        }
        first.push_back(a.totalPerSecond());
        second.push_back(b.totalPerSecond());
        ratios.push_back(a.totalPerSecond() / b.totalPerSecond());
        widest = qMax(widest, qMax(ratios.back(), 1.0 / ratios.back()));
        std::printf("  round %d: mpv %.1f ms (X %.1f), %s %.1f ms (X %.1f): %.2fx\n", round,
                    a.totalPerSecond(), a.serverMs / a.seconds, again, b.totalPerSecond(),
                    b.serverMs / b.seconds, ratios.back());
        printCanary(a, b);
        std::fflush(stdout);
    }
    row(name, median(first), median(second), "ms", "");
    std::printf("  median of the rounds' ratios %.2fx; the widest pair %.2f to 1\n", median(ratios),
                widest);
}

// What the application and mpv play against alike: the clips over http, and
// a sound server with a null sink. Both decode their sound and hand it to
// it, as on a desktop; without one the application would keep looking for
// it.
struct PlaybackServers
{
    testing::SoundServer sound;
    MediaServer media;

    PlaybackServers()
    {
        if (!sound.start())
            std::printf("no sound server: both players play without sound\n");
        media.start(QStringLiteral(BENCH_MEDIA_DIR));
    }
};

// Memory against mpv's own output, like with like: one episode window (the
// application as a user meets it, Form5 alone shown) and mpv in a video
// area of the same size, the same clip over http, read at the same
// playback position. Rounds interleave the two; resident and proportional
// set sizes of every round are printed, then the medians.
void memoryRow(const QString &mpv)
{
    if (mpv.isEmpty()) {
        std::printf("the memory row against mpv needs mpv (scripts/bench installs it)\n");
        return;
    }
    PlaybackServers servers;
    const MediaServer &server = servers.media;
    constexpr int rounds = 5;
    const QString url = server.url(QStringLiteral("clip640.mp4"));
    std::vector<double> appRss, refRss, appPss, refPss, ratios;
    QSize area;
    for (int round = 1; round <= rounds; ++round) {
        const bench::PlaybackMeasure a =
            bench::measureApplication(g_playProbe, url, kSeconds, false);
        const bench::PlaybackMeasure m =
            bench::measureMpv(mpv, {QStringLiteral("--vo=x11")}, url, kSeconds, a.area, false);
        if (!a.ok || !m.ok || m.residentKiB <= 0) {
            std::fprintf(stderr, "memory round %d failed\n", round);
            continue;
        }
        area = a.area;
        appRss.push_back(a.residentKiB / 1024);
        refRss.push_back(m.residentKiB / 1024);
        appPss.push_back(a.proportionalKiB / 1024);
        refPss.push_back(m.proportionalKiB / 1024);
        ratios.push_back(a.residentKiB / m.residentKiB);
        std::printf("  round %d at %.1f s: application %.1f MiB resident (%.1f proportional); mpv "
                    "--vo=x11 %.1f MiB (%.1f): %.2fx\n",
                    round, a.seconds + 1, appRss.back(), appPss.back(), refRss.back(),
                    refPss.back(), ratios.back());
        std::fflush(stdout);
    }
    const QByteArray size =
        QByteArray::number(area.width()) + "x" + QByteArray::number(area.height());
    row(QByteArray("resident, one playing 640x360, " + size + " (mpv --vo=x11)").constData(),
        median(appRss), median(refRss), "MiB", "<= 1.1x");
    std::printf("  median of the rounds' ratios %.2fx\n", median(ratios));
    row("the same, proportional set size", median(appPss), median(refPss), "MiB", "");
}

// Start-up from outside, the application's own program against a bare Qt
// window in a program of its own, with no text and with the home window's
// menu bar: from starting the program to its first window mapped on the X
// server, rounds interleaved.
void startupRow()
{
    constexpr int rounds = 9;
    const QString bin = QCoreApplication::applicationDirPath();
    std::vector<double> app, bare, menu, bareRatios, menuRatios;
    for (int round = 1; round <= rounds; ++round) {
        const double a = bench::msToFirstMap(bin + "/tafsir-videos");
        const double b = bench::msToFirstMap(bin + "/tafsir-bare-window");
        const double m = bench::msToFirstMap(bin + "/tafsir-bare-window", {"--menu"});
        if (a < 0 || b < 0 || m < 0) {
            std::fprintf(stderr, "start-up round %d failed (%.0f, %.0f, %.0f)\n", round, a, b, m);
            continue;
        }
        app.push_back(a);
        bare.push_back(b);
        menu.push_back(m);
        bareRatios.push_back(a / b);
        menuRatios.push_back(a / m);
        std::printf("  round %d: application %.1f ms, bare window %.1f ms (%.2fx), with the "
                    "menu bar %.1f ms (%.2fx)\n",
                    round, a, b, bareRatios.back(), m, menuRatios.back());
    }
    // Judged against the window with the same menu text: the first text's
    // own cost (fonts, shaping) is paid by any Qt window that shows text.
    row("start-up to the first window mapped (bare Qt window)", median(app), median(bare), "ms",
        "");
    std::printf("  median of the rounds' ratios %.2fx\n", median(bareRatios));
    row("the same (bare window with the home menu bar)", median(app), median(menu), "ms",
        "<= 1.2x");
    std::printf("  median of the rounds' ratios %.2fx\n", median(menuRatios));
}

// Every CPU row, or the first alone (640x360 in the window against mpv's
// own software output); the first is followed by mpv against itself.
void cpuRows(const QString &mpv, bool firstAlone)
{
    if (mpv.isEmpty()) {
        std::printf("CPU rows need mpv, the reference (scripts/bench installs it)\n");
        return;
    }
    PlaybackServers servers;
    const MediaServer &server = servers.media;
    const bench::WakeCanary canary;
    bench::SecondDisplay second;
    const bool sideBySide = second.start();
    std::printf("CPU ms per playback second, player and X server, %s\n",
                bench::xServerPid() ? "X server found" : "X server NOT found (client only)");
    const QStringList x11{QStringLiteral("--vo=x11")};
    const bench::Player application{bench::Player::Kind::Application, g_playProbe, {}};
    const bench::Player mpvX11{bench::Player::Kind::Mpv, mpv, x11};
    const Playback playbacks[] = {
        {"clip640.mp4", "640x360 in the window", false},
        {"clip640.mp4", "640x360 full screen", true},
        {"clip1280.mp4", "1280x720 in the window", false},
        {"clip1280.mp4", "1280x720 full screen", true},
    };
    // Judged side by side, where a moment in which the machine charges more
    // for the same work falls on both players; one after the other, as
    // information: such a moment falls on one of them.
    for (const Playback &playback : playbacks) {
        const QString url = server.url(QString::fromLatin1(playback.clip));
        const QSize area = cpuRow(playback, mpv, x11, "mpv --vo=x11", server, "");
        if (&playback == &playbacks[0])
            spreadRow("the same by mpv, against itself", "mpv again", [&] {
                return std::pair(bench::measureMpv(mpv, x11, url, kSeconds, area, false),
                                 bench::measureMpv(mpv, x11, url, kSeconds, area, false));
            });
        if (sideBySide) {
            cpuTogetherRow(playback, application, mpvX11, "mpv --vo=x11", server, area,
                           second.display(), "<= 1.0x");
            if (&playback == &playbacks[0])
                spreadRow("the same by mpv, against itself side by side", "mpv beside it", [&] {
                    return bench::measureTogether(mpvX11, bench::ownDisplay(), mpvX11,
                                                  second.display(), url, kSeconds, area, false);
                });
        }
        if (firstAlone)
            return;
    }
    // mpv's default output, which falls back to SDL on a machine without a GPU.
    cpuRow(playbacks[0], mpv, {}, "mpv", server, "");
    // The OpenGL surface, which a machine with a GPU chooses, against mpv's
    // OpenGL output.
    QProcessEnvironment withGl = QProcessEnvironment::systemEnvironment();
    withGl.insert(QStringLiteral("TAFSIR_VIDEO_SURFACE"), QStringLiteral("gl"));
    const Playback gl{"clip640.mp4", "OpenGL surface, 640x360 in the window", false};
    cpuRow(gl, mpv, {QStringLiteral("--vo=gpu"), QStringLiteral("--gpu-sw")}, "mpv --vo=gpu",
           server, "", withGl);
}

} // namespace

// A program run to its end while this process serves it: what it printed
// as figures, its wall time, and the CPU it cost (every thread, user and
// system), read alike for any program.
struct Served
{
    std::map<QString, double> figures;
    double wallMs = 0;
    double cpuMs = 0;
    bool ok = false;
};

Served runServed(const QString &program, const QStringList &args)
{
    Served served;
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    const double cpuBefore = testing::cpuMs(RUSAGE_CHILDREN);
    QElapsedTimer wall;
    wall.start();
    process.start(program, args);
    loop.exec();
    served.wallMs = double(wall.nsecsElapsed()) / 1e6;
    served.cpuMs = testing::cpuMs(RUSAGE_CHILDREN) - cpuBefore;
    served.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 3 && words[0] == "figure")
            served.figures[QString::fromLatin1(words[1])] = words[2].toDouble();
    }
    return served;
}

// A 500 MB file fetched from a server on 127.0.0.1 by the application's
// fetch and by curl, the same file from the same server to the same disk,
// in interleaved rounds: time, CPU per MB, and the fetch's memory.
void fetchRows(const QString &curl)
{
    if (curl.isEmpty()) {
        std::printf("the fetch rows need curl, the reference (scripts/bench installs it)\n");
        return;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("served/lecture.bin"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return;
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char((i * 2654435761u) >> 13);
        for (int i = 0; i < 500; ++i)
            out.write(block);
    }
    MediaServer server;
    server.start(dir.filePath(QStringLiteral("served")));
    const QString url = server.url(QStringLiteral("lecture.bin"));
    const double megabytes = 500.0 * 1024 * 1024 / 1e6;
    // The fetch syncs its file to the disk before it calls it kept; curl
    // does not. The second reference does the same, so that like is
    // compared with like: curl, then `sync --data` on its file.
    const QString synced =
        QStringLiteral("%1 -s -S -o \"$2\" \"$1\" && sync --data \"$2\"").arg(curl);
    std::vector<double> appMs, curlMs, syncedMs, appCpu, curlCpu, growth;
    for (int round = 1; round <= 5; ++round) {
        const QString kept = dir.filePath(QStringLiteral("kept"));
        const QString copy = dir.filePath(QStringLiteral("curl.bin"));
        const Served app = runServed(g_probe, {"fetch-app", url, kept});
        QDir(kept).removeRecursively();
        const Served reference = runServed(curl, {"-s", "-S", "-o", copy, url});
        QFile::remove(copy);
        const Served referenceSynced =
            runServed(QStringLiteral("/bin/sh"), {"-c", synced, "sh", url, copy});
        QFile::remove(copy);
        if (!app.ok || !reference.ok || !referenceSynced.ok) {
            std::printf("    round %d failed (application %d, curl %d, curl and sync %d)\n", round,
                        app.ok, reference.ok, referenceSynced.ok);
            continue;
        }
        appMs.push_back(app.wallMs);
        curlMs.push_back(reference.wallMs);
        syncedMs.push_back(referenceSynced.wallMs);
        appCpu.push_back(app.cpuMs / megabytes);
        curlCpu.push_back(reference.cpuMs / megabytes);
        growth.push_back(app.figures.at("rss_growth_kib") / 1024.0);
        std::printf("    round %d: application %.0f ms (fetch %.0f ms), %.2f ms CPU/MB, resident "
                    "+%.1f MiB; curl %.0f ms, %.2f ms CPU/MB; curl and sync %.0f ms\n",
                    round, app.wallMs, app.figures.at("fetch_ms"), appCpu.back(), growth.back(),
                    reference.wallMs, curlCpu.back(), syncedMs.back());
    }
    row("fetch of 500 MB from 127.0.0.1, process start to end (curl)", median(appMs),
        median(curlMs), "ms", "<= 1.1x");
    row("  the same, curl's file synced to disk as the fetch's is (curl, sync)", median(appMs),
        median(syncedMs), "ms", "<= 1.1x");
    row("fetch of 500 MB, CPU per MB (curl)", median(appCpu), median(curlCpu), "ms", "<= 1.5x");
    row("fetch of 500 MB, resident growth, first bytes to end", median(growth), 0, "MiB",
        "< 10 MiB");
}

// Wake-ups of every thread over 20 s with the home window shown: alone,
// and with three players paused behind hidden windows, against a bare Qt
// window with the home window's size and menu bar; rounds interleaved.
void sleepRows()
{
    std::map<QString, std::vector<double>> rounds;
    const QList<QStringList> modes{{"paused-bare"},
                                   {"paused-app", "0", BENCH_MEDIA_DIR},
                                   {"paused-app", "3", BENCH_MEDIA_DIR}};
    for (int round = 1; round <= 3; ++round) {
        std::printf("    round %d:", round);
        for (const QStringList &mode : modes) {
            const Served run = runServed(g_probe, mode);
            const QString name = mode.join(u' ').section(u' ', 0, 1);
            if (!run.ok || !run.figures.count("wakeups_per_second")) {
                std::printf(" %s failed;", qPrintable(name));
                continue;
            }
            rounds[name].push_back(run.figures.at("wakeups_per_second"));
            std::printf(" %s %.2f/s;", qPrintable(name), rounds[name].back());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    const double bare = median(rounds["paused-bare"]);
    row("wake-ups per second, all threads, the home window (bare Qt window)",
        median(rounds["paused-app 0"]), bare, "/s", "<= 1.0x or < 1/s");
    row("the same, three players paused behind hidden windows (bare Qt window)",
        median(rounds["paused-app 3"]), bare, "/s", "<= 1.0x or < 1/s");
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    g_probe =
        QFileInfo(QCoreApplication::applicationDirPath() + "/tafsir-probe").absoluteFilePath();
    g_playProbe =
        QFileInfo(QCoreApplication::applicationDirPath() + "/tafsir-play-probe").absoluteFilePath();
    g_probeMpv =
        QFileInfo(QCoreApplication::applicationDirPath() + "/tafsir-probe-mpv").absoluteFilePath();
    const int runs = 5;
    // The parts named, or every part: startup, switching, player-memory,
    // memory, first-frame, cpu (or its first row and the machine's spread
    // alone, cpu-window), stall, fetch, sleep and quit, in that order.
    const QStringList named = app.arguments().mid(1);
    const auto part = [&named](const char *name) {
        return named.isEmpty() || named.contains(QLatin1String(name));
    };
    std::printf("%-44s %15s %15s %8s   %s\n", "figure", "application", "reference", "ratio",
                "goal");

    if (part("startup"))
        startupRow();

    if (part("switching")) {
        std::vector<double> first, later, released;
        for (int i = 0; i < runs; ++i) {
            const Run r = runProbe({"switching"});
            first.push_back(r.figures.at("first_show_ms"));
            later.push_back(r.figures.at("later_show_ms"));
            released.push_back(r.figures.at("released_show_exposed_ms"));
        }
        row("first show of Form5 (459 entries)", median(first), 0, "ms", "< 15 ms");
        row("later show of Form5", median(later), 0, "ms", "< 2 ms");
        row("show of Form5 after it gave back its image, to exposed", median(released), 0, "ms",
            "");
    }

    if (part("player-memory"))
        memoryRow(QStandardPaths::findExecutable("mpv"));

    if (part("memory")) {
        const auto rss = [](QStringList args) {
            return medianOf(3, [&] { return runProbe(args).figures.at("resident_kib") / 1024.0; });
        };
        const double bareRss = rss({"memory-bare"});
        row("resident, 66 windows shown (66 plain windows)", rss({"memory-app", "0"}), bareRss,
            "MiB", "<= 1.2x");
        row("resident, 66 windows, one playing", rss({"memory-app", "1"}), bareRss, "MiB",
            "<= 120 MiB");
        row("resident, 66 windows, eight playing", rss({"memory-app", "8"}), bareRss, "MiB", "");
        // A lecture-length file streamed for two minutes: each player's
        // read-ahead fills to its bound (16 MiB ahead, 8 MiB behind).
        const QString lecture = QStringLiteral(BENCH_MEDIA_DIR "/lecture.mp4");
        row("resident, eight playing a 20-min file for 2 min",
            runProbe({"memory-app", "8", lecture, "120"}).figures.at("resident_kib") / 1024.0,
            bareRss, "MiB", "cache <= 8 x 24 MiB");
    }

    if (part("first-frame")) {
        std::map<QString, std::vector<double>> frames;
        for (int i = 0; i < runs; ++i) {
            for (const char *mode : {"first-frame-app", "first-frame-bare"}) {
                const Run r = runProbe({mode, "clip.mp4", "clip.mkv"});
                frames[QString(mode) + "/first"].push_back(r.figures.at("first_choice_ms"));
                frames[QString(mode) + "/later"].push_back(r.figures.at("later_choice_ms"));
            }
        }
        row("first choice to first frame, http (bare libmpv)",
            median(frames["first-frame-app/first"]), median(frames["first-frame-bare/first"]), "ms",
            "<= 1.2x");
        row("later choice to first frame, http (bare libmpv)",
            median(frames["first-frame-app/later"]), median(frames["first-frame-bare/later"]), "ms",
            "<= 1.2x");
    }

    if (part("cpu") || named.contains(QStringLiteral("cpu-window")))
        cpuRows(QStandardPaths::findExecutable("mpv"), !part("cpu"));

    if (part("stall")) {
        // The windows' thread at a choice, with others playing behind it,
        // and with two fetches running as well (rounds interleaved).
        for (const int playing : {1, 4}) {
            std::map<bool, std::vector<double>> worst, medians, wakeups;
            // Three rounds: each is fifty choices already.
            for (int i = 0; i < 3; ++i) {
                for (const bool fetching : {false, true}) {
                    const Run r =
                        runProbe({"stall-app", QString::number(playing),
                                  QStringLiteral(BENCH_MEDIA_DIR), fetching ? "fetching" : ""});
                    if (r.figures.count("choice_gap_worst_ms") == 0)
                        continue;
                    worst[fetching].push_back(r.figures.at("choice_gap_worst_ms"));
                    medians[fetching].push_back(r.figures.at("choice_gap_median_ms"));
                    wakeups[fetching].push_back(r.figures.at("wakeups_per_second_per_player"));
                    std::printf("    round %d, %d playing%s: longest gap of 50 choices %.1f ms "
                                "(median choice %.1f ms); %.1f wake-ups/s per player\n",
                                i + 1, playing, fetching ? ", two fetches" : "",
                                worst[fetching].back(), medians[fetching].back(),
                                wakeups[fetching].back());
                }
            }
            const QByteArray count = QByteArray::number(playing);
            row(("windows' thread, longest stall at a choice, " + count + " playing").constData(),
                median(worst[false]), 0, "ms", "");
            row("  the same with two fetches running (without)", median(worst[true]),
                median(worst[false]), "ms", "within the figure");
            row(("windows' thread wake-ups per second per player, " + count + " playing")
                    .constData(),
                median(wakeups[false]), 0, "/s", "");
        }
    }

    if (part("fetch"))
        fetchRows(QStandardPaths::findExecutable("curl"));

    if (part("sleep"))
        sleepRows();

    for (const int playing : {8, 30}) {
        if (!part("quit"))
            break;
        const double exitMs = medianOf(3, [playing] {
            const Run r = runProbe({"exit-app", QString::number(playing)});
            return r.endedAtMs - r.figures.at("quit_at_ms");
        });
        const QByteArray name =
            "quit to process end, 63 windows, " + QByteArray::number(playing) + " playing";
        row(name.constData(), exitMs, 0, "ms", "< 300 ms");
    }
    return 0;
}
