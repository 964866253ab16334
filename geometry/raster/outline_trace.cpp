/*
 * Converts between byte masks and polygons. Polygons become edges in one list, and a scan-line
 * pass keeps the edges that cross the current row sorted by x and hands the crossings out in
 * pairs, which callers turn into spans or mask bytes. The tracer goes the other way: it scans for
 * a non-zero byte, walks that region's boundary along pixel corners, then runs the contour through
 * the same scan to flip the enclosed bytes. The buffer is thus both its input and its record of
 * what is left to trace.
 */
#include "geometry/raster/outline_trace.h"

#include "geometry/raster/mask_buffer.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// x in 24.8 fixed point; 64 bits so that far coordinates cannot overflow.
constexpr int kFixedShift = 8;
constexpr int64_t kFixedOne = 1 << kFixedShift;
constexpr uint8_t kSet = 255;

// Covers rows top ... bottom - 1, so an edge ending at a row and one starting there are not both
// counted, and a closed polygon crosses each row an even number of times.
struct Edge
{
    int top;
    int bottom; // exclusive
    int64_t x;  // at the top of the current row
    int64_t step;
};

void addEdges(const qm::Point* points, size_t n, std::vector<Edge>& edges)
{
    for (size_t k = 0; k < n; ++k) {
        qm::Point p0 = points[k];
        qm::Point p1 = points[(k + 1) % n];
        // A horizontal edge crosses no row and would make the step below divide by zero.
        if (p0.y == p1.y)
            continue;
        if (p0.y > p1.y)
            std::swap(p0, p1);
        const int64_t x0 = int64_t(p0.x) * kFixedOne;
        // The step is the change of x per row: from (0, 0) to (1, 3) it is 256 / 3 = 85, the
        // remainder dropped.
        edges.push_back({p0.y, p1.y, x0, (int64_t(p1.x) * kFixedOne - x0) / (int64_t(p1.y) - p0.y)});
    }
}

// Runs the even-odd scan over rows [rowBegin, rowEnd) and hands each pair's
// (row, left, right) to emit: left rounded up, right rounded down.
template <class Emit> void scanEdges(std::vector<Edge>& edges, int rowBegin, int rowEnd, Emit&& emit)
{
    if (edges.empty())
        return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });
    int maxBottom = INT_MIN;
    for (const Edge& e : edges)
        maxBottom = std::max(maxBottom, e.bottom);
    const int first = std::max(edges.front().top, rowBegin);
    const int end = std::min(maxBottom, rowEnd);
    std::vector<Edge> active;
    size_t next = 0;
    for (int r = first; r < end; ++r) {
        for (; next < edges.size() && edges[next].top <= r; ++next) {
            Edge e = edges[next];
            if (e.bottom <= r)
                continue;
            // Edges that began above the first scanned row: x where it would be.
            e.x += e.step * (r - e.top);
            active.push_back(e);
        }
        std::sort(active.begin(), active.end(), [](const Edge& a, const Edge& b) { return a.x < b.x; });
        // Crossings at 2.5 and 5.5 are 640 and 1408: (640 + 255) >> 8 = 3 and 1408 >> 8 = 5, which
        // is pixels 3 and 4 as the callers take right as exclusive.
        for (size_t i = 0; i + 1 < active.size(); i += 2)
            emit(r, (active[i].x + kFixedOne - 1) >> kFixedShift, active[i + 1].x >> kFixedShift);
        // Edges that do not reach row r + 1 leave before the step, so the x values that remain
        // belong to that row.
        std::erase_if(active, [r](const Edge& e) { return e.bottom <= r + 1; });
        for (Edge& e : active)
            e.x += e.step;
    }
}

void toggleSpan(uint8_t* row, int from, int to)
{
    for (int x = from; x < to; ++x)
        row[x] = row[x] ? 0 : kSet;
}

} // namespace

void PolygonToSpans(const qm::IntPolygon& polygon, std::vector<qm::Span>& spans)
{
    std::vector<Edge> edges;
    addEdges(polygon.data(), polygon.size(), edges);
    scanEdges(edges, INT_MIN, INT_MAX, [&](int r, int64_t left, int64_t right) {
        if (right > left)
            spans.push_back({static_cast<int32_t>(left), r, static_cast<int32_t>(right - left)});
    });
}

void FillPolygonsIntoMask(const qm::PolygonList& polygons, CMaskBuffer& mask)
{
    mask.Fill(0);
    uint8_t* data = mask.Data();
    const int width = mask.m_width;
    const int height = mask.m_height;
    if (!data || width <= 0 || height <= 0)
        return;
    std::vector<Edge> edges;
    std::vector<qm::Point> points;
    // All polygons share one edge list, so an area covered by two of them crosses out and stays
    // clear.
    for (const auto& polygon : polygons) {
        points.clear();
        for (const CPointF& p : polygon->m_points)
            points.push_back({qm::truncToInt(p.x) - mask.m_x, qm::truncToInt(p.y) - mask.m_y});
        addEdges(points.data(), points.size(), edges);
    }
    scanEdges(edges, 0, height, [&](int r, int64_t left, int64_t right) {
        if (right == left)
            return;
        // Crossings at 2.25 and 2.75 round to left 3 and right 2, which sets pixel 3.
        if (right < left)
            right = left + 1; // a sliver narrower than a pixel still shows
        // The scan bounds already keep r inside the mask; columns are cut here.
        const int64_t from = std::max<int64_t>(left, 0);
        const int64_t to = std::min<int64_t>(right, width);
        if (from < to)
            std::memset(data + static_cast<size_t>(r) * width + from, kSet, static_cast<size_t>(to - from));
    });
}

int TraceMaskOutlines(uint8_t* bytes, int width, int height, std::vector<qm::IntPolygon>& contours)
{
    const size_t firstContour = contours.size();
    auto isSet = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && bytes[static_cast<size_t>(y) * width + x] != 0;
    };
    std::vector<qm::Span> spans;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bytes + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            if (!row[x])
                continue;
            // Walk the boundary with the region on the right, starting up the
            // left side of the first pixel met.
            qm::IntPolygon contour;
            // Everything earlier in scan order is zero by now, so of the four pixels around this
            // corner only (x, y) is set. The walk therefore passes the corner once, and comparing
            // the position alone is enough to end it.
            const qm::Point start{x, y};
            qm::Point cur = start;
            int dx = 0;
            int dy = -1;
            do {
                // p1 is the pixel ahead on the left of the heading, p2 the one ahead on the right:
                // going up at (3, 2) they are (2, 1) and (3, 1).
                const int p1x = cur.x + (dx + dy + 2) / 2 - 1;
                const int p1y = cur.y + (dy - dx + 2) / 2 - 1;
                const int p2x = cur.x + (dx - dy + 2) / 2 - 1;
                const int p2y = cur.y + (dx + dy + 2) / 2 - 1;
                int ndx;
                int ndy;
                // Testing the left pixel first is what joins pixels that touch only at a corner.
                if (isSet(p1x, p1y)) {
                    ndx = dy;
                    ndy = -dx;
                } else if (isSet(p2x, p2y)) {
                    ndx = dx;
                    ndy = dy;
                } else {
                    ndx = -dy;
                    ndy = dx;
                }
                // Each unit step adds a vertex, on straight runs too. A lone pixel (3, 2) gives
                // (3, 2), (4, 2), (4, 3), (3, 3).
                contour.push_back(cur);
                cur = {cur.x + ndx, cur.y + ndy};
                dx = ndx;
                dy = ndy;
            } while (!(cur == start));
            // Erase the region; its holes become regions the scan meets later.
            spans.clear();
            // For a 3 x 3 ring the flip clears the eight ring pixels and sets the centre, which is
            // then traced as a contour of its own.
            PolygonToSpans(contour, spans);
            for (const qm::Span& s : spans)
                toggleSpan(bytes + static_cast<size_t>(s.y) * width, s.x, s.x + s.length);
            contours.push_back(std::move(contour));
        }
    }
    // Contours the caller already had stay untouched, and an all-zero buffer has added none to
    // reverse.
    if (contours.size() > firstContour)
        std::reverse(contours[firstContour].begin(), contours[firstContour].end());
    return 1;
}

int TraceMaskBufferOutlines(CMaskBuffer& mask, std::vector<qm::IntPolygon>& contours)
{
    if (!mask.Data())
        return 1;
    return TraceMaskOutlines(mask.Data(), mask.m_width, mask.m_height, contours);
}
