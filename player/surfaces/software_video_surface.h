#pragma once

// The video surface drawn in software: mpv's software render context draws
// each frame into the window's own image where it can (the part of the
// window the picture covers, when nothing lies on it), and otherwise into
// an image of the surface's that a plain widget paints. Where OpenGL is
// itself a software rasteriser this costs less than any OpenGL path, and it
// needs no OpenGL at all.

#include "video_surface.h"

#include <QImage>
#include <cstdlib>
#include <memory>

struct mpv_render_context;
class QPainter;

namespace player {

class SoftwareVideoSurface : public VideoSurface
{
    Q_OBJECT

public:
    explicit SoftwareVideoSurface(MpvHandle handle, QWidget *parent = nullptr);
    ~SoftwareVideoSurface() override;

protected:
    void onRenderUpdate() override;
    void blankChanged() override;
    void pictureChanged() override;
    void skipPendingFrame() override;
    bool hasPendingFrame() const override { return m_framePending; }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Where the picture goes in the surface: the part a known picture
    // covers, or, before its size is known and at scales other than 1, the
    // whole surface, where mpv places it.
    QRect pictureRect() const;
    // Draws the current frame into `pixels`, rows `stride` bytes apart.
    bool render(uchar *pixels, QSize size, qsizetype stride);
    // Draws it straight into the image `painter` paints on, when that is
    // the window's own and the picture lies whole in it.
    bool renderIntoPaintDevice(QPainter &painter, const QRect &picture);
    // Draws it into the surface's own image, of `size` device pixels.
    bool renderIntoImage(QSize size);

    struct FreeMemory
    {
        void operator()(uchar *memory) const { std::free(memory); }
    };

    MpvHandle m_handle;
    mpv_render_context *m_render = nullptr;
    bool m_framePending = false;
    // A frame offered that has not reached the screen yet.
    bool m_framePainted = true;
    // Aligned for mpv's converters, which take their fast path only then.
    std::unique_ptr<uchar, FreeMemory> m_pixels;
    QImage m_image;
};

} // namespace player
