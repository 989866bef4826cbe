/*
 * Remote-controls the application's MPRIS service from a test. The constructor subscribes to
 * PropertiesChanged and Seeked on the player object path. Each call is addressed to service(), a
 * name built from this process's id and the slot, and goes through callAndWait, which processes
 * events while it waits. Property reads use the standard Properties interface, and plain() turns
 * their marshalled maps into ordinary values. Signals build up in m_changes and m_seeks until
 * clearSignals() empties both.
 */
#include "mpris_client.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

namespace testing {
namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Maps arrive from the bus still marshalled; tests compare plain values.
QVariant plain(const QVariant &value)
{
    // A QDBusVariant wrapper is unwrapped recursively, so a variant holding another variant still
    // ends up as its innermost value.
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value;
    const auto argument = value.value<QDBusArgument>();
    // Only a{sv} dictionaries are converted; any other marshalled argument, such as an array of
    // structs, is returned still as a QDBusArgument.
    if (argument.currentSignature() != QLatin1String("a{sv}"))
        return value;
    QVariantMap map = qdbus_cast<QVariantMap>(argument);
    // Nested dictionaries, such as Metadata inside a GetAll result, are converted by this
    // recursion.
    for (auto it = map.begin(); it != map.end(); ++it)
        it.value() = plain(it.value());
    return map;
}

} // namespace

QDBusMessage callAndWait(const QDBusConnection &bus, const QDBusMessage &call)
{
    // The bus gives up after 10 s and the wait after 15 s, so the bus's own timeout error normally
    // arrives first; the synthesized Timeout reply below means callers always get a message whose
    // type they can check.
    QDBusPendingCall pending = bus.asyncCall(call, 10000);
    if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, 15000))
        return call.createErrorReply(QDBusError::Timeout, QStringLiteral("no reply in time"));
    return pending.reply();
}

MprisClient::MprisClient(const QDBusConnection &bus, int slot) : m_bus(bus), m_slot(slot)
{
    // Any sender: on the test's own bus only the application sends these.
    m_bus.connect(QString(), kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                  SLOT(takePropertiesChanged(QString, QVariantMap, QStringList)));
    m_bus.connect(QString(), kPath, playerInterface(), QStringLiteral("Seeked"), this,
                  SLOT(takeSeeked(qlonglong)));
}

QString MprisClient::service() const
{
    const QString first = QStringLiteral("org.mpris.MediaPlayer2.tafsir_videos.instance%1")
                              .arg(QCoreApplication::applicationPid());
    // For example, with pid 4321, slot 1 gives "...instance4321" and slot 2 gives
    // "...instance4321_2".
    return m_slot == 1 ? first : first + QStringLiteral("_%1").arg(m_slot);
}

QString MprisClient::playerInterface()
{
    return QStringLiteral("org.mpris.MediaPlayer2.Player");
}

QString MprisClient::rootInterface()
{
    return QStringLiteral("org.mpris.MediaPlayer2");
}

// The bus daemon answers this one, not the application.
bool MprisClient::isPublished() const
{
    return m_bus.interface()->isServiceRegistered(service()).value();
}

QDBusMessage MprisClient::methodCall(const QString &interface, const QString &method) const
{
    return QDBusMessage::createMethodCall(service(), kPath, interface, method);
}

QDBusMessage MprisClient::call(const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = methodCall(playerInterface(), method);
    message.setArguments(arguments);
    return callAndWait(m_bus, message);
}

bool MprisClient::send(const QString &method)
{
    // Returns only whether the message was queued; any reply or error is never seen.
    return m_bus.send(methodCall(playerInterface(), method));
}

QDBusMessage MprisClient::callRoot(const QString &method)
{
    return callAndWait(m_bus, methodCall(rootInterface(), method));
}

QVariant MprisClient::propertyOf(const QString &interface, const QString &name)
{
    QDBusMessage get = methodCall(kProperties, QStringLiteral("Get"));
    get << interface << name;
    const QDBusMessage reply = callAndWait(m_bus, get);
    // An error reply, a timeout and an empty reply all give an invalid QVariant, so a missing
    // property looks the same as a failed call.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return plain(reply.arguments().constFirst());
}

QVariantMap MprisClient::properties(const QString &interface)
{
    QDBusMessage getAll = methodCall(kProperties, QStringLiteral("GetAll"));
    getAll << interface;
    const QDBusMessage reply = callAndWait(m_bus, getAll);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return plain(reply.arguments().constFirst()).toMap();
}

QDBusMessage MprisClient::setProperty(const QString &name, const QVariant &value)
{
    QDBusMessage set = methodCall(kProperties, QStringLiteral("Set"));
    // Set takes its value as a variant, so it is wrapped here; otherwise the message would carry a
    // bare double or string.
    set << playerInterface() << name << QVariant::fromValue(QDBusVariant(value));
    return callAndWait(m_bus, set);
}

QVariantList MprisClient::announced(const QString &name) const
{
    QVariantList values;
    // Each PropertiesChanged signal is one map, so a property changed twice yields both values in
    // arrival order, for example Volume {0.3, 0.7}.
    for (const QVariantMap &change : m_changes) {
        if (change.contains(name))
            values.append(change.value(name));
    }
    return values;
}

void MprisClient::clearSignals()
{
    m_changes.clear();
    m_seeks.clear();
}

void MprisClient::takePropertiesChanged(const QString &interface, const QVariantMap &changed,
                                        const QStringList &)
{
    // Changes on other interfaces, the root one included, are dropped, and the invalidated names
    // are never kept.
    if (interface != playerInterface())
        return;
    QVariantMap values = changed;
    for (auto it = values.begin(); it != values.end(); ++it)
        it.value() = plain(it.value());
    m_changes.append(values);
}

void MprisClient::takeSeeked(qlonglong position)
{
    m_seeks.append(position);
}

} // namespace testing
