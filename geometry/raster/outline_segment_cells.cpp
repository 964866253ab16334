// The segment cell grid: every outline piece widened into a capsule of the
// band's radius by the soft edge generator and scanned at pixel resolution;
// each covered cell lists the piece.

#include "geometry/raster/outline_polygon.h"
#include "geometry/raster/segment_cell_grid.h"

#include <algorithm>
#include <cstring>

namespace qm {

// Builds, for each pixel cell, a linked list of the outline pieces whose band covers it.
// RasterizeSegmentCells hands each piece to a CellScanner, which turns it into a thin closed
// contour, takes its soft edges and scans them row by row, pushing one entry per covered cell. The
// entries live in the pool's fixed-size blocks and the grid's heads only point at them, so the
// pool must outlive the lists and both are emptied together. A full block, which is also how an
// empty pool is marked, makes the next entry open a new one.
SegmentCellEntry* SegmentCellPool::make(int32_t contour, int32_t segment, SegmentCellEntry* next)
{
    if (m_used == kBlockEntries) {
        m_blocks.push_back(std::make_unique<SegmentCellEntry[]>(kBlockEntries));
        m_used = 0;
    }
    SegmentCellEntry* e = &m_blocks.back()[m_used++];
    e->contour = contour;
    e->segment = segment;
    e->next = next;
    return e;
}

// Moves whole blocks, so the entries keep their addresses and lists that point at them stay valid.
// m_used counts only the last block, so the unused tail of the other pool's last block is never
// filled.
void SegmentCellPool::adopt(SegmentCellPool& other)
{
    if (&other == this || other.m_blocks.empty())
        return;
    // Our partly used block stays last so that new entries keep filling it.
    std::unique_ptr<SegmentCellEntry[]> current;
    if (!m_blocks.empty()) {
        current = std::move(m_blocks.back());
        m_blocks.pop_back();
    }
    for (auto& b : other.m_blocks)
        m_blocks.push_back(std::move(b));
    other.m_blocks.clear();
    other.m_used = kBlockEntries;
    if (current)
        m_blocks.push_back(std::move(current));
    else
        m_used = kBlockEntries;
}

// Frees every entry at once, so heads that still point here must be reset by the caller.
void SegmentCellPool::clear()
{
    m_blocks.clear();
    m_used = kBlockEntries;
}

} // namespace qm

// Drops all lists along with their entries: pointers got from Cell earlier are invalid afterwards.
void SegmentCellGrid::Reset(const qm::Rect& r)
{
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
    heads.assign(static_cast<size_t>(Width()) * static_cast<size_t>(Height()), nullptr);
    pool.clear();
}

// Column and row count from the grid's own corner, not from left and top. Null means an empty
// cell, a place outside the grid, or heads that were not sized for it.
const qm::SegmentCellEntry* SegmentCellGrid::Cell(int column, int row) const
{
    if (column < 0 || row < 0 || column >= Width() || row >= Height() ||
        heads.size() != static_cast<size_t>(Width()) * static_cast<size_t>(Height()))
        return nullptr;
    return heads[static_cast<size_t>(row) * static_cast<size_t>(Width()) + static_cast<size_t>(column)];
}

// The new entry goes in front, so a cell lists the latest piece first. scan clips columns and rows
// before calling this.
void SegmentCellGrid::Push(int column, int row, int32_t contour, int32_t segment)
{
    qm::SegmentCellEntry*& h = Head(column, row);
    h = pool.make(contour, segment, h);
}

// The bounds stay as they are; Cell then returns null because the heads no longer match the grid's
// size.
void FreeCoverageCells(SegmentCellGrid& grid)
{
    grid.heads.clear();
    grid.heads.shrink_to_fit();
    grid.pool.clear();
}

namespace {

// The fill's pairing: sorted by x (ties by slope, order kept), each edge with
// the first later free edge of the other direction, else the first later
// free edge.
void pairEdges(std::vector<ScanEdge>& active, std::vector<ScanEdge>& scratch, std::vector<uint8_t>& taken)
{
    std::stable_sort(active.begin(), active.end(), [](const ScanEdge& a, const ScanEdge& b) {
        return a.x < b.x || (a.x == b.x && a.slope < b.slope);
    });
    const size_t n = active.size();
    taken.assign(n, 0);
    scratch.clear();
    for (size_t i = 0; i < n; ++i) {
        if (taken[i])
            continue;
        taken[i] = 1;
        // n stands for none found.
        size_t partner = n, firstFree = n;
        for (size_t k = i + 1; k < n; ++k) {
            if (taken[k])
                continue;
            if (firstFree == n)
                firstFree = k;
            // With directions 1, 1, 0, 0 at x = 2, 5, 8, 12 the pairs are 2 with 8 and 5 with 12.
            if (active[k].direction != active[i].direction) {
                partner = k;
                break;
            }
        }
        if (partner == n)
            partner = firstFree;
        // An edge left without a partner is not copied, so it leaves the active list for good and
        // the result holds only whole pairs, side by side as scan reads them.
        if (partner == n)
            continue;
        taken[partner] = 1;
        scratch.push_back(active[i]);
        scratch.push_back(active[partner]);
    }
    active.swap(scratch);
}

// A piece as a closed contour traversed there and back.
qm::ContourDataPtr capsuleContour(const OutlineSegment& s)
{
    // Each leg is offset to the same side of its own direction, so going there and back puts an
    // offset on both sides of the piece, and the joins at the two ends round it off.
    qm::ContourBuilder b(s.p0);
    if (s.type == 2) {
        const CPointF there[] = {s.p1, s.p2};
        const CPointF back[] = {s.p1, s.p0};
        b.quadRun(there, 2).quadRun(back, 2);
    } else {
        b.lineTo(s.p1).lineTo(s.p0);
    }
    return b.build();
}

// One scanner serves all pieces of a call, so that the polygon and the edge lists are reused from
// piece to piece.
class CellScanner
{
public:
    CellScanner(SegmentCellGrid& grid, int band) : m_grid(grid), m_band(std::max(band, 0)) {}

    void piece(const OutlineSegment& s, int32_t contour, int32_t segment)
    {
        const int w = m_grid.Width(), h = m_grid.Height();
        // A capsule that cannot reach the grid lists nothing.
        const float reach = static_cast<float>(m_band) + 1.0f;
        float lo = std::min(s.p0.x, s.p1.x), hi = std::max(s.p0.x, s.p1.x);
        float top = std::min(s.p0.y, s.p1.y), bottom = std::max(s.p0.y, s.p1.y);
        // A quadratic curve stays inside the triangle of its three points, so their box is enough
        // for the test below.
        if (s.type == 2) {
            lo = std::min(lo, s.p2.x);
            hi = std::max(hi, s.p2.x);
            top = std::min(top, s.p2.y);
            bottom = std::max(bottom, s.p2.y);
        }
        // Negated so that a NaN bound also returns. With band 3 the reach is 4: a piece ending at
        // x = -5 is skipped, one ending at -4 is kept.
        if (!(hi + reach >= 0.0f && lo - reach <= static_cast<float>(w) && bottom + reach >= 0.0f &&
              top - reach <= static_cast<float>(h)))
            return;

        m_temp.RemoveAllContours();
        m_temp.AddContour(capsuleContour(s));
        const OutlineContour& c = m_temp.GetContour(0);
        m_temp.SetBounds(qm::roundHalfAway(lo) - m_band - 1, c.top - m_band - 1, qm::roundHalfAway(hi) + m_band + 1,
                         c.bottom + m_band + 1);
        // The points are already in pixels, so the band serves as softness unscaled and one scan
        // row is one grid row.
        qm::EdgeRows rows = m_temp.MakeSoftEdges(0, h, m_band);
        scan(rows.edges, contour, segment);
    }

private:
    void scan(std::vector<ScanEdge>& edges, int32_t contour, int32_t segment)
    {
        if (edges.empty())
            return;
        // Edges starting on the same row end up last made first; pairEdges keeps this order where
        // x and slope are equal.
        std::reverse(edges.begin(), edges.end());
        std::stable_sort(edges.begin(), edges.end(),
                         [](const ScanEdge& a, const ScanEdge& b) { return a.startRow < b.startRow; });
        const int h = m_grid.Height();
        const int maxCol = m_grid.Width() - 1;
        int end = 0;
        for (const ScanEdge& e : edges)
            end = std::max(end, e.endRow);
        end = std::min(end, h);
        size_t next = 0;
        m_active.clear();
        bool resort = true;
        for (int y = std::max(edges.front().startRow, 0); y < end; ++y) {
            m_fresh.clear();
            while (next < edges.size() && edges[next].startRow <= y) {
                ScanEdge e = edges[next++];
                if (e.endRow <= y)
                    continue;
                // Brings an edge that starts above the scan down to this row: from startRow -3 to
                // row 0 takes three steps. Repeated adding gives the same float as stepping row by
                // row.
                for (int r = e.startRow; r < y; ++r)
                    e.x += e.slope;
                m_fresh.push_back(e);
            }
            if (!m_fresh.empty()) {
                m_fresh.insert(m_fresh.end(), m_active.begin(), m_active.end());
                m_active.swap(m_fresh);
                resort = true;
            }
            // Pairs are made anew only when an edge came or went. In between, the two edges of a
            // pair may cross, which is why their columns are swapped below when reversed.
            if (resort) {
                pairEdges(m_active, m_scratch, m_taken);
                resort = false;
            }
            for (size_t p = 0; p + 1 < m_active.size(); p += 2) {
                // Both ends are included: crossings at 2.4 and 5.5 cover columns 2 to 6.
                int xl = qm::roundHalfAway(m_active[p].x);
                int xr = qm::roundHalfAway(m_active[p + 1].x);
                if (xr < xl)
                    std::swap(xl, xr);
                // Only the grid's own columns.
                xl = std::max(xl, 0);
                // A span wholly beside the grid now has xl above xr, and the loop does nothing.
                xr = std::min(xr, maxCol);
                for (int x = xl; x <= xr; ++x)
                    m_grid.Push(x, y, contour, segment);
            }
            size_t kept = 0;
            for (size_t i = 0; i < m_active.size(); ++i) {
                ScanEdge e = m_active[i];
                // endRow is the first row no longer crossed, so an edge with endRow y + 1 was used
                // for the last time on this row. The others close up in order, which keeps the
                // pairs adjacent when none is removed.
                if (e.endRow <= y + 1) {
                    resort = true;
                    continue;
                }
                e.x += e.slope;
                m_active[kept++] = e;
            }
            m_active.resize(kept);
            if (m_active.empty() && next == edges.size())
                break;
        }
    }

    SegmentCellGrid& m_grid;
    int m_band;
    COutlinePolygon m_temp;
    std::vector<ScanEdge> m_active, m_fresh, m_scratch;
    std::vector<uint8_t> m_taken;
};

} // namespace

// Adds to the lists already in the grid when the heads have the right size; otherwise it starts
// from empty heads.
void COutlinePolygon::RasterizeSegmentCells(SegmentCellGrid& grid, int band)
{
    const size_t cells = static_cast<size_t>(grid.Width()) * static_cast<size_t>(grid.Height());
    if (grid.heads.size() != cells)
        grid.heads.assign(cells, nullptr);
    if (cells == 0)
        return;
    CellScanner scanner(grid, band);
    std::vector<OutlineSegment> segs;
    for (int ci = 0; ci < GetContourCount(); ++ci) {
        qm::contourSegments(GetContour(ci), segs);
        // si counts within its contour in segment-table order, so an entry's contour and segment
        // can be looked up in that table.
        for (size_t si = 0; si < segs.size(); ++si)
            scanner.piece(segs[si], ci, static_cast<int32_t>(si));
    }
}
