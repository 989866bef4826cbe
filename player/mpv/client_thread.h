#pragma once

// One thread, shared by every player, for the calls to a core that wait
// for it. The windows' thread draws the video and must never wait on a
// core: a core may itself be waiting for a frame to be drawn, and would
// then time out, with every window frozen meanwhile. Asynchronous requests
// and the render calls stay where they are.

#include <chrono>
#include <functional>

namespace player {

// Runs `job` on the client thread, after the jobs given before it, and
// returns at once.
void runOnClientThread(std::function<void()> job);

// Waits until every job given so far has run, at most `limit`; whether
// they have. For the end of the process, before the application object
// goes: a job may hand what it made to the windows' thread through it.
bool finishClientJobs(std::chrono::milliseconds limit);

} // namespace player
