/*
 * Keeps each id's rectangle in m_rects and lists the id in every grid cell the rectangle covers,
 * or in m_wide when it covers too many. set unlinks the id by the rectangle kept for it before
 * linking the new one, so the lists stay in step with m_rects. query gathers candidates from
 * m_wide and the cells, tests each against its kept rectangle and stamps it in m_seen, so an id
 * listed in several cells comes out once.
 */
#include "scene/rect_grid.h"

#include <algorithm>

namespace qm {
namespace {

// Past this many cells a rectangle is answered for every query: a few wide
// ones (a paint object under everything) cost less that way.
constexpr int64_t kMostCells = 1024;

bool meets(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Rounds down, where plain division rounds towards zero and would merge the cells on both sides of
// 0: with d 256, -1 and -256 give -1, and -257 gives -2.
int64_t floorDiv(int64_t v, int64_t d)
{
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}

} // namespace

RectGrid::CellRange RectGrid::cells(const Rect& r) const
{
    // Right and bottom are exclusive, hence the minus 1: 0 to 256 covers cell 0 alone. The
    // subtraction is done in 64 bits so that it can't overflow.
    return CellRange{floorDiv(r.left, m_cell), floorDiv(r.top, m_cell),
                     floorDiv(static_cast<int64_t>(r.right) - 1, m_cell),
                     floorDiv(static_cast<int64_t>(r.bottom) - 1, m_cell)};
}

bool RectGrid::isWide(const Rect& r) const
{
    return cells(r).count() > kMostCells;
}

void RectGrid::eraseId(std::vector<int>& ids, int id)
{
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) {
        *it = ids.back();
        ids.pop_back();
    }
}

void RectGrid::unlink(int id, const Rect& r)
{
    if (r.isEmpty())
        return;
    if (isWide(r)) {
        eraseId(m_wide, id);
        return;
    }
    const CellRange c = cells(r);
    for (int64_t y = c.y0; y <= c.y1; ++y)
        for (int64_t x = c.x0; x <= c.x1; ++x) {
            const auto it = m_cells.find(key(x, y));
            if (it == m_cells.end())
                continue;
            eraseId(it->second, id);
            if (it->second.empty())
                m_cells.erase(it);
        }
}

void RectGrid::set(int id, const Rect& r)
{
    if (id < 0)
        return;
    if (static_cast<size_t>(id) >= m_rects.size()) {
        m_rects.resize(static_cast<size_t>(id) + 1);
        m_seen.resize(m_rects.size(), 0);
    }
    Rect& kept = m_rects[static_cast<size_t>(id)];
    if (kept == r)
        return;
    unlink(id, kept);
    kept = r.isEmpty() ? Rect{} : r;
    if (kept.isEmpty())
        return;
    if (isWide(kept)) {
        m_wide.push_back(id);
        return;
    }
    const CellRange c = cells(kept);
    for (int64_t y = c.y0; y <= c.y1; ++y)
        for (int64_t x = c.x0; x <= c.x1; ++x)
            m_cells[key(x, y)].push_back(id);
}

void RectGrid::clear()
{
    m_cells.clear();
    m_wide.clear();
    m_rects.clear();
    m_seen.clear();
    m_query = 0;
}

Rect RectGrid::bounds(int id) const
{
    return id >= 0 && static_cast<size_t>(id) < m_rects.size() ? m_rects[static_cast<size_t>(id)] : Rect{};
}

void RectGrid::query(const Rect& r, std::vector<int>& out)
{
    if (r.isEmpty())
        return;
    // Stamp 0 means not yet seen, so when the counter wraps round to it the old stamps are wiped
    // and counting restarts at 1.
    if (++m_query == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_query = 1;
    }
    const auto take = [&](int id) {
        uint32_t& seen = m_seen[static_cast<size_t>(id)];
        if (seen != m_query && meets(m_rects[static_cast<size_t>(id)], r)) {
            seen = m_query;
            out.push_back(id);
        }
    };
    for (int id : m_wide)
        take(id);
    CellRange c = cells(r);
    if (c.count() > static_cast<int64_t>(m_cells.size())) {
        // A query wider than the cells in use: walk the cells instead.
        for (const auto& [k, ids] : m_cells)
            for (int id : ids)
                take(id);
        return;
    }
    for (int64_t y = c.y0; y <= c.y1; ++y)
        for (int64_t x = c.x0; x <= c.x1; ++x) {
            const auto it = m_cells.find(key(x, y));
            if (it != m_cells.end())
                for (int id : it->second)
                    take(id);
        }
}

} // namespace qm
