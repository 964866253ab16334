#include "geometry/raster/flood_fill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The search's state of one pixel.
// The row's own run goes on through the pixel (within the tolerance).
constexpr uint8_t kGrow = 1;
// The searches of the rows above and below take the pixel (within the
// tolerance and not filled yet).
constexpr uint8_t kOpen = 2;
// The pixel belongs to the region.
constexpr uint8_t kFilled = 4;

int clampTolerance(int tolerance)
{
    // Below 0 nothing but the seed is within; above 255 everything is.
    return std::clamp(tolerance, -1, 255);
}

bool within(uint32_t pixel, uint32_t seed, int tolerance)
{
    return qm::colorDistance(pixel, seed) <= tolerance;
}

// --- byte scans over one row of states -------------------------------------------

// The first column in [from, end) whose state has bit (want) or lacks it
// (!want); end when none.
template <bool want> int firstWhere(const uint8_t* row, int from, int end, uint8_t bit)
{
    int i = from;
#if defined(__SSE2__)
    const __m128i b = _mm_set1_epi8(static_cast<char>(bit));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= end; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        int m = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, b), zero));
        if (want)
            m = ~m & 0xFFFF;
        if (m)
            return i + __builtin_ctz(static_cast<unsigned>(m));
    }
#endif
    while (i < end && ((row[i] & bit) != 0) != want)
        ++i;
    return i;
}

int firstWithout(const uint8_t* row, int from, int end, uint8_t bit)
{
    return firstWhere<false>(row, from, end, bit);
}

int firstWith(const uint8_t* row, int from, int end, uint8_t bit)
{
    return firstWhere<true>(row, from, end, bit);
}

// The last column in [0, from] whose state lacks bit; -1 when none.
int lastWithout(const uint8_t* row, int from, uint8_t bit)
{
    int i = from;
#if defined(__SSE2__)
    const __m128i b = _mm_set1_epi8(static_cast<char>(bit));
    const __m128i zero = _mm_setzero_si128();
    for (; i >= 15; i -= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i - 15));
        const int m = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, b), zero));
        if (m)
            return i - 15 + (31 - __builtin_clz(static_cast<unsigned>(m)));
    }
#endif
    while (i >= 0 && (row[i] & bit))
        --i;
    return i;
}

// --- classification of a row ---------------------------------------------------------

#if defined(__SSE2__)
// 0xFF bytes for the pixels of 16 where the lane test holds.
template <class LaneTest> __m128i sixteen(const uint32_t* px, LaneTest&& test)
{
    auto four = [&](int at) { return test(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px + at))); };
    return _mm_packs_epi16(_mm_packs_epi32(four(0), four(4)), _mm_packs_epi32(four(8), four(12)));
}

// Lanes (pixels) within the tolerance of the seed: every channel's
// absolute difference at most t.
__m128i withinLanes(__m128i v, __m128i s, __m128i t)
{
    const __m128i d = _mm_or_si128(_mm_subs_epu8(v, s), _mm_subs_epu8(s, v));
    return _mm_cmpeq_epi32(_mm_subs_epu8(d, t), _mm_setzero_si128());
}
#endif

// The state of each pixel of a row before the fill reaches it: within the
// tolerance of the seed, and open unless it carries the fill colour.
void classifyFillRow(const uint32_t* px, uint8_t* out, int width, uint32_t seed, uint32_t fill, int tolerance)
{
    int x = 0;
    if (tolerance < 0) {
        std::memset(out, 0, static_cast<size_t>(width));
        return;
    }
#if defined(__SSE2__)
    const __m128i s = _mm_set1_epi32(static_cast<int>(seed));
    const __m128i c = _mm_set1_epi32(static_cast<int>(fill));
    const __m128i t = _mm_set1_epi8(static_cast<char>(tolerance));
    const __m128i grow = _mm_set1_epi8(kGrow);
    const __m128i open = _mm_set1_epi8(kOpen);
    for (; x + 16 <= width; x += 16) {
        const __m128i in = sixteen(px + x, [&](__m128i v) { return withinLanes(v, s, t); });
        const __m128i isFill = sixteen(px + x, [&](__m128i v) { return _mm_cmpeq_epi32(v, c); });
        const __m128i state = _mm_and_si128(in, _mm_or_si128(grow, _mm_andnot_si128(isFill, open)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), state);
    }
#endif
    for (; x < width; ++x) {
        const uint32_t p = px[x];
        out[x] = within(p, seed, tolerance) ? static_cast<uint8_t>(p != fill ? kGrow | kOpen : kGrow) : 0;
    }
}

// The wand's row: pixels within the tolerance grow; a region byte already
// set on entry counts as filled.
void classifyGrowRow(const uint32_t* px, uint8_t* inout, int width, uint32_t seed, int tolerance)
{
    int x = 0;
#if defined(__SSE2__)
    if (tolerance >= 0) {
        const __m128i s = _mm_set1_epi32(static_cast<int>(seed));
        const __m128i t = _mm_set1_epi8(static_cast<char>(tolerance));
        const __m128i zero = _mm_setzero_si128();
        const __m128i grow = _mm_set1_epi8(kGrow);
        const __m128i open = _mm_set1_epi8(kOpen);
        const __m128i filledBit = _mm_set1_epi8(kFilled);
        for (; x + 16 <= width; x += 16) {
            const __m128i in = sixteen(px + x, [&](__m128i v) { return withinLanes(v, s, t); });
            const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(inout + x));
            const __m128i empty = _mm_cmpeq_epi8(was, zero);
            const __m128i state =
                _mm_or_si128(_mm_and_si128(in, grow), _mm_or_si128(_mm_andnot_si128(empty, filledBit),
                                                                   _mm_and_si128(empty, _mm_and_si128(in, open))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(inout + x), state);
        }
    }
#endif
    for (; x < width; ++x) {
        const bool in = tolerance >= 0 && within(px[x], seed, tolerance);
        const bool filled = inout[x] != 0;
        inout[x] = static_cast<uint8_t>((in ? kGrow : 0) | (filled ? kFilled : (in ? kOpen : 0)));
    }
}

// --- the search -------------------------------------------------------------------------

struct Point32
{
    int32_t x;
    int32_t y;
};

// The scanline search over the state bytes. classify(y, row) fills a row's
// states the first time the search reaches it; painted is the state a pixel
// of the region takes. Returns the region's rectangle and the range of rows
// classified.
template <class Classify>
qm::Rect searchRegion(uint8_t* states, int width, int height, int seedX, int seedY, uint8_t painted,
                      Classify&& classify, int& firstRow, int& lastRow)
{
    std::vector<uint8_t> ready(static_cast<size_t>(height), 0);
    firstRow = seedY;
    lastRow = seedY;
    auto rowAt = [&](int y) {
        uint8_t* row = states + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (!ready[static_cast<size_t>(y)]) {
            classify(y, row);
            ready[static_cast<size_t>(y)] = 1;
            firstRow = std::min(firstRow, y);
            lastRow = std::max(lastRow, y);
        }
        return row;
    };

    std::vector<Point32> stack;
    stack.reserve(256);
    // Pushes the end of each open run of the row within [left, right],
    // never a column beyond right, left to right.
    auto pushRuns = [&](int y, int left, int right) {
        const uint8_t* row = rowAt(y);
        const int end = right + 1;
        int i = firstWith(row, left, end, kOpen);
        while (i < end) {
            i = firstWithout(row, i, end, kOpen);
            stack.push_back(Point32{i - 1, y});
            i = firstWith(row, i, end, kOpen);
        }
    };

    qm::Rect bounds{seedX, seedY, seedX, seedY};
    stack.push_back(Point32{seedX, seedY});
    while (!stack.empty()) {
        const Point32 at = stack.back();
        stack.pop_back();
        uint8_t* row = rowAt(at.y);
        // The pixel itself is taken untested; the run reaches as far as the
        // states before this pass let it.
        const int right = firstWithout(row, at.x + 1, width, kGrow) - 1;
        const int left = at.x > 0 ? lastWithout(row, at.x - 1, kGrow) + 1 : 0;
        std::memset(row + left, painted, static_cast<size_t>(right - left + 1));
        bounds.left = std::min(bounds.left, left);
        bounds.right = std::max(bounds.right, right + 1);
        bounds.top = std::min(bounds.top, at.y);
        bounds.bottom = std::max(bounds.bottom, at.y + 1);
        if (at.y > 0)
            pushRuns(at.y - 1, left, right);
        if (at.y + 1 < height)
            pushRuns(at.y + 1, left, right);
    }
    return bounds;
}

bool seedInside(int width, int height, int x, int y)
{
    return x >= 0 && y >= 0 && x < width && y < height;
}

// Writes the fill colour into the region's pixels of one row under the mask.
void paintRow(uint32_t* dest, const uint8_t* states, const uint8_t* mask, int from, int to, uint32_t color)
{
    const uint32_t alpha = color >> 24;
    const uint32_t rgb = color & 0x00FFFFFFu;
    int x = from;
#if defined(__SSE2__)
    if (!mask) {
        // Everything selected: the region's pixels take the colour, 16 at a
        // time.
        const __m128i filledBit = _mm_set1_epi8(kFilled);
        const __m128i c = _mm_set1_epi32(static_cast<int>(color));
        for (; x + 16 <= to; x += 16) {
            const __m128i st = _mm_loadu_si128(reinterpret_cast<const __m128i*>(states + x));
            const __m128i f8 = _mm_cmpeq_epi8(_mm_and_si128(st, filledBit), filledBit);
            const __m128i f16[2] = {_mm_unpacklo_epi8(f8, f8), _mm_unpackhi_epi8(f8, f8)};
            for (int half = 0; half < 2; ++half)
                for (int quarter = 0; quarter < 2; ++quarter) {
                    const __m128i f32 =
                        quarter ? _mm_unpackhi_epi16(f16[half], f16[half]) : _mm_unpacklo_epi16(f16[half], f16[half]);
                    auto* d = reinterpret_cast<__m128i*>(dest + x + half * 8 + quarter * 4);
                    const __m128i old = _mm_loadu_si128(d);
                    _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(f32, c), _mm_andnot_si128(f32, old)));
                }
        }
    }
#endif
    for (; x < to; ++x) {
        if (!(states[x] & kFilled))
            continue;
        const uint32_t m = mask ? mask[x] : 255u;
        if (m == 255u)
            dest[x] = color;
        else if (m)
            dest[x] = rgb | (((m * alpha) >> 8) << 24);
    }
}

} // namespace

namespace qm {

int colorDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFFu);
        const int cb = static_cast<int>((b >> shift) & 0xFFu);
        d = std::max(d, std::abs(ca - cb));
    }
    return d;
}

} // namespace qm

qm::Rect ScanlineFloodFill(const uint32_t* test, uint32_t* dest, const uint8_t* mask, int width, int height, int seedX,
                           int seedY, uint32_t color, int tolerance,
                           const std::function<void(const qm::Rect&)>& beforePaint)
{
    if (!test || !dest || !seedInside(width, height, seedX, seedY))
        return qm::Rect{};
    tolerance = clampTolerance(tolerance);
    const size_t w = static_cast<size_t>(width);
    const uint32_t seed = test[static_cast<size_t>(seedY) * w + static_cast<size_t>(seedX)];
    // Painted pixels carry the fill colour: their row's run goes on through
    // them only when that colour is within the tolerance itself.
    const uint8_t painted = static_cast<uint8_t>(kFilled | (within(color, seed, tolerance) ? kGrow : 0));
    // Only the rows the search reaches are ever classified; the others keep
    // whatever the allocation gave them and are never read.
    std::unique_ptr<uint8_t[]> states(new uint8_t[w * static_cast<size_t>(height)]);
    int firstRow = 0;
    int lastRow = 0;
    const qm::Rect bounds = searchRegion(
        states.get(), width, height, seedX, seedY, painted,
        [&](int y, uint8_t* row) {
            classifyFillRow(test + static_cast<size_t>(y) * w, row, width, seed, color, tolerance);
        },
        firstRow, lastRow);
    if (beforePaint)
        beforePaint(bounds);
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        const size_t offset = static_cast<size_t>(y) * w;
        paintRow(dest + offset, states.get() + offset, mask ? mask + offset : nullptr, bounds.left, bounds.right,
                 color);
    }
    return bounds;
}

qm::Rect RegionGrowMask(const uint32_t* pixels, int width, int height, uint8_t* region, int seedX, int seedY,
                        int tolerance)
{
    if (!pixels || !region || !seedInside(width, height, seedX, seedY))
        return qm::Rect{};
    tolerance = clampTolerance(tolerance);
    const size_t w = static_cast<size_t>(width);
    const uint32_t seed = pixels[static_cast<size_t>(seedY) * w + static_cast<size_t>(seedX)];
    int firstRow = 0;
    int lastRow = 0;
    // The region's own bytes hold the states while the search runs.
    const qm::Rect bounds = searchRegion(
        region, width, height, seedX, seedY, static_cast<uint8_t>(kFilled | kGrow),
        [&](int y, uint8_t* row) { classifyGrowRow(pixels + static_cast<size_t>(y) * w, row, width, seed, tolerance); },
        firstRow, lastRow);
    for (int y = firstRow; y <= lastRow; ++y) {
        uint8_t* row = region + static_cast<size_t>(y) * w;
        for (int x = 0; x < width; ++x)
            row[x] = (row[x] & kFilled) ? 255 : 0;
    }
    return bounds;
}

std::vector<uint8_t> PadMask(const uint8_t* mask, int width, int height, int border)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    border = std::max(border, 0);
    const size_t paddedWidth = static_cast<size_t>(width) + 2 * static_cast<size_t>(border);
    std::vector<uint8_t> out(paddedWidth * (static_cast<size_t>(height) + 2 * static_cast<size_t>(border)), 0);
    if (!mask)
        return out;
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + (static_cast<size_t>(y) + static_cast<size_t>(border)) * paddedWidth +
                        static_cast<size_t>(border),
                    mask + static_cast<size_t>(y) * static_cast<size_t>(width), static_cast<size_t>(width));
    return out;
}
