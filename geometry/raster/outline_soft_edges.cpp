// The soft edge generator: the contour moved outward along its normals, with
// round joins at every vertex, so that filling the edges grows the shape by
// the softness on every side.

#include "geometry/point_f_array.h"
#include "geometry/raster/outline_offset_walk.h"
#include "geometry/raster/outline_polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kDegeneratePiece = 1e-6f;
// An arc is split until its sagitta is within this many units...
constexpr float kArcSagitta = 0.2f;
// ...and not below this chord, or radius / 1000 for radii above 500.
constexpr float kArcMinChord = 0.1f;
constexpr float kArcLargeRadius = 500.0f;
constexpr float kArcLargeRadiusChord = 0.001f;
// Offset curves are split while the chord misses the offset midpoint by this
// much, and never below a chord of 1.5 units.
constexpr float kOffsetCurveDeviation = 0.05f;
constexpr float kOffsetCurveMinChord = 1.5f;
constexpr int kOffsetArrayGrowBy = 128;
// Depth caps of the recursive splits. Real arcs need about 11 levels even at
// a radius of a million units and offset curves fewer than 16; the caps only
// bound the edge count for coordinates too large for float steps to converge.
constexpr int kArcMaxDepth = 12;
constexpr int kOffsetCurveMaxDepth = 16;

CPointF unitNormal(float ux, float uy, float length, int side)
{
    if (side == 1)
        return CPointF(-uy / length, ux / length);
    return CPointF(uy / length, -ux / length);
}

using qm::midpoint;

void addRoundedEdge(const CPointF& from, const CPointF& to, int tag, qm::EdgeRows& table)
{
    AddEdge(qm::roundHalfAway(from.x), qm::roundHalfAway(from.y), qm::roundHalfAway(to.x), qm::roundHalfAway(to.y), tag,
            table);
}

// The largest float whose square root is not above kArcSagitta: comparing
// squared lengths with it decides exactly as comparing their roots.
float sagittaSquaredLimit()
{
    float v = kArcSagitta * kArcSagitta;
    while (std::sqrt(v) > kArcSagitta)
        v = std::nextafter(v, 0.0f);
    while (std::sqrt(std::nextafter(v, 1.0f)) <= kArcSagitta)
        v = std::nextafter(v, 1.0f);
    return v;
}
const float kSagittaSquared = sagittaSquaredLimit();

// The arc from f to t split at the circle point over each chord's middle
// until the chord is within tol or its sagitta within kArcSagitta, depth
// first (the edges go in in order along the arc). The chord ends are
// rounded once each: every chord starts where the one before ended.
void addArcEdges(qm::EdgeRows& table, const CPointF& c, float r, const CPointF& from, const CPointF& to, int side,
                 int tag, float tol)
{
    struct Pending
    {
        CPointF t;
        int depth;
    };
    // Each split leaves one chord waiting, at most one per level.
    Pending stack[kArcMaxDepth + 1];
    int waiting = 0;
    CPointF f = from, t = to;
    int depth = 0;
    int fx = qm::roundHalfAway(f.x), fy = qm::roundHalfAway(f.y);
    for (;;) {
        const float ux = t.x - f.x;
        const float uy = t.y - f.y;
        const float len = std::sqrt(ux * ux + uy * uy);
        if (len > tol && depth < kArcMaxDepth) {
            // The two circle points over the chord's middle, c + a and c - a.
            const float ax = r * -uy / len;
            const float ay = r * ux / len;
            const CPointF c1(c.x + ax, c.y + ay);
            const float p = (f.x - c1.x) * uy - (f.y - c1.y) * ux;
            const bool first = side == 1 ? p > 0.0f : p < 0.0f;
            const CPointF m = first ? c1 : CPointF(c.x - ax, c.y - ay);
            const CPointF mid = midpoint(f, t);
            const float dx = m.x - mid.x;
            const float dy = m.y - mid.y;
            if (dx * dx + dy * dy > kSagittaSquared) {
                stack[waiting++] = {t, depth + 1};
                t = m;
                ++depth;
                continue;
            }
        }
        const int tx = qm::roundHalfAway(t.x), ty = qm::roundHalfAway(t.y);
        AddEdge(fx, fy, tx, ty, tag, table);
        if (waiting == 0)
            return;
        fx = tx;
        fy = ty;
        f = t;
        --waiting;
        t = stack[waiting].t;
        depth = stack[waiting].depth;
    }
}

// Whether the soft band closes the contour as a hole: its offset runs into
// its own inside (a hole of a normalised polygon) and it is narrower than
// twice the softness, less a margin for the flattening and rounding of its
// edges, in x or in y. Every point of it then lies nearer than the softness
// to its outline, so the band of the contour around it covers it whole.
bool softBandClosesHole(const OutlineContour& c, int softness)
{
    if (!c.data || c.orientation == 0)
        return false;
    float lo = std::numeric_limits<float>::max(), hi = -lo, top = lo, bottom = -lo;
    // Twice the signed area, over the points and controls.
    double area = 0.0;
    CPointF prev = qm::contourStart(*c.data);
    const CPointF first = prev;
    qm::ContourRecordReader reader(c.data.get());
    qm::ContourRecord rec;
    const auto take = [&](const CPointF& q) {
        lo = std::min(lo, q.x);
        hi = std::max(hi, q.x);
        top = std::min(top, q.y);
        bottom = std::max(bottom, q.y);
        area += double{prev.x} * q.y - double{q.x} * prev.y;
        prev = q;
    };
    take(first);
    while (reader.next(rec))
        for (int i = 0; i < rec.count; ++i)
            take(rec.point(i));
    take(first);
    constexpr float kMargin = 4.0f;
    const float reach = 2.0f * static_cast<float>(softness) - kMargin;
    if (!(std::min(hi - lo, bottom - top) < reach))
        return false;
    // A contour that encloses little of its box (an open path drawn there
    // and back, a figure eight) may hold parts that grow: it is kept.
    if (!(std::fabs(area) >= 0.5 * (double{hi} - lo) * (double{bottom} - top)))
        return false;
    // Side 1 offsets to the left of the walk: inside when the area is positive.
    return (c.orientation == 1) == (area > 0.0);
}

} // namespace

int OffsetSegment(const CPointF& p0, const CPointF& p1, CPointF& out0, CPointF& out1, float distance, int side)
{
    const float ux = p1.x - p0.x;
    const float uy = p1.y - p0.y;
    const float len = std::sqrt(ux * ux + uy * uy);
    if (!(len >= kDegeneratePiece))
        return 0;
    const CPointF n = unitNormal(ux, uy, len, side);
    out0 = CPointF(p0.x + distance * n.x, p0.y + distance * n.y);
    out1 = CPointF(p1.x + distance * n.x, p1.y + distance * n.y);
    return 1;
}

void OffsetContourPoints(const OutlineContour& contour, int softness, CPointFArray& starts, CPointFArray& ends)
{
    starts.RemoveAll();
    ends.RemoveAll();
    starts.SetGrowBy(kOffsetArrayGrowBy);
    ends.SetGrowBy(kOffsetArrayGrowBy);
    if (!contour.data)
        return;
    const float s = static_cast<float>(softness);
    const int side = contour.orientation;
    bool beganDegenerate = false;
    // Degenerate pieces waiting for the next real piece. A run of several
    // gets one end each (all at the next offset start) so that starts and
    // ends stay aligned piece for piece.
    int open = 0;
    CPointF prev = qm::contourStart(*contour.data);
    qm::ContourRecordReader reader(contour.data.get());
    qm::ContourRecord rec;
    while (reader.next(rec)) {
        for (int i = 0; i < rec.count; ++i) {
            const CPointF q = rec.point(i);
            CPointF o0, o1;
            if (!OffsetSegment(prev, q, o0, o1, s, side)) {
                if (ends.IsEmpty()) {
                    starts.Add(CPointF(0.0f, 0.0f));
                    beganDegenerate = true;
                } else {
                    starts.Add(ends[ends.GetSize() - 1]);
                }
                ++open;
            } else {
                starts.Add(o0);
                if (open > 0) {
                    const int first = starts.GetSize() - 1 - open;
                    for (int k = 0; k < open; ++k) {
                        ends.Add(o0);
                        if (k > 0)
                            starts[first + k] = o0;
                    }
                    open = 0;
                }
                ends.Add(o1);
            }
            prev = q;
        }
    }
    if (beganDegenerate) {
        if (ends.IsEmpty()) {
            starts.RemoveAll();
            return;
        }
        starts[0] = ends[ends.GetSize() - 1];
    }
    if (open > 0) {
        if (ends.IsEmpty()) {
            starts.RemoveAll();
            return;
        }
        const CPointF last = ends[ends.GetSize() - 1];
        for (int k = 0; k < open; ++k)
            ends.Add(last);
    }
}

void AddArcEdges(qm::EdgeRows& table, const CPointF& centre, float radius, const CPointF& from, const CPointF& to,
                 int side, int tag)
{
    const float tol = radius > kArcLargeRadius ? radius * kArcLargeRadiusChord : kArcMinChord;
    addArcEdges(table, centre, radius, from, to, side, tag, tol);
}

void AddRoundJoin(int piece, int softness, const CPointF& vertex, qm::EdgeRows& table, const CPointFArray& starts,
                  const CPointFArray& ends, int side)
{
    const int n = starts.GetSize();
    if (n == 0 || piece < 0 || piece >= ends.GetSize())
        return;
    AddArcEdges(table, vertex, static_cast<float>(softness), ends[piece], starts[(piece + 1) % n], side, -1);
}

COffsetCurveMaker::COffsetCurveMaker(float distance, int side, qm::EdgeRows& table, int tag)
    : m_distance(distance), m_side(side), m_table(table), m_tag(tag)
{}

void COffsetCurveMaker::Subdivide(const CPointF& p0, const CPointF& p1, const CPointF& p2, const CPointF& o0,
                                  const CPointF& o2)
{
    subdivide(p0, p1, p2, o0, o2, 0);
}

// The piece is halved at its middle while the chord of its offset ends misses
// the offset of the middle, depth first; each half's first end is where the
// half before ended, so the chord ends are rounded once each.
void COffsetCurveMaker::subdivide(const CPointF& p0, const CPointF& p1, const CPointF& p2, const CPointF& o0,
                                  const CPointF& o2, int depth)
{
    struct Pending
    {
        CPointF ctrl, end, offsetEnd;
        int depth;
    };
    // Each split leaves its second half waiting, at most one per level.
    Pending stack[kOffsetCurveMaxDepth + 1];
    int waiting = 0;
    CPointF b = p0, c = p1, e = p2, ob = o0, oe = o2;
    int bx = qm::roundHalfUp(ob.x), by = qm::roundHalfUp(ob.y);
    for (;;) {
        const float ux = e.x - b.x;
        const float uy = e.y - b.y;
        const float len = std::sqrt(ux * ux + uy * uy);
        // Short chords are never split, so their length is never divided by.
        if (len >= kOffsetCurveMinChord && depth < kOffsetCurveMaxDepth) {
            const CPointF m01 = midpoint(b, c);
            const CPointF m12 = midpoint(c, e);
            const CPointF m = midpoint(m01, m12);
            const CPointF n = unitNormal(ux, uy, len, m_side);
            const CPointF om(m.x + m_distance * n.x, m.y + m_distance * n.y);
            if (std::fabs(ob.x + oe.x - 2.0f * om.x) >= kOffsetCurveDeviation ||
                std::fabs(ob.y + oe.y - 2.0f * om.y) >= kOffsetCurveDeviation) {
                stack[waiting++] = {m12, e, oe, depth + 1};
                c = m01;
                e = m;
                oe = om;
                ++depth;
                continue;
            }
        }
        const int ex = qm::roundHalfUp(oe.x), ey = qm::roundHalfUp(oe.y);
        AddEdge(bx, by, ex, ey, m_tag, m_table);
        if (waiting == 0)
            return;
        bx = ex;
        by = ey;
        b = e;
        ob = oe;
        --waiting;
        c = stack[waiting].ctrl;
        e = stack[waiting].end;
        oe = stack[waiting].offsetEnd;
        depth = stack[waiting].depth;
    }
}

qm::EdgeRows COutlinePolygon::MakeSoftEdges(int contour, int rows, int softness)
{
    qm::EdgeRows table;
    table.rows = rows;
    if (contour < 0 || contour >= GetContourCount())
        return table;
    const OutlineContour& c = GetContour(contour);
    if (!c.data)
        return table;
    if (softBandClosesHole(c, softness))
        return table;
    CPointFArray starts, ends;
    OffsetContourPoints(c, softness, starts, ends);
    const int n = starts.GetSize();
    if (n == 0 || ends.GetSize() != n)
        return table;
    const int side = c.orientation;
    const float s = static_cast<float>(softness);
    qm::walkOffsetContour(
        c, starts, ends,
        [&](const std::vector<qm::OffsetCurvePiece>& pieces) {
            COffsetCurveMaker maker(s, side, table, -1);
            for (const qm::OffsetCurvePiece& p : pieces)
                maker.Subdivide(p.b, p.ctrl, p.e, p.ob, p.oe);
        },
        [&](int g) { addRoundedEdge(starts[g], ends[g], -1, table); },
        [&](int g, const CPointF& point) { AddRoundJoin(g, softness, point, table, starts, ends, side); });
    qm::closeEdgeWalk(table);
    return table;
}
