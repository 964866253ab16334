#pragma once
// The scene's GL side over a GL surface: the renderer, the objects'
// textures in its context and the render device of the decorations. The
// canvas window makes one on its wxGLCanvas surface, tests on a headless
// surface.

#include "platform/gl/gl_surface.h"
#include "scene/scene_services.h"

#include <cstdint>
#include <memory>

namespace qm {

// The process's current renderer from now on; null when the surface gives
// no context (the renderer has reported why).
std::unique_ptr<SceneGlSide> MakeSceneGlSide(std::unique_ptr<GlSurface> surface, uint32_t backgroundArgb);

} // namespace qm
