#pragma once

// The folder for this session's sockets and locks (XDG_RUNTIME_DIR). A
// desktop session sets it; a container, sudo or a service often does not,
// and Qt then warns on the terminal and uses /tmp/runtime-<user>. The
// program settles on that same folder itself, made as Qt would make it
// (private to the user), so that the first thing a person sees is not a
// warning about a variable they never set.

namespace app {

// Sets XDG_RUNTIME_DIR to /tmp/runtime-<user> where it is unset, once that
// folder exists, belongs to the user and is theirs alone; otherwise leaves
// it unset, and Qt says what is wrong with the folder. Before any thread
// of ours or Qt's reads the environment.
void settleRuntimeFolder();

} // namespace app
