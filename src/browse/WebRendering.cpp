/*
 * Decides once, before any page is drawn, whether Qt Quick, and so Qt WebEngine, draws with OpenGL
 * or in software. A backend named in QT_QUICK_BACKEND or QMLSCENE_DEVICE stands and nothing is
 * probed. Otherwise sharedRenderer reads GL_RENDERER from the global share context, made current
 * on a throwaway offscreen surface, and isSoftwareRenderer matches that name against processor
 * rasterizers; a match, or no name at all, switches to the software backend.
 */
#include "browse/WebRendering.h"
#include "platform/Logging.h"

#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <algorithm>
#include <array>
#include <cctype>

namespace browse {

bool isSoftwareRenderer(std::string_view renderer)
{
    // Mesa's rasterizers, and those of Chromium, Windows and Apple, as their drivers name them.
    static constexpr std::array<std::string_view, 8> names = {"llvmpipe",
                                                              "softpipe",
                                                              "swrast",
                                                              "swiftshader",
                                                              "software rasterizer",
                                                              "software renderer",
                                                              "gdi generic",
                                                              "microsoft basic render"};
    const auto equalFolded = [](char a, char b) {
        // Each character goes through unsigned char first, because std::tolower on a negative char
        // is undefined and driver strings may hold bytes above 127.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::any_of(names.begin(), names.end(), [&](std::string_view name) {
        // A name may sit anywhere in the string, in any case: "Gallium on LLVMpipe" matches
        // through "llvmpipe", and an empty renderer matches nothing.
        return std::search(renderer.begin(), renderer.end(), name.begin(), name.end(), equalFolded) != renderer.end();
    });
}

namespace {

// The renderer of the context Qt WebEngine shares; empty when there is none or it cannot be made current.
QByteArray sharedRenderer()
{
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!shared)
        return {};
    // makeCurrent needs a surface, and a hidden offscreen one serves without any window.
    QOffscreenSurface surface;
    surface.create();
    if (!shared->makeCurrent(&surface))
        return {};
    const auto* name = reinterpret_cast<const char*>(shared->functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    // Released so the calling thread is not left with the shared context current.
    shared->doneCurrent();
    return renderer;
}

} // namespace

void chooseWebRendering()
{
    QByteArray asked = qgetenv("QT_QUICK_BACKEND");
    if (asked.isEmpty())
        asked = qgetenv("QMLSCENE_DEVICE");
    if (!asked.isEmpty()) {
        qCInfo(lcBrowse).noquote() << "pages drawn as QT_QUICK_BACKEND asks:" << asked;
        return;
    }
    const QByteArray renderer = sharedRenderer();
    // No name (no share context, or one that would not become current) counts as software too.
    const bool software = renderer.isEmpty() || isSoftwareRenderer(renderer.toStdString());
    if (software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qCInfo(lcBrowse).noquote() << "pages drawn by" << (software ? "software" : "OpenGL")
                               << "(OpenGL renderer:" << (renderer.isEmpty() ? QByteArray("none") : renderer) + ")";
}

} // namespace browse
