#pragma once

// A log-out (SIGTERM, SIGHUP) and Ctrl+C in a terminal (SIGINT) end the
// program through its own quit path, as Ctrl+Q does: the players stop and
// what they reached is saved. The handler only writes a byte to a pipe;
// the event loop reads it and quits. A second signal ends the program at
// once, as do signals once it is quitting: a quit that waits on a hung disk
// can always be cut short.

class QObject;

namespace app {

// Call once, with the application object made.
void quitOnSignals(QObject *parent);
// From now on, those signals end the program at once (their default).
void endAtOnceOnSignals();

} // namespace app
