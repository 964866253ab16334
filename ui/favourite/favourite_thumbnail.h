#pragma once
// A favourite's thumbnail: a capital "T" in Arial, 70 pixels wide and high,
// decorated with the style over a fill of the button face, rendered and
// then drawn as one textured quad over a 70 x 70 target in the renderer's
// off-screen framebuffer, and read back as 0xAARRGGBB pixels (transparent
// around the letter). Pure: the GL work runs in the scene's GL side.

#include "render/decorations/decoration_set.h"

#include <cstdint>

class CPixelBuffer;

namespace qm {

class SceneGlSide;

// out becomes the 70 x 70 picture. 0 (out cleared) without a GL side or
// when the letter cannot be rendered.
int RenderStyleThumbnail(SceneGlSide* gl, const CDecorationSet& style, uint32_t faceArgb, CPixelBuffer& out);

} // namespace qm
