/*
 * Fills a target picture from a smaller one by computing one source index per target column and
 * per target row, then gathering pixels through the two maps. The mode selects a rule for each
 * axis, and the axes are independent, so one may tile while the other maps straight through.
 * Repeated rows are copied from the target itself instead of being gathered again. The remaining
 * functions change pixel arrays in place: blending over a background, premultiplying and reversing
 * rows.
 */
#include "geometry/raster/pixel_tiling.h"

#include "geometry/raster/pixel_ops.h"
#include "platform/streaming_stores.h"

#include <algorithm>
#include <vector>

namespace {

enum class AxisRule
{
    FromStart,
    FromEnd,
    Centred,
    Mirrored,
};

// Per tiling mode 1..6: the column rule and the row rule.
constexpr AxisRule kColumnRules[] = {AxisRule::FromStart, AxisRule::FromStart, AxisRule::FromEnd,
                                     AxisRule::FromEnd,   AxisRule::Centred,   AxisRule::Mirrored};
// Both tables are indexed by mode - kTileRepeat and must stay in step with the mode constants:
// mode 2 reads entry 1, columns FromStart and rows FromEnd.
constexpr AxisRule kRowRules[] = {AxisRule::FromStart, AxisRule::FromEnd, AxisRule::FromEnd,
                                  AxisRule::FromStart, AxisRule::Centred, AxisRule::Mirrored};

bool isTilingMode(int mode)
{
    return mode >= qm::kTileRepeat && mode <= qm::kTileMirrored;
}

// A result from 0 to n - 1 for negative a as well.
int32_t floorMod(int32_t a, int32_t n)
{
    // The % operator keeps the sign of a: -1 % 4 is -1, and adding n gives 3.
    int32_t r = a % n;
    return r < 0 ? r + n : r;
}

// One target row: every pixel from the source row through the column map.
void gatherRow(const uint32_t* sourceRow, const int32_t* columns, uint32_t* dst, int32_t width)
{
    for (int32_t x = 0; x < width; ++x)
        dst[x] = sourceRow[columns[x]];
}

} // namespace

namespace qm {

void buildTileAxisMap(int mode, bool columns, int32_t sourceLength, int32_t targetLength, int32_t* map)
{
    const int32_t s = sourceLength;
    const int32_t d = targetLength;
    // A longer source is cut at its start here, even under the FromEnd and Centred rules. For a
    // tiling mode with targets to fill, sourceLength must be above zero, as the rules below divide
    // by it.
    if (s >= d || !isTilingMode(mode)) {
        for (int32_t i = 0; i < d; ++i)
            map[i] = i;
        return;
    }
    const AxisRule rule = (columns ? kColumnRules : kRowRules)[mode - kTileRepeat];
    for (int32_t i = 0; i < d; ++i) {
        switch (rule) {
        case AxisRule::FromStart:
            map[i] = i % s;
            break;
        case AxisRule::FromEnd:
            // Counts back from the end so the last target position gets the last source index: s =
            // 3, d = 5 gives 1, 2, 0, 1, 2.
            map[i] = s - 1 - (d - 1 - i) % s;
            break;
        case AxisRule::Centred:
            // Puts source index s / 2 at target position d / 2; positions before it can go
            // negative, hence floorMod. With s = 3, d = 7 the map is 1, 2, 0, 1, 2, 0, 1.
            map[i] = floorMod(s / 2 + i - d / 2, s);
            break;
        case AxisRule::Mirrored: {
            // The period is two source lengths, the second half running backwards with the edge
            // index doubled: s = 3 gives 0, 1, 2, 2, 1, 0.
            const int32_t e = i % (2 * s);
            map[i] = e < s ? e : 2 * s - 1 - e;
            break;
        }
        }
    }
}

void compositeOverBackground(uint32_t* pixels, size_t count, uint32_t background)
{
    for (size_t i = 0; i < count; ++i)
        pixels[i] = qm::pixelOverColor(pixels[i], background);
}

void premultiplyOpaque(uint32_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        const uint32_t a = p >> 24;
        // The shift divides by 256, not 255: 200 at alpha 128 gives 100, and 255 at alpha 255
        // gives 254.
        const uint32_t b = ((p & 0xFF) * a) >> 8;
        const uint32_t g = (((p >> 8) & 0xFF) * a) >> 8;
        const uint32_t r = (((p >> 16) & 0xFF) * a) >> 8;
        pixels[i] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

void flipRows(uint32_t* pixels, int32_t width, int32_t height)
{
    if (!pixels || width <= 0)
        return;
    const size_t row = static_cast<size_t>(width);
    // The indices meet in the middle, so an odd height leaves its centre row alone and a height
    // below 2 swaps nothing.
    for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + static_cast<size_t>(top) * row, pixels + static_cast<size_t>(top + 1) * row,
                         pixels + static_cast<size_t>(bottom) * row);
}

} // namespace qm

// The source must not overlap the target's pixels, because target rows are written while source
// rows are still to be read.
void BuildTileIndexMaps(int mode, const uint32_t* source, int32_t sourceWidth, int32_t sourceHeight,
                        CPixelBuffer& target)
{
    uint32_t* dst = target.Data();
    const int32_t dw = target.Width();
    const int32_t dh = target.Height();
    if (!source || !dst || sourceWidth <= 0 || sourceHeight <= 0 || dw <= 0 || dh <= 0)
        return;
    const size_t sourceRow = static_cast<size_t>(sourceWidth);
    const size_t targetRow = static_cast<size_t>(dw);
    if (!isTilingMode(mode)) {
        // Only the part both pictures cover: a smaller source is never read past its end.
        const int32_t w = std::min(sourceWidth, dw);
        const int32_t h = std::min(sourceHeight, dh);
        for (int32_t y = 0; y < h; ++y)
            std::copy_n(source + static_cast<size_t>(y) * sourceRow, w, dst + static_cast<size_t>(y) * targetRow);
        return;
    }
    std::vector<int32_t> columns(static_cast<size_t>(dw));
    std::vector<int32_t> rows(static_cast<size_t>(dh));
    qm::buildTileAxisMap(mode, true, sourceWidth, dw, columns.data());
    qm::buildTileAxisMap(mode, false, sourceHeight, dh, rows.data());
    // Target rows that show the same source row are the same: each source
    // row is gathered once, later rows copy the first that showed it (from
    // the cache, since the rows of one tile's height stay there).
    std::vector<int32_t> firstShowing(static_cast<size_t>(sourceHeight), -1);
    // Decided once from the byte size of the whole target, so every repeated row takes the same
    // copy path.
    const bool stream = qm::streamWrites(targetRow * static_cast<size_t>(dh) * sizeof(uint32_t));
    for (int32_t y = 0; y < dh; ++y) {
        const int32_t s = rows[static_cast<size_t>(y)];
        uint32_t* row = dst + static_cast<size_t>(y) * targetRow;
        // A reference, so setting it below records y for later rows; -1 means no target row shows
        // this source row yet.
        int32_t& first = firstShowing[static_cast<size_t>(s)];
        if (first < 0) {
            gatherRow(source + static_cast<size_t>(s) * sourceRow, columns.data(), row, dw);
            first = y;
        } else if (stream) {
            qm::streamCopy(row, dst + static_cast<size_t>(first) * targetRow, targetRow * sizeof(uint32_t));
        } else {
            std::copy_n(dst + static_cast<size_t>(first) * targetRow, dw, row);
        }
    }
    // Needed once after the last row, and only under the flag that allowed streamCopy.
    if (stream)
        qm::finishStreamedWrites();
}
