#pragma once
// Ellipses, elliptic arcs and pies as quadratic Bezier segments that follow
// the ellipse within a tolerance; raised to cubic path nodes for the ellipse
// object, flattened to a polygon for elliptic selections, or drawn as the
// ellipse tool's rubber band.

#include "geometry/point_f.h"
#include "geometry/point_f_array.h"
#include "platform/int_geometry.h"
#include "platform/mouse_session.h"

#include <cstdint>

class CPathFrame;
class wxDC;
class wxWindow;

namespace qm {
// A span passes when its control point lies this close to the ellipse.
constexpr float kEllipseTolerance = 0.05f;
// Spans wider than this (degrees) are always split.
constexpr int kEllipseMaxSpan = 90;
// Answer of CurvePointOnRay when the ray misses the curve.
constexpr float kNoCurvePoint = 65536.0f;
// Splitting stops at this depth whatever the tolerance says: a backward or
// absurdly long span would otherwise produce an unbounded number of segments.
constexpr int kEllipseMaxDepth = 16;
} // namespace qm

// The ellipse is centred on (0, 0): angle a is the point (rx cos a, ry sin a).
// Output: the start point, then (control, end) per quadratic segment.
class CEllipseArcApprox
{
public:
    CEllipseArcApprox() = default;

    void Build(int rx, int ry, float a0, float a1, CPointFArray& out);
    void Subdivide(float a0, float a1, float c0, float s0, float c1, float s1);
    // The point of the quadratic (s, c, e) on the line through (0, 0) and q;
    // (65536, 65536) when there is none.
    CPointF CurvePointOnRay(const CPointF& q, const CPointF& s, const CPointF& c, const CPointF& e) const;
    // The ellipse point on the line through (0, 0) and q, on the side of the span.
    CPointF EllipsePointOnRay(float c0, float s0, float c1, float s1, const CPointF& q) const;
    // cos and sin of the middle angle h from those of the span's ends.
    void HalfAngleCosSin(float h, float c0, float s0, float c1, float s1, float* ch, float* sh) const;

    CPointFArray* m_out = nullptr;
    int32_t m_rx = 0;
    int32_t m_ry = 0;

private:
    void subdivide(float a0, float a1, float c0, float s0, float c1, float s1, int depth);
};

// Appends the nodes of the ellipse, arc (a0 to a1 degrees) or pie inscribed
// in rect to path; nothing for a width or height of 1 or less.
void BuildEllipsePath(const qm::Rect& rect, float a0, int pie, float a1, CPathFrame& path);
// The full ellipse inscribed in rect as a polygon (out is emptied first).
void EllipseToPolygon(const qm::Rect& rect, CPointFArray& out);
// The shape as a dotted line in colorRef (0x00BBGGRR). Inverting pens do not
// exist on every platform: the band is drawn plainly and erased by repainting.
void DrawEllipseRubberBand(float a0, int pie, float a1, wxDC& dc, const qm::Rect& rect, uint32_t colorRef);

// The rubber band's shape as drag feedback: dotted lines in colorRef, for
// the rectangle normalised; no lines for a width or height of 1 or less.
qm::DragFeedback EllipseRubberBandFeedback(float a0, int pie, float a1, const qm::Rect& rect, uint32_t colorRef);
// Modal drag of the ellipse tool's rectangle from anchor until the left
// button goes up or the right one down. With Shift held or square set the
// rectangle is a square whose side follows the mouse's x + y. Returns the
// last rectangle (also written to out), not normalised; its feedback stays
// on the window for the caller to repaint.
qm::Rect TrackEllipseRubberBand(qm::Rect& out, float a0, int pie, float a1, qm::Point anchor, qm::DragWindow& wnd,
                                uint32_t colorRef, int square);
qm::Rect TrackEllipseRubberBand(qm::Rect& out, float a0, int pie, float a1, qm::Point anchor, wxWindow* wnd,
                                uint32_t colorRef, int square);

namespace qm {
// The quadratic (p, q, p2) as a cubic's two inner control points.
void QuadraticToCubic(const CPointF& p, const CPointF& q, const CPointF& p2, CPointF& c1, CPointF& c2);
} // namespace qm
