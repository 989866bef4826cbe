#include "mpv_library.h"

#include "logging.h"

#include <QThreadPool>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace player {
namespace {

// The thread that draws the video: the one that prepared the process.
std::atomic<std::thread::id> g_windowsThread;

// The check that no call waiting on a core runs on the thread that draws:
// such a call can wait on a core that waits for a frame to be drawn. Each
// wrapped function checks its caller, then calls libmpv's own.
MpvLibrary g_unchecked;

template <auto Member, typename Function> struct Checked;
template <auto Member, typename Result, typename... Args>
struct Checked<Member, Result (*)(Args...)>
{
    static const char *name;
    static Result call(Args... args)
    {
        if (std::this_thread::get_id() == g_windowsThread.load())
            qFatal("libmpv's %s waits on the core, and was called on the windows' thread", name);
        return (g_unchecked.*Member)(args...);
    }
};
template <auto Member, typename Result, typename... Args>
const char *Checked<Member, Result (*)(Args...)>::name = nullptr;

template <auto Member> void check(MpvLibrary &api, const char *name)
{
    using Wrapper = Checked<Member, std::remove_reference_t<decltype(api.*Member)>>;
    Wrapper::name = name;
    api.*Member = &Wrapper::call;
}

// Every function of the table that can wait on the core; the others are
// the asynchronous requests, the event queue and the render calls.
void checkWaitingCalls(MpvLibrary &api)
{
    g_unchecked = api;
    check<&MpvLibrary::create>(api, "mpv_create");
    check<&MpvLibrary::initialize>(api, "mpv_initialize");
    check<&MpvLibrary::terminateDestroy>(api, "mpv_terminate_destroy");
    check<&MpvLibrary::setOptionString>(api, "mpv_set_option_string");
    check<&MpvLibrary::requestLogMessages>(api, "mpv_request_log_messages");
    check<&MpvLibrary::hookAdd>(api, "mpv_hook_add");
    check<&MpvLibrary::hookContinue>(api, "mpv_hook_continue");
}

template <typename Function> bool resolve(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        qCWarning(lcMpv) << "libmpv lacks" << name;
    return function != nullptr;
}

const MpvLibrary *load()
{
    // Never closed: libmpv's threads and atexit handlers outlive any player.
    void *library = dlopen(TAFSIR_MPV_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        qCWarning(lcMpv) << "cannot load the playback engine:" << dlerror();
        return nullptr;
    }
    static MpvLibrary api;
    const bool complete = resolve(library, "mpv_create", api.create) &&
                          resolve(library, "mpv_initialize", api.initialize) &&
                          resolve(library, "mpv_terminate_destroy", api.terminateDestroy) &&
                          resolve(library, "mpv_set_option_string", api.setOptionString) &&
                          resolve(library, "mpv_request_log_messages", api.requestLogMessages) &&
                          resolve(library, "mpv_observe_property", api.observeProperty) &&
                          resolve(library, "mpv_set_wakeup_callback", api.setWakeupCallback) &&
                          resolve(library, "mpv_wait_event", api.waitEvent) &&
                          resolve(library, "mpv_command_async", api.commandAsync) &&
                          resolve(library, "mpv_set_property_async", api.setPropertyAsync) &&
                          resolve(library, "mpv_get_property_async", api.getPropertyAsync) &&
                          resolve(library, "mpv_hook_add", api.hookAdd) &&
                          resolve(library, "mpv_hook_continue", api.hookContinue) &&
                          resolve(library, "mpv_error_string", api.errorString) &&
                          resolve(library, "mpv_render_context_create", api.renderContextCreate) &&
                          resolve(library, "mpv_render_context_set_update_callback",
                                  api.renderContextSetUpdateCallback) &&
                          resolve(library, "mpv_render_context_update", api.renderContextUpdate) &&
                          resolve(library, "mpv_render_context_render", api.renderContextRender) &&
                          resolve(library, "mpv_render_context_free", api.renderContextFree);
    if (!complete)
        return nullptr;
    if (!qEnvironmentVariableIsEmpty("TAFSIR_MPV_THREAD_CHECK"))
        checkWaitingCalls(api);
    return &api;
}

} // namespace

const MpvLibrary *loadMpvLibrary()
{
    static const MpvLibrary *const library = load();
    return library;
}

void prepareProcessForMpv()
{
    static std::once_flag done;
    std::call_once(done, [] {
        std::setlocale(LC_NUMERIC, "C");
        g_windowsThread = std::this_thread::get_id();
    });
}

void preloadMpvLibrary()
{
    static std::once_flag started;
    // The global pool's threads are waited for when the application ends.
    std::call_once(started, [] { QThreadPool::globalInstance()->start([] { loadMpvLibrary(); }); });
}

} // namespace player
