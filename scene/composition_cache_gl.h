#pragma once
// The canvas window's picture kept between frames: every object composed
// over the desk and the paper in a framebuffer of the view's size. A frame
// in which a few objects change draws again only the window pixels they
// covered or cover now (the paper and every object there, in order, clipped
// to that part) and copies the whole into the window, so an edit of one
// object costs the same among ten objects or ten thousand, and each pixel
// is the one a whole frame gives. A changed view, window size, paper or
// list of objects composes the whole frame again.

#include "platform/gl/gl_framebuffer.h"
#include "platform/int_geometry.h"

#include <functional>
#include <vector>

class CGLRenderer;
class CGraphObject;
class CScene;

namespace qm {

struct DrawParams;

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
    // straight into the window then.
    bool Compose(CScene& scene, CGLRenderer& renderer, const DrawParams& params, int viewWidth, int viewHeight,
                 const std::function<void()>& prepareDraw);
    // The next frame composes every object.
    void Invalidate();
    // Deletes the framebuffer; the renderer's context must be current.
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
        bool operator==(const Paper&) const = default;
    };

    std::vector<Entry> currentEntries(CScene& scene, const DrawParams& params, bool& whole) const;
    Rect dirtyArea(const std::vector<Entry>& entries, bool& whole) const;
    static Rect screenRect(const float matrix[16], const Rect& local);

    GlFramebuffer m_framebuffer;
    std::vector<Entry> m_entries;
    std::vector<Change> m_changes;
    Paper m_paper;
    bool m_valid = false;
    Rect m_lastRedrawn;
};

} // namespace qm
