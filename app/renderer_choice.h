// Which scene graph draws the web views: Qt Quick's software one where OpenGL is itself drawn in
// software, OpenGL where a real GPU draws it, and whatever the user set in Qt's own variables.
#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace ovelle {

struct RendererChoice {
    bool software = false;  // switch Qt Quick to its software scene graph
    bool by_user = false;   // the user's QT_QUICK_BACKEND or QSG_RHI_BACKEND decides; leave Qt be
    QString line;           // "Rendering: software (llvmpipe)", printed once at start
};

// Whether the user's own Qt variables decide, so that there is nothing to probe.
bool renderer_set_by_user(const QProcessEnvironment& env);

// `gl_renderer` is the GL_RENDERER of the machine's OpenGL, empty when there is none.
RendererChoice choose_renderer(const QString& gl_renderer, const QProcessEnvironment& env);

}  // namespace ovelle
