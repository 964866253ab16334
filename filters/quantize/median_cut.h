#pragma once
// Median-cut palette choice: boxes over the RGB cube, the box of the largest
// volume split at the middle of its longest axis until there are as many
// boxes as colours wanted; the palette is the boxes' average colours (or the
// picture's own colours when it has no more than that).
//
// Pixels are 32-bit values 0xAARRGGBB (bytes blue, green, red, alpha); alpha
// takes no part. A box holds pixel numbers (row-major over the picture).

#include "platform/image/ximage.h"

#include <cstdint>
#include <memory>
#include <vector>

// One box of the median cut.
class CColorBox
{
public:
    // Bounds fitted to the box's pixels: the first sets all six, every
    // following one lowers a minimum or raises a maximum.
    void FitToPixels(const uint32_t* pixels);
    // 0 red, 1 green, 2 blue: the widest channel range (red on ties, then
    // green); split is the middle of that range, rounded down.
    int LongestAxis(int& split) const;
    // The box's colours in order of first appearance into palette (at most
    // capacity of them, blue, green, red; the fourth byte is left alone);
    // returns how many there are (counting past capacity).
    int CountDistinctColours(const uint32_t* pixels, qm::RgbQuad* palette, int capacity) const;
    // Each channel: the sum over the box's pixels / count.
    qm::RgbQuad AverageColour(const uint32_t* pixels) const;
    // (|red range| + 1) x (|green range| + 1) x (|blue range| + 1).
    int ComputeVolume() const;

    uint8_t m_redMin = 255;
    uint8_t m_redMax = 0;
    uint8_t m_greenMin = 255;
    uint8_t m_greenMax = 0;
    uint8_t m_blueMin = 255;
    uint8_t m_blueMax = 0;
    // The index block shared by the two boxes of one split; freed with the
    // last box that refers to it.
    std::shared_ptr<int[]> m_block;
    // This box's first index inside the block.
    int* m_indices = nullptr;
    int m_count = 0;
    int m_volume = 0;
};

class CMedianCut
{
public:
    // maxColors is held to 2..256 (the palette has 256 entries).
    explicit CMedianCut(int maxColors);

    // The boxes over width x height pixels. Returns the number of boxes, or,
    // when the first box's volume is not larger than the maximum (no split
    // happens), the number of distinct colours. 0 for an empty picture.
    int BuildBoxes(const uint32_t* pixels, int width, int height);
    // Writes the palette (256 entries): one box gives its distinct colours in
    // order of first appearance, several give their average colours in list
    // order. Returns the number of entries written.
    int BuildPalette(qm::RgbQuad* palette) const;

    // Inserts before the first box of larger volume (equal volumes keep their
    // insertion order).
    void InsertByVolume(std::unique_ptr<CColorBox> box);
    // Splits the box at its longest axis into two boxes on one new index
    // block, both inserted by volume, the front part first.
    void SplitBox(std::unique_ptr<CColorBox> box);

    int GetBoxCount() const { return static_cast<int>(m_boxes.size()); }
    const CColorBox& GetBox(int index) const { return *m_boxes[static_cast<size_t>(index)]; }
    int GetMaxColors() const { return m_maxColors; }

private:
    std::vector<std::unique_ptr<CColorBox>> m_boxes; // ascending volume
    const uint32_t* m_pixels = nullptr;
    int m_maxColors = 256;
};
