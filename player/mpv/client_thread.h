#pragma once

// One thread, shared by every player, for the calls to a core that wait
// for it. The windows' thread draws the video and must never wait on a
// core: a core may itself be waiting for a frame to be drawn, and would
// then time out, with every window frozen meanwhile. Asynchronous requests
// and the render calls stay where they are.

#include <functional>

namespace player {

// Runs `job` on the client thread, after the jobs given before it, and
// returns at once.
void runOnClientThread(std::function<void()> job);

} // namespace player
