/*
 * Chooses up to 256 colours for a picture by repeatedly halving boxes of pixel numbers in RGB
 * space. BuildBoxes starts with one box over the whole picture and, while more colours are wanted,
 * hands the last and largest box of the volume-sorted list to SplitBox, which partitions its
 * pixels and puts both halves back in order. BuildPalette reads the finished list, so it has to
 * follow BuildBoxes. Both work on the caller's pixel array, which is kept by pointer and must stay
 * alive and unchanged between the two calls.
 */
#include "filters/quantize/median_cut.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

using qm::RgbQuad;

namespace {

constexpr int kPaletteSize = 256;
// Boxes up to this volume count their colours in a table of their cells.
constexpr int kCellTableLimit = 1 << 16;

inline int redOf(uint32_t p)
{
    return static_cast<int>((p >> 16) & 0xFF);
}

inline int greenOf(uint32_t p)
{
    return static_cast<int>((p >> 8) & 0xFF);
}

inline int blueOf(uint32_t p)
{
    return static_cast<int>(p & 0xFF);
}

inline int channelOf(uint32_t p, int axis)
{
    // The axis numbers are the ones LongestAxis returns, so the two must change together.
    return axis == 0 ? redOf(p) : (axis == 1 ? greenOf(p) : blueOf(p));
}

inline RgbQuad quadOf(uint32_t p)
{
    return RgbQuad{static_cast<uint8_t>(blueOf(p)), static_cast<uint8_t>(greenOf(p)), static_cast<uint8_t>(redOf(p)),
                   0};
}

} // namespace

void CColorBox::FitToPixels(const uint32_t* pixels)
{
    // An empty box keeps the bounds it had; in a new box these are inverted (minimum 255, maximum
    // 0), which CountDistinctColours tests for.
    if (m_count <= 0)
        return;
    const uint32_t first = pixels[m_indices[0]];
    int rMin = redOf(first), rMax = rMin, gMin = greenOf(first), gMax = gMin, bMin = blueOf(first), bMax = bMin;
    for (int i = 1; i < m_count; ++i) {
        const uint32_t p = pixels[m_indices[i]];
        const int r = redOf(p), g = greenOf(p), b = blueOf(p);
        rMin = std::min(rMin, r);
        rMax = std::max(rMax, r);
        gMin = std::min(gMin, g);
        gMax = std::max(gMax, g);
        bMin = std::min(bMin, b);
        bMax = std::max(bMax, b);
    }
    m_redMin = static_cast<uint8_t>(rMin);
    m_redMax = static_cast<uint8_t>(rMax);
    m_greenMin = static_cast<uint8_t>(gMin);
    m_greenMax = static_cast<uint8_t>(gMax);
    m_blueMin = static_cast<uint8_t>(bMin);
    m_blueMax = static_cast<uint8_t>(bMax);
}

int CColorBox::LongestAxis(int& split) const
{
    const int dr = std::abs(m_redMax - m_redMin);
    const int dg = std::abs(m_greenMax - m_greenMin);
    const int db = std::abs(m_blueMax - m_blueMin);
    // When the widest range is at least 1, the rounded-down middle lies below the maximum, so
    // splitting there leaves pixels on both sides: red 10..13 gives 11, with 10 in one half and 13
    // in the other.
    if (dr >= dg && dr >= db) {
        split = (m_redMin + m_redMax) / 2;
        return 0;
    }
    if (dg >= db) {
        split = (m_greenMin + m_greenMax) / 2;
        return 1;
    }
    split = (m_blueMin + m_blueMax) / 2;
    return 2;
}

int CColorBox::ComputeVolume() const
{
    return (std::abs(m_redMax - m_redMin) + 1) * (std::abs(m_greenMax - m_greenMin) + 1) *
           (std::abs(m_blueMax - m_blueMin) + 1);
}

int CColorBox::CountDistinctColours(const uint32_t* pixels, RgbQuad* palette, int capacity) const
{
    int found = 0;
    auto note = [&](uint32_t p) {
        if (found < capacity) {
            const RgbQuad c = quadOf(p);
            palette[found].rgbBlue = c.rgbBlue;
            palette[found].rgbGreen = c.rgbGreen;
            palette[found].rgbRed = c.rgbRed;
        }
        ++found;
    };
    // The same order of first appearance as a search of the entries written
    // so far, in one pass: small boxes mark their cells in a table.
    const int volume = ComputeVolume();
    // The bounds must have been fitted to these same pixels, or a cell could fall outside the
    // table. Inverted bounds and larger boxes go to the hash map below.
    if (m_count > 0 && volume <= kCellTableLimit && m_redMin <= m_redMax && m_greenMin <= m_greenMax &&
        m_blueMin <= m_blueMax) {
        const int gSpan = m_greenMax - m_greenMin + 1, bSpan = m_blueMax - m_blueMin + 1;
        std::vector<bool> seen(static_cast<size_t>(volume), false);
        for (int i = 0; i < m_count; ++i) {
            const uint32_t p = pixels[m_indices[i]];
            // Blue varies fastest, then green, then red. With red 10..11, green 0..3 and blue 5..9
            // the table has 40 cells, and red 11, green 2, blue 7 lands in (1 * 4 + 2) * 5 + 2 =
            // 32.
            const int cell =
                ((redOf(p) - m_redMin) * gSpan + (greenOf(p) - m_greenMin)) * bSpan + blueOf(p) - m_blueMin;
            if (!seen[static_cast<size_t>(cell)]) {
                seen[static_cast<size_t>(cell)] = true;
                note(p);
            }
        }
        return found;
    }
    std::unordered_map<uint32_t, bool> seen;
    for (int i = 0; i < m_count; ++i) {
        // Without the mask, one colour with two different alpha values would count twice.
        const uint32_t p = pixels[m_indices[i]] & 0x00FFFFFFu;
        if (seen.emplace(p, true).second)
            note(p);
    }
    return found;
}

RgbQuad CColorBox::AverageColour(const uint32_t* pixels) const
{
    if (m_count <= 0)
        return RgbQuad{};
    // The sums are 64-bit because 255 times a large pixel count overflows 32 bits. The division
    // drops the fraction: reds 10 and 13 average to 11.
    uint64_t r = 0, g = 0, b = 0;
    for (int i = 0; i < m_count; ++i) {
        const uint32_t p = pixels[m_indices[i]];
        r += static_cast<uint64_t>(redOf(p));
        g += static_cast<uint64_t>(greenOf(p));
        b += static_cast<uint64_t>(blueOf(p));
    }
    const uint64_t n = static_cast<uint64_t>(m_count);
    return RgbQuad{static_cast<uint8_t>(b / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(r / n), 0};
}

CMedianCut::CMedianCut(int maxColors) : m_maxColors(std::clamp(maxColors, 2, kPaletteSize)) {}

void CMedianCut::InsertByVolume(std::unique_ptr<CColorBox> box)
{
    // The stored volume is the list's sort key, so it is set before the search reads it.
    box->m_volume = box->ComputeVolume();
    const auto at =
        std::upper_bound(m_boxes.begin(), m_boxes.end(), box->m_volume,
                         [](int volume, const std::unique_ptr<CColorBox>& b) { return volume < b->m_volume; });
    m_boxes.insert(at, std::move(box));
}

void CMedianCut::SplitBox(std::unique_ptr<CColorBox> box)
{
    int split = 0;
    const int axis = box->LongestAxis(split);
    const int count = box->m_count;
    // The halves need a new block because the box's sibling may still be using the old one.
    std::shared_ptr<int[]> block(new int[static_cast<size_t>(count)]);
    // Values up to the split fill the block from the start and the others from the end, so one
    // pass partitions without counting first. The second half comes out in reverse order, which
    // affects neither its bounds nor its average.
    int front = 0, back = count - 1;
    for (int i = 0; i < count; ++i) {
        const int index = box->m_indices[i];
        if (channelOf(m_pixels[index], axis) <= split)
            block[front++] = index;
        else
            block[back--] = index;
    }
    auto first = std::make_unique<CColorBox>();
    first->m_block = block;
    first->m_indices = block.get();
    first->m_count = front;
    auto second = std::make_unique<CColorBox>();
    second->m_block = block;
    second->m_indices = block.get() + front;
    second->m_count = count - front;
    first->FitToPixels(m_pixels);
    second->FitToPixels(m_pixels);
    InsertByVolume(std::move(first));
    InsertByVolume(std::move(second));
}

int CMedianCut::BuildBoxes(const uint32_t* pixels, int width, int height)
{
    m_boxes.clear();
    m_pixels = pixels;
    // An empty picture has no pixel to fit a box to.
    if (!pixels || width <= 0 || height <= 0)
        return 0;
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Pixel numbers and counts are ints. The list is already cleared here, so a following
    // BuildPalette returns 0 as well.
    if (total > static_cast<size_t>(INT32_MAX))
        return 0;
    auto box = std::make_unique<CColorBox>();
    box->m_block.reset(new int[total]);
    for (size_t i = 0; i < total; ++i)
        box->m_block[static_cast<ptrdiff_t>(i)] = static_cast<int>(i);
    box->m_indices = box->m_block.get();
    box->m_count = static_cast<int>(total);
    box->FitToPixels(pixels);
    InsertByVolume(std::move(box));
    // A box cannot hold more distinct colours than its volume, so here they all fit the palette
    // exactly and no split is needed.
    if (m_boxes.front()->m_volume <= m_maxColors) {
        RgbQuad scratch[kPaletteSize];
        return m_boxes.front()->CountDistinctColours(pixels, scratch, kPaletteSize);
    }
    while (static_cast<int>(m_boxes.size()) < m_maxColors) {
        // With the list sorted, a last volume of 1 means every box is down to a single colour. A
        // picture of pure black and white with a maximum of 16 starts at volume 256 * 256 * 256,
        // splits at red 127 into two boxes of volume 1, and ends with 2 boxes.
        if (m_boxes.back()->m_volume < 2)
            break;
        std::unique_ptr<CColorBox> largest = std::move(m_boxes.back());
        m_boxes.pop_back();
        SplitBox(std::move(largest));
    }
    return static_cast<int>(m_boxes.size());
}

int CMedianCut::BuildPalette(RgbQuad* palette) const
{
    if (m_boxes.empty() || !palette)
        return 0;
    // One box means BuildBoxes did not split: a first volume above the maximum is at least 3,
    // which guarantees a split.
    if (m_boxes.size() == 1)
        return std::min(m_boxes.front()->CountDistinctColours(m_pixels, palette, kPaletteSize), kPaletteSize);
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        const RgbQuad c = m_boxes[i]->AverageColour(m_pixels);
        palette[i].rgbBlue = c.rgbBlue;
        palette[i].rgbGreen = c.rgbGreen;
        palette[i].rgbRed = c.rgbRed;
    }
    return static_cast<int>(m_boxes.size());
}
