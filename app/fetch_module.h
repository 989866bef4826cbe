#pragma once

// The network's side of the kept episodes, from its module: loaded on the
// fetches' thread at the first fetch, so that the program starts without
// Qt Network.

#include "offline/transfers.h"

namespace app {

offline::MakeTransfers transfersFromTheModule();

} // namespace app
