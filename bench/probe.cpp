// One measurement per run, in a process of its own, printed as
// "figure <name> <value>" lines for the benchmark driver. Each mode that
// measures the application has a reference mode measured the same way: the
// bare Qt references here (this program does not link libmpv, as the
// application does not), the bare libmpv ones in probe_mpv.cpp.

#include "app/application.h"
#include "app/fetch_module.h"
#include "app/quitting.h"
#include "catalogue/catalogue.h"
#include "common/process_cpu.h"
#include "common/process_memory.h"
#include "common/thread_counts.h"
#include "common/window_names.h"
#include "home_menu.h"
#include "media_server.h"
#include "offline/fetch_worker.h"
#include "offline/keeper.h"
#include "offline/naming.h"
#include "player/engine.h"
#include "player/mpv/core_setup.h"
#include "player/surfaces/video_surface.h"
#include "player/widgets/player_actions.h"
#include "player/widgets/player_widget.h"
#include "probe_support.h"
#include "windows/episode/episode_window.h"
#include "windows/form_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace bench;

namespace {

const QStringList kEpisodeWindows = [] {
    QStringList names;
    for (int n = 3; n <= 66; ++n) {
        if (n != 63)
            names.append(QString("Form%1").arg(n));
    }
    return names;
}();

int switching()
{
    app::prepareQtApplication();
    app::Application application;
    app::WindowRegistry &registry = application.registry();
    QMainWindow *index = registry.window(layout::form(2));
    index->show();
    waitFor([index] { return exposed(index); });
    QElapsedTimer timer;
    timer.start();
    application.navigator().navigate(layout::form(2), layout::form(5));
    QMainWindow *surah = registry.existing(layout::form(5));
    figure("first_show_ms", timer.nsecsElapsed() / 1e6);
    waitFor([surah] { return exposed(surah); });
    figure("first_show_exposed_ms", timer.nsecsElapsed() / 1e6);
    application.navigator().navigate(layout::form(5), layout::form(2));
    waitFor([index] { return exposed(index); });
    timer.restart();
    application.navigator().navigate(layout::form(2), layout::form(5));
    figure("later_show_ms", timer.nsecsElapsed() / 1e6);
    waitFor([surah] { return exposed(surah); });
    figure("later_show_exposed_ms", timer.nsecsElapsed() / 1e6);
    // Back once Form5 has given back its native window and image.
    application.navigator().navigate(layout::form(5), layout::form(2));
    waitFor([index] { return exposed(index); });
    waitFor([] { return false; }, int(windows::FormWindow::kReleaseDelay.count()) + 500);
    timer.restart();
    application.navigator().navigate(layout::form(2), layout::form(5));
    figure("released_show_ms", timer.nsecsElapsed() / 1e6);
    waitFor([surah] { return exposed(surah); });
    figure("released_show_exposed_ms", timer.nsecsElapsed() / 1e6);
    return 0;
}

// Every window shown once, in turn; then `players` episode windows play
// `file` (a path under the test media, or an absolute one), and the
// resident size is read `playSeconds` after the last has started, and not
// before the windows left have given back their images.
int memoryApp(int players, const QString &file, int playSeconds)
{
    app::prepareQtApplication();
    app::Application application;
    app::WindowRegistry &registry = application.registry();
    MediaServer server;
    const QFileInfo media(file);
    server.start(media.isAbsolute() ? media.absolutePath() : QStringLiteral(TEST_MEDIA_DIR));
    QMainWindow *previous = nullptr;
    for (int n = 1; n <= 66; ++n) {
        QMainWindow *w = registry.window(testing::idOf(QString("Form%1").arg(n)));
        if (previous)
            previous->hide();
        w->show();
        waitFor([w] { return exposed(w); });
        previous = w;
    }
    for (int i = 0; i < players; ++i) {
        auto *episode = qobject_cast<windows::EpisodeWindow *>(
            registry.existing(testing::idOf(kEpisodeWindows[i])));
        previous->hide();
        episode->show();
        waitFor([episode] { return exposed(episode); });
        episode->player()->setUrl(server.url(media.fileName()));
        player::PlayerWidget *p = episode->player();
        waitFor([p] { return p->engine()->position() > 0.5; });
        previous = episode;
    }
    // Hidden windows give back their images a while after they were left:
    // the figure is the one a user's session settles at.
    const int settle = int(windows::FormWindow::kReleaseDelay.count()) + 1000;
    waitFor([] { return false; }, qMax(playSeconds * 1000, settle));
    figure("resident_kib", testing::residentKiB());
    return 0;
}

int memoryBare()
{
    std::vector<std::unique_ptr<QMainWindow>> windows;
    QMainWindow *previous = nullptr;
    for (int n = 1; n <= 66; ++n) {
        auto w = std::make_unique<QMainWindow>();
        w->resize(n == 1 ? 391 : 329, n == 1 ? 245 : 405);
        if (previous)
            previous->hide();
        w->show();
        waitFor([&w] { return exposed(w.get()); });
        previous = w.get();
        windows.push_back(std::move(w));
    }
    waitFor([] { return false; }, 1000);
    figure("resident_kib", testing::residentKiB());
    return 0;
}

// Choice to first frame: the first choice in a window (it creates the
// engine), then a later one in the same window.
int firstFrameApp(const QString &first, const QString &later)
{
    MediaServer server;
    server.start(QStringLiteral(TEST_MEDIA_DIR));
    QWidget window;
    window.resize(329, 385);
    auto *player = new player::PlayerWidget(&window);
    player->setGeometry(0, 0, 329, 385);
    window.show();
    waitFor([&window] { return exposed(&window); });
    int frames = 0;
    // The surface comes with the core, a moment after the first choice.
    QObject::connect(player, &player::PlayerWidget::engineCreated, [player, &frames] {
        QObject::connect(player->surface(), &player::VideoSurface::framePresented,
                         [&frames] { ++frames; });
    });
    QElapsedTimer timer;
    timer.start();
    player->setUrl(server.url(first));
    if (!waitFor([&frames] { return frames > 0; }))
        return 1;
    figure("first_choice_ms", timer.nsecsElapsed() / 1e6);
    waitFor([player] { return player->engine()->position() > 1.5; });
    timer.restart();
    player->setUrl(server.url(later));
    // A frame of the new file: wait until the engine tells the new file is
    // loaded (its title; the old one plays on until then), then for a frame.
    const QString laterTitle = QUrl(later).fileName();
    if (!waitFor([&] {
            const player::PlaybackState &state = player->engine()->state();
            return state.title == laterTitle && state.position < 1.0;
        }))
        return 1;
    frames = 0;
    if (!waitFor([&frames] { return frames > 0; }))
        return 1;
    figure("later_choice_ms", timer.nsecsElapsed() / 1e6);
    return 0;
}

// Plays `count` episode windows, one after another, each shown while it
// starts and hidden behind the next: the players that play, in order,
// as many as started.
std::vector<player::PlayerWidget *> playInWindows(app::WindowRegistry &registry, int count,
                                                  const std::function<QString(int)> &url)
{
    std::vector<player::PlayerWidget *> players;
    QMainWindow *previous = nullptr;
    for (int i = 0; i < count; ++i) {
        auto *episode = qobject_cast<windows::EpisodeWindow *>(
            registry.window(testing::idOf(kEpisodeWindows[i])));
        if (previous)
            previous->hide();
        episode->show();
        waitFor([episode] { return exposed(episode); });
        player::PlayerWidget *p = episode->player();
        p->setUrl(url(i));
        if (!waitFor([p] { return p->engine()->position() > 0.3; }))
            break;
        players.push_back(p);
        previous = episode;
    }
    return players;
}

// Exit with 63 windows created and `playing` of them playing: the driver
// times from the printed moment to the end of the process.
int exitApp(int playing)
{
    app::prepareQtApplication();
    app::Application application;
    app::WindowRegistry &registry = application.registry();
    MediaServer server;
    server.start(QStringLiteral(TEST_MEDIA_DIR));
    for (const QString &name : kEpisodeWindows)
        registry.window(testing::idOf(name));
    playInWindows(registry, playing,
                  [&server](int i) { return server.url(i % 2 ? "clip.mkv" : "clip.mp4"); });
    QTimer::singleShot(0, [] {
        figure("quit_at_ms", monotonicMs());
        QCoreApplication::quit();
    });
    return QApplication::exec();
}

// The windows' thread's own count of context switches: each is a wake-up.
long long windowsThreadSwitches()
{
    QFile status(QStringLiteral("/proc/thread-self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    long long switches = 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.endsWith("ctxt_switches") || line.contains("ctxt_switches:"))
            switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return switches;
}

// Measures, with `playing` episode windows playing a 1280x720 clip, how
// often the windows' thread wakes per second of playback and player, then
// the longest gap of its event loop while the last window takes 50
// choices, each until its first picture: the stall a user would feel as a
// frozen window.
// One fetch of `url` into `folder`, as the application's list runs it: the
// time to the whole file, the CPU it cost, and the resident memory from
// its first bytes to its end.
int fetchApp(const QString &url, const QString &folder)
{
    QTemporaryDir state;
    offline::FetchWorker worker(folder, state.filePath(QStringLiteral("viewer.db")),
                                app::transfersFromTheModule());
    offline::KeptItems items;
    QObject::connect(&worker, &offline::FetchWorker::items,
                     [&items](const offline::KeptItems &list) { items = list; });
    worker.begin();
    const double startMs = monotonicMs();
    const double startCpu = testing::cpuMs();
    worker.keep({offline::KeepOrder{url, 1, 0, QStringLiteral("bench/file.bin")}});
    long firstRss = -1;
    const bool whole = waitFor(
        [&] {
            if (firstRss < 0 && !items.isEmpty() && items.first().done > 0)
                firstRss = testing::residentKiB();
            return !items.isEmpty() && items.first().state != offline::KeptState::Waiting &&
                   items.first().state != offline::KeptState::Fetching;
        },
        600000);
    if (!whole || items.first().state != offline::KeptState::Kept)
        return 1;
    figure("fetch_ms", monotonicMs() - startMs);
    figure("fetch_cpu_ms", testing::cpuMs() - startCpu);
    figure("fetch_bytes", double(items.first().total));
    figure("rss_growth_kib", double(testing::residentKiB() - firstRss));
    return 0;
}

// The first two entries of the catalogue whose location is plain http:
// a proxy can serve them.
QList<offline::Episode> httpEpisodes(int count)
{
    QList<offline::Episode> found;
    for (const catalogue::ListedWindow &window : catalogue::episodeWindows()) {
        for (std::size_t i = 0; i < catalogue::labels(window.id).size(); ++i) {
            const offline::Episode episode{window.id, std::int16_t(i)};
            if (offline::locationOf(episode).startsWith(QStringLiteral("http://")) &&
                found.size() < count)
                found.append(episode);
        }
    }
    return found;
}

int stallApp(int playing, const QString &mediaDir, bool fetching)
{
    // The fetches' files and the clips from one server, the fetches'
    // through it as their proxy.
    QTemporaryDir served;
    for (const char *clip : {"clip640.mp4", "clip1280.mp4"})
        QFile::link(mediaDir + u'/' + QLatin1String(clip), served.filePath(QLatin1String(clip)));
    const QList<offline::Episode> kept = httpEpisodes(2);
    for (const offline::Episode &episode : kept) {
        const QString path = served.filePath(QUrl(offline::locationOf(episode)).path().mid(1));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::link(mediaDir + QStringLiteral("/lecture.mp4"), path);
    }
    MediaServer server;
    server.start(served.path());
    qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(server.port()).toLatin1());
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    app::prepareQtApplication();
    app::Application application;
    app::WindowRegistry &registry = application.registry();
    if (fetching) {
        // Two fetches all the way through: a file kept is dropped and
        // fetched again.
        offline::Keeper &keeper = application.offline().keeper();
        keeper.keep(kept);
        QObject::connect(&keeper, &offline::Keeper::changed, &keeper, [&keeper, kept] {
            for (const offline::KeptItem &item : keeper.items()) {
                if (item.state == offline::KeptState::Kept)
                    keeper.remove(item.location);
            }
            if (keeper.items().isEmpty())
                keeper.keep(kept);
        });
        if (!waitFor([&keeper] {
                int fetching = 0;
                for (const offline::KeptItem &item : keeper.items())
                    fetching += item.state == offline::KeptState::Fetching ? 1 : 0;
                return fetching == 2;
            }))
            return 1;
    }
    const std::vector<player::PlayerWidget *> players =
        playInWindows(registry, playing, [&server](int) { return server.url("clip1280.mp4"); });
    if (players.size() != std::size_t(playing))
        return 1;
    player::PlayerWidget *last = players.back();
    int frames = 0;
    QObject::connect(last->surface(), &player::VideoSurface::framePresented,
                     [&frames] { ++frames; });

    // Wake-ups over a stretch of plain playback, nothing else running.
    const long long switchesBefore = windowsThreadSwitches();
    QElapsedTimer stretch;
    stretch.start();
    waitFor([&stretch] { return stretch.elapsed() >= 5000; }, 10000);
    const double seconds = stretch.nsecsElapsed() / 1e9;
    figure("wakeups_per_second_per_player",
           double(windowsThreadSwitches() - switchesBefore) / seconds / playing);

    // The event loop's gaps, seen by a timer that fires as often as it can.
    double longestGapMs = 0;
    double lastTickMs = monotonicMs();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = monotonicMs();
        longestGapMs = qMax(longestGapMs, now - lastTickMs);
        lastTickMs = now;
    });
    const QStringList clips{"clip640.mp4", "clip1280.mp4"};
    std::vector<double> gaps;
    for (int choice = 0; choice < 50; ++choice) {
        const QString clip = clips[choice % clips.size()];
        lastTickMs = monotonicMs();
        longestGapMs = 0;
        ticker.start();
        frames = 0;
        last->setUrl(server.url(clip));
        const bool shown = waitFor([&] {
            const player::PlaybackState &state = last->engine()->state();
            return state.title == clip && state.position > 0.2 && frames > 0;
        });
        ticker.stop();
        if (!shown)
            return 1;
        gaps.push_back(longestGapMs);
    }
    std::sort(gaps.begin(), gaps.end());
    figure("choice_gap_median_ms", gaps[gaps.size() / 2]);
    figure("choice_gap_worst_ms", gaps.back());
    return 0;
}

// Every thread's context switches per second over `ms` of the event loop
// left to itself: each is a wake-up.
double wakeupsPerSecond(int ms)
{
    const auto switches = [] {
        double total = 0;
        for (const testing::ThreadCount &thread : testing::threadCounts())
            total += double(thread.voluntary + thread.involuntary);
        return total;
    };
    const double before = switches();
    QElapsedTimer stretch;
    stretch.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return (switches() - before) / (double(stretch.nsecsElapsed()) / 1e9);
}

// Wake-ups over 20 s with the home window shown and `paused` players paused
// behind hidden episode windows (a lecture-length file, so that none ends).
int pausedApp(int paused, const QString &mediaDir)
{
    MediaServer server;
    server.start(mediaDir);
    app::prepareQtApplication();
    app::Application application;
    application.start();
    QMainWindow *home = application.registry().window(layout::kHomeLayout.id());
    const std::vector<player::PlayerWidget *> players = playInWindows(
        application.registry(), paused, [&server](int) { return server.url("lecture.mp4"); });
    if (players.size() != std::size_t(paused))
        return 1;
    for (player::PlayerWidget *p : players) {
        p->actions().playPause->trigger();
        if (!waitFor([p] { return p->engine()->status() == player::Status::Paused; }))
            return 1;
        p->window()->hide();
    }
    home->show();
    if (!waitFor([home] { return exposed(home); }))
        return 1;
    // What a pause, a hide and a show leave to do is done before the count.
    wakeupsPerSecond(2000);
    figure("wakeups_per_second", wakeupsPerSecond(20000));
    return 0;
}

// The same count for a bare Qt window with the home window's size and menu
// bar, in this process.
int pausedBare()
{
    QMainWindow window;
    bench::addHomeMenu(window);
    window.resize(391, 245);
    window.show();
    if (!waitFor([&window] { return exposed(&window); }))
        return 1;
    wakeupsPerSecond(2000);
    figure("wakeups_per_second", wakeupsPerSecond(20000));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    app::limitHeaps();
    QApplication qtApp(argc, argv);
    const QStringList args = qtApp.arguments();
    const QString mode = args.value(1);
    if (mode == "switching")
        return switching();
    if (mode == "memory-app")
        return memoryApp(args.value(2).toInt(), args.value(3, QStringLiteral("clip.mp4")),
                         args.value(4, QStringLiteral("1")).toInt());
    if (mode == "memory-bare")
        return memoryBare();
    if (mode == "first-frame-app")
        return firstFrameApp(args.value(2), args.value(3));
    if (mode == "stall-app")
        return stallApp(args.value(2, QStringLiteral("1")).toInt(), args.value(3),
                        args.value(4) == QLatin1String("fetching"));
    if (mode == "fetch-app")
        return fetchApp(args.value(2), args.value(3));
    if (mode == "paused-app")
        return pausedApp(args.value(2).toInt(), args.value(3));
    if (mode == "paused-bare")
        return pausedBare();
    if (mode == "exit-app") {
        // As the application ends: the windows go, then their cores.
        const int status = exitApp(args.value(2, QStringLiteral("8")).toInt());
        player::finishReleasingCores(app::kCoreWait);
        return status;
    }
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
