// The anti-aliased scan fill of outline polygons: the hard edge generator,
// the orientation pass, the three fills (coverage, kernel-weighted, pixel)
// and the sharpening of mode 2. The sweep is in outline_sweep, FillMask's
// counting in outline_coverage.

#include "geometry/angles.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/outline_coverage.h"
#include "geometry/raster/outline_polygon.h"
#include "geometry/raster/outline_sweep.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace qm::scan;

constexpr float kModeZeroSoftness = 0.3f;
constexpr float kQuadFlatness = 0.2f;
// Each level quarters the deviation: 16 levels flatten any curve within the
// coordinate range, and bound the chords of damaged ones.
constexpr int kQuadMaxDepth = 16;
// Kernel of the weighted fill: 32 x 32 entries of which rows and columns 0..15 are used.
constexpr int kKernelSize = 32;
constexpr int kKernelUsed = 16;
constexpr int kHalfCell = 8;
// Orientation passes beyond this many rows are not attempted (bounds that large
// only come from damaged data).
constexpr int64_t kMaxScanRows = int64_t{1} << 28;

// ---- Edges ----------------------------------------------------------------------

// Consecutive edges of one walk in the same direction form a chain: the one
// lower down carries on where the upper one ends. The sweep lets such an edge
// take the place of the one it continues without sorting again.
inline void addEdge(int x0, int y0, int x1, int y1, int tag, qm::EdgeRows& table)
{
    const bool joined = table.walking && x0 == table.walkX && y0 == table.walkY;
    if (!table.walking) {
        table.walking = true;
        table.startX = x0;
        table.startY = y0;
    }
    table.walkX = x1;
    table.walkY = y1;
    // A horizontal piece makes no edge but keeps the walk going.
    if (y0 == y1)
        return;
    ScanEdge e;
    if (y0 < y1) {
        e.startRow = y0;
        e.endRow = y1;
        e.x = static_cast<float>(x0);
        e.direction = 1;
    } else {
        e.startRow = y1;
        e.endRow = y0;
        e.x = static_cast<float>(x1);
        e.direction = 0;
    }
    // Rows the scan never reaches hold nothing.
    if (e.endRow <= 0 || e.startRow >= table.rows) {
        table.last = -1;
        return;
    }
    e.slope = static_cast<float>(int64_t{x1} - x0) / static_cast<float>(int64_t{y1} - y0);
    e.tag = tag;
    const auto index = static_cast<int32_t>(table.edges.size());
    if (joined && table.last >= 0 && table.last == index - 1) {
        ScanEdge& prev = table.edges.back();
        if (prev.direction == e.direction) {
            if (e.direction == 1)
                prev.next = index;
            else
                e.next = index - 1;
        }
    }
    table.last = index;
    table.edges.push_back(e);
}

// A chord's ends rounded to the edge grid; each chord starts where the last
// one ended, so the walk rounds every point once.
struct ChordWalk
{
    int x, y;
    int top, bottom;
};

// Quadratic (start, control, end) into chords by halving at the curve's
// midpoint, first half first. Both halves of a piece get its deviation
// quartered, so every piece halves to the same depth: the points of a
// shallow split are made level by level (each from the same two points the
// halving takes it from); a deep one goes piece by piece, the halves still
// to come waiting on a stack (at most one per level).
template <class Emit> void flattenQuad(const CPointF& start, const CPointF& control, const CPointF& end, Emit&& emit)
{
    constexpr int kLevelDepth = 8;
    float dxs[kQuadMaxDepth], dys[kQuadMaxDepth];
    float dx = (start.x + end.x - 2.0f * control.x) / 4.0f, dy = (start.y + end.y - 2.0f * control.y) / 4.0f;
    int depth = 0;
    while ((std::fabs(dx) > kQuadFlatness || std::fabs(dy) > kQuadFlatness) && depth < kQuadMaxDepth) {
        dxs[depth] = dx;
        dys[depth] = dy;
        dx /= 4.0f;
        dy /= 4.0f;
        ++depth;
    }
    if (depth <= kLevelDepth) {
        CPointF points[(1 << kLevelDepth) + 1];
        const int n = 1 << depth;
        points[0] = start;
        points[n] = end;
        for (int d = 0; d < depth; ++d) {
            const int step = n >> d, half = step / 2;
            for (int i = 0; i < n; i += step)
                points[i + half] = CPointF((points[i].x + points[i + step].x) / 2.0f - dxs[d],
                                           (points[i].y + points[i + step].y) / 2.0f - dys[d]);
        }
        for (int i = 1; i <= n; ++i)
            emit(points[i]);
        return;
    }
    struct Piece
    {
        CPointF s, e;
        int depth;
    };
    Piece stack[kQuadMaxDepth + 1];
    int waiting = 0;
    Piece p{start, end, 0};
    for (;;) {
        while (p.depth < depth) {
            const CPointF mid((p.s.x + p.e.x) / 2.0f - dxs[p.depth], (p.s.y + p.e.y) / 2.0f - dys[p.depth]);
            stack[waiting++] = {mid, p.e, p.depth + 1};
            p = {p.s, mid, p.depth + 1};
        }
        emit(p.e);
        if (waiting == 0)
            return;
        p = stack[--waiting];
    }
}

struct NoSink
{
    void subRow(int, const EdgeView&) {}
    void subRows(int y, int n, const EdgeView& v) { subRowsOneByOne(*this, y, n, v); }
    void skipTo(int, int, const EdgeView&) {}
};

// ---- FillMaskWeighted's kernel counting ------------------------------------------

struct CoverageKernel
{
    // cum[r][i]: K[r][0] + ... + K[r][i - 1].
    int32_t cum[kKernelUsed][kKernelUsed + 1];
};

const CoverageKernel& coverageKernel()
{
    static const CoverageKernel table = [] {
        int32_t k[kKernelSize][kKernelSize] = {};
        auto fill = [&](int row, int from, int to, int v) {
            for (int c = from; c <= to; ++c)
                k[row][c] = v;
        };
        for (int r : {0, 15})
            fill(r, 4, 11, 2);
        for (int r : {1, 14})
            fill(r, 2, 13, 2);
        for (int r : {2, 3, 12, 13})
            fill(r, 1, 14, 2);
        for (int r = 4; r <= 11; ++r) {
            fill(r, 0, 3, 2);
            fill(r, 4, 11, 3);
            fill(r, 12, 15, 2);
        }
        CoverageKernel t{};
        for (int r = 0; r < kKernelUsed; ++r)
            for (int i = 0; i < kKernelUsed; ++i)
                t.cum[r][i + 1] = t.cum[r][i] + k[r][i];
        return t;
    }();
    return table;
}

class WeightedSink
{
public:
    WeightedSink(uint8_t* bytes, int width, int height)
        : m_bytes(bytes), m_width(width), m_height(height), m_row(width), m_kernel(coverageKernel())
    {
        m_maxX = width * kSub - 1;
    }

    // The first pass holds sub-rows 0..7 (kernel rows 0..7) and makes pixel
    // row 0; pass p >= 1 holds sub-rows 16p - 8 .. 16p + 7 for pixel row p.
    void subRow(int y, const EdgeView& v)
    {
        const int k = y < kHalfCell ? y : (y - kHalfCell) % kSub;
        collectSpans(v, m_maxX, m_spans);
        if (!m_spans.empty())
            addSpans(k);
        if (y == kHalfCell - 1 || (y >= kHalfCell && k == kSub - 1))
            flush(y < kHalfCell ? 0 : (y - kHalfCell) / kSub + 1);
    }
    void subRows(int y, int n, const EdgeView& v) { subRowsOneByOne(*this, y, n, v); }

    void skipTo(int y, int end, const EdgeView&)
    {
        if (y >= end)
            return;
        const bool passStart = y == kHalfCell || (y > kHalfCell && (y - kHalfCell) % kSub == 0) || y == 0;
        if (!passStart)
            flush(y < kHalfCell ? 0 : (y - kHalfCell) / kSub + 1);
    }

private:
    void point(int c, int v) { m_row.point(c, v); }

    void addSpans(int k)
    {
        for (const Span& s : m_spans) {
            // A span touches the cells (xl - 8) / 16 .. (xr - 8) / 16 + 1.
            m_minCol = std::min(m_minCol, (s.xl - kHalfCell) / kSub);
            m_maxCol = std::max(m_maxCol, (s.xr - kHalfCell) / kSub + 2);
        }
        // The kernel counts every covered sub-sample once: the union of the
        // spans matters, not how they overlap.
        bool ordered = true;
        for (size_t i = 1; i < m_spans.size(); ++i)
            ordered = ordered && m_spans[i].xl > m_spans[i - 1].xr + 1;
        if (!ordered)
            sortSpans(m_spans);
        int a = m_spans.front().xl, b = m_spans.front().xr;
        for (size_t i = 1; i < m_spans.size(); ++i) {
            const Span& s = m_spans[i];
            if (s.xl > b + 1) {
                addRun(k, a, b);
                a = s.xl;
                b = s.xr;
            } else {
                b = std::max(b, s.xr);
            }
        }
        addRun(k, a, b);
    }

    // Cell c's window is sub-samples 16c - 8 .. 16c + 7.
    void addRun(int k, int a, int b)
    {
        const int32_t* cum = m_kernel.cum[k];
        const int first = (a + kHalfCell) / kSub;
        const int last = std::min((b + kHalfCell) / kSub, m_width - 1);
        const int fullFrom = (a + kHalfCell + kSub - 1) / kSub;
        const int fullTo = b >= kHalfCell - 1 ? std::min((b - kHalfCell + 1) / kSub, last) : -1;
        auto partial = [&](int c) {
            const int w0 = c * kSub - kHalfCell;
            const int lo = std::max(a, w0) - w0;
            const int hi = std::min(b, w0 + kSub - 1) - w0;
            point(c, cum[hi + 1] - cum[lo]);
        };
        if (fullFrom > fullTo) {
            for (int c = first; c <= last; ++c)
                partial(c);
            return;
        }
        for (int c = first; c < fullFrom; ++c)
            partial(c);
        m_row.range(fullFrom, fullTo, cum[kSub]);
        for (int c = fullTo + 1; c <= last; ++c)
            partial(c);
    }

    void flush(int row)
    {
        const int from = std::max(m_minCol, 0);
        const int to = std::min(m_maxCol, m_width);
        // Every count of the pass lies in from .. to, so the write leaves the
        // difference array clear.
        if (from < to && row < m_height)
            m_row.write(m_bytes + static_cast<size_t>(row) * m_width, from, to, 1);
        m_minCol = m_width;
        m_maxCol = 0;
    }

    uint8_t* m_bytes;
    int m_width;
    int m_height;
    int m_maxX;
    int m_minCol = std::numeric_limits<int>::max();
    int m_maxCol = 0;
    CoverageRow m_row;
    std::vector<Span> m_spans;
    const CoverageKernel& m_kernel;
};

// ---- FillMaskPixels ---------------------------------------------------------------

class PixelSink
{
public:
    PixelSink(uint8_t* bytes, int width) : m_bytes(bytes), m_width(width) {}

    void subRow(int y, const EdgeView& v)
    {
        collectSpans(v, m_width - 1, m_spans);
        uint8_t* row = m_bytes + static_cast<size_t>(y) * m_width;
        for (const Span& s : m_spans)
            std::memset(row + s.xl, 255, static_cast<size_t>(s.xr - s.xl + 1));
    }
    void subRows(int y, int n, const EdgeView& v) { subRowsOneByOne(*this, y, n, v); }
    void skipTo(int, int, const EdgeView&) {}

private:
    uint8_t* m_bytes;
    int m_width;
    std::vector<Span> m_spans;
};

int lightShift(float depth, float angle)
{
    if (!(depth > 0.0f))
        return 0;
    return qm::truncToInt(std::sin(angle * qm::kDegToRad) * depth + 0.5f);
}

// The bevel of a fill: depth in polygon units (a NaN means none; beyond
// qm::kMaxBevelDepth the sweep leaves any outline in range behind anyway),
// angle in degrees.
void setBevel(SweepSetup& setup, float depth, float angle)
{
    const float d = std::min(depth, static_cast<float>(qm::kMaxBevelDepth));
    setup.bevel = d > 0.0f;
    if (!setup.bevel)
        return;
    setup.depth = qm::truncToInt(d);
    setup.angle = qm::truncToInt(angle);
    setup.lightShift = lightShift(d, angle);
}

// The orientation test looks at hard edges only (their tags are contour
// indices): soft and bevel fills never ask for it.
bool wantsCheck(const SweepSetup& setup, int checkOrientation, int decided)
{
    return checkOrientation != 0 && decided == 0 && !setup.soft && !setup.bevel;
}

} // namespace

// ---- Edges of one contour ---------------------------------------------------------

void AddEdge(int x0, int y0, int x1, int y1, int tag, qm::EdgeRows& table)
{
    addEdge(x0, y0, x1, y1, tag, table);
}

void qm::closeEdgeWalk(EdgeRows& table)
{
    const auto n = static_cast<int32_t>(table.edges.size());
    if (n < 2 || table.walkX != table.startX || table.walkY != table.startY)
        return;
    ScanEdge& head = table.edges.front();
    ScanEdge& tail = table.edges.back();
    if (head.direction != tail.direction)
        return;
    if (head.direction == 1 && tail.next < 0 && tail.endRow == head.startRow)
        tail.next = 0;
    else if (head.direction == 0 && head.next < 0 && head.endRow == tail.startRow)
        head.next = n - 1;
}

qm::EdgeRows COutlinePolygon::MakeHardEdges(int contour, int rows)
{
    int32_t middle = 0;
    qm::EdgeRows table = HardEdgeRows(contour, rows, &middle);
    if (contour >= 0 && contour < GetContourCount() && GetContour(contour).data)
        GetContour(contour).middle = middle;
    return table;
}

qm::EdgeRows COutlinePolygon::HardEdgeRows(int contour, int rows, int32_t* middle) const
{
    qm::EdgeRows table;
    table.rows = rows;
    if (contour < 0 || contour >= GetContourCount())
        return table;
    const OutlineContour& c = GetContour(contour);
    if (!c.data)
        return table;
    // A few chords for each point (curves flatten into several).
    table.edges.reserve(static_cast<size_t>(std::max(c.data->size, 0)) / qm::kContourPointSize * 3 + 8);
    const CPointF first = qm::contourStart(*c.data);
    ChordWalk walk{qm::roundHalfUp(first.x), qm::roundHalfUp(first.y), 0, 0};
    walk.top = walk.bottom = walk.y;
    const auto chordTo = [&](const CPointF& to) {
        const int x = qm::roundHalfUp(to.x), y = qm::roundHalfUp(to.y);
        addEdge(walk.x, walk.y, x, y, contour, table);
        walk.x = x;
        walk.y = y;
        walk.top = std::min(walk.top, y);
        walk.bottom = std::max(walk.bottom, y);
    };
    qm::walkContourPieces(*c.data, [&](const qm::ContourPiece& p) {
        if (p.quadratic)
            flattenQuad(p.from, p.control, p.end, chordTo);
        else
            chordTo(p.end);
    });
    if (middle)
        *middle = static_cast<int32_t>((int64_t{walk.top} + walk.bottom) / 2);
    qm::closeEdgeWalk(table);
    return table;
}

// ---- Orientation --------------------------------------------------------------------

int CheckOrientation(COutlinePolygon& polygon, const std::vector<ScanEdge>& active)
{
    if (active.empty())
        return 1;
    if (active.size() % 2 != 0)
        return 0;
    std::vector<ScanEdge> sorted(active);
    std::stable_sort(sorted.begin(), sorted.end(), edgeBefore);
    const int contours = polygon.GetContourCount();
    std::vector<int> lastOf(static_cast<size_t>(contours), -1);
    for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i].tag >= 0 && sorted[i].tag < contours)
            lastOf[static_cast<size_t>(sorted[i].tag)] = static_cast<int>(i);
    int w = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const ScanEdge& e = sorted[i];
        w += e.direction == 1 ? -1 : 1;
        if (e.tag < 0 || e.tag >= contours)
            continue;
        OutlineContour& c = polygon.GetContour(e.tag);
        if (c.orientation != 0)
            continue;
        if (sorted[static_cast<size_t>(lastOf[static_cast<size_t>(e.tag)])].direction == e.direction)
            return 0;
        if ((i > 0 && sorted[i - 1].x == e.x) || (i + 1 < sorted.size() && sorted[i + 1].x == e.x))
            return 0;
        const int wanted = ((w != 0 && e.direction == 0) || (w == 0 && e.direction == 1)) ? 2 : 1;
        if (polygon.GetOrientation() == 0)
            polygon.SetOrientationField(wanted);
        else if (polygon.GetOrientation() != wanted)
            polygon.ReverseContour(e.tag);
        c.orientation = polygon.GetOrientation();
        polygon.SetDecidedCount(polygon.GetDecidedCount() + 1);
    }
    return 1;
}

namespace qm::scan {

// The test sorts the edges by x, then slope, then place in the list (a
// stable sort), and walks them summing the winding: the first edge of each
// undecided contour decides it, unless the contour's last edge runs the
// same way or an edge of the same x sits beside it (the row cannot tell;
// nothing more is decided). Only the undecided contours' edges are sorted
// here: an edge with no other edge of its x has the edges of smaller x
// before it, so one pass over the row gives its winding; many such edges
// sort the whole row instead.
int checkOrientation(COutlinePolygon& polygon, const OrientationColumns& row, OrientationScratch& scratch)
{
    constexpr size_t kFewEdges = 16;
    const size_t n = row.count;
    if (n == 0)
        return 1;
    if (n % 2 != 0)
        return 0;
    const int contours = polygon.GetContourCount();
    auto valid = [&](int32_t t) { return t >= 0 && t < contours; };
    // Ties go by place in the list (columns kept back to front: the other way).
    const bool reversed = row.reversed;
    auto before = [&](uint32_t a, uint32_t b) {
        return row.x[a] < row.x[b] ||
               (row.x[a] == row.x[b] &&
                (row.slope[a] < row.slope[b] || (row.slope[a] == row.slope[b] && (reversed ? a > b : a < b))));
    };
    std::vector<uint32_t>& open = scratch.open;
    open.clear();
    for (size_t i = 0; i < n; ++i)
        if (valid(row.tag[i]) && polygon.GetContour(row.tag[i]).orientation == 0)
            open.push_back(static_cast<uint32_t>(i));
    if (open.empty())
        return 1;
    const bool few = open.size() <= kFewEdges;
    std::vector<uint32_t>& order = scratch.order;
    if (few) {
        order.assign(open.begin(), open.end());
    } else {
        order.resize(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = static_cast<uint32_t>(i);
    }
    std::sort(order.begin(), order.end(), before);
    // The last edge of each undecided contour in that order: a short list
    // is searched from its end, a long one indexed by contour.
    std::vector<uint32_t>& last = scratch.last;
    if (!few) {
        last.assign(static_cast<size_t>(contours), 0);
        for (const uint32_t i : order)
            if (valid(row.tag[i]))
                last[static_cast<size_t>(row.tag[i])] = i;
    }
    auto lastOf = [&](size_t at) {
        const int32_t t = row.tag[order[at]];
        if (!few)
            return last[static_cast<size_t>(t)];
        size_t k = order.size();
        while (row.tag[order[k - 1]] != t)
            --k;
        return order[k - 1];
    };
    int w = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        const uint32_t i = order[k];
        const int step = row.direction[i] == 1 ? -1 : 1;
        if (!few)
            w += step;
        const int32_t t = row.tag[i];
        if (!valid(t))
            continue;
        OutlineContour& c = polygon.GetContour(t);
        if (c.orientation != 0)
            continue;
        if (row.direction[lastOf(k)] == row.direction[i])
            return 0;
        if (few) {
            // The winding up to this edge, and whether another edge shares its x.
            w = step;
            bool shared = false;
            const float xi = row.x[i];
            for (size_t j = 0; j < n; ++j) {
                if (row.x[j] < xi)
                    w += row.direction[j] == 1 ? -1 : 1;
                shared = shared || (row.x[j] == xi && j != i);
            }
            if (shared)
                return 0;
        } else if ((k > 0 && row.x[order[k - 1]] == row.x[i]) ||
                   (k + 1 < order.size() && row.x[order[k + 1]] == row.x[i])) {
            return 0;
        }
        const int wanted = ((w != 0 && row.direction[i] == 0) || (w == 0 && row.direction[i] == 1)) ? 2 : 1;
        if (polygon.GetOrientation() == 0)
            polygon.SetOrientationField(wanted);
        else if (polygon.GetOrientation() != wanted)
            polygon.ReverseContour(t);
        c.orientation = polygon.GetOrientation();
        polygon.SetDecidedCount(polygon.GetDecidedCount() + 1);
    }
    return 1;
}

} // namespace qm::scan

void COutlinePolygon::NormalizeOrientation()
{
    if (m_orientation != 0)
        return;
    if (m_bounds.right < m_bounds.left || m_bounds.bottom < m_bounds.top)
        return;
    float mx = 0.0f, my = 0.0f;
    const bool moved = m_bounds.left <= 0 || m_bounds.top <= 0;
    if (moved) {
        mx = static_cast<float>(1 - int64_t{m_bounds.left});
        my = static_cast<float>(1 - int64_t{m_bounds.top});
        Offset(mx, my);
    }
    const int64_t rows = (int64_t{m_bounds.bottom} + 1) * kSub;
    if (rows > 0 && rows <= kMaxScanRows) {
        m_decided = 0;
        SweepSetup setup;
        setup.rows = static_cast<int>(rows);
        setup.scanRows = setup.rows;
        setup.check = true;
        setup.pair = false;
        setup.stopWhenDecided = true;
        NoSink sink;
        Sweep(*this, setup).run(sink);
    }
    if (moved)
        Offset(-mx, -my);
}

// ---- The fills ------------------------------------------------------------------------

void COutlinePolygon::FillMask(CMaskBuffer& mask, int mode, float softness, float bevelDepth, float lightAngle,
                               int checkOrientation)
{
    const int w = mask.m_width, h = mask.m_height;
    SetBounds(0, 0, w, h);
    uint8_t* bytes = mask.Data();
    if (!bytes || w <= 0 || h <= 0 || int64_t{h} * kSub > kMaxScanRows)
        return;
    const float s = mode == 0 ? softness + kModeZeroSoftness : softness;
    if (s > 0.0f)
        NormalizeOrientation();
    const float scaled = s * static_cast<float>(kSub);
    const float depth = bevelDepth * static_cast<float>(kSub);
    SweepSetup setup;
    setup.rows = h * kSub;
    // Pixel rows 0 .. h - 2: the last row of the mask is never written.
    setup.scanRows = (h - 1) * kSub;
    setup.soft = scaled > 0.0f;
    setup.softness = std::max(qm::truncToInt(scaled), 0);
    setBevel(setup, depth, lightAngle);
    setup.check = wantsCheck(setup, checkOrientation, m_decided);
    fillCoverage(*this, setup, bytes, w, m_fillThreads);
    if (mode == 2)
        Sharpen3x3(bytes, w, h);
}

void COutlinePolygon::FillMaskWeighted(CMaskBuffer& mask, float softness, float bevelDepth, float lightAngle,
                                       int checkOrientation)
{
    const int w = mask.m_width, h = mask.m_height;
    SetBounds(0, 0, w, h);
    uint8_t* bytes = mask.Data();
    if (!bytes || w <= 0 || h <= 1 || int64_t{h} * kSub > kMaxScanRows)
        return;
    if (softness > 0.0f)
        NormalizeOrientation();
    const float scaled = softness * static_cast<float>(kSub);
    const float depth = bevelDepth * static_cast<float>(kSub);
    SweepSetup setup;
    setup.rows = h * kSub;
    // Pixel row h - 2 ends at sub-row 16h - 25; later passes are never written.
    setup.scanRows = h * kSub - 3 * kHalfCell;
    setup.soft = scaled > 0.0f;
    setup.softness = std::max(qm::truncToInt(scaled), 0);
    setBevel(setup, depth, lightAngle);
    setup.check = wantsCheck(setup, checkOrientation, m_decided);
    WeightedSink sink(bytes, w, h);
    Sweep(*this, setup).run(sink);
}

void COutlinePolygon::FillMaskPixels(CMaskBuffer& mask, float softness, float bevelDepth, float lightAngle,
                                     int checkOrientation)
{
    const int w = mask.m_width, h = mask.m_height;
    SetBounds(0, 0, w, h);
    uint8_t* bytes = mask.Data();
    if (!bytes || w <= 0 || h <= 0)
        return;
    SweepSetup setup;
    setup.rows = h;
    setup.scanRows = h;
    setup.softness = std::max(qm::truncToInt(softness), 0);
    setup.soft = setup.softness > 0;
    setBevel(setup, bevelDepth, lightAngle);
    setup.check = wantsCheck(setup, checkOrientation, m_decided);
    PixelSink sink(bytes, w);
    Sweep(*this, setup).run(sink);
}

namespace {

uint8_t sharpenedValue(int centre, int neighbours)
{
    return static_cast<uint8_t>(std::clamp((15 * centre - neighbours) / 7, 0, 255));
}

// One pixel, its neighbours outside the mask read as 0.
void sharpenAtBorder(uint8_t* bytes, int width, int height, int x, int y)
{
    auto at = [&](int px, int py) -> int {
        if (px < 0 || py < 0 || px >= width || py >= height)
            return 0;
        return bytes[static_cast<size_t>(py) * width + px];
    };
    int sum = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                sum += at(x + dx, y + dy);
    bytes[static_cast<size_t>(y) * width + x] = sharpenedValue(at(x, y), sum);
}

uint64_t eightBytes(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// True when the 3 x 10 bytes around pixels x .. x + 7 of the row at cur all
// hold the value of pixel x: the sharpening leaves such pixels as they are
// ((15c - 8c) / 7 = c).
bool eightUnchanged(const uint8_t* up, const uint8_t* cur, const uint8_t* down, int x)
{
    const uint64_t same = uint64_t{cur[x]} * 0x0101010101010101ull;
    return (eightBytes(up + x - 1) ^ same) == 0 && (eightBytes(up + x + 1) ^ same) == 0 &&
           (eightBytes(cur + x - 1) ^ same) == 0 && (eightBytes(cur + x + 1) ^ same) == 0 &&
           (eightBytes(down + x - 1) ^ same) == 0 && (eightBytes(down + x + 1) ^ same) == 0;
}

} // namespace

void Sharpen3x3(uint8_t* bytes, int width, int height)
{
    if (!bytes || width <= 0 || height <= 0)
        return;
    // In place and in scan order: the upper and left neighbours are already
    // sharpened when a pixel is computed. Inside the border the neighbours
    // are read without bounds checks, and runs of eight pixels in an even
    // area (most of a mask: all in or all out) are passed over.
    for (int y = 0; y < height; ++y) {
        if (y == 0 || y == height - 1 || width < 3) {
            for (int x = 0; x < width; ++x)
                sharpenAtBorder(bytes, width, height, x, y);
            continue;
        }
        uint8_t* cur = bytes + static_cast<size_t>(y) * width;
        const uint8_t* up = cur - width;
        const uint8_t* down = cur + width;
        sharpenAtBorder(bytes, width, height, 0, y);
        for (int x = 1; x < width - 1;) {
            if (x + 8 < width && eightUnchanged(up, cur, down, x)) {
                x += 8;
                continue;
            }
            const int sum = up[x - 1] + up[x] + up[x + 1] + cur[x - 1] + cur[x + 1] + down[x - 1] + down[x] + down[x + 1];
            cur[x] = sharpenedValue(cur[x], sum);
            ++x;
        }
        sharpenAtBorder(bytes, width, height, width - 1, y);
    }
}
