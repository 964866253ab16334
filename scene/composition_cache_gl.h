#pragma once
// The canvas window's picture kept between frames: every object composed
// over the desk and the paper in a framebuffer of the view's size. A frame
// in which a few objects change draws again only the window pixels they
// covered or cover now (the paper and every object there, in order, clipped
// to that part) and copies the whole into the window, so an edit of one
// object costs the same among ten objects or ten thousand, and each pixel
// is the one a whole frame gives. A changed view, window size, paper or
// list of objects composes the whole frame again.
//
// The frame looks only at the objects it is told changed (the scene's change
// log) and finds what lies under the part it draws again in a grid of the
// objects' canvas bounds, so the untouched objects are not visited at all.
//
// While one object alone is edited frame after frame (a drag, a nudge), a
// second framebuffer keeps what lies below it: the paper and the objects
// under it, the bytes the frame holds at that point. A frame copies its part
// from there and draws only the edited object and those above it. The layer
// fills in tiles as the edit reaches them and is dropped when anything below
// the object changes, another object is edited alone, or the frame is
// composed whole.

#include "platform/gl/gl_framebuffer.h"
#include "platform/int_geometry.h"
#include "scene/rect_grid.h"

#include <functional>
#include <unordered_map>
#include <vector>

class CGLRenderer;
class CGraphObject;
class CScene;

namespace qm {

struct DrawParams;
class ObjectTextures;

class CompositionCache
{
public:
    // The object's texture changes in this frame: all of it, or only part
    // (its pixel buffer's pixels) when one is given.
    void NoteTextureChange(const CGraphObject& object, const Rect* part);
    // Brings the kept composition up to date and copies it into the window
    // target, which is bound: SetupView's view of the given size into the
    // framebuffer (clipped to what changed), prepareDraw, then the objects.
    // false when no framebuffer can be had (nothing was drawn): compose
    // straight into the window then. changed: the list places of the only
    // objects that may have changed since the last Compose (null: any).
    bool Compose(CScene& scene, CGLRenderer& renderer, const DrawParams& params, int viewWidth, int viewHeight,
                 const std::function<void()>& prepareDraw, const std::vector<int>* changed = nullptr);
    // The object's place in the list as the last Compose saw it, -1 when it
    // was not there. Meaningful while the list has not changed since.
    int IndexOf(const CGraphObject* object) const;
    // The last Compose saw a list of count objects (so IndexOf answers).
    bool KnowsList(int count) const { return m_valid && m_entries.size() == static_cast<size_t>(count); }
    // The list places of the objects whose canvas bounds meet the window
    // rectangle, ascending (what a partial frame draws from).
    std::vector<int> ObjectsUnder(const Rect& window);
    // The next frame composes every object.
    void Invalidate();
    // Deletes the framebuffers; the renderer's context must be current.
    void Release();

    // Window pixels drawn again by the last Compose (the whole view for a
    // whole frame; empty when nothing changed).
    const Rect& LastRedrawn() const { return m_lastRedrawn; }

private:
    struct Entry
    {
        const CGraphObject* object = nullptr;
        float matrix[16] = {};
        int alpha = 0;
        bool visible = false;
        // The texture's rectangle in the object's space, and its window
        // pixels (with the filter's reach).
        Rect image;
        Rect screen;
        // Those window pixels on the canvas, rounded outward (the grid's).
        Rect canvas;
        // The part of the texture changed in this frame (object space).
        Rect changed;
    };
    struct Change
    {
        const CGraphObject* object;
        Rect part;
        bool whole;
    };
    struct Paper
    {
        int width = 0;
        int height = 0;
        Rect target;
        uint32_t background = 0;
        int grid = 0;
        int checkerCell = 0;
        // The view: window = canvas * zoom + (x, y).
        float zoom = 1.0f;
        float x = 0.0f;
        float y = 0.0f;
        bool operator==(const Paper&) const = default;
    };

    // The entry of the object now (its changed part from m_changes).
    Entry entryOf(const CGraphObject& object, const DrawParams& params, const Entry* was,
                  const std::vector<std::pair<const CGraphObject*, size_t>>& changed) const;
    // Window pixels that differ between was and now.
    static Rect dirtyOf(const Entry& was, const Entry& now);
    // Every entry again; false when the list's order changed.
    bool refreshAll(CScene& scene, const DrawParams& params, Rect& dirty);
    void refreshSome(CScene& scene, const DrawParams& params, const std::vector<int>& indices, Rect& dirty);
    void place(int index, const Entry& e);
    // The objects at the list places in `under` from `from` (inclusive) to
    // `to` (exclusive) that are shown and meet the window rectangle.
    void drawRange(CScene& scene, const DrawParams& params, const std::vector<int>& under, int from, int to,
                   const Rect& window);
    // The layer below the object alone changed in this frame (its list
    // place; -1: none), kept or dropped after the frame's changes (the list
    // places changed; null: any).
    void keepLayer(int edited, const std::vector<int>* changed);
    // Draws the window rectangle again from the layer below the edited
    // object; false when the layer cannot be had.
    bool composeOverLayer(CScene& scene, CGLRenderer& renderer, const DrawParams& params, int edited,
                          const Rect& dirty, const std::function<void()>& prepareDraw);
    // The layer's tiles that meet the window rectangle and are not drawn
    // yet, as one tile-aligned rectangle in the view.
    Rect layerMissing(const Rect& window) const;
    void markLayerReady(const Rect& window);
    Rect canvasOf(const Rect& window) const;
    static Rect screenRect(const float matrix[16], const Rect& local);

    GlFramebuffer m_framebuffer;
    // What lies below one object: kept while it alone is edited.
    struct Layer
    {
        const CGraphObject* object = nullptr;
        int index = -1;
        // One flag a tile: drawn for this object.
        std::vector<uint8_t> ready;
        int columns = 0;
        int rows = 0;
    };
    GlFramebuffer m_below;
    Layer m_layer;
    std::vector<Entry> m_entries;
    std::unordered_map<const CGraphObject*, int> m_index;
    RectGrid m_grid;
    ObjectTextures* m_textures = nullptr;
    std::vector<Change> m_changes;
    Paper m_paper;
    bool m_valid = false;
    Rect m_lastRedrawn;
};

} // namespace qm
