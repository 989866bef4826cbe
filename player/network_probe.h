#pragma once

// What the player asks of the request that names why a location failed.
// The request goes through Qt's network stack, which, with the libraries it
// brings (TLS, Kerberos, proxies), takes a few milliseconds to load: it
// lives in a module of its own, loaded when a location first fails, not as
// the program starts. Both sides build against this header alone.

#include "player/model/playback_state.h"

#include <QString>
#include <functional>

namespace player {

class NetworkProbe
{
public:
    // Called once per request, with None when the location answers with
    // media to serve.
    using Answer = std::function<void(Fault)>;

    virtual ~NetworkProbe() = default;
    // Asks for the location's first byte; a request started before is
    // abandoned, its answer never given.
    virtual void start(const QString &location, const QString &certificateBundle,
                       Answer answer) = 0;
    virtual void cancel() = 0;
};

// The module's file, looked for along the program's library search path,
// and the function it exports that makes a probe.
inline constexpr char kNetworkProbeModule[] = "libtafsir-network-probe.so";
inline constexpr char kMakeNetworkProbe[] = "tafsir_make_network_probe";
using MakeNetworkProbe = NetworkProbe *();

} // namespace player
