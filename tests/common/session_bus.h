#pragma once

// A program's environment with a session bus given or taken away.
//
// Without a bus address and with a display, libdbus forks to start a bus
// through dbus-launch from whichever thread first asks for it: in Qt, its
// D-Bus thread. Under the sanitizers the child can spin for ever on an
// allocator lock another thread held at the fork, so the cases that take the
// address away run in the release build only.

#include <QProcessEnvironment>
#include <QString>

namespace testing {

#ifdef __SANITIZE_ADDRESS__
inline constexpr bool kBusAutolaunchIsSafe = false;
#else
inline constexpr bool kBusAutolaunchIsSafe = true;
#endif

inline constexpr const char *kBusAutolaunchSkipped =
    "libdbus would fork from a thread to start a bus, which the sanitizers do not survive";

// The environment with the bus at `address`, or with none when it is empty.
// Without an address libdbus also looks for a bus in the user's runtime
// folder: `runtimeFolder` should be an empty one.
inline QProcessEnvironment withSessionBus(QProcessEnvironment environment, const QString &address,
                                          const QString &runtimeFolder)
{
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    if (address.isEmpty())
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    else
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    return environment;
}

} // namespace testing
