/*
 * Keeps the last composed frame in a framebuffer, redraws only the window rectangle that changed,
 * and copies the result to the window. Compose refreshes the per-object entries and unites the
 * areas they dirtied. It then redraws the whole view, the dirty part, or the dirty part on top of
 * a kept layer holding what lies below the one edited object. Entries, index map and grid number
 * the objects by their place in the scene's list and must agree. Texture changes noted between
 * frames wait in m_changes until the next Compose.
 */
#include "scene/composition_cache_gl.h"

#include "geometry/object_transform.h"
#include "platform/gl/gl_surface.h"
#include "render/gl/gl_renderer.h"
#include "scene/objects/graph_object.h"
#include "scene/objects/object_views.h"
#include "scene/scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

namespace qm {
namespace {

// Past this share of the window a whole frame costs no more than the parts.
constexpr double kWholeFrameShare = 0.6;
// More changed textures than this in one frame: the whole frame.
constexpr size_t kMostChanges = 256;
// The side of the layer's tiles, in window pixels.
constexpr int kLayerTile = 32;

// A bitwise comparison: 0 and -0 count as different, which costs at most a needless redraw.
bool sameMatrix(const float a[16], const float b[16])
{
    return std::memcmp(a, b, 16 * sizeof(float)) == 0;
}

int64_t area(const Rect& r)
{
    // Widened before multiplying, so a large rectangle does not overflow int.
    return r.isEmpty() ? 0 : static_cast<int64_t>(r.width()) * r.height();
}

} // namespace

void CompositionCache::NoteTextureChange(const CGraphObject& object, const Rect* part)
{
    // An invalid cache redraws everything next time, so there is nothing to note. The last field
    // tells a whole change from a part that happens to be empty.
    if (m_valid)
        m_changes.push_back(Change{&object, part ? *part : Rect{}, part == nullptr});
}

void CompositionCache::Invalidate()
{
    // The entries stay in memory, but refreshAll reuses them only while m_valid is set.
    m_valid = false;
    m_changes.clear();
    m_layer = Layer{};
}

void CompositionCache::Release()
{
    m_framebuffer.destroy();
    m_below.destroy();
    m_entries.clear();
    m_index.clear();
    m_grid.clear();
    Invalidate();
}

// Bounds the four transformed corners and widens them by a margin. The matrix is column-major and
// taken as affine, with no divide by w. With scale 2 and offset (100, 50), a local rectangle 0,0
// to 10,10 covers 100,50 to 120,70; the margin is 2 + 2 = 4, giving 96,46 to 124,74.
Rect CompositionCache::screenRect(const float m[16], const Rect& local)
{
    if (local.isEmpty())
        return Rect{};
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    const float xs[2] = {static_cast<float>(local.left), static_cast<float>(local.right)};
    const float ys[2] = {static_cast<float>(local.top), static_cast<float>(local.bottom)};
    for (int i = 0; i < 4; ++i) {
        const float x = xs[i & 1], y = ys[i >> 1];
        const float sx = m[0] * x + m[4] * y + m[12];
        const float sy = m[1] * x + m[5] * y + m[13];
        x0 = i ? std::min(x0, sx) : sx;
        x1 = i ? std::max(x1, sx) : sx;
        y0 = i ? std::min(y0, sy) : sy;
        y1 = i ? std::max(y1, sy) : sy;
    }
    // Filtering reaches a texel's neighbours: as far as one texel shows.
    const float scale = std::max(std::fabs(m[0]) + std::fabs(m[4]), std::fabs(m[1]) + std::fabs(m[5]));
    const float margin = 2.0f + std::ceil(scale);
    constexpr float kFar = 1.0e8f;
    constexpr int kAll = 1 << 28;
    // Converting a float beyond int's range is undefined, so far-off bounds become one huge
    // rectangle instead. The negated test catches NaN too, and 1 << 28 on each side keeps width
    // and height within int.
    if (!(x0 > -kFar && y0 > -kFar && x1 < kFar && y1 < kFar))
        return Rect{-kAll, -kAll, kAll, kAll};
    return Rect{static_cast<int>(std::floor(x0 - margin)), static_cast<int>(std::floor(y0 - margin)),
                static_cast<int>(std::ceil(x1 + margin)), static_cast<int>(std::ceil(y1 + margin))};
}

namespace {

using ChangedObjects = std::vector<std::pair<const CGraphObject*, size_t>>;

} // namespace

int CompositionCache::IndexOf(const CGraphObject* object) const
{
    const auto it = m_index.find(object);
    return it == m_index.end() ? -1 : it->second;
}

Rect CompositionCache::canvasOf(const Rect& window) const
{
    if (window.isEmpty())
        return Rect{};
    // Outward, and a pixel more: two window rectangles that meet give canvas
    // rectangles that meet, whatever the rounding.
    constexpr float kLimit = static_cast<float>(1 << 29);
    // With zoom 2 and origin 100, the window span 96 to 124 maps to -2 to 12 and is widened to -3
    // to 13. The clamp keeps the conversion to int in range.
    const auto to = [&](float v, float origin, bool up) {
        const float c = std::clamp((v - origin) / m_paper.zoom, -kLimit, kLimit);
        return static_cast<int>(up ? std::ceil(c) + 1.0f : std::floor(c) - 1.0f);
    };
    return Rect{
        to(static_cast<float>(window.left), m_paper.x, false), to(static_cast<float>(window.top), m_paper.y, false),
        to(static_cast<float>(window.right), m_paper.x, true), to(static_cast<float>(window.bottom), m_paper.y, true)};
}

// Builds an object's entry for this frame, taking the rectangles from the earlier entry when
// neither its matrix nor its texture changed. changed must be sorted, and its second members must
// be positions in m_changes.
CompositionCache::Entry CompositionCache::entryOf(const CGraphObject& object, const DrawParams& params,
                                                  const Entry* was, const ChangedObjects& changed) const
{
    Entry e;
    e.object = &object;
    e.visible = object.IsVisible() != 0;
    // Opacity is compared in whole steps of 1/255, so a change within one step dirties nothing:
    // 0.500 and 0.501 both give 127.
    e.alpha = static_cast<int>(object.m_opacity * 255.0f);
    ObjectDrawMatrix(object.m_transform, params, e.matrix);
    // Position 0 sorts before the object's other pairs, so this finds its first change; the rest
    // follow directly.
    const auto hit = std::lower_bound(changed.begin(), changed.end(), std::make_pair(&object, size_t{0}));
    const bool isChanged = hit != changed.end() && hit->first == &object;
    // Visibility and alpha were read afresh above, so dirtyOf still notices when only they differ.
    if (was && was->object == &object && !isChanged && sameMatrix(was->matrix, e.matrix)) {
        e.image = was->image;
        e.screen = was->screen;
        e.canvas = was->canvas;
        return e;
    }
    if (!m_textures || !m_textures->imageRect(object, e.image))
        e.image = Rect{};
    e.screen = screenRect(e.matrix, e.image);
    e.canvas = canvasOf(e.screen);
    // One object may have been noted several times; the parts are united. With an image rectangle
    // starting at -20, a part starting at 5 begins at -15 in local coordinates.
    for (auto it = hit; it != changed.end() && it->first == &object; ++it) {
        const Change& change = m_changes[it->second];
        // A part is in the pixel buffer's own pixels, which the texture
        // lays from its image rect's corner.
        const Rect part = change.whole ? e.image : offsetRect(change.part, e.image.left, e.image.top);
        e.changed = unionRect(e.changed, part);
    }
    return e;
}

// A moved, shown, hidden or faded object dirties both its old and its new place, the old one
// because what lay behind it must reappear. An object that stayed put dirties only the changed
// part of its texture, and a hidden one nothing.
Rect CompositionCache::dirtyOf(const Entry& was, const Entry& now)
{
    const bool moved = now.visible != was.visible || now.alpha != was.alpha || now.image != was.image ||
                       !sameMatrix(now.matrix, was.matrix);
    Rect dirty;
    if (moved) {
        if (was.visible)
            dirty = unionRect(dirty, was.screen);
        if (now.visible)
            dirty = unionRect(dirty, now.screen);
    } else if (now.visible && !now.changed.isEmpty()) {
        dirty = unionRect(dirty, screenRect(now.matrix, now.changed));
    }
    return dirty;
}

void CompositionCache::place(int index, const Entry& e)
{
    // Hidden objects are never drawn: the grid leaves them out.
    m_grid.set(index, e.visible ? e.canvas : Rect{});
}

namespace {

// Pairs each object with its position in the input before sorting by pointer, so entryOf can
// search by object and still find the matching record in m_changes.
ChangedObjects sortedChanges(const std::vector<const CGraphObject*>& objects)
{
    ChangedObjects changed;
    changed.reserve(objects.size());
    for (size_t c = 0; c < objects.size(); ++c)
        changed.emplace_back(objects[c], c);
    std::sort(changed.begin(), changed.end());
    return changed;
}

} // namespace

// Rebuilds the entries, grid and index for the whole list. It returns false when the cache was
// invalid or the list changed in length or order; dirty is then incomplete and the caller must
// redraw everything. If objects 3 and 4 swap places, gathering stops at 3.
bool CompositionCache::refreshAll(CScene& scene, const DrawParams& params, Rect& dirty)
{
    std::vector<const CGraphObject*> changedObjects;
    changedObjects.reserve(m_changes.size());
    for (const Change& c : m_changes)
        changedObjects.push_back(c.object);
    const ChangedObjects changed = sortedChanges(changedObjects);
    const int count = scene.GetObjectCount();
    const bool sameList = m_valid && m_entries.size() == static_cast<size_t>(count);
    bool sameOrder = sameList;
    // Old slots say nothing about the new list, and clearing the grid removes places past a
    // shortened list's end.
    if (!sameList) {
        m_entries.assign(static_cast<size_t>(count), Entry{});
        m_grid.clear();
    }
    m_index.clear();
    m_index.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CGraphObject* object = scene.GetObjectAt(i);
        Entry& slot = m_entries[static_cast<size_t>(i)];
        const bool same = sameList && slot.object == object;
        sameOrder = sameOrder && same;
        Entry now = entryOf(*object, params, same ? &slot : nullptr, changed);
        if (sameOrder)
            dirty = unionRect(dirty, dirtyOf(slot, now));
        slot = now;
        place(i, slot);
        m_index[object] = i;
    }
    return sameOrder;
}

// Refreshes only the listed places and leaves the index map alone, so each place must still hold
// the same object. A texture change noted for an object outside the list is not looked at, and
// Compose clears it all the same, so the caller has to list each object that changed.
void CompositionCache::refreshSome(CScene& scene, const DrawParams& params, const std::vector<int>& indices,
                                   Rect& dirty)
{
    std::vector<const CGraphObject*> changedObjects;
    changedObjects.reserve(m_changes.size());
    for (const Change& c : m_changes)
        changedObjects.push_back(c.object);
    const ChangedObjects changed = sortedChanges(changedObjects);
    for (int i : indices) {
        Entry& slot = m_entries[static_cast<size_t>(i)];
        const Entry now = entryOf(*scene.GetObjectAt(i), params, &slot, changed);
        dirty = unionRect(dirty, dirtyOf(slot, now));
        slot = now;
        place(i, slot);
    }
}

std::vector<int> CompositionCache::ObjectsUnder(const Rect& window)
{
    std::vector<int> found;
    m_grid.query(canvasOf(window), found);
    // Ascending index is the drawing order, and drawRange's early break relies on it.
    std::sort(found.begin(), found.end());
    return found;
}

// Draws the objects with from <= index < to out of an ascending list: from 5, the list 2, 5, 9
// draws 5 and 9. The grid's rectangles are widened, so each candidate is tested again against its
// exact window rectangle.
void CompositionCache::drawRange(CScene& scene, const DrawParams& params, const std::vector<int>& under, int from,
                                 int to, const Rect& window)
{
    ObjectViews& views = scene.GetObjectViews();
    for (int i : under) {
        if (i < from)
            continue;
        if (i >= to)
            break;
        const Entry& e = m_entries[static_cast<size_t>(i)];
        if (e.visible && !intersectRect(e.screen, window).isEmpty())
            scene.GetObjectAt(i)->Draw(views, params);
    }
}

void CompositionCache::keepLayer(int edited, const std::vector<int>* changed)
{
    // Only objects under the layer's index are painted in it. With a layer kept for object 7, a
    // change to 7 or 9 leaves it usable and a change to 3 drops it. No list means anything may
    // have changed.
    const bool below = !changed || std::any_of(changed->begin(), changed->end(),
                                               [&](int i) { return i < m_layer.index; });
    if (below)
        m_layer = Layer{};
    // Editing the same object at the same place again keeps the tiles drawn so far, which is where
    // the layer saves work.
    if (edited < 0 || (m_layer.index == edited && m_layer.object == m_entries[static_cast<size_t>(edited)].object))
        return;
    m_layer.object = m_entries[static_cast<size_t>(edited)].object;
    m_layer.index = edited;
    // Rounded up so that a partial tile at the edge counts: 1000 pixels need 32 columns.
    m_layer.columns = (m_paper.width + kLayerTile - 1) / kLayerTile;
    m_layer.rows = (m_paper.height + kLayerTile - 1) / kLayerTile;
    m_layer.ready.assign(static_cast<size_t>(m_layer.columns) * m_layer.rows, 0);
}

// Gives the bounding box of the tiles not drawn yet, which may take in ready ones between them.
// The window must be non-empty and inside the view, as the tile indices are not checked. Right and
// bottom are exclusive, hence the - 1: 30 to 70 touches columns 0 to 2.
Rect CompositionCache::layerMissing(const Rect& window) const
{
    Rect missing;
    for (int ty = window.top / kLayerTile; ty <= (window.bottom - 1) / kLayerTile; ++ty)
        for (int tx = window.left / kLayerTile; tx <= (window.right - 1) / kLayerTile; ++tx)
            if (!m_layer.ready[static_cast<size_t>(ty) * m_layer.columns + tx])
                missing = unionRect(missing, Rect{tx * kLayerTile, ty * kLayerTile, (tx + 1) * kLayerTile,
                                                  (ty + 1) * kLayerTile});
    return intersectRect(missing, Rect{0, 0, m_paper.width, m_paper.height});
}

// Meant for a rectangle from layerMissing: its edges lie on tile borders or the view's edge, so
// each tile marked has been drawn in full. Another rectangle could mark half-drawn tiles.
void CompositionCache::markLayerReady(const Rect& window)
{
    for (int ty = window.top / kLayerTile; ty <= (window.bottom - 1) / kLayerTile; ++ty)
        for (int tx = window.left / kLayerTile; tx <= (window.right - 1) / kLayerTile; ++tx)
            m_layer.ready[static_cast<size_t>(ty) * m_layer.columns + tx] = 1;
}

// Redraws the dirty part as a copy of the layer below plus the objects from the edited one upward.
// It returns false, before prepareDraw has run, when the layer's framebuffer cannot be created;
// Compose then draws the part the ordinary way.
bool CompositionCache::composeOverLayer(CScene& scene, CGLRenderer& renderer, const DrawParams& params, int edited,
                                        const Rect& dirty, const std::function<void()>& prepareDraw)
{
    const int width = m_paper.width;
    const int height = m_paper.height;
    if (m_below.width() != width || m_below.height() != height || !m_below.isValid()) {
        // A new framebuffer holds none of the earlier tiles, so their flags must not outlive the
        // old one.
        std::fill(m_layer.ready.begin(), m_layer.ready.end(), uint8_t{0});
        if (!m_below.create(width, height)) {
            m_layer = Layer{};
            return false;
        }
    }
    // Tiles the edit reaches for the first time: the paper and the objects
    // below, as a frame clipped to them draws them.
    const Rect missing = layerMissing(dirty);
    if (!missing.isEmpty()) {
        m_below.bind();
        renderer.SetClipRect(&missing);
        renderer.SetupView(width, height, -1, -1, 0);
        renderer.SetClipRect(nullptr);
        prepareDraw();
        // The upper bound is exclusive: the edited object itself never goes into the layer.
        drawRange(scene, params, ObjectsUnder(missing), 0, edited, missing);
        glDisable(GL_SCISSOR_TEST);
        markLayerReady(missing);
    } else {
        // No tile has to be drawn, but the view and prepareDraw are still needed for the objects
        // drawn further down.
        renderer.LoadView(width, height);
        prepareDraw();
    }
    m_framebuffer.bind();
    // OpenGL applies the scissor test to framebuffer copies as well, so a box left on would cut
    // this one.
    glDisable(GL_SCISSOR_TEST);
    // OpenGL counts rows from the bottom: in a view 600 high, a part from 100 to 150 starts at row
    // 450.
    m_below.copyRectToDrawFramebuffer(dirty.left, height - dirty.bottom, dirty.width(), dirty.height());
    // The objects' scissor box of a clipped frame: the paper within the part.
    const Rect box = intersectRect(renderer.GetTargetRect(), dirty);
    // glScissor rejects negative sizes, hence the floor of 0.
    glScissor(box.left, height - box.bottom, std::max(box.width(), 0), std::max(box.height(), 0));
    drawRange(scene, params, ObjectsUnder(dirty), edited, INT_MAX, dirty);
    glDisable(GL_SCISSOR_TEST);
    return true;
}

// Brings the kept frame up to date and copies it to the window. changed lists the places that may
// differ; null means every object is checked. It returns false before drawing anything when there
// is no surface, the view is empty or the framebuffer cannot be created.
bool CompositionCache::Compose(CScene& scene, CGLRenderer& renderer, const DrawParams& params, int viewWidth,
                               int viewHeight, const std::function<void()>& prepareDraw,
                               const std::vector<int>* changed)
{
    GlSurface* surface = renderer.GetSurface();
    if (!surface || viewWidth <= 0 || viewHeight <= 0)
        return false;
    if (m_framebuffer.width() != viewWidth || m_framebuffer.height() != viewHeight || !m_framebuffer.isValid()) {
        // The new framebuffer has no earlier frame to build on, so this forces a whole redraw.
        Invalidate();
        if (!m_framebuffer.create(viewWidth, viewHeight))
            return false;
    }
    // The view as a canvas origin and a zoom: what an object at the canvas
    // origin, unturned and unscaled, is drawn with.
    float origin[16];
    ObjectDrawMatrix(CObjectTransform{}, params, origin);
    // Holds what affects the frame as a whole; a difference from the last frame's values redraws
    // all of it. canvasOf divides by the zoom, so a value that is not positive is replaced by 1.
    const Paper paper{viewWidth,
                      viewHeight,
                      renderer.GetTargetRect(),
                      renderer.GetBackgroundColor(),
                      renderer.GetGridShown(),
                      renderer.GetCheckerCell(),
                      origin[0] > 0.0f ? origin[0] : 1.0f,
                      origin[12],
                      origin[13]};
    m_textures = scene.GetObjectViews().textures();
    const int count = scene.GetObjectCount();
    bool whole = !m_valid || !(paper == m_paper) || m_changes.size() > kMostChanges;
    const bool checkAll = whole || !changed || !KnowsList(count);
    // Stored after the comparison above but before the refresh, because canvasOf reads it while
    // the entries are rebuilt.
    m_paper = paper;
    Rect dirty;
    if (checkAll) {
        // Runs even when a whole frame is already certain: the next frame compares against these
        // entries.
        if (!refreshAll(scene, params, dirty))
            whole = true;
    } else {
        refreshSome(scene, params, *changed, dirty);
    }
    const Rect view{0, 0, viewWidth, viewHeight};
    // A change entirely outside the view leaves this empty. Nothing is redrawn then, but the kept
    // frame is still copied to the window.
    dirty = whole ? view : intersectRect(dirty, view);
    // In a 1000 x 800 view the limit is 480,000 pixels, so a dirty part of 1000 x 500 becomes the
    // whole frame.
    if (whole || static_cast<double>(area(dirty)) > kWholeFrameShare * static_cast<double>(area(view)))
        dirty = view;
    whole = dirty == view;

    // One object alone changed, with others below it: what lies below may
    // be kept.
    const int edited = !whole && !checkAll && changed->size() == 1 && changed->front() > 0 ? changed->front() : -1;
    // Called in each frame, even without an edited object, so that a change below the layer is not
    // missed.
    keepLayer(edited, whole || checkAll ? nullptr : changed);
    if (!dirty.isEmpty() &&
        !(edited >= 0 && composeOverLayer(scene, renderer, params, edited, dirty, prepareDraw))) {
        m_framebuffer.bind();
        if (!whole)
            renderer.SetClipRect(&dirty);
        renderer.SetupView(viewWidth, viewHeight, -1, -1, 0);
        renderer.SetClipRect(nullptr);
        prepareDraw();
        if (whole) {
            // Nothing is clipped here, so the grid is bypassed and the visible objects are drawn
            // in list order.
            for (size_t i = 0; i < m_entries.size(); ++i)
                if (m_entries[i].visible)
                    scene.GetObjectAt(static_cast<int>(i))->Draw(scene.GetObjectViews(), params);
        } else {
            drawRange(scene, params, ObjectsUnder(dirty), 0, INT_MAX, dirty);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    surface->makeCurrent(kWindowTarget);
    glDisable(GL_SCISSOR_TEST);
    m_framebuffer.copyToDrawFramebuffer();
    if (checkAll) {
        for (Entry& e : m_entries)
            e.changed = Rect{};
    } else {
        for (int i : *changed)
            m_entries[static_cast<size_t>(i)].changed = Rect{};
    }
    m_changes.clear();
    // Set only once the frame is complete; from here on NoteTextureChange records changes again.
    m_valid = true;
    m_lastRedrawn = dirty;
    return true;
}

} // namespace qm
