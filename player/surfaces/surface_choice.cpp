/*
 * Decides once per process whether video is drawn through OpenGL or in software.
 * surfaceKindOfThisProcess reads the forcing variable and checks /dev/dri for a render node. It
 * then hands chooseSurface a probe that makes a throwaway GL context to read its renderer name.
 * chooseSurface calls that probe only when neither a forced software choice nor a missing render
 * node has already settled it, and isSoftwareRenderer matches the name against known software
 * rasterisers.
 */
#include "surface_choice.h"

#include "logging.h"

#include <QDir>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace player {
namespace {

// Mesa's software rasterisers and the generic names drivers give them.
constexpr QStringView kSoftwareRenderers[] = {u"llvmpipe", u"softpipe", u"swrast",
                                              u"software rasterizer", u"lavapipe"};

bool machineHasRenderNode()
{
    // QDir::System is needed because render nodes are device files, which the default entry
    // filters leave out.
    return !QDir(QStringLiteral("/dev/dri"))
                .entryList({QStringLiteral("renderD*")}, QDir::System)
                .isEmpty();
}

GlFacts probeGl()
{
    GlFacts facts;
    QOpenGLContext context;
    if (!context.create())
        return facts;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // A context that was created but cannot be made current on the offscreen surface counts as no
    // context at all.
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return facts;
    facts.contextMade = true;
    const auto *renderer =
        reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    // A null renderer string leaves an empty name, which no software name matches, so an unforced
    // choice with a context falls to OpenGL.
    facts.renderer = QString::fromLatin1(renderer ? renderer : "");
    context.doneCurrent();
    return facts;
}

} // namespace

bool isSoftwareRenderer(QStringView renderer)
{
    for (const QStringView name : kSoftwareRenderers) {
        if (renderer.contains(name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

SurfaceChoice chooseSurface(QStringView forced, bool hasRenderNode,
                            const std::function<GlFacts()> &probeGl)
{
    if (forced == u"software")
        return {SurfaceKind::Software, QStringLiteral("forced")};
    const bool glForced = forced == u"gl";
    // Forcing gl skips the render-node check but not the probe: if no context can be made, the
    // surface is software even though gl was forced.
    if (!glForced && !hasRenderNode)
        return {SurfaceKind::Software, QStringLiteral("no GPU render node")};
    const GlFacts facts = probeGl();
    if (!facts.contextMade)
        return {SurfaceKind::Software, QStringLiteral("no OpenGL context can be made")};
    if (glForced)
        return {SurfaceKind::Gl, QStringLiteral("forced; renderer ") + facts.renderer};
    // For example, a renderer name containing "llvmpipe" in any case makes an unforced choice
    // software, with that name in the reason.
    if (isSoftwareRenderer(facts.renderer))
        return {SurfaceKind::Software,
                QStringLiteral("OpenGL is a software rasteriser: ") + facts.renderer};
    return {SurfaceKind::Gl, QStringLiteral("renderer ") + facts.renderer};
}

SurfaceKind surfaceKindOfThisProcess()
{
    static const SurfaceKind kind = [] {
        const QString forced = qEnvironmentVariable(kSurfaceVariable).trimmed().toLower();
        // Any other value, after trimming and lowering, is still passed on and acts as unset,
        // since chooseSurface reacts only to "gl" and "software".
        if (!forced.isEmpty() && forced != u"gl" && forced != u"software")
            qCWarning(lcSurface) << kSurfaceVariable << "is" << forced
                                 << "- neither gl nor software; choosing by the machine";
        const SurfaceChoice choice = chooseSurface(forced, machineHasRenderNode(), &probeGl);
        qCInfo(lcSurface).noquote()
            << "video drawn with" << (choice.kind == SurfaceKind::Gl ? "OpenGL" : "software") << "-"
            << choice.reason;
        return choice.kind;
    }();
    return kind;
}

} // namespace player
