#include "application.h"
#include "command_line.h"
#include "font_warm_up.h"
#include "no_display.h"
#include "place_keeping.h"
#include "platform_choice.h"
#include "player/mpv/client_thread.h"
#include "player/mpv/core_setup.h"
#include "player/mpv/sound_outputs.h"
#include "quit_signals.h"
#include "quitting.h"
#include "user_language.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// Ends the process now, with work still going on other threads (a write
// to a hung disk, a core that will not shut down): what static objects
// hold is not torn down under them. What was printed goes out first.
[[noreturn]] void endNow(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

int main(int argc, char *argv[])
{
    // --help and --version answer before anything starts: no display, no window.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const app::CommandLine line = app::readCommandLine(arguments, app::processPrefersArabic());
    if (line.action == app::CommandLine::Action::ForgetHistory)
        return app::forgetHistory(app::processPrefersArabic());
    if (line.action != app::CommandLine::Action::Run) {
        std::fputs(line.text.toLocal8Bit().constData(),
                   line.action == app::CommandLine::Action::Print ? stdout : stderr);
        return line.exitCode;
    }

    // Before any thread of ours or Qt's reads the environment.
    player::announceSoundIdentity();
    app::limitHeaps();
    app::FontWarmUp fonts; // beside the QApplication's making, on another core
    app::PlatformArguments platformArguments(argc, argv);
    int status = 0;
    std::chrono::steady_clock::time_point coresBy;
    {
        app::NoDisplayGuard guard; // only while the QApplication is made
        QApplication qtApp(platformArguments.argc(), platformArguments.argv());
        guard.release();
        fonts.applicationReady();
        app::prepareQtApplication();
        app::quitOnSignals(&qtApp);
        bool leftBehind = false;
        {
            app::Application application;
            application.start();
            fonts.wait(); // long done: the home window's text needed the list
            status = qtApp.exec();
            leftBehind = application.leftWorkBehind();
        }
        // A core still being made hands itself over through the application
        // object: done before it goes.
        coresBy = std::chrono::steady_clock::now() + app::kCoreWait;
        if (!player::finishClientJobs(app::kCoreWait) || leftBehind)
            endNow(status);
    }
    // The players' cores wind down on threads of their own, together.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        coresBy - std::chrono::steady_clock::now());
    if (!player::finishReleasingCores(std::max(left, std::chrono::milliseconds(0))))
        endNow(status);
    return status;
}
