/*
 * Base for the widgets that draw mpv's video; create picks the OpenGL or software subclass by the
 * process-wide surface kind. The base keeps the blank flag and picture size and calls the subclass
 * hooks only when they change. It makes the render context, whose update callback is queued onto
 * the GUI thread. It also filters the top-level window's events so that a frame still pending when
 * the window leaves the screen is skipped.
 */
#include "video_surface.h"

#include "gl_video_surface.h"
#include "logging.h"
#include "software_video_surface.h"
#include "surface_choice.h"

#include <QEvent>
#include <QMetaObject>
#include <QWindow>
#include <mpv/render.h>

namespace player {

VideoSurface *VideoSurface::create(MpvHandle handle, QWidget *parent)
{
    if (surfaceKindOfThisProcess() == SurfaceKind::Gl)
        return new GlVideoSurface(std::move(handle), parent);
    return new SoftwareVideoSurface(std::move(handle), parent);
}

VideoSurface::VideoSurface(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("videoSurface"));
}

void VideoSurface::setBlank(bool blank)
{
    // Equal values return early, so subclasses redraw only on a real change.
    if (blank == m_blank)
        return;
    m_blank = blank;
    blankChanged();
}

void VideoSurface::setPicture(QSize size, bool fitToArea)
{
    if (size == m_pictureSize && fitToArea == m_fitToArea)
        return;
    m_pictureSize = size;
    m_fitToArea = fitToArea;
    pictureChanged();
}

mpv_render_context *VideoSurface::createRenderContext(mpv_handle *core, mpv_render_param *params)
{
    mpv_render_context *render = nullptr;
    if (const int error = mpv().renderContextCreate(&render, core, params); error < 0) {
        qCWarning(lcSurface) << "cannot create the video render context:"
                             << mpv().errorString(error);
        // Those who wait for the surface connect to it after it is made.
        QMetaObject::invokeMethod(this, &VideoSurface::renderFailed, Qt::QueuedConnection);
        return nullptr;
    }
    mpv().renderContextSetUpdateCallback(
        render,
        [](void *context) {
            // Called on one of mpv's threads; dropped if the surface has gone.
            auto *surface = static_cast<VideoSurface *>(context);
            QMetaObject::invokeMethod(
                surface, [surface] { surface->onRenderUpdate(); }, Qt::QueuedConnection);
        },
        this);
    return render;
}

bool VideoSurface::isOnScreen() const
{
    // The top-level widget may have no QWindow yet, and then the surface counts as not on screen.
    const QWindow *handle = window()->windowHandle();
    return isVisible() && handle && handle->isExposed();
}

void VideoSurface::watchTheWindow()
{
    window()->installEventFilter(this);
    // Expose is delivered to the QWindow rather than to the widget, so both are watched; a QWindow
    // that does not exist yet cannot be watched.
    if (QWindow *handle = window()->windowHandle())
        handle->installEventFilter(this);
}

bool VideoSurface::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (hasPendingFrame() &&
        (type == QEvent::Hide || type == QEvent::Expose || type == QEvent::WindowStateChange)) {
        // Let the event take effect first, then see whether the frame can still be painted.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again when the queued call runs, since a paint may have taken the frame
                // in the meantime.
                if (hasPendingFrame() && !isOnScreen())
                    skipPendingFrame();
            },
            Qt::QueuedConnection);
    }
    // The base result is returned, so no watched event is consumed here.
    return QWidget::eventFilter(watched, event);
}

} // namespace player
