#pragma once

// Loading a module of the program's own (a shared object that is not a
// library others link) from the program's library search path: its
// RUNPATH, which points at the build tree's modules or, once installed, at
// the program's private library folder.

#include <QString>

namespace player {

// The handle of the loaded module, or null with `error` set. The module
// stays loaded for the life of the process: objects it made may outlive
// any one user of it.
void *loadModule(const char *fileName, QString *error);

} // namespace player
