#include "app/renderer_choice.h"

namespace ovelle {

namespace {

// Rasterizers that draw OpenGL on the CPU, as in virtual machines, remote desktops and Xvfb.
// Composing a streaming page through them costs about two cores; the software scene graph a
// seventh of that. Mesa's classic swrast calls itself "Software Rasterizer".
constexpr const char* SOFTWARE_RASTERIZERS[][2] = {{"llvmpipe", "llvmpipe"},
                                                   {"softpipe", "softpipe"},
                                                   {"swrast", "swrast"},
                                                   {"software rasterizer", "swrast"},
                                                   {"swiftshader", "SwiftShader"}};

// Qt's own choice of scene graph and of its graphics API; the first one set decides.
constexpr const char* USER_VARIABLES[] = {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND"};

}  // namespace

bool renderer_set_by_user(const QProcessEnvironment& env) {
    for (const char* name : USER_VARIABLES)
        if (!env.value(QString::fromLatin1(name)).isEmpty()) return true;
    return false;
}

RendererChoice choose_renderer(const QString& gl_renderer, const QProcessEnvironment& env) {
    RendererChoice choice;
    for (const char* name : USER_VARIABLES) {
        const QString value = env.value(QString::fromLatin1(name));
        if (value.isEmpty()) continue;
        const QString mode = value == QLatin1String("software") ? QStringLiteral("software")
                             : value == QLatin1String("opengl") ? QStringLiteral("OpenGL")
                                                                : value;
        choice.by_user = true;
        choice.software = mode == QLatin1String("software");
        choice.line = QStringLiteral("Rendering: %1 (%2=%3)").arg(mode, name, value);
        return choice;
    }
    const QString trimmed = gl_renderer.trimmed();
    if (trimmed.isEmpty()) {
        choice.software = true;
        choice.line = QStringLiteral("Rendering: software (no OpenGL)");
        return choice;
    }
    for (const auto& [needle, name] : SOFTWARE_RASTERIZERS) {
        if (trimmed.contains(QLatin1String(needle), Qt::CaseInsensitive)) {
            choice.software = true;
            choice.line = QStringLiteral("Rendering: software (%1)").arg(name);
            return choice;
        }
    }
    choice.line = QStringLiteral("Rendering: OpenGL (%1)").arg(trimmed);
    return choice;
}

}  // namespace ovelle
