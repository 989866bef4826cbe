// The application playing for the benchmark driver to measure from
// outside: its CPU time and its memory, against a reference player. A
// program of its own, which links what the application links and nothing
// more (no Qt Network, no test server: the driver serves the clip), so that
// its memory is the application's.
//
// tafsir-play-probe URL START SECONDS [fullscreen]

#include "app/application.h"
#include "common/thread_counts.h"
#include "player/engine.h"
#include "player/surfaces/video_surface.h"
#include "player/widgets/player_actions.h"
#include "player/widgets/player_widget.h"
#include "probe_support.h"
#include "windows/episode/episode_window.h"

#include <QApplication>
#include <QHash>
#include <QPaintEvent>
#include <QPointer>
#include <map>

using namespace bench;

namespace {

// The pixels each widget painted while counting: a round that costs more
// shows here whether it painted more. Counted by widget as the events pass,
// named by class and object name at the end, so that the counting adds
// little to what is measured.
class PaintTally : public QObject
{
public:
    bool counting = false;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (counting && event->type() == QEvent::Paint) {
            Count &count = m_pixels[watched];
            if (!count.widget)
                count.widget = watched;
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                count.pixels += qint64(r.width()) * r.height();
        }
        return false;
    }

    // By "class/name" of widget, of those still there.
    std::map<QString, qint64> byName() const
    {
        std::map<QString, qint64> named;
        for (const Count &count : m_pixels) {
            if (!count.widget)
                continue;
            const QString name = count.widget->objectName();
            named[QString::fromLatin1(count.widget->metaObject()->className()) + '/' +
                  (name.isEmpty() ? QStringLiteral("-") : name)] += count.pixels;
        }
        return named;
    }

private:
    struct Count
    {
        QPointer<QObject> widget;
        qint64 pixels = 0;
    };
    QHash<const QObject *, Count> m_pixels;
};

// Each thread of this process so far, by name (threads of one name
// summed): CPU milliseconds and context switches. A round that costs more
// shows here which thread paid, and whether it woke more often.
struct ThreadUse
{
    double cpuMs = 0;
    double switches = 0;
};

std::map<QString, ThreadUse> threadUse()
{
    std::map<QString, ThreadUse> use;
    for (const testing::ThreadCount &thread : testing::threadCounts()) {
        QString name = thread.name;
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        ThreadUse &entry = use[name];
        entry.cpuMs += thread.cpuMs;
        entry.switches += double(thread.voluntary + thread.involuntary);
    }
    return use;
}

// Playback for the driver to measure from outside: the application as a
// user meets it, `url` chosen in Form5 (full screen if asked). Prints the
// size of the video's area and "begin" with the position once playback
// reaches `startAt` (and, full screen, the controls have hidden
// themselves), then "end" `seconds` of playback later; the driver reads
// the CPU time of this process and of the X server at those lines. Nothing
// here wakes while it waits: the marks follow the engine's own reports.
int playApp(const QString &url, double startAt, double seconds, bool fullScreen)
{
    app::prepareQtApplication();
    app::Application application;
    application.start();
    application.navigator().navigate(layout::form(1), layout::form(5));
    auto *episode =
        qobject_cast<windows::EpisodeWindow *>(application.registry().existing(layout::form(5)));
    if (!episode || !waitFor([episode] { return exposed(episode); }))
        return 1;
    player::PlayerWidget *player = episode->player();
    if (fullScreen)
        player->actions().fullScreen->trigger();
    const QWidget *controls = player->findChild<QWidget *>(QStringLiteral("controlBar"));
    double begin = -1;
    bool ended = false;
    // Frames drawn over the stretch: a player that draws more than the
    // file's frames shows it here. The surface comes with the core, a
    // moment after the first choice.
    int frames = 0;
    QObject::connect(player, &player::PlayerWidget::engineCreated, [&] {
        QObject::connect(player->surface(), &player::VideoSurface::framePresented,
                         [&] { frames += begin >= 0 ? 1 : 0; });
    });
    player->setUrl(url);
    PaintTally painted;
    std::map<QString, ThreadUse> threadsAtBegin;
    qApp->installEventFilter(&painted);
    QObject::connect(
        player->engine(), &player::Engine::stateChanged, [&](const player::PlaybackState &state) {
            const bool drawingAlone = !fullScreen || (controls && controls->isHidden());
            if (begin < 0 && state.position >= startAt && drawingAlone) {
                begin = state.position;
                figure("video_width", player->surface()->width());
                figure("video_height", player->surface()->height());
                figure("begin", begin);
                painted.counting = true;
                threadsAtBegin = threadUse();
            } else if (!ended && begin >= 0 && state.position >= begin + seconds) {
                ended = true;
                figure("frames", frames);
                for (const auto &[name, area] : painted.byName())
                    figure(qPrintable("painted:" + name), double(area));
                for (const auto &[name, use] : threadUse()) {
                    figure(qPrintable("thread:" + name), use.cpuMs - threadsAtBegin[name].cpuMs);
                    figure(qPrintable("wakeups:" + name),
                           use.switches - threadsAtBegin[name].switches);
                }
                figure("end", state.position);
                QCoreApplication::quit();
            }
        });
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    app::limitHeaps();
    QApplication qtApp(argc, argv);
    const QStringList args = qtApp.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: tafsir-play-probe URL START SECONDS [fullscreen]\n");
        return 2;
    }
    return playApp(args.value(1), args.value(2).toDouble(), args.value(3).toDouble(),
                   args.value(4) == "fullscreen");
}
