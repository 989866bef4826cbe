#include "software_video_surface.h"

#include "logging.h"
#include "picture_area.h"
#include "player/mpv/core_setup.h"

#include <QMetaObject>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QtEndian>
#include <mpv/render.h>

namespace player {
namespace {

// mpv's converters are fastest with rows and pixels on 64-byte boundaries.
constexpr qsizetype kAlignment = 64;

// QImage::Format_RGB32 keeps a pixel as the number 0xffRRGGBB; in memory
// that is B, G, R, then the unused byte on a little-endian machine.
constexpr const char *kPixelFormat =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "bgr0" : "0rgb";

} // namespace

SoftwareVideoSurface::SoftwareVideoSurface(MpvHandle handle, QWidget *parent)
    : VideoSurface(parent), m_handle(std::move(handle))
{
    // Black and the picture cover every pixel: nothing behind needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!m_handle)
        return;
    const char *api = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(api)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    m_render = createRenderContext(m_handle.get(), params);
    if (!m_render)
        return;
    // Those who wait for the signal connect to it after the surface is made.
    QMetaObject::invokeMethod(
        this,
        [this] {
            watchTheWindow();
            emit renderReady();
        },
        Qt::QueuedConnection);
}

SoftwareVideoSurface::~SoftwareVideoSurface()
{
    if (!m_render)
        return;
    // The render context goes before the core does, both off this thread:
    // freeing it waits for the core to let go of its video.
    mpv().renderContextSetUpdateCallback(m_render, nullptr, nullptr);
    releaseCore(m_handle, [render = m_render] { mpv().renderContextFree(render); });
}

void SoftwareVideoSurface::onRenderUpdate()
{
    if (!m_render)
        return;
    if (!(mpv().renderContextUpdate(m_render) & MPV_RENDER_UPDATE_FRAME))
        return;
    m_framePending = true;
    if (!isOnScreen() || isBlank()) {
        skipPendingFrame();
        return;
    }
    m_framePainted = false;
    // Painted at once, and only the picture's part of what is seen (an
    // opaque widget lying on the surface, a window's list, is not painted
    // again, nor the black beside the picture): the core's video output
    // waits for its frame to be taken.
    repaint(visibleRegion() & pictureRect());
    // Nothing of the picture could be painted: the frame is taken all the
    // same, and drawn when the surface is next painted.
    if (m_framePending)
        skipPendingFrame();
}

void SoftwareVideoSurface::skipPendingFrame()
{
    m_framePending = false;
    if (!m_render)
        return;
    int skipRendering = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skipRendering},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv().renderContextRender(m_render, params);
}

void SoftwareVideoSurface::blankChanged()
{
    // Leaving the blank state draws the current frame again.
    if (!isBlank())
        m_framePainted = false;
    update();
}

void SoftwareVideoSurface::resizeEvent(QResizeEvent *event)
{
    VideoSurface::resizeEvent(event);
    // Painted whole at the new size, the current frame with it.
    m_framePainted = false;
}

void SoftwareVideoSurface::showEvent(QShowEvent *event)
{
    VideoSurface::showEvent(event);
    // Frames offered while hidden were skipped: the current one is drawn
    // as the surface is painted.
    m_framePainted = false;
}

void SoftwareVideoSurface::pictureChanged()
{
    // The picture moves, and black takes the place it leaves.
    update();
}

QRect SoftwareVideoSurface::pictureRect() const
{
    if (devicePixelRatioF() != 1.0)
        return rect();
    return pictureArea(size(), pictureSize(), fitsToArea());
}

bool SoftwareVideoSurface::render(uchar *pixels, QSize size, qsizetype stride)
{
    m_framePending = false;
    int dimensions[2] = {size.width(), size.height()};
    size_t rowBytes = size_t(stride);
    int skipRendering = 0;
    // Never let the GUI thread wait for the frame's display time.
    int blockForTargetTime = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, dimensions},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>(kPixelFormat)},
        {MPV_RENDER_PARAM_SW_STRIDE, &rowBytes},
        {MPV_RENDER_PARAM_SW_POINTER, pixels},
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skipRendering},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (const int error = mpv().renderContextRender(m_render, params); error < 0) {
        qCWarning(lcSurface) << "cannot draw the video frame:" << mpv().errorString(error);
        return false;
    }
    return true;
}

bool SoftwareVideoSurface::renderIntoPaintDevice(QPainter &painter, const QRect &picture)
{
    // The window's image, when painting goes there (not a grab into a
    // pixmap), in the pixel format mpv draws, with the surface placed at a
    // whole pixel and unscaled.
    const QPaintEngine *engine = painter.paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto *image = static_cast<QImage *>(device);
    const QTransform &transform = painter.deviceTransform();
    if (image->format() != QImage::Format_RGB32 || transform.type() > QTransform::TxTranslate ||
        transform.dx() != qRound(transform.dx()) || transform.dy() != qRound(transform.dy()))
        return false;
    const QRect target = picture.translated(qRound(transform.dx()), qRound(transform.dy()));
    if (!image->rect().contains(target))
        return false;
    // The image is being painted on, not shared: its pixels are written
    // where they are, as the painter's own drawing would write them.
    auto *pixels = const_cast<uchar *>(image->constBits()) +
                   qsizetype(target.y()) * image->bytesPerLine() + qsizetype(target.x()) * 4;
    return render(pixels, target.size(), image->bytesPerLine());
}

bool SoftwareVideoSurface::renderIntoImage(QSize size)
{
    if (size.isEmpty())
        return false;
    if (m_image.size() != size) {
        const qsizetype stride =
            (qsizetype(size.width()) * 4 + kAlignment - 1) / kAlignment * kAlignment;
        m_pixels.reset(
            static_cast<uchar *>(std::aligned_alloc(kAlignment, stride * size.height())));
        if (!m_pixels) {
            m_image = QImage();
            return false;
        }
        m_image = QImage(m_pixels.get(), size.width(), size.height(), stride, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(devicePixelRatioF());
    }
    return render(m_pixels.get(), size, m_image.bytesPerLine());
}

void SoftwareVideoSurface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRegion region = event->region();
    const QRect picture = pictureRect();
    if (isBlank() || !m_render || picture.isEmpty()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    for (const QRect &area : region - picture)
        painter.fillRect(area, Qt::black);
    const QRegion shown = region & picture;
    if (shown.isEmpty())
        return;
    const bool whole = (QRegion(picture) - region).isEmpty();
    if (!whole || !renderIntoPaintDevice(painter, picture)) {
        const QSize pixels = (QSizeF(picture.size()) * devicePixelRatioF()).toSize();
        if (!renderIntoImage(pixels)) {
            painter.fillRect(picture, Qt::black);
            return;
        }
        // Through one rectangle at a time: the region left by a list lying
        // on the video has corners, and an image drawn through a clip with
        // corners is blended span by span on Qt's worker threads, where
        // through a rectangle it is copied row by row on this thread. The
        // whole image is drawn each time, so that at a fractional scale the
        // rectangles' edges, rounded alike, leave no pixel out.
        for (const QRect &area : shown) {
            painter.setClipRect(area);
            painter.drawImage(picture.topLeft(), m_image);
        }
    }
    if (!m_framePainted) {
        m_framePainted = true;
        emit framePresented();
    }
}

} // namespace player
