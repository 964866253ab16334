// The bevel generators: a contour (hard or grown by the softness) extruded
// along the light vector. Each swept part is a closed region of its own
// (the part, the part moved by the light vector and the two connectors) with
// its own pair identifier, so that the fill pairs its two crossings on every
// row; the shape's own outline keeps the plain tag.
//
// A part's region is crossed exactly twice by every row when the part runs
// monotonically in y and never turns across the light direction. Parts are
// cut where that stops holding on the integer chords that are actually
// emitted, so rounding can never fold a region onto itself.

#include "geometry/angles.h"
#include "geometry/geometry2d.h"
#include "geometry/point_f_array.h"
#include "geometry/raster/outline_offset_walk.h"
#include "geometry/raster/outline_polygon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr float kQuadFlatness = 0.2f;
constexpr int kQuadMaxDepth = 16;
constexpr float kArcSagitta = 0.2f;
constexpr float kArcMinChord = 0.1f;
constexpr float kArcLargeRadius = 500.0f;
constexpr float kArcLargeRadiusChord = 0.001f;
constexpr int kArcMaxDepth = 12;
constexpr float kOffsetCurveDeviation = 0.05f;
constexpr float kOffsetCurveMinChord = 1.5f;
constexpr int kOffsetCurveMaxDepth = 16;
constexpr float kMinDirection = 1e-6f;
// The horizontal direction the joins are also cut at.
constexpr float kHorizontalX = 1000.0f;
// Split parameters this close to an end are no split at all.
constexpr float kSplitEpsilon = 1e-4f;

using Chain = std::vector<qm::Point>;

struct Light
{
    int dx;
    int dy;
};

Light lightVector(int depth, int angle)
{
    const float a = static_cast<float>(angle) * qm::kDegToRad;
    const float d = static_cast<float>(std::clamp(depth, -qm::kMaxBevelDepth, qm::kMaxBevelDepth));
    return {qm::truncToInt(d * std::cos(a) + 0.5f), qm::truncToInt(d * std::sin(a) + 0.5f)};
}

using qm::midpoint;

qm::Point roundUp(const CPointF& p)
{
    return {qm::roundHalfUp(p.x), qm::roundHalfUp(p.y)};
}

qm::Point roundAway(const CPointF& p)
{
    return {qm::roundHalfAway(p.x), qm::roundHalfAway(p.y)};
}

void append(Chain& c, qm::Point p)
{
    if (c.empty() || !(c.back() == p))
        c.push_back(p);
}

void addChainEdges(const Chain& c, int tag, qm::EdgeRows& table)
{
    for (size_t i = 1; i < c.size(); ++i)
        AddEdge(c[i - 1].x, c[i - 1].y, c[i].x, c[i].y, tag, table);
}

// Rounded points of damaged outlines saturate at the int range; their moved
// copies saturate too instead of wrapping around.
int shifted(int v, int d)
{
    return static_cast<int>(
        std::clamp<int64_t>(int64_t{v} + d, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The region between a run, its copy moved by the light and the connectors.
void sweepRun(const Chain& run, int dx, int dy, qm::EdgeRows& table, int id)
{
    if (run.size() < 2)
        return;
    auto moved = [&](const qm::Point& p) { return qm::Point{shifted(p.x, dx), shifted(p.y, dy)}; };
    const qm::Point first = run.front(), last = run.back();
    const qm::Point firstMoved = moved(first), lastMoved = moved(last);
    AddEdge(firstMoved.x, firstMoved.y, first.x, first.y, id, table);
    addChainEdges(run, id, table);
    AddEdge(last.x, last.y, lastMoved.x, lastMoved.y, id, table);
    for (size_t i = run.size() - 1; i > 0; --i) {
        const qm::Point a = moved(run[i]), b = moved(run[i - 1]);
        AddEdge(a.x, a.y, b.x, b.y, id, table);
    }
}

int signOf(int64_t v)
{
    return (v > 0) - (v < 0);
}

// Cuts the chain where its y direction or its side of the light vector
// changes and sweeps every run under a new identifier.
template <typename NextId> void sweepChain(const Chain& chain, int dx, int dy, qm::EdgeRows& table, NextId&& nextId)
{
    if (chain.size() < 2 || (dx == 0 && dy == 0))
        return;
    Chain run{chain[0]};
    int ySign = 0, crossSign = 0;
    for (size_t i = 1; i < chain.size(); ++i) {
        const int64_t cx = int64_t{chain[i].x} - chain[i - 1].x;
        const int64_t cy = int64_t{chain[i].y} - chain[i - 1].y;
        const int ys = signOf(cy);
        const int cs = signOf(cx * dy - cy * dx);
        const bool turns = (ys != 0 && ySign != 0 && ys != ySign) || (cs != 0 && crossSign != 0 && cs != crossSign);
        if (turns) {
            sweepRun(run, dx, dy, table, nextId());
            run.assign(1, chain[i - 1]);
            ySign = 0;
            crossSign = 0;
        }
        if (ys != 0)
            ySign = ys;
        if (cs != 0)
            crossSign = cs;
        run.push_back(chain[i]);
    }
    sweepRun(run, dx, dy, table, nextId());
}

// The chords of the fill's quadratic flattening (x + 0.5 truncated).
void flattenQuad(const CPointF& s, const CPointF& e, float dx, float dy, int depth, Chain& out)
{
    if ((std::fabs(dx) > kQuadFlatness || std::fabs(dy) > kQuadFlatness) && depth < kQuadMaxDepth) {
        const CPointF m((s.x + e.x) / 2.0f - dx, (s.y + e.y) / 2.0f - dy);
        flattenQuad(s, m, dx / 4.0f, dy / 4.0f, depth + 1, out);
        flattenQuad(m, e, dx / 4.0f, dy / 4.0f, depth + 1, out);
        return;
    }
    append(out, roundUp(e));
}

Chain quadChain(const CPointF& s, const CPointF& c, const CPointF& e)
{
    Chain out{roundUp(s)};
    flattenQuad(s, e, (s.x + e.x - 2.0f * c.x) / 4.0f, (s.y + e.y - 2.0f * c.y) / 4.0f, 0, out);
    return out;
}

CPointF unitNormal(float ux, float uy, float length, int side)
{
    if (side == 1)
        return CPointF(-uy / length, ux / length);
    return CPointF(uy / length, -ux / length);
}

// The points of the soft generator's arc from f to t (half away from zero).
void arcPoints(const CPointF& c, float r, const CPointF& f, const CPointF& t, int side, float tol, int depth,
               Chain& out)
{
    const float ux = t.x - f.x, uy = t.y - f.y;
    const float len = std::sqrt(ux * ux + uy * uy);
    if (len > tol && depth < kArcMaxDepth) {
        const CPointF c1(c.x + r * -uy / len, c.y + r * ux / len);
        const CPointF c2(c.x + r * uy / len, c.y + r * -ux / len);
        const float p = (f.x - c1.x) * uy - (f.y - c1.y) * ux;
        const CPointF m = (side == 1 ? p > 0.0f : p < 0.0f) ? c1 : c2;
        const CPointF mm = midpoint(f, t);
        const float ex = m.x - mm.x, ey = m.y - mm.y;
        if (std::sqrt(ex * ex + ey * ey) > kArcSagitta) {
            arcPoints(c, r, f, m, side, tol, depth + 1, out);
            arcPoints(c, r, m, t, side, tol, depth + 1, out);
            return;
        }
    }
    append(out, roundAway(t));
}

// The offset curve's chord ends, as COffsetCurveMaker emits them.
void offsetCurvePoints(const CPointF& p0, const CPointF& p1, const CPointF& p2, const CPointF& o0, const CPointF& o2,
                       float s, int side, int depth, Chain& out)
{
    const float ux = p2.x - p0.x, uy = p2.y - p0.y;
    const float len = std::sqrt(ux * ux + uy * uy);
    if (len >= kOffsetCurveMinChord && depth < kOffsetCurveMaxDepth) {
        const CPointF m01 = midpoint(p0, p1), m12 = midpoint(p1, p2), m = midpoint(m01, m12);
        const CPointF n = unitNormal(ux, uy, len, side);
        const CPointF om(m.x + s * n.x, m.y + s * n.y);
        if (std::fabs(o0.x + o2.x - 2.0f * om.x) >= kOffsetCurveDeviation ||
            std::fabs(o0.y + o2.y - 2.0f * om.y) >= kOffsetCurveDeviation) {
            offsetCurvePoints(p0, m01, m, o0, om, s, side, depth + 1, out);
            offsetCurvePoints(m, m12, p2, om, o2, s, side, depth + 1, out);
            return;
        }
    }
    append(out, roundUp(o0));
    append(out, roundUp(o2));
}

// Parameters in (0, 1) where the quadratic's tangent is parallel to (vx, vy):
// the tangent is linear in t, so there is at most one.
void addParallelParam(const CPointF q[3], float vx, float vy, std::vector<float>& ts)
{
    const float a = (q[1].x - q[0].x) * vy - (q[1].y - q[0].y) * vx;
    const float b = (q[2].x - q[1].x) * vy - (q[2].y - q[1].y) * vx;
    const float den = a - b;
    if (den == 0.0f)
        return;
    const float t = a / den;
    if (t > kSplitEpsilon && t < 1.0f - kSplitEpsilon)
        ts.push_back(t);
}

template <typename NextId>
void addQuadSweep(const CPointF& s, const CPointF& c, const CPointF& e, const Light& d, qm::EdgeRows& table,
                  NextId&& nextId)
{
    const CPointF q[3] = {s, c, e};
    std::vector<float> ts;
    addParallelParam(q, static_cast<float>(d.dx), static_cast<float>(d.dy), ts);
    addParallelParam(q, kHorizontalX, 0.0f, ts);
    std::sort(ts.begin(), ts.end());
    CPointF rest[3] = {s, c, e};
    float done = 0.0f;
    for (float t : ts) {
        const float local = (t - done) / (1.0f - done);
        if (!(local > kSplitEpsilon && local < 1.0f - kSplitEpsilon))
            continue;
        CPointF first[3], second[3];
        SplitQuadBezier(rest, local, first, second);
        sweepChain(quadChain(first[0], first[1], first[2]), d.dx, d.dy, table, nextId);
        std::copy(second, second + 3, rest);
        done = t;
    }
    sweepChain(quadChain(rest[0], rest[1], rest[2]), d.dx, d.dy, table, nextId);
}

// The soft generator's join at a vertex and the region it sweeps, cut first
// at the point whose tangent is parallel to the light (else horizontal).
template <typename NextId>
void addBevelJoin(const CPointF& vertex, float radius, const CPointF& from, const CPointF& to, int side, const Light& d,
                  qm::EdgeRows& table, NextId&& nextId)
{
    AddArcEdges(table, vertex, radius, from, to, side, -1);
    const float tol = radius > kArcLargeRadius ? radius * kArcLargeRadiusChord : kArcMinChord;
    const CPointF chord[2] = {from, to};
    CPointF cut;
    const bool split =
        FindTangentPoint(vertex, radius, chord, static_cast<float>(d.dx), static_cast<float>(d.dy), cut) != 0 ||
        FindTangentPoint(vertex, radius, chord, kHorizontalX, 0.0f, cut) != 0;
    Chain arc{roundAway(from)};
    if (split) {
        arcPoints(vertex, radius, from, cut, side, tol, 0, arc);
        arcPoints(vertex, radius, cut, to, side, tol, 0, arc);
    } else {
        arcPoints(vertex, radius, from, to, side, tol, 0, arc);
    }
    sweepChain(arc, d.dx, d.dy, table, nextId);
}

} // namespace

void SplitQuadBezier(const CPointF q[3], float t, CPointF first[3], CPointF second[3])
{
    const CPointF a(q[0].x + (q[1].x - q[0].x) * t, q[0].y + (q[1].y - q[0].y) * t);
    const CPointF b(q[1].x + (q[2].x - q[1].x) * t, q[1].y + (q[2].y - q[1].y) * t);
    const CPointF m(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    const CPointF q0 = q[0], q2 = q[2];
    first[0] = q0;
    first[1] = a;
    first[2] = m;
    second[0] = m;
    second[1] = b;
    second[2] = q2;
}

int FindTangentPoint(const CPointF& centre, float radius, const CPointF chord[2], float vx, float vy, CPointF& out)
{
    const float len = std::sqrt(vx * vx + vy * vy);
    if (!(len >= kMinDirection))
        return 0;
    // The tangent at centre + radius * u is perpendicular to u.
    const CPointF candidates[2] = {CPointF(centre.x - radius * vy / len, centre.y + radius * vx / len),
                                   CPointF(centre.x + radius * vy / len, centre.y - radius * vx / len)};
    for (const CPointF& p : candidates) {
        CPointF crossing;
        if (SegmentIntersection(centre, p, chord[0], chord[1], crossing)) {
            out = p;
            return 1;
        }
    }
    return 0;
}

void AddCurveSweep(const CPointF& p0, const CPointF& p1, const CPointF& p2, int dx, int dy, qm::EdgeRows& table, int id)
{
    sweepRun(quadChain(p0, p1, p2), dx, dy, table, id);
}

qm::EdgeRows COutlinePolygon::MakeBevelEdges(int contour, int rows, int depth, int angle, int* pairCounter)
{
    qm::EdgeRows table;
    table.rows = rows;
    if (contour < 0 || contour >= GetContourCount() || !pairCounter)
        return table;
    const OutlineContour& c = GetContour(contour);
    if (!c.data)
        return table;
    const Light d = lightVector(depth, angle);
    auto nextId = [pairCounter] { return (*pairCounter)++; };
    qm::walkContourPieces(*c.data, [&](const qm::ContourPiece& p) {
        if (p.quadratic) {
            addQuadSweep(p.from, p.control, p.end, d, table, nextId);
            addChainEdges(quadChain(p.from, p.control, p.end), -1, table);
        } else {
            const qm::Point a = roundUp(p.from), b = roundUp(p.end);
            sweepRun(Chain{a, b}, d.dx, d.dy, table, nextId());
            AddEdge(a.x, a.y, b.x, b.y, -1, table);
        }
    });
    return table;
}

qm::EdgeRows COutlinePolygon::MakeSoftBevelEdges(int contour, int rows, int softness, int depth, int angle,
                                                 int* pairCounter)
{
    qm::EdgeRows table;
    table.rows = rows;
    if (contour < 0 || contour >= GetContourCount() || !pairCounter)
        return table;
    const OutlineContour& c = GetContour(contour);
    if (!c.data)
        return table;
    CPointFArray starts, ends;
    OffsetContourPoints(c, softness, starts, ends);
    const int n = starts.GetSize();
    if (n == 0 || ends.GetSize() != n)
        return table;
    const Light d = lightVector(depth, angle);
    auto nextId = [pairCounter] { return ++(*pairCounter); };
    const int side = c.orientation;
    const float s = static_cast<float>(softness);
    auto join = [&](int g, const CPointF& vertex) {
        addBevelJoin(vertex, s, ends[g], starts[(g + 1) % n], side, d, table, nextId);
    };
    qm::walkOffsetContour(
        c, starts, ends,
        [&](const std::vector<qm::OffsetCurvePiece>& pieces) {
            COffsetCurveMaker maker(s, side, table, -1);
            Chain curve;
            for (const qm::OffsetCurvePiece& p : pieces) {
                maker.Subdivide(p.b, p.ctrl, p.e, p.ob, p.oe);
                offsetCurvePoints(p.b, p.ctrl, p.e, p.ob, p.oe, s, side, 0, curve);
            }
            sweepChain(curve, d.dx, d.dy, table, nextId);
        },
        [&](int g) {
            const qm::Point a = roundAway(starts[g]), b = roundAway(ends[g]);
            sweepRun(Chain{a, b}, d.dx, d.dy, table, nextId());
            AddEdge(a.x, a.y, b.x, b.y, -1, table);
        },
        join);
    return table;
}
