#pragma once
// What one render of a styled shape holds at once, told from its bounds
// before anything is allocated, so that a render past the program's render
// budget (qm::kRenderMemoryBudget, platform/image_limits.h) is refused
// instead of taking the machine's memory.
//
// A fill-mode render holds buffers of its bounds' size throughout: the
// stacked pixels, the pixels each decoration fills (which become the
// result), the base mask, the frames' clip and the masks the walk carries
// from one decoration to the next. Each decoration's stages hold more for a
// while, by its kind and effect: an edge its band's outlines, a shadow the
// device's pass (an upload, a texture, a read-back), a lit face its height
// field over the part it covers. Afterwards the view holds the result with
// its texture and the upload's copy. The estimate is the largest of these
// moments. What the renders keep for the next one (qm::RenderMemo) gets
// what the render leaves of the budget.

#include "platform/int_geometry.h"

#include <cstdint>
#include <vector>

class CDecoration;

namespace qm {

// One decoration of a fill-mode walk and the part of the bounds it draws
// into: the walk's bounds just before it and just after it.
struct DecorationReach
{
    const CDecoration* decoration = nullptr;
    Rect before;
    Rect after;
};

// What a fill-mode render draws beside what, as far as its budget allows:
// nothing (one decoration at a time); the height field of the first lit face
// without softness (with no shadow in front of it), made beside the
// decorations in front of the face; that and every Cast shadow, cast while
// the decoration in front of it is drawn (behind such a face, while every
// decoration in front of it is).
enum class Overlap
{
    None,
    Heights,
    All,
};

// The position in order (render order, front-most first) of the first Cast
// shadow from start that a render casts from the base mask while the
// decorations in front of it are drawn: one just behind a face without
// softness, with no shadow in front of it. order.size() for none.
size_t CastBehindPlainFace(const std::vector<const CDecoration*>& order, size_t start = 0);

// The position in order of the face whose height field a render makes
// beside the decorations in front of it: the face in front of the Cast
// shadow CastBehindPlainFace finds, or else the first face, when it is lit,
// has no softness (its mask is the base mask) and has decorations in front
// of it but no shadow (which would shift the masks), frame (which may clip
// them) or brush. order.size() for none.
size_t FaceWithHeightsBeside(const std::vector<const CDecoration*>& order);

// The most bytes a fill-mode render over bounds holds at once; walk is every
// decoration in render order. With a cut-out mask the shape's mask is made
// over the bounds as well.
uint64_t FillRenderBytes(const Rect& bounds, const std::vector<DecorationReach>& walk, bool cutOutMask,
                         Overlap overlap = Overlap::None);

// The most a fill-mode render overlaps within budget (with extraBytes on
// top) and the bytes it then holds; None and the bytes of one decoration at
// a time when no overlap fits, which may be past the budget too.
struct FillRenderPlan
{
    Overlap overlap = Overlap::None;
    uint64_t bytes = 0;
};
FillRenderPlan PlanFillRender(const Rect& bounds, const std::vector<DecorationReach>& walk, bool cutOutMask,
                              uint64_t budget, uint64_t extraBytes = 0);
// The same for a brush-mode render (one stroke along the outline).
uint64_t BrushRenderBytes(const Rect& bounds);

} // namespace qm
