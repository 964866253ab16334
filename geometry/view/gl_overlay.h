#pragma once
// Feedback drawn over the rendered canvas in window pixels (rubber bands,
// selection outlines, frames, handles, arcs, circles, curve previews), after
// the scene and before the buffers are swapped. Every call goes through the
// GL seam; a current context set up for 2-D window coordinates with blending
// enabled is assumed.
//
// Colours are 0xAARRGGBB passed as int. A non-zero xor flag draws with
// (1 - destination) blending, which with white inverts what lies underneath;
// otherwise ordinary alpha blending.

#include "geometry/point_f.h"
#include "geometry/point_f_array.h"
#include "platform/int_geometry.h"

#include <cstdint>
#include <span>

// Whether the renderer clears the frame and whether it is rendering off
// screen (into buffers, thumbnails and prints).
namespace qm {
struct RenderFlags
{
    int m_clearBackground = 1;
    int m_offscreen = 0;
};
} // namespace qm

extern qm::RenderFlags g_renderFlags;

qm::RenderFlags* GetRenderFlags();
void SetClearBackgroundFlag(int on);
void SetOffscreenRenderFlag(int on);

// One quad, one pixel larger than r on the right and at the top.
void GlFillRect(const qm::Rect& r, int color, int xorFlag);
// The closed outline through the four corners.
void GlFrameRect(const qm::Rect& r, int color, int xorFlag);

// Appends segments (pairs of end points) approximating the circular arc from
// start to end around centre.
void FlattenArc(const CPointF& start, const CPointF& end, float radius, const CPointF& centre, CPointFArray& out);
void GlDrawArc(float radius, const CPointF& centre, const CPointF& start, const CPointF& end, int color, int xorFlag);

// Selection outlines. Without dash an inverting line; with dash white and
// black dashes that move as the phase advances.
void GlDrawMarchingAntsLoop(const CPointFArray& points, int dash, unsigned phase);
void GlDrawMarchingAnts(const CPointFArray& points, int dash, unsigned phase);
// The dash pattern for a phase: 0x0F0F rotated right by phase mod 16 bits.
uint16_t MarchingAntsPattern(unsigned phase);

// An inverting line through the points in the current colour.
void GlXorPolyline(std::span<const qm::Point> points);

// A circle whose chords stay within half a pixel; nothing for r <= 0.
void GlDrawCircle(const CPointF& centre, int r, int color, int xorFlag);

// points[0], then per complete cubic segment (3 more points) its flattened
// interior and its end point, as one line strip. Leftover points are not drawn.
void GlDrawBezierPolyline(const qm::Point* points, int count, int color, int xorFlag);
