#pragma once

// A second X server with a window manager of its own, made like the one the
// benchmark runs on (1280x1024 at 24 bits, openbox). Two players measured
// at the same moment draw each on a server of its own, so that each
// server's CPU time is its one player's.

#include "playback_measure.h"

#include <QProcess>
#include <QString>

namespace bench {

class SecondDisplay
{
public:
    SecondDisplay() = default;
    // Ends the window manager, then the server, and waits for both.
    ~SecondDisplay();
    SecondDisplay(const SecondDisplay &) = delete;
    SecondDisplay &operator=(const SecondDisplay &) = delete;

    // Starts the server and its window manager; false, said on stderr, if
    // either does not come up.
    bool start();

    // The display and its server; an empty name before start() succeeds.
    Display display() const { return {m_name, m_server.processId()}; }

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_name;
};

} // namespace bench
