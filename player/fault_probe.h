#pragma once

// Names why a location failed, by a request of the player's own: the same
// address asked for its first byte, with the certificates the engine
// trusts, no body read and a short time limit (network_probe.h). mpv tells
// only that loading failed; the log lines that would say why are
// process-wide and reach one core, whichever stream they concern.

#include "player/model/playback_state.h"

#include <QObject>
#include <memory>

namespace player {

class NetworkProbe;

class FaultProbe : public QObject
{
    Q_OBJECT

public:
    explicit FaultProbe(QObject *parent = nullptr);
    ~FaultProbe() override;

    // Asks for the location; `named` follows with what it met (None when
    // the location answers with media to serve, or when the request cannot
    // be made). A probe started before is abandoned. Only http and https
    // locations are asked for.
    void start(const QString &location, const QString &certificateBundle);
    void cancel();

signals:
    void named(player::Fault fault);

private:
    std::unique_ptr<NetworkProbe> m_probe;
};

} // namespace player
