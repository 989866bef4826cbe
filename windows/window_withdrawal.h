#pragma once

// Shows a top-level window afresh: hidden, then shown again once the
// window manager has let it go. A window mapped again while the window
// manager still holds it from before may be left unmanaged, without its
// frame, where the manager last put it (seen with openbox after full
// screen, on a loaded machine); the X11 rule for re-using a window is to
// wait until the manager removes its WM_STATE or marks it withdrawn.
// Without a window manager, and on other platforms, the window is shown
// again at once.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

namespace windows {

class WindowWithdrawal : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit WindowWithdrawal(QObject *parent = nullptr);
    ~WindowWithdrawal() override;

    // Hides `window` and shows it again when the window manager has let it
    // go, then calls `shown`. A second call while one waits replaces it.
    void showAfresh(QWidget *window, std::function<void()> shown);
    bool isWaiting() const { return !m_window.isNull(); }

    // A window manager that never answers holds the window back no longer.
    static constexpr int kLongestWaitMs = 2000;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void finish();

    QPointer<QWidget> m_window;
    std::function<void()> m_shown;
    QTimer m_deadline;
    bool m_filtering = false;
};

} // namespace windows
