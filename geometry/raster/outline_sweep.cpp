#include "geometry/raster/outline_sweep.h"

#include "geometry/raster/scan_lanes.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qm::scan {

namespace {

// The entries whose end row is y or above go to ended (count of them);
// returns the smallest end row among the others. With x given, sorted also
// tells whether no entry sorts before the one in front of it (by x, then
// slope; see inOrder), in the same pass. The count entries are readable in
// whole 8-entry blocks.
QM_SIMD_CLONES int endingBy(const int32_t* end, const float* x, const float* slope, size_t count, int y,
                            uint32_t* ended, size_t& found, bool& sorted)
{
    constexpr size_t kBlock = 8;
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Ints8 none = Ints8{} + std::numeric_limits<int32_t>::max();
    const Ints8 order = {7, 8, 9, 10, 11, 12, 13, 14};
    Ints8 next = none;
    Floats8 px = Floats8{} - std::numeric_limits<float>::infinity();
    Floats8 ps = {};
    Ints8 bad = {};
    for (size_t at = 0; at < count; at += kBlock) {
        Ints8 e;
        load8(e, end + at);
        const Ints8 in = (lane + static_cast<int32_t>(at)) < static_cast<int32_t>(count);
        if (x) {
            Floats8 cx, cs;
            load8(cx, x + at);
            load8(cs, slope + at);
            const Floats8 bx = __builtin_shuffle(px, cx, order);
            const Floats8 bs = __builtin_shuffle(ps, cs, order);
            bad |= in & ((cx < bx) | ((cx == bx) & (cs < bs)));
            px = cx;
            ps = cs;
        }
        const Ints8 ends = in & (e <= y);
        const Ints8 other = (in & ~ends) ? e : none;
        next = other < next ? other : next;
        // The lanes that end, bit by bit (a branch per entry would be hard
        // to guess); most blocks have none.
        if (!anyLane(ends))
            continue;
        for (uint32_t bits = laneBits(ends); bits != 0; bits &= bits - 1)
            ended[found++] = static_cast<uint32_t>(at) + static_cast<uint32_t>(__builtin_ctz(bits));
    }
    sorted = !anyLane(bad);
    return reduceLanes<Reduce::Min>(next);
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

// Every entry of the count (x and slope readable in whole 8-entry blocks)
// over rows rows: its x on row k goes to out + k * stride, and x is stepped
// on.
QM_SIMD_CLONES void stepRun(float* x, const float* slope, size_t count, int rows, float* out, size_t stride)
{
    for (size_t at = 0; at < count; at += 8) {
        Floats8 v, s;
        load8(v, x + at);
        load8(s, slope + at);
        for (int k = 0; k < rows; ++k) {
            store8(out + static_cast<size_t>(k) * stride + at, v);
            v += s;
        }
        store8(x + at, v);
    }
}

// Of the rows in rows (bit k for row k, see ChainRun), those on which some
// entry of the count does not lie strictly left of the next one.
QM_SIMD_CLONES uint32_t rowsOutOfOrder(const float* run, size_t stride, size_t count, uint32_t rows)
{
    const Ints8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    uint32_t bad = 0;
    for (; rows != 0; rows &= rows - 1) {
        const int k = __builtin_ctz(rows);
        const float* const row = run + static_cast<size_t>(k) * stride;
        Ints8 out = {};
        for (size_t at = 0; at + 1 < count; at += 8) {
            Floats8 a, b;
            load8(a, row + at);
            load8(b, row + at + 1);
            out |= ((lane + static_cast<int32_t>(at + 1)) < static_cast<int32_t>(count)) & ~(a < b);
        }
        if (anyLane(out))
            bad |= 1u << k;
    }
    return bad;
}

} // namespace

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
        if (start >= m_setup.scanRows || end <= m_setup.firstRow)
            continue;
        // A contour above the first row enters there; its edges are
        // advanced as if the rows above had been scanned.
        m_starts.push_back({static_cast<int>(std::max<int64_t>(start, m_setup.firstRow)), j,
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
    else if (m_setup.check)
        table = m_poly.MakeHardEdges(contour, rows);
    else
        table = m_poly.HardEdgeRows(contour, rows, nullptr);
    if (hard && m_setup.check) {
        const int middle = m_poly.GetContour(contour).middle;
        if (middle >= y && middle < m_setup.rows)
            m_flags[static_cast<size_t>(middle)] = 1;
    }
    // Each row's list holds its edges newest first: ordered by start row,
    // then by reversed index. Chained tables stay as they are made (their
    // deliveries are ordered instead); the others are sorted in place.
    if (!chains())
        orderByStartRow(table.edges);
    const auto index = static_cast<uint32_t>(m_live.size());
    m_live.push_back({endRow, 0, {}, {}});
    if (!table.edges.empty()) {
        int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
        // The active edges point into the table (their successors) until
        // they end.
        for (const ScanEdge& e : table.edges) {
            top = std::min(top, e.startRow);
            bottom = std::max(bottom, e.startRow);
            endRow = std::max(endRow, e.endRow);
        }
        const int firstRow = std::max(top, y);
        listDeliveries(table.edges, firstRow, m_live.back().deliver);
        waitForStart(index, firstRow);
        // The start window comes from the float light angle, the sweep from
        // the truncated one: a contour stays until its last edge has come in,
        // so that no swept part loses one of its two crossings.
        endRow = std::max(endRow, bottom + 1);
    }
    LiveContour& lc = m_live.back();
    lc.endRow = endRow;
    lc.edges = std::move(table.edges);
    const int last = std::clamp(endRow, y, m_setup.rows);
    lc.endLink = m_endRows.contains(last) ? m_endsAt[static_cast<size_t>(last)] : -1;
    m_endsAt[static_cast<size_t>(last)] = static_cast<int32_t>(index);
    m_endRows.insert(last);
    m_nextDrop = std::min(m_nextDrop, last);
    ++m_liveCount;
}

// The edges the start lists hand in. With chains carried on, an edge whose
// predecessor comes in and is still active when the edge starts (any edge
// starting after the contour's first row: the predecessor ends exactly
// there) takes its predecessor's place instead; the rest arrive as new.
void Sweep::listDeliveries(const std::vector<ScanEdge>& edges, int firstRow, std::vector<uint32_t>& out)
{
    const size_t n = edges.size();
    out.clear();
    out.reserve(n);
    if (!chains()) {
        for (size_t k = 0; k < n; ++k)
            out.push_back(static_cast<uint32_t>(k));
        return;
    }
    m_linked.assign(n, 0);
    for (const ScanEdge& e : edges)
        if (e.next >= 0)
            m_linked[static_cast<size_t>(e.next)] = 1;
    // By start row, later entries first within a row (see activate).
    int32_t top = std::numeric_limits<int32_t>::max(), bottom = std::numeric_limits<int32_t>::min();
    m_order.clear();
    for (size_t k = n; k-- > 0;)
        if (!m_linked[k] || edges[k].startRow <= firstRow) {
            m_order.push_back(k);
            top = std::min(top, edges[k].startRow);
            bottom = std::max(bottom, edges[k].startRow);
        }
    const size_t count = m_order.size();
    const uint64_t span = static_cast<uint64_t>(int64_t{bottom} - top) + 1;
    if (count > 32 && span <= 4 * count + 64) {
        m_counts.assign(span + 1, 0);
        for (const uint64_t k : m_order)
            ++m_counts[static_cast<size_t>(edges[k].startRow - top) + 1];
        for (size_t r = 1; r <= span; ++r)
            m_counts[r] += m_counts[r - 1];
        out.resize(count);
        for (const uint64_t k : m_order)
            out[m_counts[static_cast<size_t>(edges[k].startRow - top)]++] = static_cast<uint32_t>(k);
        return;
    }
    for (uint64_t& k : m_order)
        k = static_cast<uint64_t>(static_cast<uint32_t>(int64_t{edges[k].startRow} - top)) << 32 |
            static_cast<uint32_t>(n - 1 - k);
    std::sort(m_order.begin(), m_order.end());
    for (const uint64_t key : m_order)
        out.push_back(static_cast<uint32_t>(n - 1 - static_cast<uint32_t>(key)));
}

FreshEdge Sweep::chainEdge(uint32_t live, const ScanEdge* entry) const
{
    const std::vector<ScanEdge>& table = m_live[live].edges;
    return FreshEdge{*entry, entry, entry->next >= 0 ? &table[static_cast<size_t>(entry->next)] : nullptr, live};
}

void Sweep::waitForStart(uint32_t index, int row)
{
    if (row >= m_setup.rows)
        return;
    m_live[index].startLink = m_startRows.contains(row) ? m_startsAt[static_cast<size_t>(row)] : -1;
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
        for (int32_t i = m_endsAt[static_cast<size_t>(row)]; i >= 0; i = m_live[static_cast<size_t>(i)].endLink) {
            std::vector<ScanEdge>().swap(m_live[static_cast<size_t>(i)].edges);
            --m_liveCount;
        }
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
    const int32_t head = m_startRows.contains(y) ? m_startsAt[static_cast<size_t>(y)] : -1;
    for (int32_t i = head; i >= 0; i = m_live[static_cast<size_t>(i)].startLink)
        m_due.push_back(static_cast<uint32_t>(i));
    m_startRows.erase(y);
    // In the order the contours came in.
    std::sort(m_due.begin(), m_due.end());
    for (const uint32_t index : m_due) {
        LiveContour& lc = m_live[index];
        const size_t count = lc.deliver.size();
        while (lc.next < count && lc.edges[lc.deliver[lc.next]].startRow <= y) {
            const ScanEdge& entry = lc.edges[lc.deliver[lc.next++]];
            if (entry.endRow <= y)
                continue;
            FreshEdge e = chainEdge(index, &entry);
            for (int r = e.startRow; r < y; ++r)
                e.x += e.slope;
            m_nextEnd = std::min(m_nextEnd, e.endRow);
            m_fresh.push_back(e);
        }
        if (lc.next < count)
            waitForStart(index, lc.edges[lc.deliver[lc.next]].startRow);
    }
    m_liveStart = m_startRows.next(y + 1);
    if (m_fresh.empty())
        return false;
    // Paired lists merge the new edges in when they are rebuilt; the others
    // take them in front. Those are kept back to front (see
    // OrientationColumns), so that the new edges go on at the end instead of
    // moving every entry along.
    if (!m_setup.pair) {
        const size_t f = m_fresh.size(), old = m_active.size();
        m_active.resize(old + f);
        for (size_t i = 0; i < f; ++i)
            m_active.set(old + i, m_fresh[f - 1 - i]);
        m_fresh.clear();
    }
    return true;
}

// When every edge that ends on row y is carried on by the next edge of its
// chain, and nothing else arrives, each successor can take the place of the
// edge it continues: a rebuild would give the same list whenever the list is
// sorted and paired neighbour by neighbour, every successor sorts strictly
// between its neighbours and the rest is still in order (edges that crossed
// get sorted again). Directions stay, so do the pairs. Otherwise the
// successors join the new edges, in the order the start lists would have
// handed them in, for the rebuild.
bool Sweep::continueInPlace(int y)
{
    // The entries that end, and the first end row among the others.
    const size_t n = m_active.size();
    const int32_t* end = m_active.endRow.data();
    m_ended.resize(n);
    uint32_t* const ended = m_ended.data();
    size_t count = 0;
    // A list paired in order must also still be sorted: checked in the same
    // pass, whenever the chains may carry it on.
    const bool checkOrder = m_ordered && m_fresh.empty();
    bool sorted = true;
    int next =
        endingBy(end, checkOrder ? m_active.x.data() : nullptr, m_active.slope.data(), n, y, ended, count, sorted);
    bool carried = (m_ordered || m_ranked) && m_fresh.empty() && count > 0;
    for (size_t k = 0; k < count && carried; ++k)
        carried = m_active.successor[ended[k]] != nullptr;
    if (carried && m_ordered && !sorted)
        carried = false;
    if (carried && replaceByChains(ended, count, next))
        return true;
    addSuccessorsToFresh(ended, count, y);
    return false;
}

// Rows y .. limit - 1 (one pixel row at most, nothing arriving) of a list
// sorted and paired neighbour by neighbour, for as long as the chains carry
// it on as rebuilds would: every entry that ends there has a successor that
// starts on its end row, and on each row where entries are replaced every
// entry lies strictly left of the next one. A rebuild there would leave the
// staying entries in order, put each successor where its predecessor stood
// (strictly between its neighbours) and pair the list as before. Steps the
// list over the rows covered, replacing entries on their end rows, and
// keeps every entry's x on each of them in m_runX; returns how many rows
// (at least one: no entry ends on row y).
int Sweep::chainRun(int y, int limit)
{
    const size_t n = m_active.size();
    const int32_t* const end = m_active.endRow.data();
    // Without a branch per entry (few end, and which is hard to guess).
    if (m_switching.size() < n + 1) {
        m_switching.resize(2 * n + 1);
        m_runChords.resize(2 * n + 1);
    }
    size_t switching = 0;
    for (size_t i = 0; i < n; ++i) {
        m_switching[switching] = static_cast<uint32_t>(i);
        switching += end[i] < limit;
    }
    m_switchingCount = switching;
    int rows = chainLimit(limit) - y;
    for (size_t k = 0; k < switching; ++k)
        m_runChords[k] = m_active.chord(m_switching[k]);
    m_runStride = (n + ActiveEdges::kLanes - 1) / ActiveEdges::kLanes * ActiveEdges::kLanes + ActiveEdges::kLanes;
    if (m_runX.size() < m_runStride * kSub)
        m_runX.resize(m_runStride * kSub);
    const uint32_t replaced = stepChains(y, rows);
    const uint32_t bad = replaced != 0 ? rowsOutOfOrder(m_runX.data(), m_runStride, n, replaced) : 0;
    if (bad == 0)
        return rows;
    // Back to row y (the run holds every x there), and on to the first row
    // where the list would be formed anew.
    for (size_t i = 0; i < n; ++i)
        m_active.x[i] = m_runX[i];
    for (size_t k = 0; k < switching; ++k) {
        ActiveEdges::Chord c = m_runChords[k];
        c.x = m_active.x[m_switching[k]];
        m_active.setChord(m_switching[k], c);
    }
    rows = __builtin_ctz(bad);
    stepChains(y, rows);
    return rows;
}

// The first row before limit where an entry of m_switching (the first
// m_switchingCount) ends without a
// successor that starts there, or limit.
int Sweep::chainLimit(int limit) const
{
    int stop = limit;
    for (size_t k = 0; k < m_switchingCount; ++k) {
        const uint32_t i = m_switching[k];
        const std::vector<ScanEdge>& table = m_live[m_active.live[i]].edges;
        int e = m_active.endRow[i];
        const ScanEdge* s = m_active.successor[i];
        while (e < stop) {
            if (!s || s->startRow != e) {
                stop = e;
                break;
            }
            e = s->endRow;
            s = s->next >= 0 ? &table[static_cast<size_t>(s->next)] : nullptr;
        }
    }
    return stop;
}

// Every entry over rows y .. y + rows - 1, its x on each kept in m_runX,
// entries replaced by their successors on their end rows (see chainRun);
// returns the rows on which some entry was replaced (bit k for row y + k).
uint32_t Sweep::stepChains(int y, int rows)
{
    const size_t n = m_active.size();
    const size_t stride = m_runStride;
    float* const x = m_active.x.data();
    float* const out = m_runX.data();
    stepRun(x, m_active.slope.data(), n, rows, out, stride);
    const int stop = y + rows;
    uint32_t replaced = 0;
    // The entries that end inside the run, again with their chains.
    for (size_t w = 0; w < m_switchingCount; ++w) {
        const uint32_t i = m_switching[w];
        int e = m_active.endRow[i];
        if (e >= stop)
            continue;
        // Its rows before its end are as stepped; from there on each
        // successor takes over on its predecessor's end row.
        const std::vector<ScanEdge>& table = m_live[m_active.live[i]].edges;
        const ScanEdge* successor = m_active.successor[i];
        const ScanEdge* entry;
        float v, s;
        int k = e - y;
        for (;;) {
            entry = successor;
            v = entry->x;
            s = entry->slope;
            e = entry->endRow;
            successor = entry->next >= 0 ? &table[static_cast<size_t>(entry->next)] : nullptr;
            replaced |= 1u << k;
            for (const int to = std::min(e - y, rows); k < to; ++k) {
                out[static_cast<size_t>(k) * stride + i] = v;
                v += s;
            }
            if (k == rows)
                break;
        }
        m_active.setChord(i, {v, s, e, entry->direction, entry->tag, successor});
    }
    const int32_t* const end = m_active.endRow.data();
    int next = std::numeric_limits<int>::max();
    for (size_t i = 0; i < n; ++i)
        next = std::min(next, end[i]);
    m_nextEnd = next;
    return replaced;
}

// Each ended entry takes its successor in place, when the list stays in the
// order a rebuild would give it; otherwise nothing changes.
bool Sweep::replaceByChains(const uint32_t* ended, size_t count, int next)
{
    const size_t n = m_active.size();
    const int32_t* end = m_active.endRow.data();
    if (m_ordered)
        return replaceInOrder(ended, count, next);
    m_replaced.resize(count);
    for (size_t k = 0; k < count; ++k) {
        const size_t i = ended[k];
        const ScanEdge& e = *m_active.successor[i];
        const std::vector<ScanEdge>& table = m_live[m_active.live[i]].edges;
        m_replaced[k] = m_active.chord(i);
        m_active.setChord(i, {e.x, e.slope, e.endRow, e.direction, e.tag,
                              e.next >= 0 ? &table[static_cast<size_t>(e.next)] : nullptr});
    }
    bool fits = true;
    for (size_t k = 0; k < count; ++k)
        next = std::min(next, end[ended[k]]);
    // A list paired out of x order: every neighbour in the x order of the
    // last rebuild still strictly in order, new edges included. A rebuild
    // would sort the list back to that order, find the same directions and
    // make the same pairs.
    const uint32_t* at = m_bySorted.data();
    for (size_t p = 1; p < n && fits; ++p)
        fits = m_active.before(at[p - 1], at[p]);
    if (!fits) {
        for (size_t k = 0; k < count; ++k)
            m_active.setChord(ended[k], m_replaced[k]);
        return false;
    }
    for (size_t k = 0; k < count; ++k)
        m_active.release(ended[k]);
    m_nextEnd = next;
    return true;
}

// replaceByChains on a list sorted and paired neighbour by neighbour: every
// successor must sort strictly between its neighbours (those replaced too
// with their successors), which is told before anything changes.
bool Sweep::replaceInOrder(const uint32_t* ended, size_t count, int next)
{
    const size_t n = m_active.size();
    const float* const x = m_active.x.data();
    const float* const slope = m_active.slope.data();
    const ScanEdge* const* const successor = m_active.successor.data();
    const auto before = [](float ax, float as, float bx, float bs) { return ax < bx || (ax == bx && as < bs); };
    for (size_t k = 0; k < count; ++k) {
        const size_t i = ended[k];
        const ScanEdge& e = *successor[i];
        if (i > 0) {
            const bool replaced = k > 0 && ended[k - 1] == i - 1;
            const float lx = replaced ? successor[i - 1]->x : x[i - 1];
            const float ls = replaced ? successor[i - 1]->slope : slope[i - 1];
            if (!before(lx, ls, e.x, e.slope))
                return false;
        }
        if (i + 1 < n) {
            const bool replaced = k + 1 < count && ended[k + 1] == i + 1;
            const float rx = replaced ? successor[i + 1]->x : x[i + 1];
            const float rs = replaced ? successor[i + 1]->slope : slope[i + 1];
            if (!before(e.x, e.slope, rx, rs))
                return false;
        }
    }
    // What the replaced entries hold goes to released, as release() puts it.
    int32_t* const heldA = m_active.heldA.data();
    int32_t* const heldB = m_active.heldB.data();
    std::vector<int32_t>& released = m_active.released;
    for (size_t k = 0; k < count; ++k) {
        const size_t i = ended[k];
        if ((heldA[i] | heldB[i]) != 0) {
            released.push_back(m_active.heldCell[i]);
            released.push_back(heldA[i]);
            released.push_back(heldB[i]);
            heldA[i] = heldB[i] = 0;
        }
        const ScanEdge& e = *m_active.successor[i];
        const std::vector<ScanEdge>& table = m_live[m_active.live[i]].edges;
        m_active.setChord(i, {e.x, e.slope, e.endRow, e.direction, e.tag,
                              e.next >= 0 ? &table[static_cast<size_t>(e.next)] : nullptr});
        next = std::min(next, e.endRow);
    }
    m_nextEnd = next;
    return true;
}

// The successors of the ended entries join the new edges (the rebuild
// orders them as the start lists would have handed them in).
void Sweep::addSuccessorsToFresh(const uint32_t* ended, size_t count, int y)
{
    for (size_t k = 0; k < count; ++k) {
        const size_t i = ended[k];
        if (!m_active.successor[i])
            continue;
        FreshEdge e = chainEdge(m_active.live[i], m_active.successor[i]);
        if (e.endRow <= y)
            continue;
        for (int r = e.startRow; r < y; ++r)
            e.x += e.slope;
        m_fresh.push_back(e);
    }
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
// once. The old list sorts stably, the new edges sort stably on their own
// in the order the start lists hand them in (by contour, then by place in
// its table), and they merge with the new edges first among equals.
//
// Stable sorts are sorts by (x, slope, tie) with tie the place in the
// stable order, so the old keys go in the x order of the last rebuild,
// where they still mostly stand: the sort then hardly moves anything.
void Sweep::rebuildPaired(int y)
{
    const bool unsettled = m_row > m_setup.firstRow && m_settledFrom == std::numeric_limits<int>::max();
    if (m_ordered && !unsettled && rebuildInOrder(y))
        return;
    const size_t n = m_active.size();
    m_keys.resize(n);
    Key* const keys = m_keys.data();
    const uint32_t* const bySorted = m_byX ? nullptr : m_bySorted.data();
    const float* const xs = m_active.x.data();
    const float* const slopes = m_active.slope.data();
    const int32_t* const ends = m_active.endRow.data();
    size_t kept = 0;
    // Keys that come in order (the usual case) need no sort.
    bool inOrder = true;
    for (size_t p = 0; p < n; ++p) {
        const size_t i = bySorted ? bySorted[p] : p;
        if (ends[i] <= y) {
            m_active.release(i);
            continue;
        }
        const float x = xs[i], slope = slopes[i];
        if (kept > 0) {
            const Key& last = keys[kept - 1];
            inOrder = inOrder &&
                      !(x < last.x || (x == last.x && (slope < last.slope || (slope == last.slope && i < last.tie))));
        }
        keys[kept++] = {x, slope, static_cast<uint32_t>(i), 0, i};
    }
    m_keys.resize(kept);
    if (!inOrder)
        sortKeys(m_keys);
    m_freshKeys.clear();
    for (size_t f = 0; f < m_fresh.size(); ++f) {
        const FreshEdge& e = m_fresh[f];
        m_freshKeys.push_back(freshKey(e, f));
    }
    sortKeys(m_freshKeys);
    constexpr uint32_t kFresh = 0x80000000u;
    const size_t old = m_keys.size(), fresh = m_freshKeys.size(), total = old + fresh;
    m_merged.resize(total);
    m_directions.resize(total);
    const Key* a = m_keys.data();
    const Key* b = m_freshKeys.data();
    // Each new key goes after the old keys strictly before it. Whether some
    // key does not sort strictly after the one before it (a tie) is told on
    // the way.
    size_t i = 0, k = 0;
    bool tie = false;
    float px = 0.0f, ps = 0.0f;
    const auto follow = [&](const Key& e) {
        tie |= k > 0 && !(px < e.x || (px == e.x && ps < e.slope));
        px = e.x;
        ps = e.slope;
    };
    const auto takeOld = [&](size_t upto) {
        for (; i < upto; ++i, ++k) {
            follow(a[i]);
            m_merged[k] = a[i].index;
            m_directions[k] = m_active.direction[a[i].index];
        }
    };
    for (size_t j = 0; j < fresh; ++j) {
        size_t upto = i;
        while (upto < old && (a[upto].x < b[j].x || (a[upto].x == b[j].x && a[upto].slope < b[j].slope)))
            ++upto;
        takeOld(upto);
        follow(b[j]);
        m_merged[k] = kFresh | b[j].index;
        m_directions[k++] = m_fresh[b[j].index].direction;
    }
    takeOld(old);
    m_pairs = total / 2;
    // Neighbours of alternating direction (the usual case) pair off in order.
    int same = 0;
    for (size_t k = 0; k + 1 < total; k += 2)
        same |= m_directions[k] == m_directions[k + 1];
    // Whether no two keys tie (the x order is then the only one), when
    // anything asks.
    const bool strict = (same || unsettled) && !tie;
    if (strict && unsettled)
        m_settledFrom = m_row;
    m_ordered = !same && total % 2 == 0;
    m_ranked = false;
    m_byX = !same;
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
        // Where each entry of the new list stands in the x order.
        m_bySorted.resize(total);
        for (size_t k = 0; k < total; ++k)
            m_bySorted[m_plain[k]] = static_cast<uint32_t>(k);
        m_ranked = strict;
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

// rebuildPaired on a list sorted and paired neighbour by neighbour, when
// the staying entries are still in order and the new list pairs neighbour by
// neighbour again (alternating directions, an even count): the ended
// entries leave and the new ones go in where the merge puts them (after the
// staying entries strictly before them), the rest moving in runs. The
// rebuild would give that list. Otherwise nothing changes and it returns
// false.
bool Sweep::rebuildInOrder(int y)
{
    const size_t n = m_active.size();
    const float* const x = m_active.x.data();
    const float* const slope = m_active.slope.data();
    const int32_t* const end = m_active.endRow.data();
    m_ended.clear();
    size_t last = n;
    for (size_t i = 0; i < n; ++i) {
        if (end[i] <= y) {
            m_ended.push_back(static_cast<uint32_t>(i));
            continue;
        }
        if (last != n && (x[i] < x[last] || (x[i] == x[last] && slope[i] < slope[last])))
            return false;
        last = i;
    }
    const size_t fresh = m_fresh.size(), total = n - m_ended.size() + fresh;
    if (total % 2 != 0)
        return false;
    m_freshKeys.clear();
    for (size_t f = 0; f < fresh; ++f) {
        const FreshEdge& e = m_fresh[f];
        m_freshKeys.push_back(freshKey(e, f));
    }
    sortKeys(m_freshKeys);
    m_ended.push_back(static_cast<uint32_t>(n));
    m_scratch.resize(total);
    size_t i = 0, at = 0, ended = 0;
    for (const Key& k : m_freshKeys) {
        size_t upto = i;
        while (upto < n && (end[upto] <= y || x[upto] < k.x || (x[upto] == k.x && slope[upto] < k.slope)))
            ++upto;
        copyStaying(i, upto, at, ended);
        m_scratch.set(at++, m_fresh[k.index]);
        i = upto;
    }
    copyStaying(i, n, at, ended);
    const int32_t* const direction = m_scratch.direction.data();
    int next = std::numeric_limits<int>::max();
    for (size_t p = 0; p < total; p += 2) {
        if (direction[p] == direction[p + 1])
            return false;
        next = std::min({next, m_scratch.endRow[p], m_scratch.endRow[p + 1]});
    }
    for (size_t k = 0; k + 1 < m_ended.size(); ++k)
        m_active.release(m_ended[k]);
    m_active.swap(m_scratch);
    m_pairs = total / 2;
    m_nextEnd = next;
    m_ranked = false;
    m_byX = true;
    m_fresh.clear();
    return true;
}

// The staying entries of from .. to - 1 to the scratch list from at on, in
// runs between the ended entries (m_ended from ended on, ending with the
// list's size).
void Sweep::copyStaying(size_t from, size_t to, size_t& at, size_t& ended)
{
    while (from < to) {
        while (m_ended[ended] < from)
            ++ended;
        const size_t stop = std::min<size_t>(to, m_ended[ended]);
        if (stop > from) {
            m_scratch.copyRun(at, m_active, from, stop - from);
            at += stop - from;
        }
        from = stop == m_ended[ended] ? stop + 1 : stop;
    }
}

// Keys sorted by x, then slope, then tie.
void Sweep::sortKeys(std::vector<Key>& keys)
{
    sortNearlySorted(keys, [](const Key& a, const Key& b) {
        return a.x < b.x ||
               (a.x == b.x &&
                (a.slope < b.slope ||
                 (a.slope == b.slope && (a.tie < b.tie || (a.tie == b.tie && a.tieLow < b.tieLow)))));
    });
}

// The sort key of new edge f: ties go by contour, then in the order the
// start lists hand the contour's edges in (by start row, later table
// entries first).
Sweep::Key Sweep::freshKey(const FreshEdge& e, size_t f) const
{
    const auto place = static_cast<uint32_t>(e.self - m_live[e.live].edges.data());
    const uint32_t row = static_cast<uint32_t>(e.startRow) ^ 0x80000000u;
    return {e.x, e.slope, static_cast<uint32_t>(f), ~place, uint64_t{e.live} << 32 | row};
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
        if (!clipSpan(xl, xr, maxX))
            continue;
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

} // namespace qm::scan
