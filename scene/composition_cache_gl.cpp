#include "scene/composition_cache_gl.h"

#include "platform/gl/gl_surface.h"
#include "render/gl/gl_renderer.h"
#include "scene/objects/graph_object.h"
#include "scene/objects/object_views.h"
#include "scene/scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qm {
namespace {

// Past this share of the window a whole frame costs no more than the parts.
constexpr double kWholeFrameShare = 0.6;
// More changed textures than this in one frame: the whole frame.
constexpr size_t kMostChanges = 256;

bool sameMatrix(const float a[16], const float b[16])
{
    return std::memcmp(a, b, 16 * sizeof(float)) == 0;
}

int64_t area(const Rect& r)
{
    return r.isEmpty() ? 0 : static_cast<int64_t>(r.width()) * r.height();
}

} // namespace

void CompositionCache::NoteTextureChange(const CGraphObject& object, const Rect* part)
{
    if (m_valid)
        m_changes.push_back(Change{&object, part ? *part : Rect{}, part == nullptr});
}

void CompositionCache::Invalidate()
{
    m_valid = false;
    m_changes.clear();
}

void CompositionCache::Release()
{
    m_framebuffer.destroy();
    m_entries.clear();
    Invalidate();
}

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
    if (!(x0 > -kFar && y0 > -kFar && x1 < kFar && y1 < kFar))
        return Rect{-kAll, -kAll, kAll, kAll};
    return Rect{static_cast<int>(std::floor(x0 - margin)), static_cast<int>(std::floor(y0 - margin)),
                static_cast<int>(std::ceil(x1 + margin)), static_cast<int>(std::ceil(y1 + margin))};
}

std::vector<CompositionCache::Entry> CompositionCache::currentEntries(CScene& scene, const DrawParams& params,
                                                                      bool& whole) const
{
    // The changed objects, sorted, for a binary search per object.
    std::vector<std::pair<const CGraphObject*, size_t>> changed;
    changed.reserve(m_changes.size());
    for (size_t c = 0; c < m_changes.size(); ++c)
        changed.emplace_back(m_changes[c].object, c);
    std::sort(changed.begin(), changed.end());

    ObjectTextures* textures = scene.GetObjectViews().textures();
    const int count = scene.GetObjectCount();
    std::vector<Entry> entries(static_cast<size_t>(count));
    const bool samePictures = m_valid && m_entries.size() == entries.size();
    for (int i = 0; i < count; ++i) {
        const CGraphObject* object = scene.GetObjectAt(i);
        Entry& e = entries[static_cast<size_t>(i)];
        e.object = object;
        e.visible = object->IsVisible() != 0;
        e.alpha = static_cast<int>(object->m_opacity * 255.0f);
        ObjectDrawMatrix(object->m_transform, params, e.matrix);
        const Entry* was = samePictures ? &m_entries[static_cast<size_t>(i)] : nullptr;
        if (was && was->object != object)
            whole = true;
        const auto hit = std::lower_bound(changed.begin(), changed.end(), std::make_pair(object, size_t{0}));
        const bool isChanged = hit != changed.end() && hit->first == object;
        if (was && !isChanged && sameMatrix(was->matrix, e.matrix)) {
            e.image = was->image;
            e.screen = was->screen;
            continue;
        }
        if (!textures || !textures->imageRect(*object, e.image))
            e.image = Rect{};
        e.screen = screenRect(e.matrix, e.image);
        for (auto it = hit; it != changed.end() && it->first == object; ++it) {
            const Change& change = m_changes[it->second];
            // A part is in the pixel buffer's own pixels, which the texture
            // lays from its image rect's corner.
            const Rect part = change.whole ? e.image : offsetRect(change.part, e.image.left, e.image.top);
            e.changed = unionRect(e.changed, part);
        }
    }
    return entries;
}

Rect CompositionCache::dirtyArea(const std::vector<Entry>& entries, bool& whole) const
{
    Rect dirty;
    for (size_t i = 0; !whole && i < entries.size(); ++i) {
        const Entry& now = entries[i];
        const Entry& was = m_entries[i];
        const bool moved = now.visible != was.visible || now.alpha != was.alpha || now.image != was.image ||
                           !sameMatrix(now.matrix, was.matrix);
        if (moved) {
            if (was.visible)
                dirty = unionRect(dirty, was.screen);
            if (now.visible)
                dirty = unionRect(dirty, now.screen);
        } else if (now.visible && !now.changed.isEmpty()) {
            dirty = unionRect(dirty, screenRect(now.matrix, now.changed));
        }
    }
    return dirty;
}

bool CompositionCache::Compose(CScene& scene, CGLRenderer& renderer, const DrawParams& params, int viewWidth,
                               int viewHeight, const std::function<void()>& prepareDraw)
{
    GlSurface* surface = renderer.GetSurface();
    if (!surface || viewWidth <= 0 || viewHeight <= 0)
        return false;
    if (m_framebuffer.width() != viewWidth || m_framebuffer.height() != viewHeight || !m_framebuffer.isValid()) {
        Invalidate();
        if (!m_framebuffer.create(viewWidth, viewHeight))
            return false;
    }
    const Paper paper{viewWidth,
                      viewHeight,
                      renderer.GetTargetRect(),
                      renderer.GetBackgroundColor(),
                      renderer.GetGridShown(),
                      renderer.GetCheckerCell()};
    bool whole = !m_valid || !(paper == m_paper) || m_changes.size() > kMostChanges ||
                 m_entries.size() != static_cast<size_t>(scene.GetObjectCount());
    std::vector<Entry> entries = currentEntries(scene, params, whole);
    const Rect view{0, 0, viewWidth, viewHeight};
    Rect dirty = whole ? view : intersectRect(dirtyArea(entries, whole), view);
    if (whole || static_cast<double>(area(dirty)) > kWholeFrameShare * static_cast<double>(area(view)))
        dirty = view;
    whole = dirty == view;

    if (!dirty.isEmpty()) {
        m_framebuffer.bind();
        if (!whole)
            renderer.SetClipRect(&dirty);
        renderer.SetupView(viewWidth, viewHeight, -1, -1, 0);
        renderer.SetClipRect(nullptr);
        prepareDraw();
        ObjectViews& views = scene.GetObjectViews();
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            if (e.visible && (whole || !intersectRect(e.screen, dirty).isEmpty()))
                scene.GetObjectAt(static_cast<int>(i))->Draw(views, params);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    surface->makeCurrent(kWindowTarget);
    glDisable(GL_SCISSOR_TEST);
    m_framebuffer.copyToDrawFramebuffer();
    for (Entry& e : entries)
        e.changed = Rect{};
    m_entries = std::move(entries);
    m_changes.clear();
    m_paper = paper;
    m_valid = true;
    m_lastRedrawn = dirty;
    return true;
}

} // namespace qm
