#pragma once
// Polygons of the selection area and the Boolean operations that combine
// them (union, subtraction), done by the Clipper library. Coordinates are
// scaled by 1000 to Clipper's integers and back.

#include "geometry/point_f.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ClipperLib {
class Clipper;
} // namespace ClipperLib

class CPolygonNode;

namespace qm {
// A list of polygons that owns them.
using PolygonList = std::vector<std::unique_ptr<CPolygonNode>>;
} // namespace qm

// Points and child polygons; children are owned and released with the node.
class CPolygonNodeBase
{
public:
    int Count() const { return static_cast<int>(m_points.size()); }

    std::vector<CPointF> m_points;
    qm::PolygonList m_children;
};

class CPolygonNode : public CPolygonNodeBase
{
public:
    // Four values per point; the first two are -1 while unset.
    using LinkRecord = std::array<int32_t, 4>;

    CPolygonNode() = default;
    explicit CPolygonNode(std::vector<CPointF> points) { m_points = std::move(points); }

    bool HasLinks() const { return !m_links.empty(); }
    // Link records for every point, unset.
    void CreateLinks();

    // 1 or 2 by the turn at the topmost point (1 for fewer than 3 points).
    int GetOrientation() const;
    // Drops each point equal within t (both coordinates) to its input
    // predecessor, then a closing point equal to the first.
    void RemoveNearPoints(float t);
    // Drops points within t of the line from the last kept point to the next
    // point; 1 when any was dropped.
    int RemoveCollinearPoints(float t);
    void Reverse();

    // Empty, or one record per point.
    std::vector<LinkRecord> m_links;
};

// Distance from p to the infinite line through a and b.
float PointToLineDistance(const CPointF& p, const CPointF& a, const CPointF& b);

// The engine settings every Boolean operation runs with.
void ArmBoolEngine(ClipperLib::Clipper& engine);
// Replaces the list by the union of its polygons: outer rings and hole rings
// as separate polygons.
void UnitePolygonList(qm::PolygonList& list);
// Replaces list by a minus the union of list; holes are linked into their
// outer ring (one ring per polygon), islands in holes are polygons of their own.
void SubtractPolygons(qm::PolygonList& list, const CPolygonNode& a);
// The last b polygons form set B, the others set A; replaces the list by A or
// B, holes linked as SubtractPolygons does. Polygons of 2 points or fewer are
// ignored.
void UnitePolygonSets(qm::PolygonList& list, int b);

namespace qm {

// Splices each hole into the outer ring with a bridge from the hole's
// rightmost point to the ring edge straight to its right. Holes are
// taken rightmost first, so a bridge never crosses a hole still to come.
std::vector<CPointF> linkHoles(std::vector<CPointF> outer, std::vector<std::vector<CPointF>> holes);

} // namespace qm
