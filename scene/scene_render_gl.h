#pragma once
// The scene's render on its GL side: the picture composed into the canvas
// window or, through the tile renderer, into a pixel buffer of any size;
// the overlays of a window repaint; the brush tip's outline.

#include "scene/composition_cache_gl.h"
#include "scene/scene_render.h"
#include "scene/scene_services.h"

class CGLRenderer;
class CPixelBuffer;
class CScene;
class CTool;

namespace qm {

// What the render keeps between calls: where it went last (kRendered...)
// and the window's composition.
struct SceneRenderState
{
    int lastDestination = kRenderedNowhere;
    CompositionCache composition;
};

// CScene::Render. Null target: the canvas window, composed at the view.
// A buffer (its width and height, top-down with flip 1): the picture at
// the given frame, objects scaled by the view's render scale, over the
// project background; a background that is not opaque leaves straight
// colour with the picture's coverage as alpha, an opaque one opaque
// pixels. The scene's current frame, the view's identity mode and the
// off-screen flag are as they were afterwards. 0 when nothing was drawn.
int RenderScene(CScene& scene, CGLRenderer& renderer, SceneRenderState& state, CPixelBuffer* target, int flip,
                int frame);

// Edit frames and, unless the floating piece is being dragged, the
// selection area's outline, in the window's client pixels.
void DrawSceneOverlays(CScene& scene, CTool* tool, const PointerState& pointer);

// The background colour as the composition clears with it: premultiplied
// by its alpha, so that the objects blend over what the alpha pass later
// divides by.
uint32_t PremultipliedBackground(uint32_t argb);

} // namespace qm
