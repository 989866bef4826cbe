/*
 * Keeps one session per process that follows each attached player through a PlayerWatch. Watch
 * reports are gathered by a zero-interval single-shot timer into one update, which keeps the
 * screensaver inhibited while any watch shows video. A watch that starts playing is published: its
 * slot is reserved in m_connecting, the slot's bus connection is requested, and once it arrives an
 * MprisService is made and kept in m_published. A stopped or destroyed player is withdrawn, and
 * quitting drops the inhibition and deletes every service.
 */
#include "desktop_session.h"

#include "logging.h"
#include "mpris_connections.h"
#include "mpris_service.h"
#include "player/engine.h"
#include "player/widgets/player_widget.h"
#include "player_watch.h"
#include "screensaver_inhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QPointer>
#include <algorithm>

namespace player {

void attachToDesktop(PlayerWidget *player)
{
    if (DesktopSession *session = DesktopSession::instance())
        session->attach(player);
}

DesktopSession *DesktopSession::instance()
{
    static QPointer<DesktopSession> session;
    // The application object deletes the session and the QPointer then reads null, so a later call
    // makes a new one; none is made before an application exists.
    if (!session && QCoreApplication::instance())
        session = new DesktopSession(QCoreApplication::instance());
    return session;
}

DesktopSession::DesktopSession(QObject *parent) : QObject(parent)
{
    m_update.setSingleShot(true);
    m_update.setInterval(0);
    connect(&m_update, &QTimer::timeout, this, &DesktopSession::updateInhibition);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &DesktopSession::shutDown);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(lcDesktop) << "no session bus: no screensaver inhibition, no MPRIS;"
                           << bus.lastError().message();
        // m_inhibitor and m_connections stay null here; attach() checks m_inhibitor alone, so no
        // player ever reaches the null connections.
        return;
    }
    m_inhibitor = new ScreenSaverInhibitor(bus, this);
    m_connections = new MprisConnections(this);
}

// The inhibitor, a child, gives its inhibition back as it goes.
DesktopSession::~DesktopSession() = default;

void DesktopSession::attach(PlayerWidget *player)
{
    if (!m_inhibitor || !player || !player->engine() || !player->engine()->isValid())
        return;
    const bool known =
        std::any_of(m_watches.cbegin(), m_watches.cend(),
                    [player](PlayerWatch *watch) { return watch->player() == player; });
    if (known)
        return;
    auto *watch = new PlayerWatch(player, this);
    m_watches.push_back(watch);
    connect(watch, &PlayerWatch::changed, this, &DesktopSession::scheduleUpdate);
    connect(watch, &PlayerWatch::started, this, [this, watch] { publish(watch); });
    // Clients hear "Stopped" first, then the instance goes.
    connect(
        watch, &PlayerWatch::stopped, this, [this, watch] { withdraw(watch); },
        Qt::QueuedConnection);
    connect(watch, &PlayerWatch::gone, this, [this, watch] { forget(watch); });
    // A player attached after it started playing would otherwise not be published until its next
    // start.
    if (watch->hasStarted())
        publish(watch);
    scheduleUpdate();
}

void DesktopSession::forget(PlayerWatch *watch)
{
    const auto found = std::find(m_watches.begin(), m_watches.end(), watch);
    if (found == m_watches.end())
        return; // the player and its engine both report their end
    m_watches.erase(found);
    withdraw(watch);
    watch->disconnect(this);
    watch->deleteLater();
    scheduleUpdate();
}

void DesktopSession::publish(PlayerWatch *watch)
{
    if (m_quitting || m_published.count(watch) != 0 || m_connecting.count(watch) != 0 ||
        !watch->engine())
        return;
    const int slot = freeSlot();
    // Recording the slot before the request keeps freeSlot() from giving the same slot to another
    // player while this connection is made.
    m_connecting.emplace(watch, slot);
    m_connections->request(slot, [this, watch, slot](const QDBusConnection &bus) {
        // Withdrawn, or gone, while its connection was being made.
        const auto waiting = m_connecting.find(watch);
        // No entry means the player was withdrawn or forgotten meanwhile; another slot means it
        // was published again, and that request's own callback finishes it.
        if (waiting == m_connecting.end() || waiting->second != slot)
            return;
        m_connecting.erase(waiting);
        if (m_quitting || !bus.isConnected() || !watch->engine())
            return;
        auto *service = new MprisService(slot, bus, this);
        service->publish(watch->player());
        m_published.emplace(watch, service);
    });
}

void DesktopSession::withdraw(PlayerWatch *watch)
{
    m_connecting.erase(watch);
    const auto found = m_published.find(watch);
    if (found == m_published.end())
        return;
    delete found->second; // gives its name up
    m_published.erase(found);
}

// The lowest slot no published player holds or waits for: a single player
// always goes by the plain instance<pid> name.
int DesktopSession::freeSlot() const
{
    // With slots 1 and 3 held, slot 1 is taken and slot 2 is returned; a free slot is always
    // found, since the maps are finite.
    for (int slot = 1;; ++slot) {
        const bool taken =
            std::any_of(m_published.cbegin(), m_published.cend(),
                        [slot](const auto &entry) { return entry.second->slot() == slot; }) ||
            std::any_of(m_connecting.cbegin(), m_connecting.cend(),
                        [slot](const auto &entry) { return entry.second == slot; });
        if (!taken)
            return slot;
    }
}

void DesktopSession::scheduleUpdate()
{
    // Restarting a running timer leaves a single pending timeout, so a burst of reports gives one
    // update.
    if (!m_quitting)
        m_update.start();
}

void DesktopSession::updateInhibition()
{
    const bool anyOnScreen = std::any_of(m_watches.cbegin(), m_watches.cend(),
                                         [](PlayerWatch *watch) { return watch->showsVideo(); });
    m_inhibitor->setInhibited(anyOnScreen);
}

// Players may go on playing while the application winds down; the screen
// need not stay awake for them.
void DesktopSession::shutDown()
{
    // From now on, publish() and scheduleUpdate() do nothing for later watch reports.
    m_quitting = true;
    m_update.stop();
    if (m_inhibitor)
        m_inhibitor->setInhibited(false);
    // The desktop's media controls drop the players as the application goes.
    for (const auto &[watch, service] : m_published)
        delete service;
    m_published.clear();
    // Pending connection callbacks then find no entry and make no service.
    m_connecting.clear();
}

} // namespace player
