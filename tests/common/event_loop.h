#pragma once

#include <QCoreApplication>
#include <QTimer>

namespace testing {

// Runs the application's event loop until it ends by itself, as the
// program's does, or ends it with 1 after `timeoutMs`. The watchdog goes
// with the loop: one left armed would call exit() later, outside the loop,
// and every event loop after it (a signal spy's wait, a menu) would end at
// once.
inline int execWithWatchdog(int timeoutMs)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(timeoutMs);
    return QCoreApplication::exec();
}

} // namespace testing
