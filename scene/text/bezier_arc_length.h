#pragma once
// Lengths, parameters at a fraction of the length, points and normals of
// cubic Bezier segments: what laying text along a curve needs.

#include "geometry/point_f.h"
#include "geometry/point_f_array.h"

#include <cstdint>
#include <vector>

namespace qm {
// Control polygons hold at most this many points.
constexpr int kMaxBezierPoints = 10;
// The arc-length search splits a cubic at most this often: each level halves
// the parameter span, so 24 levels resolve any real curve, and a damaged
// curve cannot run the recursion away.
constexpr int kMaxArcLengthDepth = 24;
// The tolerance of BezierParamAtFraction (pixels).
constexpr float kArcLengthTolerance = 1.0f;
// A derivative shorter than this in both coordinates has no direction.
constexpr float kMinDerivative = 0.0001f;
} // namespace qm

// A Bezier control polygon of up to ten points.
class CBezierPoints
{
public:
    CBezierPoints() = default;
    // Takes the first min(count, 10) points.
    CBezierPoints(const CPointF* points, int count);

    int GetCount() const { return m_count; }
    const CPointF& operator[](int i) const { return m_points[i]; }
    // De Casteljau evaluation; (0, 0) for an empty polygon.
    CPointF PointAt(float t) const;
    // The difference polygon (the derivative's polygon): count - 1 points,
    // each degree x (p[i + 1] - p[i]).
    CBezierPoints Derivative() const;

private:
    // Only the first m_count are set.
    CPointF m_points[qm::kMaxBezierPoints];
    int m_count = 0;
};

// The length of the cubic as flattened for drawing: the sum of the
// distances between consecutive points from q[0] to q[3].
float BezierLength(const CPointF q[4]);

// The parameter at which the cubic has covered the fraction of length
// (its own flattened length): halves are split off and measured until the
// control points' box is below twice the tolerance on both sides, or the
// depth limit is reached; the answer is the middle of that span. A remainder
// past the second half's length answers t1.
float BezierParamAtLength(float fraction, float length, const CPointF q[4], float tolerance, float t0, float t1);
// BezierParamAtLength over the whole cubic with tolerance 1.
float BezierParamAtFraction(const CPointF q[4], float fraction);

// The point of the cubic at t moved by offset along the unit normal
// (-y', x') of its derivative; where the derivative has no direction the
// next higher difference polygon gives it. Without any direction the point
// itself.
CPointF CurvePointWithOffset(const CPointF q[4], float t, float offset);

namespace qm {

// The searches of BezierParamAtLength for one cubic with their halves and
// lengths kept: repeated searches (every point of every glyph along a curve)
// give the same answers without measuring any half twice.
class BezierLengthTree
{
public:
    explicit BezierLengthTree(const CPointF q[4], float tolerance = kArcLengthTolerance);
    // The whole cubic's length (BezierLength).
    float Length() const { return m_nodes[0].length; }
    // BezierParamAtFraction / BezierParamAtLength from the root.
    float ParamAtFraction(float fraction);

private:
    // What the search reads at every step, apart from the control points it
    // needs only to split a node.
    struct Node
    {
        float length;
        // Both sides of the control box below twice the tolerance.
        int32_t small;
        // Halves, made on first use; 0 while not made.
        int32_t first;
        int32_t second;
    };
    struct Cubic
    {
        CPointF q[4];
    };
    int32_t addNode(const CPointF q[4]);
    void split(int32_t node);

    std::vector<Node> m_nodes;
    std::vector<Cubic> m_cubics;
    // Reused by every measurement of this tree's halves.
    CPointFArray m_scratch;
    float m_tolerance;
};

// The pieces of PointAlongCurve. fractions[k] = lengths[k] / lengths[n].
// The first segment k whose share [fractions[k], fractions[k + 1]] holds f,
// with the fraction within it in local (0 for a segment of almost no
// share); without one segment 0 when f lies at or before the start, else
// n - 1, and local = f.
int FindCurveSegment(int n, const float* fractions, float f, float& local);
// A chain with length and a rectangle with area.
bool CurveChainUsable(int n, const float* lengths, const CRectF& rect);
// The point of segment q at t moved across the curve by p's height in the
// rectangle, measured from its middle.
CPointF OffsetAcrossCurve(const CPointF q[4], float t, const CPointF& p, const CRectF& rect);

} // namespace qm

// The curve warp: p's x as a fraction of the rectangle's width is a fraction
// of the chain's whole length (lengths[n], cumulative, lengths[0] = 0); p's y
// measured from the rectangle's middle becomes a distance along the normal.
// points holds 3n + 1 control points. A chain without length gives p back.
CPointF PointAlongCurve(int n, const float* lengths, const CPointF* points, const CPointF& p, const CRectF& rect);
