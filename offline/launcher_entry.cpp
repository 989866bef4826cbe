/*
 * Sends the Unity LauncherEntry Update signal on the session bus for this application's URI,
 * skipping a repeat of what was last sent. The fields m_said and m_shown remember the last signal
 * actually sent, and each call compares against them before sending.
 */
#include "launcher_entry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#include <cmath>

namespace offline {

LauncherEntry::LauncherEntry(QString desktopFile)
    : m_uri(QStringLiteral("application://") + desktopFile)
{}

void LauncherEntry::show(std::optional<double> progress)
{
    // Unchanged when a signal was already sent, both states show or both hide, and the fraction
    // moved less than 0.01: after 0.5, a call with 0.505 sends nothing but 0.51 sends.
    const bool same = m_said && progress.has_value() == m_shown.has_value() &&
                      (!progress || std::abs(*progress - *m_shown) < 0.01);
    if (same)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Nothing is recorded without a bus, so the next call tries again.
    if (!bus.isConnected())
        return;
    m_said = true;
    m_shown = progress;
    QDBusMessage update = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/tafsir"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    const QVariantMap properties{
        {QStringLiteral("progress"), progress.value_or(0.0)},
        {QStringLiteral("progress-visible"), progress.has_value()},
    };
    update << m_uri << properties;
    bus.send(update);
}

} // namespace offline
