/*
 * Each form gets its id's name and a single-shot release timer. A hide that the program asked for
 * starts the timer, and a show stops it. If the timer fires while the window is still hidden, the
 * pictures drop their decoded pixels and the shared table forgets copies that no window holds. The
 * native window is then destroyed, unless it has none or a native child keeps it.
 */
#include "form_window.h"

#include "logging.h"
#include "picture_control.h"
#include "shared_pictures.h"

#include <QHideEvent>
#include <algorithm>

namespace windows {

FormWindow::FormWindow(layout::WindowId id, QWidget *parent) : QMainWindow(parent), m_id(id)
{
    setObjectName(layout::nameOf(id));
    m_release.setSingleShot(true);
    m_release.setInterval(kReleaseDelay);
    connect(&m_release, &QTimer::timeout, this, &FormWindow::releaseIfHidden);
}

bool FormWindow::holdsNativeWindow() const
{
    // Qt sets this attribute once the native window exists, and destroy() clears it.
    return testAttribute(Qt::WA_WState_Created);
}

void FormWindow::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    // A window minimised by the user is hidden spontaneously: it stays as it is.
    if (!event->spontaneous())
        m_release.start();
}

void FormWindow::showEvent(QShowEvent *event)
{
    m_release.stop();
    QMainWindow::showEvent(event);
}

bool FormWindow::canRelease() const
{
    const QList<QWidget *> children = findChildren<QWidget *>();
    return std::none_of(children.begin(), children.end(), [](const QWidget *child) {
        return child->testAttribute(Qt::WA_NativeWindow);
    });
}

void FormWindow::releaseIfHidden()
{
    if (isVisible())
        return;
    // Decoded again when next painted, in a millisecond or two.
    for (PictureControl *picture : findChildren<PictureControl *>())
        picture->releasePixmap();
    dropUnheldPixmaps();
    // The pixels are given back even when the native window has to stay.
    if (!holdsNativeWindow() || !canRelease())
        return;
    qCDebug(lcWindows) << "releasing the native window of hidden" << objectName();
    destroy();
}

} // namespace windows
