/*
 * Hides a top-level widget and shows it again only after the X11 window manager has released it,
 * then runs the caller's callback. showAfresh reads the window's WM_STATE before hiding it. If a
 * manager holds the window, showAfresh installs this object as an application-wide native event
 * filter and starts a single-shot deadline; otherwise it finishes at once. The filter watches
 * PropertyNotify events for WM_STATE on that window and queues finish when the property is deleted
 * or reads withdrawn. finish is the single exit for every path: it stops the timer, removes the
 * filter and shows the window.
 */
#include "window_withdrawal.h"

#include "logging.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <xcb/xcb.h>

namespace windows {
namespace {

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t *x11Connection()
{
    // Null when the application is not running on X11, so the caller falls back to showing the
    // window at once.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The process has one X connection: the atom is asked for once.
xcb_atom_t wmStateAtom(xcb_connection_t *connection)
{
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) {
        static constexpr char kName[] = "WM_STATE";
        const ReplyPtr<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection,
                                  xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr),
            &std::free);
        // A failed request leaves the cache at none, so the next call asks again.
        if (reply)
            atom = reply->atom;
    }
    return atom;
}

// The state the window manager gives the window in WM_STATE (0 withdrawn,
// 1 normal, 3 iconic); none while it has given it none.
std::optional<quint32> wmState(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t atom)
{
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, atom, atom, 0, 1), nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}

constexpr quint32 kWithdrawn = 0;

} // namespace

WindowWithdrawal::WindowWithdrawal(QObject *parent) : QObject(parent)
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(kLongestWaitMs);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        qCWarning(lcWindows) << "the window manager kept" << m_window
                             << "after it was hidden; showing it again";
        finish();
    });
}

WindowWithdrawal::~WindowWithdrawal()
{
    if (m_filtering)
        qApp->removeNativeEventFilter(this);
}

void WindowWithdrawal::showAfresh(QWidget *window, std::function<void()> shown)
{
    if (isWaiting())
        finish();
    xcb_connection_t *connection = x11Connection();
    const xcb_atom_t atom = connection ? wmStateAtom(connection) : xcb_atom_t(XCB_ATOM_NONE);
    // Held by a window manager now: it says when it has let the window go.
    const bool held =
        atom != XCB_ATOM_NONE && window->isVisible() &&
        wmState(connection, xcb_window_t(window->winId()), atom).value_or(kWithdrawn) != kWithdrawn;
    window->hide();
    m_window = window;
    m_shown = std::move(shown);
    if (!held) {
        finish();
        return;
    }
    if (!m_filtering) {
        qApp->installNativeEventFilter(this);
        m_filtering = true;
    }
    m_deadline.start();
}

bool WindowWithdrawal::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!isWaiting() || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // Masking with 0x7f drops the bit X sets on events sent by another client, so those events
    // match too.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    xcb_connection_t *connection = x11Connection();
    if (change->window != xcb_window_t(m_window->winId()) || !connection ||
        change->atom != wmStateAtom(connection))
        return false;
    // Either removal of the property or a state of 0 means the manager has let the window go.
    const bool withdrawn = change->state == XCB_PROPERTY_DELETE ||
                           wmState(connection, change->window, change->atom) == kWithdrawn;
    if (!withdrawn)
        return false;
    qCDebug(lcWindows) << "the window manager let" << m_window << "go; showing it again";
    // Shown from the event loop, not from inside the platform's event handling.
    QMetaObject::invokeMethod(this, &WindowWithdrawal::finish, Qt::QueuedConnection);
    return false; // Qt follows WM_STATE too
}

void WindowWithdrawal::finish()
{
    m_deadline.stop();
    if (m_filtering) {
        qApp->removeNativeEventFilter(this);
        m_filtering = false;
    }
    // Both members are cleared before show and the callback, so the callback may start another
    // showAfresh. If the window was destroyed while waiting, the QPointer is null and nothing is
    // shown or called.
    const QPointer<QWidget> window = std::exchange(m_window, nullptr);
    const std::function<void()> shown = std::exchange(m_shown, nullptr);
    if (!window)
        return;
    window->show();
    if (shown)
        shown();
}

} // namespace windows
