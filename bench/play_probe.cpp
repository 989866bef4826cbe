// The application playing for the benchmark driver to measure from
// outside: its CPU time and its memory, against a reference player. A
// program of its own, which links what the application links and nothing
// more (no Qt Network, no test server: the driver serves the clip), so that
// its memory is the application's.
//
// tafsir-play-probe URL START SECONDS [fullscreen]

#include "app/application.h"
#include "player/engine.h"
#include "player/player_actions.h"
#include "player/player_widget.h"
#include "player/video_surface.h"
#include "probe_support.h"
#include "windows/episode/episode_window.h"

#include <QApplication>

using namespace bench;

namespace {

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
    // The engine exists from the first choice on.
    player->setUrl(url);
    double begin = -1;
    bool ended = false;
    // Frames drawn over the stretch: a player that draws more than the
    // file's frames shows it here.
    int frames = 0;
    QObject::connect(player->surface(), &player::VideoSurface::framePresented,
                     [&] { frames += begin >= 0 ? 1 : 0; });
    QObject::connect(
        player->engine(), &player::Engine::stateChanged, [&](const player::PlaybackState &state) {
            const bool drawingAlone = !fullScreen || (controls && controls->isHidden());
            if (begin < 0 && state.position >= startAt && drawingAlone) {
                begin = state.position;
                figure("video_width", player->surface()->width());
                figure("video_height", player->surface()->height());
                figure("begin", begin);
            } else if (!ended && begin >= 0 && state.position >= begin + seconds) {
                ended = true;
                figure("frames", frames);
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
