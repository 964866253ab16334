// The anti-aliased scan fill of outline polygons: 16 sub-rows per pixel row,
// exact spans per sub-row at 1/16 pixel, coverage counted per pixel.
//
// The counting rule is kept exactly as masks have always come out of it: a
// pixel inside a span counts 16 per sub-row, a pixel where spans begin or end
// counts the length (hi - lo) of the union of the span pieces in it, so a
// span that runs on into the next pixel counts 15 - lo in the first. The
// counts are gathered in a difference array (one prefix sum per pixel row),
// which gives the same bytes as marking cells one by one.

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/outline_polygon.h"
#include "platform/simd_clones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr float kModeZeroSoftness = 0.3f;
constexpr float kDegreesToRadians = 0.017453292f;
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

constexpr int kSub = qm::kSubSamples;

// ---- Edges ----------------------------------------------------------------------

void flattenQuad(const CPointF& s, const CPointF& e, float dx, float dy, int tag, qm::EdgeRows& table, int& top,
                 int& bottom, int depth)
{
    if ((std::fabs(dx) > kQuadFlatness || std::fabs(dy) > kQuadFlatness) && depth < kQuadMaxDepth) {
        const CPointF mid((s.x + e.x) / 2.0f - dx, (s.y + e.y) / 2.0f - dy);
        flattenQuad(s, mid, dx / 4.0f, dy / 4.0f, tag, table, top, bottom, depth + 1);
        flattenQuad(mid, e, dx / 4.0f, dy / 4.0f, tag, table, top, bottom, depth + 1);
        return;
    }
    const int y0 = qm::roundHalfUp(s.y);
    const int y1 = qm::roundHalfUp(e.y);
    AddEdge(qm::roundHalfUp(s.x), y0, qm::roundHalfUp(e.x), y1, tag, table);
    top = std::min({top, y0, y1});
    bottom = std::max({bottom, y0, y1});
}

// Quadratic (start, control, end) into chords by halving at the curve's midpoint.
void FlattenQuadToEdges(const CPointF& s, const CPointF& c, const CPointF& e, int tag, qm::EdgeRows& table, int& top,
                        int& bottom)
{
    const float dx = (s.x + e.x - 2.0f * c.x) / 4.0f;
    const float dy = (s.y + e.y - 2.0f * c.y) / 4.0f;
    flattenQuad(s, e, dx, dy, tag, table, top, bottom, 0);
}

bool edgeBefore(const ScanEdge& a, const ScanEdge& b)
{
    return a.x < b.x || (a.x == b.x && a.slope < b.slope);
}

// Stable: edges that compare equal keep their order. Between rebuilds the
// list stays nearly sorted (new edges arrive at the front), so insertion
// sort does little work; a list far out of order goes to a merge sort, which
// keeps the order that insertion sort has kept so far. Edges already in
// place are neither copied nor moved.
template <class Edge> void sortEdges(std::vector<Edge>& v)
{
    Edge* const a = v.data();
    const size_t n = v.size();
    size_t budget = 8 * n + 64;
    for (size_t i = 1; i < n; ++i) {
        if (!edgeBefore(a[i], a[i - 1]))
            continue;
        const Edge e = a[i];
        size_t j = i;
        do {
            a[j] = a[j - 1];
            --j;
        } while (j > 0 && edgeBefore(e, a[j - 1]));
        a[j] = e;
        const size_t moved = i - j;
        if (moved > budget) {
            std::stable_sort(v.begin(), v.end(), edgeBefore);
            return;
        }
        budget -= moved;
    }
}

// x + 0.5 truncated, with values far outside the row pinned first so that
// the conversion stays defined; inside lo .. hi nothing changes.
inline int roundColumn(float x, float lo, float hi)
{
    float v = x + 0.5f;
    v = v > lo ? v : lo;
    v = v < hi ? v : hi;
    return static_cast<int>(v);
}

struct Span
{
    int xl;
    int xr;
};

// ---- The row sweep shared by the fills and the orientation pass -----------------

struct SweepSetup
{
    int rows = 0;     // rows of the edge tables (the fill's height in sub-rows)
    int scanRows = 0; // rows actually scanned
    int softness = 0;
    bool soft = false;
    // Extrusion along the light vector; its swept parts pair by tag.
    bool bevel = false;
    int depth = 0;
    int angle = 0;
    int lightShift = 0;
    bool check = false;
    bool pair = true;
    bool stopWhenDecided = false;
};

// The row kernels work on blocks of 8 entries in vector registers (two
// halves in the baseline build). Vectors go to and from the helpers by
// reference: by value, 32-byte vectors would need AVX's calling convention.
using Floats8 = float __attribute__((vector_size(32)));
using Ints8 = int32_t __attribute__((vector_size(32)));

template <class V, class T> QM_INLINE void load8(V& v, const T* p)
{
    std::memcpy(&v, p, sizeof v);
}
template <class V, class T> QM_INLINE void store8(T* p, const V& v)
{
    std::memcpy(p, &v, sizeof v);
}
QM_INLINE bool anyLane(const Ints8& m)
{
    uint64_t w[4];
    std::memcpy(w, &m, sizeof w);
    return (w[0] | w[1] | w[2] | w[3]) != 0;
}
// As roundColumn, lane by lane.
QM_INLINE void roundColumns(const float* x, const Floats8& lo, const Floats8& hi, Ints8& out)
{
    Floats8 v;
    load8(v, x);
    v += 0.5f;
    v = v > lo ? v : lo;
    v = v < hi ? v : hi;
    out = __builtin_convertvector(v, Ints8);
}

// Lane reductions by halving.
enum class Reduce
{
    Sum,
    Min,
    Max,
    Or
};
template <Reduce R> QM_INLINE void combineLanes(Ints8& v, const Ints8& w)
{
    if constexpr (R == Reduce::Sum)
        v += w;
    else if constexpr (R == Reduce::Or)
        v |= w;
    else if constexpr (R == Reduce::Min)
        v = w < v ? w : v;
    else
        v = w > v ? w : v;
}
template <Reduce R> QM_INLINE int32_t reduceLanes(Ints8 v)
{
    combineLanes<R>(v, __builtin_shuffle(v, Ints8{4, 5, 6, 7, 0, 1, 2, 3}));
    combineLanes<R>(v, __builtin_shuffle(v, Ints8{2, 3, 0, 1, 6, 7, 4, 5}));
    combineLanes<R>(v, __builtin_shuffle(v, Ints8{1, 0, 3, 2, 5, 4, 7, 6}));
    return v[0];
}

// The entries whose end row is y or above go to ended (count of them);
// returns the smallest end row among the others. The count entries are
// readable in whole 8-entry blocks.
QM_SIMD_CLONES int endingBy(const int32_t* end, size_t count, int y, uint32_t* ended, size_t& found)
{
    constexpr size_t kBlock = 8;
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Ints8 none = Ints8{} + std::numeric_limits<int32_t>::max();
    Ints8 next = none;
    for (size_t at = 0; at < count; at += kBlock) {
        Ints8 e;
        load8(e, end + at);
        const Ints8 in = (lane + static_cast<int32_t>(at)) < static_cast<int32_t>(count);
        const Ints8 ends = in & (e <= y);
        const Ints8 other = (in & ~ends) ? e : none;
        next = other < next ? other : next;
        if (anyLane(ends))
            for (size_t k = at; k < std::min(at + kBlock, count); ++k)
                if (end[k] <= y)
                    ended[found++] = static_cast<uint32_t>(k);
    }
    int32_t lanes[kBlock];
    store8(lanes, next);
    return *std::min_element(lanes, lanes + kBlock);
}

// No entry sorts before the one in front of it (by x, then slope); the
// count entries are readable in whole 8-entry blocks.
QM_SIMD_CLONES bool inOrder(const float* x, const float* slope, size_t count)
{
    constexpr size_t kBlock = 8;
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Ints8 order = {7, 8, 9, 10, 11, 12, 13, 14};
    // Before the first entry: nothing to compare with.
    Floats8 px = Floats8{} - std::numeric_limits<float>::infinity();
    Floats8 ps = {};
    Ints8 bad = {};
    for (size_t at = 0; at < count; at += kBlock) {
        Floats8 cx, cs;
        load8(cx, x + at);
        load8(cs, slope + at);
        const Floats8 bx = __builtin_shuffle(px, cx, order);
        const Floats8 bs = __builtin_shuffle(ps, cs, order);
        const Ints8 in = (lane + static_cast<int32_t>(at)) < static_cast<int32_t>(count);
        bad |= in & ((cx < bx) | ((cx == bx) & (cs < bs)));
        px = cx;
        ps = cs;
    }
    return !anyLane(bad);
}

// A set of rows, with the next row in it found a word at a time.
class RowSet
{
public:
    void reset(int rows) { m_words.assign(static_cast<size_t>(rows) / 64 + 1, 0); }
    void insert(int row) { m_words[static_cast<size_t>(row) >> 6] |= uint64_t{1} << (row & 63); }
    void erase(int row) { m_words[static_cast<size_t>(row) >> 6] &= ~(uint64_t{1} << (row & 63)); }
    // The first row from row on, or INT_MAX.
    int next(int row) const
    {
        size_t w = static_cast<size_t>(row) >> 6;
        if (w >= m_words.size())
            return std::numeric_limits<int>::max();
        uint64_t bits = m_words[w] & (~uint64_t{0} << (row & 63));
        while (bits == 0) {
            if (++w == m_words.size())
                return std::numeric_limits<int>::max();
            bits = m_words[w];
        }
        return static_cast<int>(w * 64) + __builtin_ctzll(bits);
    }

private:
    std::vector<uint64_t> m_words;
};

struct LiveContour
{
    int endRow;
    size_t next;
    std::vector<ScanEdge> edges;
    // The next contour waiting for the same row (for its next edge start,
    // and for its end).
    int32_t startLink = -1;
    int32_t endLink = -1;
};

// An edge that came in on the current row, with its entry in its contour's
// table and the entry of the edge that carries on from its end (or null).
struct FreshEdge : ScanEdge
{
    const ScanEdge* self;
    const ScanEdge* successor;
};

// The active edges, a field to an array: the row loops read and step x and
// slope as plain float arrays, and rebuilds move whole entries. The arrays
// run on to a whole number of kLanes-entry blocks, the entries past the end
// zero, so that the row loops work in whole blocks.
//
// Each entry also holds coverage its end has gathered in the pixel row: held
// a at pixel heldCell and b at the pixel after (see CoverageSink). An entry
// that leaves or is replaced puts what it holds in released.
struct ActiveEdges
{
    static constexpr size_t kLanes = 8;

    std::vector<float> x, slope;
    std::vector<int32_t> endRow, direction, tag;
    std::vector<int32_t> heldCell, heldA, heldB;
    // The table entry of the edge that carries on from each edge's end.
    std::vector<const ScanEdge*> successor;
    // Triples (cell, a, b) of entries gone; a swap leaves them in place.
    std::vector<int32_t> released;

    size_t size() const { return m_count; }
    void resize(size_t n)
    {
        const size_t padded = (n + kLanes - 1) / kLanes * kLanes + kLanes;
        if (x.size() < padded) {
            x.resize(padded);
            slope.resize(padded);
            endRow.resize(padded);
            direction.resize(padded);
            tag.resize(padded);
            heldCell.resize(padded);
            heldA.resize(padded);
            heldB.resize(padded);
            successor.resize(padded);
        }
        for (size_t i = n; i < padded; ++i) {
            x[i] = 0.0f;
            slope[i] = 0.0f;
            heldA[i] = heldB[i] = 0;
        }
        m_count = n;
    }
    // A new edge at entry i, holding nothing.
    void set(size_t i, const FreshEdge& e)
    {
        replace(i, e);
        heldCell[i] = heldA[i] = heldB[i] = 0;
    }
    // The edge at entry i, keeping what the entry holds.
    void replace(size_t i, const FreshEdge& e)
    {
        x[i] = e.x;
        slope[i] = e.slope;
        endRow[i] = e.endRow;
        direction[i] = e.direction;
        tag[i] = e.tag;
        successor[i] = e.successor;
    }
    void release(size_t i)
    {
        if (heldA[i] != 0 || heldB[i] != 0) {
            released.insert(released.end(), {heldCell[i], heldA[i], heldB[i]});
            heldA[i] = heldB[i] = 0;
        }
    }
    void copy(size_t to, const ActiveEdges& from, size_t i)
    {
        x[to] = from.x[i];
        slope[to] = from.slope[i];
        endRow[to] = from.endRow[i];
        direction[to] = from.direction[i];
        tag[to] = from.tag[i];
        heldCell[to] = from.heldCell[i];
        heldA[to] = from.heldA[i];
        heldB[to] = from.heldB[i];
        successor[to] = from.successor[i];
    }
    void swap(ActiveEdges& o)
    {
        x.swap(o.x);
        slope.swap(o.slope);
        endRow.swap(o.endRow);
        direction.swap(o.direction);
        tag.swap(o.tag);
        heldCell.swap(o.heldCell);
        heldA.swap(o.heldA);
        heldB.swap(o.heldB);
        successor.swap(o.successor);
        std::swap(m_count, o.m_count);
    }
    ScanEdge get(size_t i) const
    {
        ScanEdge e{};
        e.tag = tag[i];
        e.endRow = endRow[i];
        e.slope = slope[i];
        e.x = x[i];
        e.direction = direction[i];
        return e;
    }
    bool before(size_t i, size_t j) const { return x[i] < x[j] || (x[i] == x[j] && slope[i] < slope[j]); }
    bool before(size_t i, const ScanEdge& e) const { return x[i] < e.x || (x[i] == e.x && slope[i] < e.slope); }

private:
    size_t m_count = 0;
};

// What the sinks see of the active list: the x and slope of every edge, the
// first 2 * pairs of them in pairs (left, right), the rest without partner.
struct EdgeView
{
    float* x;
    const float* slope;
    size_t count;
    size_t pairs;
    // What each entry holds, and what entries gone have left (see ActiveEdges).
    int32_t* heldCell;
    int32_t* heldA;
    int32_t* heldB;
    std::vector<int32_t>* released;
};

class Sweep
{
public:
    Sweep(COutlinePolygon& poly, const SweepSetup& setup) : m_poly(poly), m_setup(setup) {}

    template <typename Sink> void run(Sink& sink);

private:
    void bucket();
    void activate(int contour, int endRow, int y);
    void orderByStartRow(std::vector<ScanEdge>& edges);
    void dropEnded(int y);
    void waitForStart(uint32_t index, int row);
    bool takeNewEdges(int y);
    bool continueInPlace(int y);
    void removeEnded(int y);
    void rebuildPaired(int y);
    void rebuildTagged();
    struct Key
    {
        float x, slope;
        uint32_t index;
    };
    static void sortKeys(std::vector<Key>& keys);
    void sortActive();
    bool activeSorted() const;
    void pairByDirection(const uint32_t* index, const int32_t* direction, size_t n, std::vector<uint32_t>& out,
                         std::vector<uint32_t>& lone);
    void permute(const std::vector<uint32_t>& order);
    const std::vector<ScanEdge>& activeList();
    EdgeView view()
    {
        return {m_active.x.data(),        m_active.slope.data(), m_active.size(),        m_pairs,
                m_active.heldCell.data(), m_active.heldA.data(), m_active.heldB.data(), &m_active.released};
    }

    COutlinePolygon& m_poly;
    SweepSetup m_setup;
    struct Start
    {
        int row;
        int contour;
        int endRow;
    };
    std::vector<Start> m_starts;
    std::vector<uint8_t> m_flags;
    // Every contour that came in, in that order; a contour's table is freed
    // when it leaves. Per row, the first of the contours whose next edge
    // starts there, and of those that end there (linked through the
    // contours).
    std::vector<LiveContour> m_live;
    std::vector<int32_t> m_startsAt, m_endsAt;
    RowSet m_startRows, m_endRows;
    size_t m_liveCount = 0;
    // Rows before m_dropped have given back their ended contours; the next
    // contour ends on m_nextDrop or later.
    int m_dropped = 0;
    int m_nextDrop = std::numeric_limits<int>::max();
    std::vector<uint32_t> m_due;
    ActiveEdges m_active;
    ActiveEdges m_scratch;
    // Edges that arrived since the last rebuild (paired lists only).
    std::vector<FreshEdge> m_fresh;
    // Scratch of continueInPlace: the entries that ended, and what they held.
    std::vector<uint32_t> m_ended;
    std::vector<FreshEdge> m_replaced;
    // Scratch of orderByStartRow.
    std::vector<uint64_t> m_order;
    std::vector<ScanEdge> m_sorted;
    std::vector<int32_t> m_where;
    std::vector<uint32_t> m_counts;
    // Rebuild scratch: entry indices in their new order, the edges waiting
    // for a partner, the bevel's plain and tagged edges and the edges left
    // without a partner.
    std::vector<uint32_t> m_index;
    std::vector<uint32_t> m_waiting;
    // Rebuild scratch of the paired lists: the staying entries' sort keys,
    // the merged order (new edges flagged) and its directions.
    std::vector<Key> m_keys, m_freshKeys;
    std::vector<uint32_t> m_merged;
    std::vector<int32_t> m_directions;
    std::vector<uint32_t> m_plain;
    std::vector<uint32_t> m_tagged;
    std::vector<uint32_t> m_lone;
    // The active list as records, for the orientation test.
    std::vector<ScanEdge> m_list;
    // The active list holds this many pairs; edges after them span nothing.
    size_t m_pairs = 0;
    // The list is sorted and paired off neighbour by neighbour.
    bool m_ordered = false;
    // Identifiers of the swept parts, unique within the fill.
    int m_pairCounter = 0;
    // The smallest end row among the active edges.
    int m_nextEnd = std::numeric_limits<int>::max();
    // No live contour has an edge starting before this row.
    int m_liveStart = std::numeric_limits<int>::max();
};

// Contours enter the scan one row above their first edge row (less the
// softness and the upward light shift) and leave one row below their last.
// Within a row the start list runs from the highest contour index down.
void Sweep::bucket()
{
    const int s = std::max(m_setup.softness, 0);
    const int b = m_setup.lightShift;
    const int n = m_poly.GetContourCount();
    m_starts.clear();
    for (int j = 0; j < n; ++j) {
        const OutlineContour& c = m_poly.GetContour(j);
        const int64_t start = int64_t{c.top} - s + std::min(b, 0) - 1;
        const int64_t end = int64_t{c.bottom} + s + std::max(b, 0) + 1;
        if (start >= m_setup.scanRows || end <= 0)
            continue;
        // A contour above the first row enters at row 0; its edges are
        // advanced there as if the rows above had been scanned.
        m_starts.push_back({static_cast<int>(std::max<int64_t>(start, 0)), j,
                            static_cast<int>(std::min<int64_t>(end, std::numeric_limits<int>::max()))});
    }
    std::stable_sort(m_starts.begin(), m_starts.end(), [](const Start& a, const Start& b) {
        return a.row < b.row || (a.row == b.row && a.contour > b.contour);
    });
}

void Sweep::activate(int contour, int endRow, int y)
{
    const int rows = m_setup.rows;
    const bool hard = !m_setup.soft && !m_setup.bevel;
    qm::EdgeRows table;
    if (m_setup.soft && m_setup.bevel)
        table =
            m_poly.MakeSoftBevelEdges(contour, rows, m_setup.softness, m_setup.depth, m_setup.angle, &m_pairCounter);
    else if (m_setup.soft)
        table = m_poly.MakeSoftEdges(contour, rows, m_setup.softness);
    else if (m_setup.bevel)
        table = m_poly.MakeBevelEdges(contour, rows, m_setup.depth, m_setup.angle, &m_pairCounter);
    else
        table = m_poly.MakeHardEdges(contour, rows);
    if (hard && m_setup.check) {
        const int middle = m_poly.GetContour(contour).middle;
        if (middle >= y && middle < m_setup.rows)
            m_flags[static_cast<size_t>(middle)] = 1;
    }
    // Each row's list holds its edges newest first: ordered by start row,
    // then by reversed index, as one 64-bit key per edge.
    orderByStartRow(table.edges);
    const auto index = static_cast<uint32_t>(m_live.size());
    m_live.push_back({endRow, 0, {}});
    if (!table.edges.empty()) {
        waitForStart(index, std::max(table.edges.front().startRow, y));
        // The start window comes from the float light angle, the sweep from
        // the truncated one: a contour stays until its last edge has come in,
        // so that no swept part loses one of its two crossings.
        endRow = std::max(endRow, table.edges.back().startRow + 1);
        // The active edges point into the table (their successors) until
        // they end.
        for (const ScanEdge& e : table.edges)
            endRow = std::max(endRow, e.endRow);
    }
    LiveContour& lc = m_live.back();
    lc.endRow = endRow;
    lc.edges = std::move(table.edges);
    const int last = std::clamp(endRow, y, m_setup.rows);
    lc.endLink = m_endsAt[static_cast<size_t>(last)];
    m_endsAt[static_cast<size_t>(last)] = static_cast<int32_t>(index);
    m_endRows.insert(last);
    m_nextDrop = std::min(m_nextDrop, last);
    ++m_liveCount;
}

void Sweep::waitForStart(uint32_t index, int row)
{
    if (row >= m_setup.rows)
        return;
    m_live[index].startLink = m_startsAt[static_cast<size_t>(row)];
    m_startsAt[static_cast<size_t>(row)] = static_cast<int32_t>(index);
    m_startRows.insert(row);
    m_liveStart = std::min(m_liveStart, row);
}

// Contours whose last row has passed by row y give their tables back.
void Sweep::dropEnded(int y)
{
    if (y < m_nextDrop)
        return;
    const int to = std::min(y, m_setup.rows);
    for (int row = m_endRows.next(m_dropped); row <= to; row = m_endRows.next(row + 1)) {
        int32_t& head = m_endsAt[static_cast<size_t>(row)];
        for (int32_t i = head; i >= 0; i = m_live[static_cast<size_t>(i)].endLink) {
            std::vector<ScanEdge>().swap(m_live[static_cast<size_t>(i)].edges);
            --m_liveCount;
        }
        head = -1;
        m_endRows.erase(row);
    }
    m_dropped = to + 1;
    m_nextDrop = m_endRows.next(m_dropped);
}

void Sweep::orderByStartRow(std::vector<ScanEdge>& edges)
{
    const size_t n = edges.size();
    if (n < 2)
        return;
    int32_t top = edges[0].startRow, bottom = top;
    for (const ScanEdge& e : edges) {
        top = std::min(top, e.startRow);
        bottom = std::max(bottom, e.startRow);
    }
    m_sorted.resize(n);
    m_where.resize(n);
    const uint64_t span = static_cast<uint64_t>(int64_t{bottom} - top) + 1;
    if (span <= 4 * n + 64) {
        // Counted by row; within a row the later edges go first.
        m_counts.assign(span + 1, 0);
        for (const ScanEdge& e : edges)
            ++m_counts[static_cast<size_t>(e.startRow - top) + 1];
        for (size_t r = 1; r <= span; ++r)
            m_counts[r] += m_counts[r - 1];
        for (size_t i = n; i-- > 0;) {
            const auto to = static_cast<size_t>(m_counts[static_cast<size_t>(edges[i].startRow - top)]++);
            m_sorted[to] = edges[i];
            m_where[i] = static_cast<int32_t>(to);
        }
    } else {
        m_order.resize(n);
        uint64_t* const keys = m_order.data();
        for (size_t i = 0; i < n; ++i) {
            const uint64_t row = static_cast<uint32_t>(int64_t{edges[i].startRow} - top);
            keys[i] = row << 32 | static_cast<uint32_t>(n - 1 - i);
        }
        std::sort(keys, keys + n);
        for (size_t k = 0; k < n; ++k) {
            const size_t from = n - 1 - static_cast<uint32_t>(keys[k]);
            m_sorted[k] = edges[from];
            m_where[from] = static_cast<int32_t>(k);
        }
    }
    for (ScanEdge& e : m_sorted)
        if (e.next >= 0)
            e.next = m_where[static_cast<size_t>(e.next)];
    edges.swap(m_sorted);
}

// The new edges of row y go in front of the active list: the lists of the
// contours in the order they entered, each newest edge first.
bool Sweep::takeNewEdges(int y)
{
    if (y < m_liveStart)
        return false;
    m_fresh.clear();
    m_due.clear();
    int32_t& head = m_startsAt[static_cast<size_t>(y)];
    for (int32_t i = head; i >= 0; i = m_live[static_cast<size_t>(i)].startLink)
        m_due.push_back(static_cast<uint32_t>(i));
    head = -1;
    m_startRows.erase(y);
    // In the order the contours came in.
    std::sort(m_due.begin(), m_due.end());
    for (const uint32_t index : m_due) {
        LiveContour& lc = m_live[index];
        while (lc.next < lc.edges.size() && lc.edges[lc.next].startRow <= y) {
            const ScanEdge& entry = lc.edges[lc.next++];
            if (entry.endRow <= y)
                continue;
            FreshEdge e{entry, &entry, entry.next >= 0 ? &lc.edges[static_cast<size_t>(entry.next)] : nullptr};
            for (int r = e.startRow; r < y; ++r)
                e.x += e.slope;
            m_nextEnd = std::min(m_nextEnd, e.endRow);
            m_fresh.push_back(e);
        }
        if (lc.next < lc.edges.size())
            waitForStart(index, lc.edges[lc.next].startRow);
    }
    m_liveStart = m_startRows.next(y + 1);
    if (m_fresh.empty())
        return false;
    // Paired lists merge the new edges in when they are rebuilt; the others
    // take them in front.
    if (!m_setup.pair) {
        const size_t f = m_fresh.size(), old = m_active.size();
        m_scratch.resize(f + old);
        for (size_t i = 0; i < f; ++i)
            m_scratch.set(i, m_fresh[i]);
        for (size_t i = 0; i < old; ++i)
            m_scratch.copy(f + i, m_active, i);
        m_active.swap(m_scratch);
        m_fresh.clear();
    }
    return true;
}

// When every edge that ends on row y is carried on by a new edge of its
// chain, and every new edge carries one on, each new edge can take the place
// of the one it continues: a rebuild would give the same list whenever the
// list is sorted and paired neighbour by neighbour, every new edge sorts
// strictly between its neighbours and the rest is still in order (edges that
// crossed get sorted again). Directions stay, so do the pairs.
bool Sweep::continueInPlace(int y)
{
    if (!m_ordered || m_fresh.empty())
        return false;
    // The entries that end, and the first end row among the others.
    const size_t n = m_active.size();
    const int32_t* end = m_active.endRow.data();
    m_ended.resize(n);
    uint32_t* const ended = m_ended.data();
    size_t count = 0;
    int next = endingBy(end, n, y, ended, count);
    if (count != m_fresh.size() || !activeSorted())
        return false;
    // Usually one or two: a direct search.
    m_replaced.resize(count);
    for (size_t k = 0; k < count; ++k) {
        const ScanEdge* successor = m_active.successor[ended[k]];
        size_t f = 0;
        while (f < count && m_fresh[f].self != successor)
            ++f;
        if (!successor || f == count)
            return false;
        m_replaced[k] = m_fresh[f];
    }
    // Each edge's successor is unique, so the matches are distinct. Each new
    // edge has to sort strictly between its neighbours.
    for (size_t k = 0; k < count; ++k) {
        const size_t i = ended[k];
        FreshEdge old{m_active.get(i), nullptr, m_active.successor[i]};
        m_active.replace(i, m_replaced[k]);
        m_replaced[k] = old;
    }
    bool fits = true;
    for (size_t k = 0; k < count && fits; ++k) {
        const size_t i = ended[k];
        fits = (i == 0 || m_active.before(i - 1, i)) && (i + 1 == n || m_active.before(i, i + 1));
        next = std::min(next, end[i]);
    }
    if (!fits) {
        for (size_t k = 0; k < count; ++k)
            m_active.replace(ended[k], m_replaced[k]);
        return false;
    }
    for (size_t k = 0; k < count; ++k)
        m_active.release(ended[k]);
    m_fresh.clear();
    m_nextEnd = next;
    return true;
}

// Edges whose end row is y leave; the rest keep their order.
void Sweep::removeEnded(int y)
{
    size_t kept = 0;
    m_nextEnd = std::numeric_limits<int>::max();
    const size_t n = m_active.size();
    for (size_t i = 0; i < n; ++i) {
        const int end = m_active.endRow[i];
        if (end <= y) {
            m_active.release(i);
            continue;
        }
        m_nextEnd = std::min(m_nextEnd, end);
        if (kept != i)
            m_active.copy(kept, m_active, i);
        ++kept;
    }
    m_active.resize(kept);
    // Edges waiting to be merged in end too.
    for (const FreshEdge& e : m_fresh)
        m_nextEnd = std::min(m_nextEnd, e.endRow);
}

bool Sweep::activeSorted() const
{
    return inOrder(m_active.x.data(), m_active.slope.data(), m_active.size());
}

// The entries in the given order (indices into the current list).
void Sweep::permute(const std::vector<uint32_t>& order)
{
    const size_t n = order.size();
    m_scratch.resize(n);
    for (size_t k = 0; k < n; ++k)
        m_scratch.copy(k, m_active, order[k]);
    m_active.swap(m_scratch);
}

const std::vector<ScanEdge>& Sweep::activeList()
{
    m_list.resize(m_active.size());
    for (size_t i = 0; i < m_list.size(); ++i)
        m_list[i] = m_active.get(i);
    return m_list;
}


// The new edges in front of the active list, sorted stably: the same as
// sorting the old list (which edges that crossed leave slightly out of order)
// and the new edges each on their own, then merging them with the new edges
// first among equals. The old list is usually still in order: one pass over
// it tells.
void Sweep::sortActive()
{
    if (!activeSorted()) {
        m_index.resize(m_active.size());
        for (size_t i = 0; i < m_index.size(); ++i)
            m_index[i] = static_cast<uint32_t>(i);
        std::stable_sort(m_index.begin(), m_index.end(),
                         [this](uint32_t a, uint32_t b) { return m_active.before(a, b); });
        permute(m_index);
    }
    if (m_fresh.empty())
        return;
    sortEdges(m_fresh);
    // Merged in place from the back: each new edge goes in front of the old
    // edges that do not come before it (among equals the new edge goes
    // first), and the old edges in front of the first new one stay where
    // they are.
    const size_t old = m_active.size();
    size_t j = m_fresh.size();
    m_active.resize(old + j);
    const FreshEdge* const f = m_fresh.data();
    size_t i = old;
    while (j > 0) {
        const FreshEdge& e = f[j - 1];
        while (i > 0 && !m_active.before(i - 1, e)) {
            m_active.copy(i - 1 + j, m_active, i - 1);
            --i;
        }
        m_active.set(i + j - 1, e);
        --j;
    }
    m_fresh.clear();
}

// The active list rebuilt on a row where edges arrive or leave (those whose
// end row is y or above): sorted by x (then slope), each edge paired with the
// first later free edge of the other direction, or the first later free edge
// when there is none. The direction rule lets nested contours of one
// orientation cover their union and keeps holes of the other orientation
// empty.
//
// The order is worked out on small keys and indices; each entry then moves
// once. The old list sorts stably, the new edges sort stably on their own,
// and they merge with the new edges first among equals.
void Sweep::rebuildPaired(int y)
{
    const size_t n = m_active.size();
    m_keys.clear();
    for (size_t i = 0; i < n; ++i) {
        if (m_active.endRow[i] <= y) {
            m_active.release(i);
            continue;
        }
        m_keys.push_back({m_active.x[i], m_active.slope[i], static_cast<uint32_t>(i)});
    }
    sortKeys(m_keys);
    m_freshKeys.clear();
    for (size_t f = 0; f < m_fresh.size(); ++f)
        m_freshKeys.push_back({m_fresh[f].x, m_fresh[f].slope, static_cast<uint32_t>(f)});
    sortKeys(m_freshKeys);
    constexpr uint32_t kFresh = 0x80000000u;
    const size_t old = m_keys.size(), fresh = m_freshKeys.size(), total = old + fresh;
    m_merged.resize(total);
    m_directions.resize(total);
    const Key* a = m_keys.data();
    const Key* b = m_freshKeys.data();
    size_t i = 0, j = 0;
    for (size_t k = 0; k < total; ++k) {
        const bool takeOld = i < old && (j == fresh || a[i].x < b[j].x || (a[i].x == b[j].x && a[i].slope < b[j].slope));
        if (takeOld) {
            m_merged[k] = a[i].index;
            m_directions[k] = m_active.direction[a[i++].index];
        } else {
            m_merged[k] = kFresh | b[j].index;
            m_directions[k] = m_fresh[b[j++].index].direction;
        }
    }
    m_pairs = total / 2;
    // Neighbours of alternating direction (the usual case) pair off in order.
    int same = 0;
    for (size_t k = 0; k + 1 < total; k += 2)
        same |= m_directions[k] == m_directions[k + 1];
    m_ordered = !same && total % 2 == 0;
    const uint32_t* order = m_merged.data();
    if (same) {
        m_index.resize(total);
        for (size_t k = 0; k < total; ++k)
            m_index[k] = static_cast<uint32_t>(k);
        m_plain.clear();
        m_lone.clear();
        pairByDirection(m_index.data(), m_directions.data(), total, m_plain, m_lone);
        // At most one edge is left over, and only from an open contour.
        m_plain.insert(m_plain.end(), m_lone.begin(), m_lone.end());
        for (uint32_t& p : m_plain)
            p = m_merged[p];
        order = m_plain.data();
    }
    m_scratch.resize(total);
    int next = std::numeric_limits<int>::max();
    for (size_t k = 0; k < total; ++k) {
        const uint32_t from = order[k];
        if (from & kFresh)
            m_scratch.set(k, m_fresh[from & ~kFresh]);
        else
            m_scratch.copy(k, m_active, from);
        next = std::min(next, m_scratch.endRow[k]);
    }
    m_active.swap(m_scratch);
    m_nextEnd = next;
    m_fresh.clear();
}

// Keys sorted stably by x, then slope: insertion sort, as the list is
// usually still in order or nearly so; a list far out of order goes to a
// merge sort, which keeps the order insertion sort has kept so far.
void Sweep::sortKeys(std::vector<Key>& keys)
{
    auto before = [](const Key& a, const Key& b) { return a.x < b.x || (a.x == b.x && a.slope < b.slope); };
    Key* const a = keys.data();
    const size_t n = keys.size();
    size_t budget = 8 * n + 64;
    for (size_t i = 1; i < n; ++i) {
        if (!before(a[i], a[i - 1]))
            continue;
        const Key e = a[i];
        size_t j = i;
        do {
            a[j] = a[j - 1];
            --j;
        } while (j > 0 && before(e, a[j - 1]));
        a[j] = e;
        const size_t moved = i - j;
        if (moved > budget) {
            std::stable_sort(keys.begin(), keys.end(), before);
            return;
        }
        budget -= moved;
    }
}

// The pairs of the n sorted edges (indices into the active list) go to out
// in the order of their first edges; an edge left without a partner goes to
// lone.
//
// Every edge looks for the first later free edge of the other direction.
// Edges still waiting for a partner are all of one direction (an edge of the
// other direction would have been taken by the first of them), and they are
// served first come, first served: one pass with a queue of the waiting
// edges gives the pairs in order. The edges left waiting at the end find no
// partner of the other direction and pair off among themselves in order.
void Sweep::pairByDirection(const uint32_t* index, const int32_t* direction, size_t n, std::vector<uint32_t>& out,
                            std::vector<uint32_t>& lone)
{
    m_waiting.resize(n);
    uint32_t* const queue = m_waiting.data();
    const size_t start = out.size();
    out.resize(start + n);
    uint32_t* to = out.data() + start;
    size_t head = 0, tail = 0;
    int waitingDirection = 0;
    for (size_t k = 0; k < n; ++k) {
        // Directions are 0 or 1.
        const int d = direction[index[k]] != 0;
        if (head != tail && d != waitingDirection) {
            *to++ = index[queue[head++]];
            *to++ = index[k];
            continue;
        }
        if (head == tail) {
            head = tail = 0;
            waitingDirection = d;
        }
        queue[tail++] = static_cast<uint32_t>(k);
    }
    for (; head + 1 < tail; head += 2) {
        *to++ = index[queue[head]];
        *to++ = index[queue[head + 1]];
    }
    out.resize(static_cast<size_t>(to - out.data()));
    // It stays active but spans nothing.
    if (head < tail)
        lone.push_back(index[queue[head]]);
}

// With a bevel the plain outline edges (tag -1) pair as above, and every
// swept part pairs its own two crossings (equal tags, left one first); their
// pairs follow the plain ones. Edges left without a partner go last, where
// they span nothing.
void Sweep::rebuildTagged()
{
    sortActive();
    m_plain.clear();
    m_tagged.clear();
    m_lone.clear();
    const size_t n = m_active.size();
    for (size_t i = 0; i < n; ++i)
        (m_active.tag[i] < 0 ? m_plain : m_tagged).push_back(static_cast<uint32_t>(i));
    std::vector<uint32_t>& order = m_index;
    order.clear();
    pairByDirection(m_plain.data(), m_active.direction.data(), m_plain.size(), order, m_lone);
    // Stable: within a tag the edges stay in x order.
    std::stable_sort(m_tagged.begin(), m_tagged.end(),
                     [this](uint32_t a, uint32_t b) { return m_active.tag[a] < m_active.tag[b]; });
    for (size_t i = 0; i < m_tagged.size();) {
        size_t j = i;
        while (j < m_tagged.size() && m_active.tag[m_tagged[j]] == m_active.tag[m_tagged[i]])
            ++j;
        // More than two crossings of one part (only from damaged input)
        // pair off in x order.
        for (; i + 1 < j; i += 2) {
            order.push_back(m_tagged[i]);
            order.push_back(m_tagged[i + 1]);
        }
        if (i < j)
            m_lone.push_back(m_tagged[i++]);
    }
    m_pairs = order.size() / 2;
    order.insert(order.end(), m_lone.begin(), m_lone.end());
    permute(order);
}

template <typename Sink> void Sweep::run(Sink& sink)
{
    bucket();
    m_startsAt.assign(static_cast<size_t>(std::max(m_setup.rows, 0)) + 1, -1);
    m_startRows.reset(std::max(m_setup.rows, 0) + 1);
    m_endRows.reset(std::max(m_setup.rows, 0) + 1);
    m_endsAt.assign(static_cast<size_t>(std::max(m_setup.rows, 0)) + 1, -1);
    if (m_setup.check)
        m_flags.assign(static_cast<size_t>(std::max(m_setup.rows, 0)), 0);
    const int contours = m_poly.GetContourCount();
    size_t si = 0;
    bool resort = true;
    bool ending = false;
    for (int y = 0; y < m_setup.scanRows;) {
        while (si < m_starts.size() && m_starts[si].row == y) {
            activate(m_starts[si].contour, m_starts[si].endRow, y);
            ++si;
        }
        if (m_setup.stopWhenDecided && m_poly.GetDecidedCount() >= contours)
            break;
        if (takeNewEdges(y))
            resort = true;
        // Edges that ended on the last row run leave now, unless new edges
        // carry them on in place.
        if (m_setup.pair && !m_setup.bevel) {
            if ((ending || resort) && !(ending && continueInPlace(y)))
                rebuildPaired(ending ? y : std::numeric_limits<int>::min());
            ending = resort = false;
        } else {
            if (ending) {
                ending = false;
                removeEnded(y);
                resort = true;
            }
            if (resort && m_setup.pair) {
                rebuildTagged();
                resort = false;
            }
        }
        if (si == m_starts.size() && m_liveCount == 0 && m_active.size() == 0) {
            // Nothing left to scan: let the sink finish its rows.
            sink.skipTo(y, m_setup.scanRows, view());
            break;
        }
        if (m_setup.check && m_flags[static_cast<size_t>(y)] && !CheckOrientation(m_poly, activeList()) &&
            y < m_setup.rows - 1)
            m_flags[static_cast<size_t>(y) + 1] = 1;

        // Rows on which nothing arrives or leaves go to the sink in one run,
        // each followed by the step of every edge. The orientation test looks
        // at every row on its own.
        int n = 1;
        if (!m_setup.check) {
            int last = std::min({m_setup.scanRows, m_nextEnd, m_liveStart});
            if (si < m_starts.size())
                last = std::min(last, m_starts[si].row);
            n = std::max(last - y, 1);
        }
        sink.subRows(y, n, view());
        y += n;

        // Edges leave only on the rows where one ends.
        ending = y >= m_nextEnd;
        dropEnded(y);
    }
}

// Every edge one row on.
void stepEdges(const EdgeView& v)
{
    for (size_t i = 0; i < v.count; ++i)
        v.x[i] += v.slope[i];
}

// Rows y .. y + n - 1 one at a time, each followed by the step of every edge.
template <typename Sink> void subRowsOneByOne(Sink& sink, int y, int n, const EdgeView& v)
{
    for (int k = 0; k < n; ++k) {
        sink.subRow(y + k, v);
        stepEdges(v);
    }
}

struct NoSink
{
    void subRow(int, const EdgeView&) {}
    void subRows(int y, int n, const EdgeView& v) { subRowsOneByOne(*this, y, n, v); }
    void skipTo(int, int, const EdgeView&) {}
};

// Spans of one sub-row from the pairs of the active list, left end first,
// clipped to columns 0 .. maxX. Returns whether they come sorted and apart.
bool collectSpans(const EdgeView& v, int maxX, std::vector<Span>& spans)
{
    spans.clear();
    const float lo = -static_cast<float>(kSub);
    const float hi = static_cast<float>(maxX) + kSub;
    bool ordered = true;
    int prevRight = std::numeric_limits<int>::min();
    for (size_t p = 0; p < v.pairs; ++p) {
        int xl = roundColumn(v.x[2 * p], lo, hi);
        int xr = roundColumn(v.x[2 * p + 1], lo, hi);
        if (xr < xl)
            std::swap(xl, xr);
        if (xr < 0 || xl > maxX)
            continue;
        xl = std::max(xl, 0);
        xr = std::min(xr, maxX);
        if (xl <= prevRight)
            ordered = false;
        prevRight = xr;
        spans.push_back({xl, xr});
    }
    return ordered;
}

void sortSpans(std::vector<Span>& spans)
{
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.xl < b.xl; });
}

// (v > 127 ? v - 1 : v), 255 from 256 on: a full pixel row of 256 gives 255
// and half of it, 128, gives 127.
QM_INLINE uint8_t coverageByte(int v)
{
    v -= v > 127;
    return static_cast<uint8_t>(v >= 256 ? 255 : v);
}

// n bytes of value v: short runs (the edge pixels of a span) with a few
// overlapping stores instead of a call.
QM_INLINE void fillBytes(uint8_t* out, uint8_t v, size_t n)
{
    if (n >= 16) {
        std::memset(out, v, n);
        return;
    }
    const uint64_t p = uint64_t{v} * 0x0101010101010101ull;
    if (n >= 8) {
        std::memcpy(out, &p, 8);
        std::memcpy(out + n - 8, &p, 8);
    } else if (n >= 4) {
        std::memcpy(out, &p, 4);
        std::memcpy(out + n - 4, &p, 4);
    } else if (n > 0) {
        out[0] = v;
        out[n / 2] = v;
        out[n - 1] = v;
    }
}

// Bit k set for each of the 17 entries d[0..16] that is not zero.
QM_INLINE uint32_t blockChanges(const int32_t* d)
{
    Ints8 lo, hi;
    load8(lo, d);
    load8(hi, d + 8);
    const Ints8 weight = {1, 2, 4, 8, 16, 32, 64, 128};
    const Ints8 bits = ((lo != 0) & weight) | ((hi != 0) & (weight << 8));
    return static_cast<uint32_t>(reduceLanes<Reduce::Or>(bits)) | (d[16] != 0 ? 1u << 16 : 0u);
}

// See CoverageRow::write; blocks of 16 entries, each flagged that may hold
// a change.
QM_SIMD_CLONES void writeCoverage(int32_t* diff, uint8_t* flags, uint8_t* out, int from, int to, int shift)
{
    constexpr int kBlock = 16;
    int32_t run = 0;
    int pos = from;
    const int first = from / kBlock, last = (to + 1) / kBlock;
    // Eight flags at a time: most blocks hold nothing.
    for (int group = first / 8 * 8; group <= last; group += 8) {
        uint64_t word;
        std::memcpy(&word, flags + group, sizeof word);
        if (word == 0)
            continue;
        std::memset(flags + group, 0, sizeof word);
        while (word != 0) {
            const int b = group + __builtin_ctzll(word) / 8;
            word &= word - 1;
            if (b < first || b > last)
                continue;
            const int start = b * kBlock;
            uint32_t changes = blockChanges(diff + start);
            // Entries from..to - 1 only.
            if (start < from)
                changes &= ~0u << (from - start);
            if (start + kBlock + 1 > to)
                changes &= (uint32_t{1} << std::max(to - start, 0)) - 1;
            while (changes != 0) {
                const int c = start + __builtin_ctz(changes);
                changes &= changes - 1;
                if (c > pos)
                    fillBytes(out + pos, coverageByte(run >> shift), static_cast<size_t>(c - pos));
                run += diff[c];
                diff[c] = 0;
                pos = c;
            }
        }
    }
    if (to > pos)
        fillBytes(out + pos, coverageByte(run >> shift), static_cast<size_t>(to - pos));
    diff[to] = 0;
    diff[to + 1] = 0;
}

// The difference array of one pixel row, with a flag for each block of 16
// entries that may hold a change. A change at c flags c's block, whose scan
// also looks at the first entry of the next block: a span end changes c and
// c + 1 with one flag. The prefix sum only stops where an entry is not zero,
// and the runs in between are constant bytes.
class CoverageRow
{
public:
    static constexpr int kBlock = 16;

    explicit CoverageRow(int width)
        : m_diff(static_cast<size_t>(width) + 3 + kBlock, 0),
          m_flags((static_cast<size_t>(width + 3) / kBlock + 2 + 7) / 8 * 8, 0)
    {}

    void add2(int c, int v0, int v1)
    {
        int32_t* d = m_diff.data() + c;
        d[0] += v0;
        d[1] += v1;
        flag(c);
    }
    void point(int c, int v) { add2(c, v, -v); }
    int32_t* diff() { return m_diff.data(); }
    uint8_t* flags() { return m_flags.data(); }
    void range(int from, int to, int v)
    {
        m_diff[static_cast<size_t>(from)] += v;
        flag(from);
        m_diff[static_cast<size_t>(to) + 1] -= v;
        flag(to + 1);
    }
    void flag(int c) { m_flags[static_cast<size_t>(c) / kBlock] = 1; }

    // Bytes [from, to) of out from the prefix sums (shifted right by shift);
    // every entry lies in [from, to + 1], and all are left zero.
    void write(uint8_t* out, int from, int to, int shift)
    {
        writeCoverage(m_diff.data(), m_flags.data(), out, from, to, shift);
    }

private:
    std::vector<int32_t> m_diff;
    std::vector<uint8_t> m_flags;
};

// ---- FillMask's coverage counting ----------------------------------------------

// One sub-row of the count entries (a whole number of 8-entry blocks is
// readable): each end rounded as roundColumn does into ends, every x stepped
// one row on. Returns whether the pairs' spans come in order and apart
// inside columns 0 .. maxX; bounds then holds each end's boundary (see
// leftBoundary; right ends as they are).
QM_SIMD_CLONES bool roundRow(float* x, const float* slope, int32_t* ends, int32_t* bounds, size_t count, size_t pairs,
                             float lo, float hi, int maxX)
{
    constexpr size_t kBlock = 8;
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Ints8 right = -(lane & 1);
    const Ints8 paired = Ints8{} + static_cast<int32_t>(2 * pairs);
    const Floats8 lov = Floats8{} + lo, hiv = Floats8{} + hi;
    const size_t blocks = (count + kBlock - 1) / kBlock;
    // Left of the first end: -1, so that it has to lie at 0 or beyond.
    Ints8 before = Ints8{} - 1;
    Ints8 cur, next;
    roundColumns(x, lov, hiv, cur);
    Ints8 bad = {};
    for (size_t b = 0; b < blocks; ++b) {
        const size_t at = b * kBlock;
        roundColumns(x + at + kBlock, lov, hiv, next);
        Floats8 xv, sv;
        load8(xv, x + at);
        load8(sv, slope + at);
        store8(x + at, xv + sv);
        const Ints8 previous = __builtin_shuffle(before, cur, Ints8{7, 8, 9, 10, 11, 12, 13, 14});
        const Ints8 following = __builtin_shuffle(cur, next, Ints8{1, 2, 3, 4, 5, 6, 7, 8});
        const Ints8 inPairs = (lane + static_cast<int32_t>(at)) < paired;
        // A right end may meet its left end; a left end lies beyond the
        // span before.
        const Ints8 ordered = right ? cur >= previous : cur > previous;
        bad |= inPairs & (~ordered | (cur > maxX));
        const Ints8 apart = (cur ^ following) >= kSub;
        store8(ends + at, cur);
        store8(bounds + at, cur - (apart & ~right));
        before = cur;
        cur = next;
    }
    return !anyLane(bad);
}

// The boundaries of the paired ends (see roundRow) into what the entries
// hold: an end adds (16 - q, q) at its pixel c and the next (right ends the
// negatives), q being its place in the pixel. An entry whose end moved to
// another pixel hands in what it held first.
QM_SIMD_CLONES void holdRow(const int32_t* bounds, size_t pairs, int32_t* heldCell, int32_t* heldA, int32_t* heldB,
                            int32_t* diff, uint8_t* flags)
{
    constexpr size_t kBlock = 8;
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Ints8 right = -(lane & 1);
    const size_t paired = 2 * pairs;
    for (size_t at = 0; at < paired; at += kBlock) {
        Ints8 bound, cell, ha, hb;
        load8(bound, bounds + at);
        load8(cell, heldCell + at);
        load8(ha, heldA + at);
        load8(hb, heldB + at);
        const Ints8 c = bound >> 4;
        const Ints8 q = bound & (kSub - 1);
        const Ints8 rest = kSub - q;
        const Ints8 a = right ? -rest : rest;
        const Ints8 b = right ? -q : q;
        const Ints8 in = (lane + static_cast<int32_t>(at)) < static_cast<int32_t>(paired);
        const Ints8 moved = in & (c != cell);
        if (anyLane(moved)) {
            int32_t m[kBlock];
            store8(m, moved);
            for (size_t k = 0; k < kBlock; ++k) {
                const size_t i = at + k;
                if (m[k] && (heldA[i] | heldB[i])) {
                    diff[heldCell[i]] += heldA[i];
                    diff[heldCell[i] + 1] += heldB[i];
                    flags[static_cast<unsigned>(heldCell[i]) / CoverageRow::kBlock] = 1;
                }
            }
        }
        const Ints8 na = moved ? a : (in ? ha + a : ha);
        const Ints8 nb = moved ? b : (in ? hb + b : hb);
        const Ints8 nc = in ? c : cell;
        store8(heldA + at, na);
        store8(heldB + at, nb);
        store8(heldCell + at, nc);
    }
}

// A chunk's rounded ends: for each edge kSub entries, the first n of them
// its sub-rows (see CoverageSink::addChunk). Lanes 0..7 and 8..15 of an
// edge's entries go in two vectors.
struct ChunkLanes
{
    Ints8 lo, hi;
    void load(const int32_t* p)
    {
        load8(lo, p);
        load8(hi, p + 8);
    }
};

// Whether on every sub-row of the chunk each pair's left end lies right of
// the span before and its right end not left of its left end.
QM_SIMD_CLONES bool chunkApart(const int32_t* ends, size_t pairs, int n)
{
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Ints8 inLo = lane < n, inHi = (lane + 8) < n;
    ChunkLanes before{Ints8{} - 1, Ints8{} - 1};
    Ints8 bad = {};
    for (size_t p = 0; p < pairs; ++p) {
        ChunkLanes a, b;
        a.load(ends + 2 * p * kSub);
        b.load(ends + (2 * p + 1) * kSub);
        bad |= inLo & ((a.lo > b.lo) | (a.lo <= before.lo));
        bad |= inHi & ((a.hi > b.hi) | (a.hi <= before.hi));
        before = b;
    }
    return !anyLane(bad);
}

// One end over the chunk's n sub-rows (boundaries in lanes, see roundRow):
// its counts, gathered pixel by pixel (an end crosses few pixels in one
// pixel row), go into the difference array; sign -1 for right ends.
QM_INLINE void chunkEnd(const ChunkLanes& bound, const Ints8& inLo, const Ints8& inHi, int sign, int32_t* diff,
                        uint8_t* flags)
{
    constexpr int kMaxCells = 8;
    const ChunkLanes c{bound.lo >> 4, bound.hi >> 4};
    const ChunkLanes q{bound.lo & (kSub - 1), bound.hi & (kSub - 1)};
    const Ints8 big = Ints8{} + std::numeric_limits<int32_t>::max();
    const Ints8 small = Ints8{} + std::numeric_limits<int32_t>::min();
    const int first = std::min(reduceLanes<Reduce::Min>(inLo ? c.lo : big), reduceLanes<Reduce::Min>(inHi ? c.hi : big));
    const int last = std::max(reduceLanes<Reduce::Max>(inLo ? c.lo : small), reduceLanes<Reduce::Max>(inHi ? c.hi : small));
    if (last - first >= kMaxCells) {
        // A shallow end: a pixel or more on every sub-row.
        int32_t cl[kSub], ql[kSub], m[kSub];
        store8(cl, c.lo);
        store8(cl + 8, c.hi);
        store8(ql, q.lo);
        store8(ql + 8, q.hi);
        store8(m, inLo);
        store8(m + 8, inHi);
        for (int k = 0; k < kSub && m[k]; ++k) {
            diff[cl[k]] += sign * (kSub - ql[k]);
            diff[cl[k] + 1] += sign * ql[k];
            flags[static_cast<unsigned>(cl[k]) / CoverageRow::kBlock] = 1;
        }
        return;
    }
    for (int cell = first; cell <= last; ++cell) {
        const Ints8 at = Ints8{} + cell;
        const Ints8 mLo = inLo & (c.lo == at), mHi = inHi & (c.hi == at);
        const int count = -reduceLanes<Reduce::Sum>(mLo + mHi);
        if (count == 0)
            continue;
        const int sum = reduceLanes<Reduce::Sum>((mLo & q.lo) + (mHi & q.hi));
        diff[cell] += sign * (count * kSub - sum);
        diff[cell + 1] += sign * sum;
        flags[static_cast<unsigned>(cell) / CoverageRow::kBlock] = 1;
    }
}

// The ends of every pair over the chunk into the difference array; the
// spans are known to come apart on every sub-row.
QM_SIMD_CLONES void chunkEnds(const int32_t* ends, size_t pairs, int n, int32_t* diff, uint8_t* flags)
{
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Ints8 inLo = lane < n, inHi = (lane + 8) < n;
    for (size_t p = 0; p < pairs; ++p) {
        ChunkLanes a, b;
        a.load(ends + 2 * p * kSub);
        b.load(ends + (2 * p + 1) * kSub);
        // As leftBoundary, lane by lane.
        const ChunkLanes left{a.lo - ((a.lo ^ b.lo) >= kSub), a.hi - ((a.hi ^ b.hi) >= kSub)};
        chunkEnd(left, inLo, inHi, 1, diff, flags);
        chunkEnd(b, inLo, inHi, -1, diff, flags);
    }
}

// Runs of sub-rows shorter than this go row by row.
constexpr int kMinChunk = 4;

class CoverageSink
{
    // How the spans of a sub-row lie: apart and in order, in order of their
    // left ends but overlapping or touching, or out of order.
    enum class SpanOrder
    {
        Apart,
        Sorted,
        Unsorted
    };
    struct Collected
    {
        size_t count;
        // The first this many spans are counted already.
        size_t added;
        SpanOrder order;
        // The largest right end.
        int reach;
    };

public:
    CoverageSink(uint8_t* bytes, int width) : m_bytes(bytes), m_width(width), m_row(width)
    {
        m_maxX = width * kSub - 1;
    }

    void subRows(int y, int n, const EdgeView& v)
    {
        takeReleased(v);
        for (const int end = y + n; y < end;) {
            // A chunk of sub-rows within one pixel row.
            const int chunk = std::min(end - y, kSub - (y & (kSub - 1)));
            if (chunk >= kMinChunk && v.pairs != 0 && addChunk(v, chunk)) {
                // Edges without a partner (open contours) span nothing but still step.
                for (size_t i = 2 * v.pairs; i < v.count; ++i)
                    for (int k = 0; k < chunk; ++k)
                        v.x[i] += v.slope[i];
            } else {
                for (int k = 0; k < chunk; ++k)
                    addRow(v);
            }
            y += chunk;
            if ((y & (kSub - 1)) == 0) {
                releaseHeld(v);
                flush(y / kSub - 1);
            }
        }
    }

    void skipTo(int y, int end, const EdgeView& v)
    {
        // Rows already begun still get written; later rows are untouched.
        if ((y & (kSub - 1)) != 0 && y < end) {
            releaseHeld(v);
            flush(y / kSub);
        }
    }

private:
    void point(int c, int v) { m_row.point(c, v); }
    void range(int from, int to, int v) { m_row.range(from, to, v); }

    // The rounded ends of each pair on one sub-row, every edge then stepped
    // on to the next sub-row.
    struct FloatEnds
    {
        float* x;
        const float* slope;
        int maxX;

        void operator()(size_t p, int& xa, int& xb) const
        {
            const float lo = -static_cast<float>(kSub);
            const float hi = static_cast<float>(maxX) + kSub;
            const size_t a = 2 * p, b = a + 1;
            xa = roundColumn(x[a], lo, hi);
            xb = roundColumn(x[b], lo, hi);
            x[a] += slope[a];
            x[b] += slope[b];
        }
    };

    // The ends of one sub-row, rounded already.
    struct RowEnds
    {
        const int32_t* ends;

        void operator()(size_t p, int& xa, int& xb) const
        {
            xa = ends[2 * p];
            xb = ends[2 * p + 1];
        }
    };

    // The ends of a chunk's sub-row k, rounded already (all inside the row).
    struct ChunkEnds
    {
        const int32_t* ends;
        int k;

        void operator()(size_t p, int& xa, int& xb) const
        {
            xa = ends[(2 * p) * kSub + k];
            xb = ends[(2 * p + 1) * kSub + k];
        }
    };

    // The spans of one sub-row, clipped to the mask. Spans that come sorted
    // and apart (the usual case) count each on its own; sorted spans that
    // overlap or touch merge with their neighbours only; spans out of order
    // are sorted and merged as a whole.
    template <class Ends> void addPairs(size_t pairs, const Ends& ends)
    {
        if (m_spans.size() < pairs)
            m_spans.resize(pairs);
        Span* const spans = m_spans.data();
        const Collected c = collectPairSpans(pairs, ends, m_maxX, spans, m_row.diff(), m_row.flags());
        const size_t n = c.count;
        if (n == 0)
            return;
        if (c.order == SpanOrder::Apart) {
            m_minCol = std::min(m_minCol, spans[0].xl >> 4);
            m_maxCol = std::max(m_maxCol, (c.reach >> 4) + 1);
            return;
        }
        // The spans counted so far stay apart from the rest but for the last
        // of them, which the next one meets.
        const size_t keep = c.order == SpanOrder::Sorted && c.added > 0 ? c.added - 1 : 0;
        for (size_t i = keep; i < c.added; ++i)
            addSpan(m_row.diff(), m_row.flags(), spans[i].xl, spans[i].xr, -1);
        if (c.order == SpanOrder::Unsorted) {
            addMerged(spans, n);
            return;
        }
        m_minCol = std::min(m_minCol, spans[0].xl >> 4);
        m_maxCol = std::max(m_maxCol, (c.reach >> 4) + 1);
        addSortedSpans(spans + keep, n - keep);
    }

    // Orders and clips the pairs' ends into spans. While they come apart (the
    // usual case) each counts straight away; the caller counts the rest.
    template <class Ends>
    static Collected collectPairSpans(size_t pairs, const Ends& ends, int maxX, Span* spans, int32_t* diff,
                                      uint8_t* flags)
    {
        size_t n = 0;
        int prevLeft = -1;
        int reach = -1;
        bool sorted = true;
        bool apart = true;
        size_t added = 0;
        for (size_t p = 0; p < pairs; ++p) {
            int xl, xr;
            ends(p, xl, xr);
            if (xr < xl)
                std::swap(xl, xr);
            if (xr < 0 || xl > maxX)
                continue;
            xl = std::max(xl, 0);
            xr = std::min(xr, maxX);
            sorted = sorted && xl >= prevLeft;
            if (apart && xl <= reach) {
                apart = false;
                added = n;
            }
            prevLeft = xl;
            reach = std::max(reach, xr);
            spans[n++] = {xl, xr};
            if (apart)
                addSpan(diff, flags, xl, xr, 1);
        }
        return {n, apart ? n : added,
                !sorted ? SpanOrder::Unsorted
                : apart ? SpanOrder::Apart
                        : SpanOrder::Sorted,
                reach};
    }

    // One sub-row: every edge rounded and stepped on. Spans in order, apart
    // and inside the row (the usual case) add their ends to what the entries
    // hold; anything else goes through addPairs.
    void addRow(const EdgeView& v)
    {
        const size_t lanes = (v.count + ActiveEdges::kLanes - 1) / ActiveEdges::kLanes * ActiveEdges::kLanes;
        if (m_ends.size() < lanes)
            m_ends.resize(lanes);
        if (m_bounds.size() < lanes)
            m_bounds.resize(lanes);
        int32_t* const ends = m_ends.data();
        const float lo = -static_cast<float>(kSub);
        const float hi = static_cast<float>(m_maxX) + kSub;
        if (v.count == 0)
            return;
        const bool apart = roundRow(v.x, v.slope, ends, m_bounds.data(), v.count, v.pairs, lo, hi, m_maxX);
        if (v.pairs == 0)
            return;
        if (!apart) {
            addPairs(v.pairs, RowEnds{ends});
            return;
        }
        holdRow(m_bounds.data(), v.pairs, v.heldCell, v.heldA, v.heldB, m_row.diff(), m_row.flags());
        m_minCol = std::min(m_minCol, ends[0] >> 4);
        m_maxCol = std::max(m_maxCol, (ends[2 * v.pairs - 1] >> 4) + 1);
    }

    // What entries gone have left, and (at the end of a pixel row) what all
    // entries hold, into the row.
    void takeReleased(const EdgeView& v)
    {
        std::vector<int32_t>& r = *v.released;
        for (size_t i = 0; i + 2 < r.size(); i += 3)
            addEnd(m_row.diff(), m_row.flags(), r[i], r[i + 1], r[i + 2]);
        r.clear();
    }
    void releaseHeld(const EdgeView& v)
    {
        takeReleased(v);
        for (size_t i = 0; i < v.count; ++i)
            if (v.heldA[i] != 0 || v.heldB[i] != 0) {
                addEnd(m_row.diff(), m_row.flags(), v.heldCell[i], v.heldA[i], v.heldB[i]);
                v.heldA[i] = v.heldB[i] = 0;
            }
    }

    // The n sub-rows of a chunk (all in one pixel row) at once, when every
    // edge stays well inside the row: each edge's ends are rounded for all of
    // them first. When on every sub-row the spans come in order and apart,
    // an end's counts over the chunk go in as one sum for each pixel it
    // touches; otherwise the sub-rows go through addPairs one by one.
    // Returns false, with nothing done, when an edge comes near the row's
    // ends.
    bool addChunk(const EdgeView& v, int n)
    {
        const size_t pairs = v.pairs;
        const size_t edges = 2 * pairs;
        float* const x = v.x;
        const float* const slope = v.slope;
        // Stepping n times strays from x + n * slope by far less than this.
        const float hi = static_cast<float>(m_maxX) - 1.0f;
        const float margin = 1.0f + hi * 0x1p-18f;
        const float fn = static_cast<float>(n);
        for (size_t i = 0; i < edges; ++i) {
            const float x0 = x[i], x1 = x0 + fn * slope[i];
            if (!(std::min(x0, x1) >= margin && std::max(x0, x1) <= hi - margin))
                return false;
        }
        if (m_ends.size() < edges * kSub)
            m_ends.resize(edges * kSub, 0);
        int32_t* const ends = m_ends.data();
        // The two edges of a pair step side by side: two independent chains
        // of additions.
        for (size_t p = 0; p < pairs; ++p) {
            float xa = x[2 * p], xb = x[2 * p + 1];
            const float sa = slope[2 * p], sb = slope[2 * p + 1];
            int32_t* ra = ends + 2 * p * kSub;
            int32_t* rb = ra + kSub;
            for (int k = 0; k < n; ++k) {
                ra[k] = static_cast<int32_t>(xa + 0.5f);
                rb[k] = static_cast<int32_t>(xb + 0.5f);
                xa += sa;
                xb += sb;
            }
            x[2 * p] = xa;
            x[2 * p + 1] = xb;
        }
        if (!chunkApart(ends, pairs, n)) {
            for (int k = 0; k < n; ++k)
                addPairs(pairs, ChunkEnds{ends, k});
            return true;
        }
        chunkEnds(ends, pairs, n, m_row.diff(), m_row.flags());
        // Each edge's ends move one way, so the extremes lie on the first or
        // the last sub-row.
        const int32_t* first = ends;
        const int32_t* last = ends + (edges - 1) * kSub;
        m_minCol = std::min(m_minCol, std::min(first[0], first[n - 1]) >> 4);
        m_maxCol = std::max(m_maxCol, (std::max(last[0], last[n - 1]) >> 4) + 1);
        return true;
    }

    // A span [xl, xr] counts the sub-samples strictly between its ends, plus
    // one when both ends lie in one pixel (see addSpan). As differences: the
    // left end adds its pixel's part right of this boundary, the right end
    // takes away the part right of xr.
    static int leftBoundary(int xl, int xr) { return xl + ((xl ^ xr) >= kSub); }

    // v0 and v1 at pixels c and c + 1 of the difference array.
    static void addEnd(int32_t* diff, uint8_t* flags, int c, int v0, int v1)
    {
        diff[c] += v0;
        diff[c + 1] += v1;
        flags[static_cast<unsigned>(c) / CoverageRow::kBlock] = 1;
    }

    // A span [xl, xr] counts 15 - lo in its first pixel, 16 inside and hi
    // in its last, or xr - xl when it starts and ends in one pixel: its left
    // end adds (15 - lo, lo + 1) to the differences at cl and cl + 1, its
    // right end (hi - 16, -hi) at cr and cr + 1, and a single pixel one more.
    static void addSpan(int32_t* diff, uint8_t* flags, int xl, int xr, int sign)
    {
        const int cl = xl >> 4, cr = xr >> 4;
        const int l = xl & (kSub - 1), h = xr & (kSub - 1);
        const int same = cl == cr;
        diff[cl] += sign * (kSub - 1 - l + same);
        diff[cl + 1] += sign * (l + 1 - same);
        diff[cr] += sign * (h - kSub);
        diff[cr + 1] -= sign * h;
        flags[static_cast<unsigned>(cl) / CoverageRow::kBlock] = 1;
        flags[static_cast<unsigned>(cr) / CoverageRow::kBlock] = 1;
    }

    // Spans sorted by left end: the runs of spans that overlap or touch are
    // the same as after sorting the whole row, and each run counts on its own
    // (the pixels inside one run never meet those of another).
    void addSortedSpans(const Span* spans, size_t n)
    {
        size_t i = 0;
        while (i < n) {
            size_t j = i + 1;
            int b = spans[i].xr;
            while (j < n && spans[j].xl <= b) {
                b = std::max(b, spans[j].xr);
                ++j;
            }
            if (j == i + 1)
                addSpan(m_row.diff(), m_row.flags(), spans[i].xl, spans[i].xr, 1);
            else
                addRunsOf(spans + i, j - i);
            i = j;
        }
    }

    void addMerged(Span* spans, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            m_minCol = std::min(m_minCol, spans[i].xl / kSub);
            m_maxCol = std::max(m_maxCol, spans[i].xr / kSub + 1);
        }
        std::sort(spans, spans + n, [](const Span& a, const Span& b) { return a.xl < b.xl; });
        addRunsOf(spans, n);
    }

    // Spans sorted by left end. Spans that overlap or touch merge: where they
    // meet, a pixel counts the union of their pieces, and it is full (16)
    // only when one span runs through it.
    void addRunsOf(const Span* spans, size_t n)
    {
        int a = spans[0].xl, b = spans[0].xr;
        int fullEnd = -1;
        for (size_t i = 0; i < n; ++i) {
            const Span& s = spans[i];
            if (s.xl > b) {
                addRun(a, b);
                a = s.xl;
                b = s.xr;
            } else {
                b = std::max(b, s.xr);
            }
            const int from = std::max(s.xl / kSub + 1, fullEnd + 1);
            const int to = s.xr / kSub - 1;
            if (from <= to) {
                range(from, to, 1);
                fullEnd = to;
            }
        }
        addRun(a, b);
    }

    // A merged run counts (hi - lo) in its end pixels and 15 inside; the
    // pixels some single span crosses got their 16th count above.
    void addRun(int a, int b)
    {
        const int ca = a / kSub, cb = b / kSub;
        if (ca == cb) {
            point(ca, b - a);
            return;
        }
        point(ca, kSub - 1 - (a & (kSub - 1)));
        if (ca + 1 <= cb - 1)
            range(ca + 1, cb - 1, kSub - 1);
        point(cb, b & (kSub - 1));
    }

    void flush(int row)
    {
        const int to = std::min(m_maxCol, m_width);
        if (m_minCol < to)
            m_row.write(m_bytes + static_cast<size_t>(row) * m_width, m_minCol, to, 0);
        m_minCol = m_width;
        m_maxCol = 0;
    }

    uint8_t* m_bytes;
    int m_width;
    int m_maxX;
    int m_minCol = std::numeric_limits<int>::max();
    int m_maxCol = 0;
    CoverageRow m_row;
    std::vector<Span> m_spans;
    // Chunk scratch: each edge's rounded ends, kSub sub-rows apart.
    std::vector<int32_t> m_ends;
    std::vector<int32_t> m_bounds;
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
    return qm::truncToInt(std::sin(angle * kDegreesToRadians) * depth + 0.5f);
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

// Consecutive edges of one walk in the same direction form a chain: the one
// lower down carries on where the upper one ends. The sweep lets such an edge
// take the place of the one it continues without sorting again.
void AddEdge(int x0, int y0, int x1, int y1, int tag, qm::EdgeRows& table)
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
    qm::EdgeRows table;
    table.rows = rows;
    if (contour < 0 || contour >= GetContourCount())
        return table;
    OutlineContour& c = GetContour(contour);
    if (!c.data)
        return table;
    // A few chords for each point (curves flatten into several).
    table.edges.reserve(static_cast<size_t>(std::max(c.data->size, 0)) / qm::kContourPointSize * 3 + 8);
    CPointF cur = qm::contourStart(*c.data);
    int top = qm::roundHalfUp(cur.y);
    int bottom = top;
    qm::ContourRecordReader reader(c.data.get());
    qm::ContourRecord rec;
    while (reader.next(rec)) {
        if (rec.type == qm::kOutlineQuadRecord && rec.count >= 2) {
            for (int j = 0; j + 1 < rec.count; ++j) {
                const CPointF ctrl = rec.point(j);
                const CPointF next = rec.point(j + 1);
                const CPointF end =
                    j + 2 < rec.count ? CPointF((ctrl.x + next.x) / 2.0f, (ctrl.y + next.y) / 2.0f) : next;
                FlattenQuadToEdges(cur, ctrl, end, contour, table, top, bottom);
                cur = end;
            }
        } else {
            // A quadratic run of one point is the straight piece to it.
            for (int i = 0; i < rec.count; ++i) {
                const CPointF q = rec.point(i);
                const int y1 = qm::roundHalfUp(q.y);
                AddEdge(qm::roundHalfUp(cur.x), qm::roundHalfUp(cur.y), qm::roundHalfUp(q.x), y1, contour, table);
                top = std::min(top, y1);
                bottom = std::max(bottom, y1);
                cur = q;
            }
        }
    }
    c.middle = static_cast<int32_t>((int64_t{top} + bottom) / 2);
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
    CoverageSink sink(bytes, w);
    Sweep(*this, setup).run(sink);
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

void Sharpen3x3(uint8_t* bytes, int width, int height)
{
    if (!bytes || width <= 0 || height <= 0)
        return;
    // In place and in scan order: the upper and left neighbours are already
    // sharpened when a pixel is computed.
    auto at = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return bytes[static_cast<size_t>(y) * width + x];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx != 0 || dy != 0)
                        sum += at(x + dx, y + dy);
            const int v = (15 * at(x, y) - sum) / 7;
            bytes[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(std::clamp(v, 0, 255));
        }
    }
}
