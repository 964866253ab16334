#pragma once
// The row sweep of the outline fills and the orientation pass: contours come
// in as the scan reaches them and hand in their edges row by row; the active
// edges are kept sorted by x and paired, and every run of rows on which
// nothing arrives or leaves goes to a sink in one call. The sinks turn the
// pairs' spans into coverage (outline_coverage.h, outline_fill.cpp).

#include "geometry/raster/outline_polygon.h"
#include "platform/simd_clones.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace qm::scan {

constexpr int kSub = kSubSamples;

inline bool edgeBefore(const ScanEdge& a, const ScanEdge& b)
{
    return a.x < b.x || (a.x == b.x && a.slope < b.slope);
}

// Stable: elements that compare equal keep their order. Between rebuilds the
// list stays nearly sorted (new edges arrive at the front), so insertion
// sort does little work; a list far out of order goes to a merge sort, which
// keeps the order that insertion sort has kept so far. Elements already in
// place are neither copied nor moved.
template <class T, class Before> void sortNearlySorted(std::vector<T>& v, Before before)
{
    T* const a = v.data();
    const size_t n = v.size();
    size_t budget = 8 * n + 64;
    for (size_t i = 1; i < n; ++i) {
        if (!before(a[i], a[i - 1]))
            continue;
        const T e = a[i];
        size_t j = i;
        do {
            a[j] = a[j - 1];
            --j;
        } while (j > 0 && before(e, a[j - 1]));
        a[j] = e;
        const size_t moved = i - j;
        if (moved > budget) {
            std::stable_sort(v.begin(), v.end(), before);
            return;
        }
        budget -= moved;
    }
}

template <class Edge> void sortEdges(std::vector<Edge>& v)
{
    sortNearlySorted(v, [](const Edge& a, const Edge& b) { return edgeBefore(a, b); });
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

// A pair's rounded ends as a span inside columns 0 .. maxX, left end first;
// false when it lies wholly outside.
inline bool clipSpan(int& xl, int& xr, int maxX)
{
    if (xr < xl)
        std::swap(xl, xr);
    if (xr < 0 || xl > maxX)
        return false;
    xl = std::max(xl, 0);
    xr = std::min(xr, maxX);
    return true;
}

struct SweepSetup
{
    int rows = 0;     // rows of the edge tables (the fill's height in sub-rows)
    int scanRows = 0; // rows actually scanned
    // The first row scanned: contours above it come in there as if the rows
    // above had been scanned (a band of a fill split over threads).
    int firstRow = 0;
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

// A set of rows, with the next row in it found a word at a time.
class RowSet
{
public:
    void reset(int rows) { m_words.assign(static_cast<size_t>(rows) / 64 + 1, 0); }
    void insert(int row) { m_words[static_cast<size_t>(row) >> 6] |= uint64_t{1} << (row & 63); }
    void erase(int row) { m_words[static_cast<size_t>(row) >> 6] &= ~(uint64_t{1} << (row & 63)); }
    bool contains(int row) const { return (m_words[static_cast<size_t>(row) >> 6] >> (row & 63)) & 1; }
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
    // The next entry of deliver to hand in.
    size_t next;
    std::vector<ScanEdge> edges;
    // The edges that come in through the start lists, in table order. When
    // paired lists carry chains on (Sweep::chains), an edge whose chain
    // predecessor is active takes that entry's place when it ends instead.
    std::vector<uint32_t> deliver;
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
    // The contour it came from (its index in the sweep's live list).
    uint32_t live;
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
    // The table entry of the edge that carries on from each edge's end, and
    // the contour (live index) whose table holds it.
    std::vector<const ScanEdge*> successor;
    std::vector<uint32_t> live;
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
            live.resize(padded);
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
        live[i] = e.live;
    }
    // What an entry's edge is, as a chain step changes it (the contour
    // stays).
    struct Chord
    {
        float x, slope;
        int32_t endRow, direction, tag;
        const ScanEdge* successor;
    };
    Chord chord(size_t i) const { return {x[i], slope[i], endRow[i], direction[i], tag[i], successor[i]}; }
    void setChord(size_t i, const Chord& c)
    {
        x[i] = c.x;
        slope[i] = c.slope;
        endRow[i] = c.endRow;
        direction[i] = c.direction;
        tag[i] = c.tag;
        successor[i] = c.successor;
    }
    QM_INLINE void release(size_t i)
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
        live[to] = from.live[i];
    }
    // count entries from i on of from (another list) to entries from to on.
    void copyRun(size_t to, const ActiveEdges& from, size_t i, size_t count)
    {
        const auto run = [&](auto& dst, const auto& src) {
            std::memcpy(dst.data() + to, src.data() + i, count * sizeof dst[0]);
        };
        run(x, from.x);
        run(slope, from.slope);
        run(endRow, from.endRow);
        run(direction, from.direction);
        run(tag, from.tag);
        run(heldCell, from.heldCell);
        run(heldA, from.heldA);
        run(heldB, from.heldB);
        run(successor, from.successor);
        run(live, from.live);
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
        live.swap(o.live);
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

// Sub-rows of one pixel row over which chains carry the list on in place
// (see Sweep::chainRun): the x of every entry on each of the rows, row k's
// at x + k * stride (stride a whole number of 8-entry blocks, with one block
// to spare), the first 2 * pairs entries in pairs.
struct ChainRun
{
    const float* x;
    size_t stride;
    int rows;
    size_t pairs;
};

// The edges the orientation test looks at, as columns in list order, or
// in reverse list order when reversed is set.
struct OrientationColumns
{
    const float* x;
    const float* slope;
    const int32_t* direction;
    const int32_t* tag;
    size_t count;
    bool reversed = false;
};
struct OrientationScratch
{
    std::vector<uint32_t> open, order, last;
};
// CheckOrientation on columns (see outline_polygon.h).
int checkOrientation(COutlinePolygon& polygon, const OrientationColumns& row, OrientationScratch& scratch);

class Sweep
{
public:
    Sweep(COutlinePolygon& poly, const SweepSetup& setup) : m_poly(poly), m_setup(setup) {}

    template <typename Sink> void run(Sink& sink);
    // The first row after the first one on which the list was formed anew
    // with no two edges alike (INT_MAX when none).
    int settledFrom() const { return m_settledFrom; }

private:
    void bucket();
    void activate(int contour, int endRow, int y);
    void orderByStartRow(std::vector<ScanEdge>& edges);
    void dropEnded(int y);
    void waitForStart(uint32_t index, int row);
    bool takeNewEdges(int y);
    bool continueInPlace(int y);
    int chainRun(int y, int limit);
    int chainLimit(int limit) const;
    uint32_t stepChains(int y, int rows);
    bool chains() const { return m_setup.pair && !m_setup.bevel; }
    FreshEdge chainEdge(uint32_t live, const ScanEdge* entry) const;
    void listDeliveries(const std::vector<ScanEdge>& edges, int firstRow, std::vector<uint32_t>& out);
    bool replaceByChains(const uint32_t* ended, size_t count, int next);
    bool replaceInOrder(const uint32_t* ended, size_t count, int next);
    void addSuccessorsToFresh(const uint32_t* ended, size_t count, int y);
    void removeEnded(int y);
    void rebuildPaired(int y);
    bool rebuildInOrder(int y);
    void copyStaying(size_t from, size_t to, size_t& at, size_t& ended);
    void rebuildTagged();
    // A sort key: x, then slope, then tie and tieLow, which together are
    // unique among the keys sorted together, so that every sort gives the
    // one order.
    struct Key
    {
        float x, slope;
        uint32_t index;
        uint32_t tieLow;
        uint64_t tie;
    };
    static void sortKeys(std::vector<Key>& keys);
    Key freshKey(const FreshEdge& e, size_t f) const;
    void sortActive();
    bool activeSorted() const;
    void pairByDirection(const uint32_t* index, const int32_t* direction, size_t n, std::vector<uint32_t>& out,
                         std::vector<uint32_t>& lone);
    void permute(const std::vector<uint32_t>& order);
    EdgeView view()
    {
        return {m_active.x.data(),        m_active.slope.data(), m_active.size(),       m_pairs,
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
    // Entries are only read for rows in m_startRows / m_endRows, so they
    // are never cleared (a fill over many rows need not touch them all).
    std::unique_ptr<int32_t[]> m_startsAt, m_endsAt;
    RowSet m_startRows, m_endRows;
    size_t m_liveCount = 0;
    // Rows before m_dropped have given back their ended contours; the next
    // contour ends on m_nextDrop or later.
    int m_dropped = 0;
    int m_nextDrop = std::numeric_limits<int>::max();
    std::vector<uint32_t> m_due;
    // Scratch of listDeliveries: which table edges some edge carries on to.
    std::vector<uint8_t> m_linked;
    ActiveEdges m_active;
    ActiveEdges m_scratch;
    // Edges that arrived since the last rebuild (paired lists only).
    std::vector<FreshEdge> m_fresh;
    // Scratch of continueInPlace: the entries that ended, and what they held.
    std::vector<uint32_t> m_ended;
    std::vector<ActiveEdges::Chord> m_replaced;
    // Scratch of chainRun: every entry's x on the run's rows, the entries
    // that end inside it and their chords before it.
    std::vector<float> m_runX;
    size_t m_runStride = 0;
    std::vector<uint32_t> m_switching;
    size_t m_switchingCount = 0;
    std::vector<ActiveEdges::Chord> m_runChords;
    // Scratch of orderByStartRow and listDeliveries.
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
    OrientationScratch m_orientationScratch;
    // The active list holds this many pairs; edges after them span nothing.
    size_t m_pairs = 0;
    // The list is sorted and paired off neighbour by neighbour.
    bool m_ordered = false;
    // Otherwise, when the last rebuild found no two keys alike: the entries
    // in x order (m_bySorted[p] is the entry at place p).
    bool m_ranked = false;
    std::vector<uint32_t> m_bySorted;
    // The entries stand in x order as the last rebuild left them (else
    // m_bySorted holds that order).
    bool m_byX = true;
    int m_row = 0;
    int m_settledFrom = std::numeric_limits<int>::max();
    // Identifiers of the swept parts, unique within the fill.
    int m_pairCounter = 0;
    // The smallest end row among the active edges.
    int m_nextEnd = std::numeric_limits<int>::max();
    // No live contour has an edge starting before this row.
    int m_liveStart = std::numeric_limits<int>::max();
};

template <typename Sink> void Sweep::run(Sink& sink)
{
    bucket();
    m_startsAt.reset(new int32_t[static_cast<size_t>(std::max(m_setup.rows, 0)) + 1]);
    m_startRows.reset(std::max(m_setup.rows, 0) + 1);
    m_endRows.reset(std::max(m_setup.rows, 0) + 1);
    m_endsAt.reset(new int32_t[static_cast<size_t>(std::max(m_setup.rows, 0)) + 1]);
    if (m_setup.check)
        m_flags.assign(static_cast<size_t>(std::max(m_setup.rows, 0)), 0);
    const int contours = m_poly.GetContourCount();
    size_t si = 0;
    bool resort = true;
    bool ending = false;
    for (int y = m_setup.firstRow; y < m_setup.scanRows;) {
        m_row = y;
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
        if (m_setup.check && m_flags[static_cast<size_t>(y)] &&
            !checkOrientation(m_poly,
                              {m_active.x.data(), m_active.slope.data(), m_active.direction.data(),
                               m_active.tag.data(), m_active.size(), !m_setup.pair},
                              m_orientationScratch) &&
            y < m_setup.rows - 1)
            m_flags[static_cast<size_t>(y) + 1] = 1;

        // Rows on which nothing arrives or leaves go to the sink in one run,
        // each followed by the step of every edge. The orientation test looks
        // at every row on its own.
        int n = 1;
        if (!m_setup.check) {
            int last = std::min(m_setup.scanRows, m_liveStart);
            if (si < m_starts.size())
                last = std::min(last, m_starts[si].row);
            if constexpr (requires { Sink::kChainRuns; }) {
                // Edges that end inside the pixel row and are carried on
                // by their chains in place need not end the run.
                const int limit = std::min(last, (y / kSub + 1) * kSub);
                if (m_ordered && chains() && m_fresh.empty() && m_nextEnd < limit) {
                    const int rows = chainRun(y, limit);
                    sink.chainRows(y, ChainRun{m_runX.data(), m_runStride, rows, m_pairs}, view());
                    y += rows;
                    ending = y >= m_nextEnd;
                    dropEnded(y);
                    continue;
                }
            }
            n = std::max(std::min(last, m_nextEnd) - y, 1);
        }
        sink.subRows(y, n, view());
        y += n;

        // Edges leave only on the rows where one ends.
        ending = y >= m_nextEnd;
        dropEnded(y);
    }
}

// Every edge one row on.
inline void stepEdges(const EdgeView& v)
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

// Spans of one sub-row from the pairs of the active list, left end first,
// clipped to columns 0 .. maxX. Returns whether they come sorted and apart.
bool collectSpans(const EdgeView& v, int maxX, std::vector<Span>& spans);
void sortSpans(std::vector<Span>& spans);

} // namespace qm::scan
