#pragma once
// Rectangles by id in a grid of square cells: which of them meet a given
// rectangle, without visiting the others. The canvas window keeps the
// canvas bounds of its objects here (ids are their places in the list), so
// that drawing a small part of the window asks only the objects there.
// Rectangles spanning very many cells (or no finite area) are kept aside and
// answered for every query.

#include "platform/int_geometry.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qm {

class RectGrid
{
public:
    explicit RectGrid(int cellSize = 256) : m_cell(cellSize > 0 ? cellSize : 256) {}

    // The id's rectangle from now on; an empty one takes the id out.
    void set(int id, const Rect& r);
    void remove(int id) { set(id, Rect{}); }
    void clear();
    // The rectangle kept for the id (empty when none).
    Rect bounds(int id) const;
    // Appends every id whose rectangle meets r (each once, in no order).
    void query(const Rect& r, std::vector<int>& out);

private:
    struct CellRange
    {
        int64_t x0, y0, x1, y1; // inclusive
        int64_t count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
    };
    CellRange cells(const Rect& r) const;
    static uint64_t key(int64_t x, int64_t y)
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y);
    }
    bool isWide(const Rect& r) const;
    void unlink(int id, const Rect& r);
    static void eraseId(std::vector<int>& ids, int id);

    int m_cell;
    std::unordered_map<uint64_t, std::vector<int>> m_cells;
    std::vector<int> m_wide;
    std::vector<Rect> m_rects;
    std::vector<uint32_t> m_seen;
    uint32_t m_query = 0;
};

} // namespace qm
