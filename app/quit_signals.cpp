#include "quit_signals.h"

#include "logging.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace app {
namespace {

int g_pipe[2] = {-1, -1};

constexpr int kQuitSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Async-signal-safe: sigaction() is.
void restoreDefaultActions()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : kQuitSignals)
        sigaction(signal, &action, nullptr);
}

extern "C" void noteSignal(int)
{
    const char byte = 1;
    // Async-signal-safe; a full pipe already holds a quit. The code the
    // signal came in on keeps its errno.
    const int interrupted = errno;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    // One quit is enough: a second signal, while this one's quit waits on
    // a disk or a core, ends the program at once.
    restoreDefaultActions();
    errno = interrupted;
}

} // namespace

void quitOnSignals(QObject *parent)
{
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        qCWarning(lcApp) << "cannot watch for signals: they end the program at once";
        return;
    }
    auto *notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        while (::read(g_pipe[1], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kQuitSignals)
        sigaction(signal, &action, nullptr);
}

void endAtOnceOnSignals()
{
    restoreDefaultActions();
}

} // namespace app
