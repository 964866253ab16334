#include "geometry/raster/polygon_edge_grid.h"

#include "geometry/geometry2d.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Cells of the automatic size hold about one edge of an even outline;
// the bounds keep tiny cells from multiplying the rings walked and huge
// polygons from allocating a huge grid.
constexpr float kMinCell = 2.0f;
constexpr float kMaxCell = 256.0f;
constexpr int64_t kMaxCells = int64_t{1} << 20;
// Edges are listed in cells they come this close to (a fraction of the cell
// and an absolute part), so that rounding never leaves a cell out.
constexpr float kCellSlack = 1e-3f;
// The search stops once the nearest distance found is below the distance to
// every unvisited cell by more than this (absolute and relative parts): an
// edge there cannot compute as near, even with the rounding of its distance.
constexpr double kStopMargin = 1e-2;
constexpr double kStopMarginRelative = 1e-5;

CPointF edgeStart(const std::vector<CPointF>& points, int edge)
{
    const int n = static_cast<int>(points.size());
    return points[static_cast<size_t>(edge == 0 ? n - 1 : edge - 1)];
}

// Whether the candidate beats the best so far: nearer, or as near with a
// lower edge index.
bool better(float distance, int edge, const PolygonNearest& best)
{
    return best.edge < 0 || distance < best.distance || (distance == best.distance && edge < best.edge);
}

void consider(const std::vector<CPointF>& points, int edge, CPointF p, PolygonNearest& best)
{
    CPointF nearest;
    const float d =
        PointToSegmentDistance(p, edgeStart(points, edge), points[static_cast<size_t>(edge)], nearest);
    if (better(d, edge, best))
        best = PolygonNearest{nearest, edge, d};
}

} // namespace

PolygonNearest NearestOnPolygonPlain(const std::vector<CPointF>& polygon, CPointF p)
{
    PolygonNearest best;
    for (int i = 0; i < static_cast<int>(polygon.size()); ++i)
        consider(polygon, i, p, best);
    return best;
}

PolygonEdgeGrid::PolygonEdgeGrid(std::vector<CPointF> polygon, float cellSize) : m_points(std::move(polygon))
{
    if (m_points.empty())
        return;
    float minX = m_points[0].x, maxX = minX, minY = m_points[0].y, maxY = minY;
    for (const CPointF& q : m_points) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    const double width = std::max(1.0, double(maxX) - minX);
    const double height = std::max(1.0, double(maxY) - minY);
    double cell = cellSize > 0.0f ? cellSize : std::sqrt(width * height / double(m_points.size()));
    cell = std::clamp(cell, double(kMinCell), double(kMaxCell));
    while ((int64_t(width / cell) + 1) * (int64_t(height / cell) + 1) > kMaxCells)
        cell *= 2.0;
    m_cell = static_cast<float>(cell);
    m_origin = CPointF(minX, minY);
    m_columns = static_cast<int>(width / cell) + 1;
    m_rows = static_cast<int>(height / cell) + 1;

    std::vector<std::vector<int32_t>> cells(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows));
    for (int i = 0; i < static_cast<int>(m_points.size()); ++i)
        addEdge(i, edgeStart(m_points, i), m_points[static_cast<size_t>(i)], cells);
    m_starts.reserve(cells.size() + 1);
    m_starts.push_back(0);
    for (const auto& list : cells) {
        m_edges.insert(m_edges.end(), list.begin(), list.end());
        m_starts.push_back(static_cast<int32_t>(m_edges.size()));
    }
}

int64_t PolygonEdgeGrid::cellOf(float v, float origin) const
{
    const double c = std::floor((double(v) - origin) / m_cell);
    return static_cast<int64_t>(std::clamp(c, -2147483648.0, 2147483647.0));
}

void PolygonEdgeGrid::addEdge(int index, CPointF a, CPointF b, std::vector<std::vector<int32_t>>& cells) const
{
    const float slack = m_cell * kCellSlack + kCellSlack;
    auto clampColumn = [this](int64_t c) { return static_cast<int>(std::clamp<int64_t>(c, 0, m_columns - 1)); };
    auto clampRow = [this](int64_t r) { return static_cast<int>(std::clamp<int64_t>(r, 0, m_rows - 1)); };
    const int r0 = clampRow(cellOf(std::min(a.y, b.y) - slack, m_origin.y));
    const int r1 = clampRow(cellOf(std::max(a.y, b.y) + slack, m_origin.y));
    for (int r = r0; r <= r1; ++r) {
        // The part of the edge inside this row of cells (grown by the slack).
        float x0 = std::min(a.x, b.x);
        float x1 = std::max(a.x, b.x);
        if (a.y != b.y) {
            const float top = m_origin.y + float(r) * m_cell - slack;
            const float bottom = m_origin.y + float(r + 1) * m_cell + slack;
            float t0 = (top - a.y) / (b.y - a.y);
            float t1 = (bottom - a.y) / (b.y - a.y);
            if (t0 > t1)
                std::swap(t0, t1);
            t0 = std::clamp(t0, 0.0f, 1.0f);
            t1 = std::clamp(t1, 0.0f, 1.0f);
            const float xa = a.x + (b.x - a.x) * t0;
            const float xb = a.x + (b.x - a.x) * t1;
            x0 = std::min(xa, xb);
            x1 = std::max(xa, xb);
        }
        const int c0 = clampColumn(cellOf(x0 - slack, m_origin.x));
        const int c1 = clampColumn(cellOf(x1 + slack, m_origin.x));
        for (int c = c0; c <= c1; ++c)
            cells[static_cast<size_t>(r) * m_columns + c].push_back(index);
    }
}

PolygonNearest PolygonEdgeGrid::Nearest(CPointF p) const
{
    PolygonNearest best;
    if (m_points.empty())
        return best;
    const int64_t cx = cellOf(p.x, m_origin.x);
    const int64_t cy = cellOf(p.y, m_origin.y);
    const int64_t lastColumn = m_columns - 1;
    const int64_t lastRow = m_rows - 1;
    // Rings nearer than the grid's nearest cell hold nothing.
    const int64_t first = std::max({int64_t{0}, -cx, cx - lastColumn, -cy, cy - lastRow});
    const double margin = kStopMargin + kStopMarginRelative * (std::fabs(p.x) + std::fabs(p.y) + m_cell);
    auto visit = [&](int64_t column, int64_t row) {
        const size_t c = static_cast<size_t>(row * m_columns + column);
        for (int32_t k = m_starts[c]; k < m_starts[c + 1]; ++k)
            consider(m_points, m_edges[static_cast<size_t>(k)], p, best);
    };
    for (int64_t k = first;; ++k) {
        const int64_t rowFrom = std::max(cy - k, int64_t{0});
        const int64_t rowTo = std::min(cy + k, lastRow);
        const int64_t columnFrom = std::max(cx - k, int64_t{0});
        const int64_t columnTo = std::min(cx + k, lastColumn);
        for (int64_t row = rowFrom; row <= rowTo; ++row) {
            if (row == cy - k || row == cy + k) {
                for (int64_t column = columnFrom; column <= columnTo; ++column)
                    visit(column, row);
            } else {
                if (cx - k >= 0 && cx - k <= lastColumn)
                    visit(cx - k, row);
                if (k > 0 && cx + k >= 0 && cx + k <= lastColumn)
                    visit(cx + k, row);
            }
        }
        if (cx - k <= 0 && cx + k >= lastColumn && cy - k <= 0 && cy + k >= lastRow)
            break;
        if (best.edge < 0)
            continue;
        // How far the point is from every cell outside the block walked.
        const double left = p.x - (double(m_origin.x) + double(cx - k) * m_cell);
        const double right = double(m_origin.x) + double(cx + k + 1) * m_cell - p.x;
        const double top = p.y - (double(m_origin.y) + double(cy - k) * m_cell);
        const double bottom = double(m_origin.y) + double(cy + k + 1) * m_cell - p.y;
        if (double(best.distance) + margin < std::min({left, right, top, bottom}))
            break;
    }
    return best;
}

} // namespace qm
