#include "scene/scene_render_gl.h"

#include "geometry/raster/pixel_buffer.h"
#include "geometry/scene_form.h"
#include "geometry/view/gl_overlay.h"
#include "platform/gl/gl_surface.h"
#include "platform/gl_api.h"
#include "render/brushes/stroke_path.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/tile_renderer.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/tool.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

namespace qm {
namespace {

// The render's process-wide switches and the scene's frame, put back
// however the render ends.
class RenderScope
{
public:
    explicit RenderScope(CScene& scene)
        : m_scene(scene), m_frame(scene.GetCurrentFrame()), m_identity(GetSceneForm()->GetIdentityMode()),
          m_offscreen(GetRenderFlags()->m_offscreen)
    {}
    ~RenderScope()
    {
        glDisable(GL_TEXTURE_2D);
        SetOffscreenRenderFlag(m_offscreen);
        GetSceneForm()->SetIdentityMode(m_identity);
        m_scene.SetCurrentFrame(m_frame);
    }
    RenderScope(const RenderScope&) = delete;
    RenderScope& operator=(const RenderScope&) = delete;

private:
    CScene& m_scene;
    int m_frame;
    int m_identity;
    int m_offscreen;
};

void makeCurrent(CGLRenderer& renderer, int target)
{
    // Other code (thumbnails, compositions) may have bound another target
    // behind the renderer's back: bind it for real, then record it.
    if (GlSurface* surface = renderer.GetSurface())
        surface->makeCurrent(target);
    renderer.MakeCurrent(target);
}

// One composition of the visible objects in array order, tiled over the
// buffer (one pass straight into the window without one).
void composePass(CScene& scene, CPixelBuffer* buffer, uint32_t clearArgb, int flip, const DrawParams& params)
{
    ObjectViews& views = scene.GetObjectViews();
    CTileRenderer tiles(buffer, clearArgb, flip);
    do {
        tiles.BeginTile();
        for (int i = 0; i < scene.GetObjectCount(); ++i) {
            CGraphObject* object = scene.GetObjectAt(i);
            if (object->IsVisible())
                object->Draw(views, params);
        }
    } while (tiles.EndTile());
}

// The blending and texture state every object composes with (each
// texture sets its own wrapping as it is drawn).
void prepareComposeState()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
}

// The list places of the logged objects that are in the list the
// composition knows, ascending (an object gone, or a group's member, is
// left out).
std::vector<int> changedPlaces(const CScene& scene, const CompositionCache& composition,
                               const std::vector<const CGraphObject*>& objects)
{
    std::vector<int> places;
    places.reserve(objects.size());
    for (const CGraphObject* object : objects) {
        const int i = composition.IndexOf(object);
        if (i >= 0 && i < scene.GetObjectCount() && scene.GetObjectAt(i) == object)
            places.push_back(i);
    }
    std::sort(places.begin(), places.end());
    return places;
}

void makeOpaque(uint32_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        pixels[i] |= 0xFF000000u;
}

} // namespace

uint32_t PremultipliedBackground(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    const auto scale = [a](uint32_t c) { return (c * a + 127u) / 255u; };
    return a << 24 | scale(argb >> 16 & 0xFFu) << 16 | scale(argb >> 8 & 0xFFu) << 8 | scale(argb & 0xFFu);
}

int RenderScene(CScene& scene, CGLRenderer& renderer, SceneRenderState& state, CPixelBuffer* target, int flip,
                int frame)
{
    if (!renderer.IsCreated())
        return 0;
    if (target && (!target->Data() || target->PixelCount() == 0))
        return 0;
    CanvasWindow* window = scene.GetCanvasWnd();
    if (!target && !window)
        return 0;
    CSceneForm* form = GetSceneForm();
    ObjectViews& views = scene.GetObjectViews();
    RenderScope scope(scene);

    if (target) {
        scene.SetCurrentFrame(frame);
        for (int i = 0; i < scene.GetObjectCount(); ++i)
            if (CGraphObject* object = scene.GetObjectAt(i); object->IsVisible())
                object->SetFrame(frame, 0);
    } else if (scene.m_compoundRendering) {
        scene.InvalidateAllObjects();
    }

    // Objects render their pixels in canvas space.
    makeCurrent(renderer, target ? kHiddenTarget : kWindowTarget);
    renderer.SetBackgroundColor(0);
    SetOffscreenRenderFlag(1);
    form->SetIdentityMode(1);
    // A window frame looks only at the objects the change log names, once
    // the composition knows the list they are places in; everything else
    // looks at every object.
    const int destination = target ? kRenderedToBuffer : kRenderedToWindow;
    const bool reupload = state.lastDestination == kRenderedNowhere || state.lastDestination != destination;
    std::vector<int> named;
    bool everyObject = true;
    if (!target) {
        const SceneChangeLog::Changes changes = scene.GetChangeLog().take();
        everyObject = changes.all || reupload || scene.m_compoundRendering ||
                      !state.composition.KnowsList(scene.GetObjectCount());
        if (!everyObject)
            named = changedPlaces(scene, state.composition, changes.objects);
    }
    const auto forEachObject = [&](const auto& visit) {
        if (everyObject) {
            for (int i = 0; i < scene.GetObjectCount(); ++i)
                visit(*scene.GetObjectAt(i));
        } else {
            for (int i : named)
                visit(*scene.GetObjectAt(i));
        }
    };
    forEachObject([&](CGraphObject& object) {
        if (object.IsVisible())
            object.RenderIfChanged(views);
    });
    if (!target)
        form->SetIdentityMode(0);
    SetOffscreenRenderFlag(0);

    const uint32_t background = scene.GetProjectSet().m_backgroundColor;
    const float scale = form->GetRenderScale() > 0.0f ? form->GetRenderScale() : 1.0f;
    makeCurrent(renderer, target ? kHiddenTarget : kWindowTarget);
    renderer.SetBackgroundColor(background);
    if (target) {
        const int width = static_cast<int>(static_cast<float>(target->Width()) * (1.0f / scale));
        const int height = static_cast<int>(static_cast<float>(target->Height()) * (1.0f / scale));
        renderer.SetTargetRect(Rect{0, 0, width, height});
        SetOffscreenRenderFlag(1);
        renderer.SetupView(width, height, -1, -1, 1);
        SetOffscreenRenderFlag(0);
    }
    int width = 0;
    int height = 0;
    if (!target) {
        int canvas[2] = {0, 0};
        scene.GetCanvasSize(canvas);
        renderer.SetCheckerCell(scene.GetSystemSet().m_gridSize);
        renderer.SetGridShown(scene.GetSystemSet().m_showGrid);
        renderer.SetTargetRect(form->CanvasRectToScreen(Rect{0, 0, canvas[0], canvas[1]}));
        window->GetViewSize(width, height);
    }
    // The window keeps its composition between frames, unless objects
    // compose themselves anew every frame.
    CompositionCache* kept = target || scene.m_compoundRendering ? nullptr : &state.composition;
    if (!kept)
        state.composition.Invalidate();
    if (!target && !kept)
        renderer.SetupView(width, height, -1, -1, 0);

    // Textures belong to the destination they were last uploaded for: a
    // change of destination uploads every one again, once.
    forEachObject([&](CGraphObject& object) {
        if (reupload)
            object.m_textureDirty = 1;
        if (!object.IsVisible())
            return;
        if (kept && (object.m_changed || object.m_textureDirty)) {
            // Pixels edited in place send only their part; a render sends all.
            const Rect& part = object.GetTextureDirtyRect();
            kept->NoteTextureChange(object, object.m_changed || part.isEmpty() ? nullptr : &part);
        }
        object.UpdateTexture(views);
    });
    state.lastDestination = destination;

    SetOffscreenRenderFlag(target ? 1 : 0);
    const DrawParams params{form, target ? 1 : 0, target ? scale : 1.0f};
    // Premultiplied, so that the colour composed over it is premultiplied
    // by the coverage the alpha pass divides by.
    const uint32_t clear = PremultipliedBackground(background);
    if (!kept ||
        !kept->Compose(scene, renderer, params, width, height, prepareComposeState, everyObject ? nullptr : &named)) {
        if (kept)
            renderer.SetupView(width, height, -1, -1, 0);
        prepareComposeState();
        composePass(scene, target, clear, flip, params);
    }

    if (target) {
        if ((background >> 24) != 0xFFu) {
            // The coverage of the objects over the background: its alpha
            // turns the composed colour back into straight colour.
            CPixelBuffer coverage(target->m_rect);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            composePass(scene, &coverage, clear, flip, params);
            straightenStrokeColour(coverage.Data(), target->Data(), target->Data(), target->PixelCount());
        } else {
            makeOpaque(target->Data(), target->PixelCount());
        }
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glFinish();
    SetOffscreenRenderFlag(0);
    glDisable(GL_TEXTURE_2D);
    // What is drawn over the frame (edit frames, the selection's outline,
    // drag feedback) works in this window's pixels. The context is shared
    // with every off-screen render (an export, a print, a group's or a
    // thumbnail's composition), which sets up views of its own, and a frame
    // that composes nothing again sets up none: the frame ends in its own.
    if (!target)
        renderer.LoadView(width, height);
    if (!target && scene.m_compoundRendering)
        scene.InvalidateAllObjects();
    return 1;
}

void DrawSceneOverlays(CScene& scene, CTool* tool, const PointerState& pointer)
{
    CanvasWindow* window = scene.GetCanvasWnd();
    if (!window)
        return;
    int width = 0;
    int height = 0;
    window->GetViewSize(width, height);
    glDisable(GL_TEXTURE_2D);
    GlApi* previous = SetCurrentGl(&SystemGl());
    scene.DrawEditFrames(Rect{0, 0, width, height}, pointer.captured);
    // The floating piece's drag shows the piece, not the area it came from.
    if (!(tool && tool->GetId() == kFloatingPieceToolId && pointer.leftDown))
        scene.GetSelectionArea().Draw(1);
    SetCurrentGl(previous);
}

} // namespace qm
