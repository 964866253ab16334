#pragma once
// The point of a closed polygon's edges nearest to a point, for the matting
// solver's many searches against one outline. Edge i runs from point i - 1
// to point i (edge 0 from the last point to the first); the nearest point of
// an edge is the projection clamped to its ends; among edges at the same
// distance the one of the lowest index wins, as a plain walk over the edges
// in index order finds it.

#include "geometry/point_f.h"

#include <cstdint>
#include <vector>

namespace qm {

struct PolygonNearest
{
    // (0, 0) for an empty polygon.
    CPointF point{0.0f, 0.0f};
    // -1 for an empty polygon.
    int edge = -1;
    float distance = 0.0f;
};

// Every edge in index order.
PolygonNearest NearestOnPolygonPlain(const std::vector<CPointF>& polygon, CPointF p);

// The same answer from a uniform grid of cells, each listing the edges that
// pass through it: the search walks rings of cells outward from the point's
// cell and stops once no unvisited cell can hold an edge as near as the best
// found (ties included). Read-only after construction, so threads may share
// it.
class PolygonEdgeGrid
{
public:
    // cellSize 0 picks one from the polygon's extent and edge count.
    explicit PolygonEdgeGrid(std::vector<CPointF> polygon, float cellSize = 0.0f);

    PolygonNearest Nearest(CPointF p) const;

    float CellSize() const { return m_cell; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }

private:
    void addEdge(int index, CPointF a, CPointF b, std::vector<std::vector<int32_t>>& cells) const;
    // The cell column or row of a coordinate along one axis, not clamped.
    int64_t cellOf(float v, float origin) const;

    std::vector<CPointF> m_points;
    CPointF m_origin{0.0f, 0.0f};
    float m_cell = 1.0f;
    int m_columns = 0;
    int m_rows = 0;
    // Cell c lists m_edges[m_starts[c] .. m_starts[c + 1]), ascending.
    std::vector<int32_t> m_starts;
    std::vector<int32_t> m_edges;
};

} // namespace qm
