#pragma once

// Without a bus address and with a display, libdbus forks to start a bus
// through dbus-launch from whichever thread first asks for it: in Qt, its
// D-Bus thread. Under the sanitizers the child can spin for ever on an
// allocator lock another thread held at the fork, so the cases that take the
// address away run in the release build only.

namespace testing {

#ifdef __SANITIZE_ADDRESS__
inline constexpr bool kBusAutolaunchIsSafe = false;
#else
inline constexpr bool kBusAutolaunchIsSafe = true;
#endif

inline constexpr const char *kBusAutolaunchSkipped =
    "libdbus would fork from a thread to start a bus, which the sanitizers do not survive";

} // namespace testing
