#include "mpris_connections.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <utility>

namespace player {
namespace {

QString connectionName(int slot)
{
    return QStringLiteral("tafsir-mpris-%1").arg(slot);
}

} // namespace

MprisConnections::MprisConnections(QObject *parent) : QObject(parent) {}

MprisConnections::~MprisConnections()
{
    // Closing a connection gives up whatever names it still owns.
    for (const auto &[slot, bus] : m_made)
        QDBusConnection::disconnectFromBus(bus.name());
}

void MprisConnections::request(int slot, Ready ready)
{
    if (const auto found = m_made.find(slot); found != m_made.end()) {
        ready(found->second);
        return;
    }
    std::vector<Ready> &waiting = m_waiting[slot];
    waiting.push_back(std::move(ready));
    if (waiting.size() > 1)
        return; // already on its way
    // Only the name crosses threads; the connection is found by it here.
    QThreadPool::globalInstance()->start([self = QPointer(this), slot] {
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName(slot));
        QCoreApplication *application = QCoreApplication::instance();
        if (!application) {
            QDBusConnection::disconnectFromBus(connectionName(slot));
            return;
        }
        QMetaObject::invokeMethod(
            application,
            [self, slot] {
                if (self)
                    self->made(slot);
                else
                    QDBusConnection::disconnectFromBus(connectionName(slot));
            },
            Qt::QueuedConnection);
    });
}

void MprisConnections::made(int slot)
{
    const QDBusConnection bus(connectionName(slot));
    // One that failed is tried again by the next request.
    if (bus.isConnected())
        m_made.emplace(slot, bus);
    const std::vector<Ready> waiting = std::exchange(m_waiting[slot], {});
    m_waiting.erase(slot);
    for (const Ready &ready : waiting)
        ready(bus);
    if (!bus.isConnected())
        QDBusConnection::disconnectFromBus(bus.name());
}

} // namespace player
