#include "geometry/raster/polygon_boolean.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Canvas units to Clipper integers: 1/1000 of a pixel is the grid the
// results snap to.
constexpr double kBoolScale = 1000.0;
// Points closer than this along x count as one column when the orientation
// is read off the topmost point.
constexpr float kOrientationEpsilon = 0.0001f;
// Polygons need this many points to take part in a set union.
constexpr int kMinSetPolygonPoints = 3;

Path toPath(const CPolygonNode& node)
{
    Path path;
    path.reserve(node.m_points.size());
    for (const CPointF& p : node.m_points)
        path.emplace_back(static_cast<cInt>(std::llround(p.x * kBoolScale)),
                          static_cast<cInt>(std::llround(p.y * kBoolScale)));
    // Every polygon is a filled area whatever its winding: give them all one
    // orientation and unite with the non-zero rule.
    if (!ClipperLib::Orientation(path))
        ClipperLib::ReversePath(path);
    return path;
}

std::vector<CPointF> toPoints(const Path& path)
{
    std::vector<CPointF> points;
    points.reserve(path.size());
    for (const IntPoint& p : path)
        points.emplace_back(static_cast<float>(p.X / kBoolScale), static_cast<float>(p.Y / kBoolScale));
    return points;
}

void addPolygon(ClipperLib::Clipper& engine, const CPolygonNode& node, ClipperLib::PolyType type)
{
    // Clipper refuses degenerate paths itself; a refused path simply adds nothing.
    engine.AddPath(toPath(node), type, true);
}

// Each outer ring with its holes linked in; islands in holes follow as
// polygons of their own.
void appendLinked(const ClipperLib::PolyNode& outer, qm::PolygonList& list)
{
    std::vector<std::vector<CPointF>> holes;
    for (const ClipperLib::PolyNode* hole : outer.Childs)
        holes.push_back(toPoints(hole->Contour));
    auto ring = qm::linkHoles(toPoints(outer.Contour), std::move(holes));
    if (!ring.empty())
        list.push_back(std::make_unique<CPolygonNode>(std::move(ring)));
    for (const ClipperLib::PolyNode* hole : outer.Childs)
        for (const ClipperLib::PolyNode* island : hole->Childs)
            appendLinked(*island, list);
}

void readLinked(ClipperLib::Clipper& engine, ClipperLib::ClipType op, qm::PolygonList& list)
{
    ClipperLib::PolyTree tree;
    engine.Execute(op, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    list.clear();
    for (const ClipperLib::PolyNode* outer : tree.Childs)
        appendLinked(*outer, list);
}

template <class T> void keepIndices(std::vector<T>& v, const std::vector<size_t>& keep)
{
    if (v.empty())
        return;
    std::vector<T> kept;
    kept.reserve(keep.size());
    for (size_t i : keep)
        kept.push_back(v[i]);
    v = std::move(kept);
}

} // namespace

void CPolygonNode::CreateLinks()
{
    m_links.assign(m_points.size(), LinkRecord{-1, -1, 0, 0});
}

int CPolygonNode::GetOrientation() const
{
    const int n = Count();
    // Fewer than 3 points have no turn to read (and n = 0 would divide by zero).
    if (n < 3)
        return 1;
    int b = 0;
    for (int i = 1; i < n; ++i)
        if (m_points[i].y < m_points[b].y)
            b = i;
    int i = 0;
    while (std::fabs(m_points[(b + i) % n].x - m_points[(n + b - i) % n].x) < kOrientationEpsilon) {
        ++i;
        if (i > n / 2)
            break;
    }
    return m_points[(b + i) % n].x > m_points[(n + b - i) % n].x ? 2 : 1;
}

void CPolygonNode::RemoveNearPoints(float t)
{
    const size_t n = m_points.size();
    if (n == 0)
        return;
    std::vector<size_t> keep;
    keep.reserve(n);
    for (size_t j = 0; j < n; ++j) {
        const CPointF& p = m_points[j];
        const CPointF& prev = m_points[j == 0 ? n - 1 : j - 1];
        if (std::fabs(p.x - prev.x) > t || std::fabs(p.y - prev.y) > t)
            keep.push_back(j);
    }
    while (keep.size() > 1 && m_points[keep.back()] == m_points[keep.front()])
        keep.pop_back();
    keepIndices(m_points, keep);
    keepIndices(m_links, keep);
}

int CPolygonNode::RemoveCollinearPoints(float t)
{
    const size_t n = m_points.size();
    if (n == 0)
        return 0;
    std::vector<size_t> keep{0};
    size_t r = 0;
    for (size_t i = 1; i < n; ++i) {
        if (PointToLineDistance(m_points[i], m_points[r], m_points[(i + 1) % n]) > t) {
            keep.push_back(i);
            r = i;
        }
    }
    const int dropped = keep.size() < n ? 1 : 0;
    keepIndices(m_points, keep);
    keepIndices(m_links, keep);
    return dropped;
}

void CPolygonNode::Reverse()
{
    const size_t n = m_points.size();
    const bool links = m_links.size() == n && n > 0;
    for (size_t i = 0; i < n / 2; ++i) {
        std::swap(m_points[i], m_points[n - 1 - i]);
        if (links) {
            LinkRecord& a = m_links[i];
            LinkRecord& b = m_links[n - 1 - i];
            const int32_t a0 = a[0], a1 = a[1];
            a[0] = b[1];
            a[1] = b[0];
            b[0] = a1;
            b[1] = a0;
        }
    }
}

float PointToLineDistance(const CPointF& p, const CPointF& a, const CPointF& b)
{
    const CPointF ab = b - a;
    const float len2 = DotProduct(ab, ab);
    // A line through one point: the distance to that point (not a NaN).
    if (len2 == 0.0f)
        return (p - a).Length();
    const float t = DotProduct(p - a, ab) / len2;
    return (p - (a + ab.Scaled(t))).Length();
}

void ArmBoolEngine(ClipperLib::Clipper& engine)
{
    // Outer rings counter-clockwise in Clipper's sense, holes the other way,
    // collinear points merged, touching rings allowed.
    engine.ReverseSolution(false);
    engine.StrictlySimple(false);
    engine.PreserveCollinear(false);
}

void UnitePolygonList(qm::PolygonList& list)
{
    ClipperLib::Clipper engine;
    ArmBoolEngine(engine);
    for (const auto& node : list)
        addPolygon(engine, *node, ClipperLib::ptSubject);
    Paths result;
    engine.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    list.clear();
    for (const Path& path : result)
        if (!path.empty())
            list.push_back(std::make_unique<CPolygonNode>(toPoints(path)));
}

void SubtractPolygons(qm::PolygonList& list, const CPolygonNode& a)
{
    ClipperLib::Clipper engine;
    ArmBoolEngine(engine);
    addPolygon(engine, a, ClipperLib::ptSubject);
    for (const auto& node : list)
        addPolygon(engine, *node, ClipperLib::ptClip);
    readLinked(engine, ClipperLib::ctDifference, list);
}

void UnitePolygonSets(qm::PolygonList& list, int b)
{
    ClipperLib::Clipper engine;
    ArmBoolEngine(engine);
    const int count = static_cast<int>(list.size());
    const int firstB = std::clamp(count - b, 0, count);
    for (int i = 0; i < count; ++i) {
        if (list[i]->Count() < kMinSetPolygonPoints)
            continue;
        addPolygon(engine, *list[i], i < firstB ? ClipperLib::ptSubject : ClipperLib::ptClip);
    }
    readLinked(engine, ClipperLib::ctUnion, list);
}

namespace qm {

std::vector<CPointF> linkHoles(std::vector<CPointF> ring, std::vector<std::vector<CPointF>> holes)
{
    struct Hole
    {
        std::vector<CPointF>* points;
        size_t rightmost;
    };
    std::vector<Hole> order;
    for (auto& h : holes) {
        if (h.empty())
            continue;
        size_t m = 0;
        for (size_t i = 1; i < h.size(); ++i)
            if (h[i].x > h[m].x)
                m = i;
        order.push_back({&h, m});
    }
    std::sort(order.begin(), order.end(),
              [](const Hole& a, const Hole& b) { return (*a.points)[a.rightmost].x > (*b.points)[b.rightmost].x; });

    for (const Hole& hole : order) {
        const std::vector<CPointF>& h = *hole.points;
        const CPointF m = h[hole.rightmost];
        // The nearest crossing of the ray from m to the right with a ring edge;
        // each edge holds its lower end and not its upper one, so a vertex on
        // the ray is met once.
        const size_t n = ring.size();
        size_t edge = n;
        double bestX = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < n; ++i) {
            const CPointF& a = ring[i];
            const CPointF& b = ring[(i + 1) % n];
            if ((a.y <= m.y && m.y < b.y) || (b.y <= m.y && m.y < a.y)) {
                const double x = a.x + (double(m.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
                if (x >= m.x && x < bestX) {
                    bestX = x;
                    edge = i;
                }
            }
        }
        if (n == 0)
            return ring;
        CPointF bridge(static_cast<float>(bestX), m.y);
        if (edge == n) {
            // No edge to the right (a degenerate ring): link to the nearest vertex.
            size_t nearest = 0;
            float best = std::numeric_limits<float>::infinity();
            for (size_t i = 0; i < n; ++i) {
                const float d = (ring[i] - m).Length();
                if (d < best) {
                    best = d;
                    nearest = i;
                }
            }
            edge = nearest;
            bridge = ring[nearest];
        }
        std::vector<CPointF> linked;
        linked.reserve(n + h.size() + 3);
        linked.insert(linked.end(), ring.begin(), ring.begin() + static_cast<ptrdiff_t>(std::min(edge + 1, n)));
        linked.push_back(bridge);
        for (size_t k = 0; k <= h.size(); ++k)
            linked.push_back(h[(hole.rightmost + k) % h.size()]);
        linked.push_back(bridge);
        if (edge + 1 < n)
            linked.insert(linked.end(), ring.begin() + static_cast<ptrdiff_t>(edge + 1), ring.end());
        ring = std::move(linked);
    }
    return ring;
}

} // namespace qm
