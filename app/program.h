#pragma once

// The program's run, from its application object to the end of its
// process. The end is bounded: the last write of places is waited for a
// short while, the cores being made and let go of about a second; what
// is still going then is given up, said, and the process ends without
// tearing down what those threads use.

#include <functional>

namespace app {

class Application;

// Makes the application object and the home window, runs the event loop,
// and ends as above; the exit status. `started`, for tests, is called with
// the running application once its home window is shown.
int runProgram(int argc, char *argv[], const std::function<void(Application &)> &started = {});

} // namespace app
