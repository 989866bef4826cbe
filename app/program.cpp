#include "program.h"

#include "application.h"
#include "font_warm_up.h"
#include "history/history_store.h"
#include "no_display.h"
#include "offline/keeper.h"
#include "platform_choice.h"
#include "player/mpv/client_thread.h"
#include "player/mpv/core_setup.h"
#include "quit_signals.h"
#include "quitting.h"
#include "runtime_folder.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace app {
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

int runProgram(int argc, char *argv[], const std::function<void(Application &)> &started)
{
    settleRuntimeFolder();
    FontWarmUp fonts; // beside the QApplication's making, on another core
    PlatformArguments platformArguments(argc, argv);
    int status = 0;
    std::chrono::steady_clock::time_point coresBy;
    {
        NoDisplayGuard guard; // only while the QApplication is made
        QApplication qtApp(platformArguments.argc(), platformArguments.argv());
        guard.release();
        fonts.applicationReady();
        prepareQtApplication();
        quitOnSignals(&qtApp);
        {
            Application application;
            application.start();
            fonts.wait(); // long done: the home window's text needed the list
            if (started)
                started(application);
            status = qtApp.exec();
        }
        // A core still being made hands itself over through the application
        // object: done before it goes.
        coresBy = std::chrono::steady_clock::now() + kCoreWait;
        // The last write of places, or the list of kept episodes, given up:
        // its thread still uses Qt SQL.
        if (!player::finishClientJobs(kCoreWait) || history::workLeftBehind() ||
            offline::workLeftBehind())
            endNow(status);
    }
    // The players' cores wind down on threads of their own, together.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        coresBy - std::chrono::steady_clock::now());
    if (!player::finishReleasingCores(std::max(left, std::chrono::milliseconds(0))))
        endNow(status);
    return status;
}

} // namespace app
