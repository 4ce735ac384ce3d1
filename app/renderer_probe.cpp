/*
 * Asks OpenGL for its renderer's name, lets choose_renderer judge it together with the
 * environment, and switches Qt Quick to software drawing if that is the outcome. The user's own
 * variables skip the probe and leave Qt's setting untouched.
 */
#include "app/renderer_probe.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace ovelle {

QString probe_gl_renderer() {
    // The share context exists already, so the probe costs a make-current and one query.
    QOpenGLContext* context = QOpenGLContext::globalShareContext();
    if (!context || !context->isValid()) return {};
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface)) return {};
    const auto* text =
        reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
    // Copied while the context is current, since the text belongs to OpenGL.
    QString renderer = text ? QString::fromLatin1(text) : QString();
    context->doneCurrent();
    return renderer;
}

RendererChoice apply_renderer_choice() {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The empty name does not count as missing OpenGL here, because choose_renderer looks at the
    // variables first.
    const RendererChoice choice =
        choose_renderer(renderer_set_by_user(env) ? QString() : probe_gl_renderer(), env);
    if (choice.software && !choice.by_user)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return choice;
}

}  // namespace ovelle
