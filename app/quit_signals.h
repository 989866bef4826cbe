#pragma once

// A log-out (SIGTERM, SIGHUP) and Ctrl+C in a terminal (SIGINT) end the
// program through its own quit path, as Ctrl+Q does: the players stop and
// what they reached is saved. The handler only writes a byte to a pipe;
// the event loop reads it and quits.

class QObject;

namespace app {

// Call once, with the application object made.
void quitOnSignals(QObject *parent);

} // namespace app
