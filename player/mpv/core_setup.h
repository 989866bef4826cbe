#pragma once

// Making a configured mpv core, on the client thread: every call here waits
// for the core (options, initialisation, the hook), so none runs on the
// windows' thread.

#include "mpv_handle.h"

#include <QByteArray>
#include <chrono>
#include <functional>

namespace player {

// The hook that runs once a file's tracks are known, before decoding starts.
inline constexpr quint64 kPreloadedHook = 1;

// A core with the player's options, trusting the certificates of `bundle`;
// empty, logged, when it cannot be made or started.
MpvHandle makeConfiguredCore(const QByteArray &certificateBundle);

// Lets go of a player's hold on its core on a thread of its own, first
// running `before` there (freeing a render context that must go before the
// core). Cores of players that go together go in parallel: each waits for
// its threads to end.
void releaseCore(MpvHandle core, std::function<void()> before = {});

// Waits until every core let go of so far has gone, at most `limit`, and
// says when some have not: for the end of the process, once the windows
// are gone. Whether they all have.
bool finishReleasingCores(std::chrono::milliseconds limit);

} // namespace player
