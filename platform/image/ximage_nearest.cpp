#include "platform/image/ximage_nearest.h"

#include "platform/image/ximage.h"

#include <algorithm>

namespace qm {

namespace {

// Starting best distance of a search (above 3 x 255^2).
constexpr int kNearestStartDistance = 16646400;

inline int squared(int v)
{
    return v * v;
}

// The distances from an entry's channel to the closest and the farthest
// level of the cell side lo..hi.
inline void sideDistances(int value, int lo, int hi, int& nearest, int& farthest)
{
    nearest = value < lo ? lo - value : (value > hi ? value - hi : 0);
    farthest = std::max(value - lo, hi - value);
}

// The first entry of the smallest distance among palette[i] for i in
// indices; a distance of 0 ends the search.
template <class Palette, class Indices> int nearestOf(const Palette* palette, const Indices& indices, RgbQuad color)
{
    int best = 0;
    int bestDistance = kNearestStartDistance;
    for (const int i : indices) {
        const Palette& e = palette[i];
        const int d = squared(color.rgbBlue - e.rgbBlue) + squared(color.rgbGreen - e.rgbGreen) +
                      squared(color.rgbRed - e.rgbRed);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

// The indices 0 .. count - 1.
struct AllEntries
{
    int count;
    struct Iterator
    {
        int i;
        int operator*() const { return i; }
        Iterator& operator++()
        {
            ++i;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return i != other.i; }
    };
    Iterator begin() const { return {0}; }
    Iterator end() const { return {count}; }
};

} // namespace

int nearestPaletteIndex(const RgbQuad* palette, int count, RgbQuad color)
{
    return palette ? nearestOf(palette, AllEntries{std::max(count, 0)}, color) : 0;
}

void NearestPaletteSearch::reset(const RgbQuad* palette, int count)
{
    m_palette.clear();
    for (int i = 0; i < count; ++i)
        m_palette.push_back(Entry{palette[i].rgbBlue, palette[i].rgbGreen, palette[i].rgbRed});
    m_cells.assign(static_cast<size_t>(kCellsPerSide * kCellsPerSide * kCellsPerSide), {});
}

void NearestPaletteSearch::clear()
{
    m_palette.clear();
    m_cells.clear();
}

const std::vector<uint8_t>& NearestPaletteSearch::candidates(int cell)
{
    // A built cell is never empty: the entry whose farthest distance sets
    // the bound comes no closer than that bound, so it is always listed.
    std::vector<uint8_t>& list = m_cells[static_cast<size_t>(cell)];
    if (!list.empty())
        return list;
    const int side = 1 << kCellShift;
    const int r0 = (cell / (kCellsPerSide * kCellsPerSide)) * side;
    const int g0 = (cell / kCellsPerSide % kCellsPerSide) * side;
    const int b0 = (cell % kCellsPerSide) * side;
    const size_t n = m_palette.size();
    std::vector<int> closest(n);
    int bound = kNearestStartDistance;
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = m_palette[i];
        int nr, fr, ng, fg, nb, fb;
        sideDistances(e.rgbRed, r0, r0 + side - 1, nr, fr);
        sideDistances(e.rgbGreen, g0, g0 + side - 1, ng, fg);
        sideDistances(e.rgbBlue, b0, b0 + side - 1, nb, fb);
        closest[i] = squared(nr) + squared(ng) + squared(nb);
        bound = std::min(bound, squared(fr) + squared(fg) + squared(fb));
    }
    // Every colour of the cell lies within bound of some entry, so its
    // nearest entries (ties included) come no closer to the cell than that.
    for (size_t i = 0; i < n; ++i)
        if (closest[i] <= bound)
            list.push_back(static_cast<uint8_t>(i));
    return list;
}

int NearestPaletteSearch::find(RgbQuad color)
{
    if (m_palette.empty())
        return 0;
    const int cell = ((color.rgbRed >> kCellShift) * kCellsPerSide + (color.rgbGreen >> kCellShift)) * kCellsPerSide +
                     (color.rgbBlue >> kCellShift);
    return nearestOf(m_palette.data(), candidates(cell), color);
}

} // namespace qm
