#pragma once
// The nearest palette entry to a colour (smallest sum of squared channel
// differences, the lowest index on ties), without trying every entry: the
// colour cube is cut into 8 x 8 x 8 cells, and each cell keeps, in index
// order, the entries that can be nearest to some colour inside it (those
// whose closest possible distance to the cell is not beyond the smallest
// farthest distance of any entry). The answer is the one a search of all
// entries gives.

#include <cstdint>
#include <vector>

namespace qm {

struct RgbQuad;

// The first of the count entries with the smallest distance to the colour
// (0 without entries): the answer every search here must give.
int nearestPaletteIndex(const RgbQuad* palette, int count, RgbQuad color);

class NearestPaletteSearch
{
public:
    // Takes a copy of the first count entries; the cells are built as colours
    // fall into them.
    void reset(const RgbQuad* palette, int count);
    void clear();
    bool empty() const { return m_palette.empty(); }

    // The nearest entry's index (0 without entries).
    int find(RgbQuad color);

private:
    static constexpr int kCellShift = 5; // 32 levels per cell side
    static constexpr int kCellsPerSide = 256 >> kCellShift;

    struct Entry
    {
        uint8_t rgbBlue, rgbGreen, rgbRed;
    };

    const std::vector<uint8_t>& candidates(int cell);

    std::vector<Entry> m_palette;
    std::vector<std::vector<uint8_t>> m_cells;
};

} // namespace qm
