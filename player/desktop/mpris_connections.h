#pragma once

// The bus connections the MPRIS services speak on, one per slot (object
// paths are per connection, and every MPRIS player has the same one).
// Connecting waits for the bus's answers (authentication, the first call),
// so each is made on a worker thread, never on the windows' thread, and
// kept for the next player published in that slot.

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <map>
#include <vector>

namespace player {

class MprisConnections : public QObject
{
    Q_OBJECT

public:
    using Ready = std::function<void(const QDBusConnection &)>;

    explicit MprisConnections(QObject *parent = nullptr);
    ~MprisConnections() override;

    // Calls `ready` on this object's thread with the slot's connection (one
    // that may have failed to connect): at once when it is made, or once
    // the worker has made it.
    void request(int slot, Ready ready);

private:
    void made(int slot);

    std::map<int, QDBusConnection> m_made;
    std::map<int, std::vector<Ready>> m_waiting;
};

} // namespace player
