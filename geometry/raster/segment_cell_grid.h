#pragma once
// A per-pixel grid of piece lists: for every pixel of a rectangle, the
// outline pieces (contour, segment) that lie within some band of it. The pipe
// decoration asks the outline polygon for the distance to each listed piece.

#include "geometry/raster/outline_polygon.h"
#include "platform/int_geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qm {

// Entries come from fixed blocks: a grid lists hundreds of thousands of them,
// and lists move between grids together with the blocks that hold them.
class SegmentCellPool
{
public:
    SegmentCellEntry* make(int32_t contour, int32_t segment, SegmentCellEntry* next);
    // Takes every block of other (its entries stay where they are).
    void adopt(SegmentCellPool& other);
    void clear();

private:
    static constexpr size_t kBlockEntries = 4096;
    std::vector<std::unique_ptr<SegmentCellEntry[]>> m_blocks;
    size_t m_used = kBlockEntries;
};

} // namespace qm

struct SegmentCellGrid
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    // (right - left) x (bottom - top) list heads, row-major; newest entry first.
    std::vector<qm::SegmentCellEntry*> heads;
    qm::SegmentCellPool pool;

    int32_t Width() const { return right > left ? right - left : 0; }
    int32_t Height() const { return bottom > top ? bottom - top : 0; }
    // Places the grid and gives it empty lists.
    void Reset(const qm::Rect& r);
    // The list of cell (column, row), counted from the grid's top-left;
    // null outside the grid.
    const qm::SegmentCellEntry* Cell(int column, int row) const;
    qm::SegmentCellEntry*& Head(int column, int row)
    {
        return heads[static_cast<size_t>(row) * static_cast<size_t>(Width()) + static_cast<size_t>(column)];
    }
    // Puts (contour, segment) in front of a cell's list.
    void Push(int column, int row, int32_t contour, int32_t segment);
};

// Frees every entry and the list heads.
void FreeCoverageCells(SegmentCellGrid& grid);
