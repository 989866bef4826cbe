#include "second_display.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <cstdio>
#include <cstring>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>

namespace bench {
namespace {

constexpr int kLimitMs = 20000;

struct Disconnect
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

// Whether a window manager has taken over the display's screen: it names
// its check window on the root.
bool managed(xcb_connection_t *connection)
{
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (!atom)
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_get_property_reply_t *property = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool found = property && xcb_get_property_value_length(property) == 4;
    std::free(property);
    std::free(atom);
    return found;
}

} // namespace

SecondDisplay::~SecondDisplay()
{
    endProcess(m_windowManager);
    endProcess(m_server);
}

bool SecondDisplay::start()
{
    // The server picks a free display and names it on its output once it
    // accepts connections.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    const QDeadlineTimer deadline(kLimitMs);
    while (!m_server.canReadLine() && m_server.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    const QByteArray number = m_server.readLine().trimmed();
    if (number.isEmpty()) {
        std::fprintf(stderr, "no second X server\n");
        return false;
    }
    // The server takes the first free number: below 10 unless that many
    // are taken, and mpv's X output shares its frames through memory only
    // on such a display.
    if (number.toInt() >= 10)
        std::fprintf(stderr, "the second X server is :%s: mpv will not share its frames there\n",
                     number.constData());
    const QString name = QStringLiteral(":") + QString::fromLatin1(number);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), name);
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    std::unique_ptr<xcb_connection_t, Disconnect> connection(
        xcb_connect(name.toLatin1().constData(), nullptr));
    if (xcb_connection_has_error(connection.get())) {
        std::fprintf(stderr, "cannot reach the second X server %s\n", qPrintable(name));
        return false;
    }
    // A bench waits for the window manager by asking: nothing is measured yet.
    while (!managed(connection.get())) {
        if (deadline.hasExpired() || m_windowManager.state() == QProcess::NotRunning) {
            std::fprintf(stderr, "no window manager on the second X server\n");
            return false;
        }
        poll(nullptr, 0, 50);
    }
    m_name = name;
    return true;
}

} // namespace bench
