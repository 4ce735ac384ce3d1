// Learns the machine's OpenGL before the first web view exists and sets Qt Quick's scene
// graph to fit it.
#pragma once

#include <QString>

#include "app/renderer_choice.h"

namespace ovelle {

// GL_RENDERER of the global share context (made by AA_ShareOpenGLContexts), current on an
// offscreen surface; empty when there is no OpenGL. Needs the application object.
QString probe_gl_renderer();

// Chooses, from the process's environment and the probe, and applies the choice. Must run
// after the application object exists and before any Qt Quick window (a web view) does.
RendererChoice apply_renderer_choice();

}  // namespace ovelle
