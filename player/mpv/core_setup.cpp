#include "core_setup.h"

#include "logging.h"
#include "sound_outputs.h"

#include <algorithm>
#include <atomic>
#include <clocale>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace player {
namespace {

// Options of every core. Each answers a fault met in practice or a property
// the player starts with.
struct Option
{
    const char *name;
    const char *value;
};
constexpr Option kOptions[] = {
    // Draw only through our render context, never in a window of mpv's own.
    {"vo", "libmpv"},
    // A location never starts an external downloader.
    {"ytdl", "no"},
    // A machine without a sound device still plays the picture.
    {"audio-fallback-to-null", "yes"},
    // Decoding is in software (mpv's default), so no hardware interop is loaded.
    {"gpu-hwdec-interop", "no"},
    // The core stays alive between files, so a new choice opens at once.
    {"idle", "yes"},
    {"terminal", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"osc", "no"},
    // mpv's statistics page and console are scripts that every core would
    // start (about 4 MiB and two threads each): with no default key
    // bindings, nothing could ever open them.
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    // The player's starting properties: volume 50, not muted, normal speed,
    // each file played once, video kept at its aspect and never enlarged
    // beyond its own size (a larger one is scaled down to fit).
    {"volume", "50"},
    {"mute", "no"},
    {"speed", "1"},
    {"loop-file", "no"},
    {"loop-playlist", "no"},
    {"keep-open", "no"},
    {"video-unscaled", "downscale-big"},
    // The engine turns a rotated picture upright with a filter of its own
    // (picture_plan.h): the software render context ignores the rotation
    // the core asks of it, drawing such a picture upside down or, for a
    // quarter turn, failing an assertion that ends the process.
    {"video-rotate", "no"},
    // The desktop's mixer lists each player's sound under the application's
    // name (and the episode's, set with each choice), not as "mpv".
    {"audio-client-name", "Tafsir Videos"},
    // mpv verifies no https certificate unless told to.
    {"tls-verify", "yes"},
    // A server that sends nothing for this long has failed (mpv waits 60 s).
    // Slow real links still deliver some bytes every few seconds; 20 s
    // without one is a dead connection, not a slow one.
    {"network-timeout", "20"},
    // Read-ahead for one lecture, not for a film: two minutes ahead, which
    // at the catalogue's bit rates (64 kbit/s audio to about 1 Mbit/s
    // video) is at most 15 MB, with room to seek back a minute. mpv's
    // defaults (150 MiB ahead, 50 MiB behind) let each playing window take
    // 200 MiB on a fast link, and up to 63 windows can play at once.
    {"cache-secs", "120"},
    {"demuxer-max-bytes", "16MiB"},
    {"demuxer-max-back-bytes", "8MiB"},
    // The software surface's frames are scaled on the windows' thread, in
    // the render call. mpv cuts a frame into one slice per core and hands
    // the others to a thread of its own, which the render call then waits
    // for: a hand-over and a wait on another thread with every frame, each
    // dearer where the threads sit on two cores of a virtual machine.
    // Scaled whole, a frame cost less CPU on two cores, in a window and
    // full screen at 1280×1024 alike (the README's bench).
    {"zimg-threads", "1"},
};

constexpr const char *kPreloadedHookName = "on_preloaded";

bool configure(mpv_handle *core, const QByteArray &certificateBundle)
{
    for (const Option &option : kOptions) {
        if (mpv().setOptionString(core, option.name, option.value) < 0)
            qCWarning(lcMpv) << "engine option refused:" << option.name << option.value;
    }
    // Sound goes to the desktop's sound server or to ALSA, never through
    // SDL or JACK: SDL's audio is one per process, and libjack's message
    // buffer too (a JACK server is reached through PipeWire anyway); cores
    // that open them at once from their own threads crash or deadlock the
    // process (seen: two cores' jack_client_open waiting on each other when
    // no sound server or device answers).
    mpv().setOptionString(core, "ao", soundOutputs(soundSystemHere()).constData());
    mpv().setOptionString(core, "tls-ca-file", certificateBundle.constData());
    if (const int error = mpv().initialize(core); error < 0) {
        qCWarning(lcMpv) << "cannot start the playback engine:" << mpv().errorString(error);
        return false;
    }
    // For the debug log only: ffmpeg's messages are process-wide, and mpv
    // hands them to one core whichever stream they concern.
    mpv().requestLogMessages(core, "warn");
    mpv().hookAdd(core, kPreloadedHook, kPreloadedHookName, 0);
    return true;
}

// The threads letting go of cores, joined once they are done.
class Releases
{
public:
    // At the end of a process that did not wait for them itself.
    ~Releases()
    {
        std::unique_lock lock(m_mutex);
        m_ended.wait(lock, [this] { return allDone(); });
        joinTheDone();
    }

    void start(std::function<void()> job)
    {
        std::lock_guard lock(m_mutex);
        joinTheDone();
        auto &release = m_running.emplace_back();
        release.thread = std::thread([this, job = std::move(job), done = &release.done]() mutable {
            job();
            job = nullptr;
            {
                std::lock_guard ended(m_mutex);
                *done = true;
            }
            m_ended.notify_all();
        });
    }

    // How many are still going after `limit`.
    std::size_t finish(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_mutex);
        m_ended.wait_for(lock, limit, [this] { return allDone(); });
        joinTheDone();
        return m_running.size();
    }

private:
    struct Release
    {
        std::thread thread;
        bool done = false; // under m_mutex
    };

    bool allDone() const
    {
        return std::all_of(m_running.begin(), m_running.end(),
                           [](const Release &release) { return release.done; });
    }

    void joinTheDone()
    {
        for (auto it = m_running.begin(); it != m_running.end();) {
            if (it->done) {
                it->thread.join();
                it = m_running.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ended;
    std::list<Release> m_running; // a list: each thread holds its own entry's flag
};

Releases &releases()
{
    static Releases running;
    return running;
}

} // namespace

MpvHandle makeConfiguredCore(const QByteArray &certificateBundle)
{
    // The process's numeric locale is set once (prepareProcessForMpv()),
    // never here, where other players' threads may be reading it.
    MpvHandle core = makeMpvHandle();
    if (!core) {
        qCWarning(lcMpv) << "cannot create the playback engine; numeric locale:"
                         << std::setlocale(LC_NUMERIC, nullptr);
        return {};
    }
    if (!configure(core.get(), certificateBundle))
        return {};
    return core;
}

void releaseCore(MpvHandle core, std::function<void()> before)
{
    if (!core)
        return;
    releases().start([core = std::move(core), before = std::move(before)]() mutable {
        if (before)
            before();
        core.reset();
    });
}

bool finishReleasingCores(std::chrono::milliseconds limit)
{
    const std::size_t left = releases().finish(limit);
    if (left != 0)
        qCWarning(lcMpv) << left << "playback engines were still shutting down after"
                         << limit.count() << "ms; the program ends without waiting for them";
    return left == 0;
}

} // namespace player
