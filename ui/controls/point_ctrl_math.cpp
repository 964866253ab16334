/*
 * Maps the values of the point controls to pixels and back, finds and limits handles, and counts
 * and draws a grey-level histogram. Each value mapping scales its range to a fraction from 0 to 1
 * and hands that to one shared pair of helpers. The mappings don't limit their results;
 * ClampToArea does that for a dragged point. Nothing is kept between calls.
 */
#include "ui/controls/point_ctrl_math.h"

#include <algorithm>

namespace qm {

namespace {

int toPixel(int low, int high, float fraction)
{
    // The float product truncated toward zero, as every control mapping does.
    return static_cast<int>(static_cast<float>(high - low) * fraction + static_cast<float>(low));
}

float toFraction(int low, int high, int p)
{
    const int span = high - low;
    // An area without extent gives 0 instead of a division by zero, so the callers return the low
    // end of their range.
    return span == 0 ? 0.0f : static_cast<float>(p - low) / static_cast<float>(span);
}

} // namespace

Rect PointCtrlArea(int clientWidth, int clientHeight)
{
    return inflateRect(Rect{0, 0, clientWidth, clientHeight}, -kPointAreaInset, -kPointAreaInset);
}

Point ShadowValueToPixel(const Rect& area, float x, float y)
{
    // In an area from 2 to 102, x = 0 gives (0 + 4) / 8 = 0.5 and so pixel 52; ShadowPixelToValue
    // turns 52 back into 0.
    return Point{toPixel(area.left, area.right, (x + 4.0f) * 0.125f),
                 toPixel(area.top, area.bottom, (y - 0.5f) * 0.125f)};
}

void ShadowPixelToValue(const Rect& area, Point p, float& x, float& y)
{
    x = toFraction(area.left, area.right, p.x) * 8.0f - 4.0f;
    y = toFraction(area.top, area.bottom, p.y) * 8.0f + 0.5f;
}

Point LightValueToPixel(const Rect& area, float x, float y)
{
    return Point{toPixel(area.left, area.right, (x + 10.0f) * 0.05f),
                 toPixel(area.top, area.bottom, (y + 10.0f) * 0.05f)};
}

void LightPixelToValue(const Rect& area, Point p, float& x, float& y)
{
    x = toFraction(area.left, area.right, p.x) * 20.0f - 10.0f;
    y = toFraction(area.top, area.bottom, p.y) * 20.0f - 10.0f;
}

bool HitsHandle(Point h, Point p)
{
    // A handle at x = 50 takes presses from 46 to 53.
    return p.x >= h.x - kHandleHitRadius && p.x < h.x + kHandleHitRadius && p.y >= h.y - kHandleHitRadius &&
           p.y < h.y + kHandleHitRadius;
}

int HitHandleIndex(const Point* handles, int count, Point p)
{
    // Where hit boxes overlap, the lowest index wins.
    for (int i = 0; i < count; ++i)
        if (HitsHandle(handles[i], p))
            return i;
    return -1;
}

Point ClampToArea(const Rect& area, Point p)
{
    // A client area under 4 pixels wide or high turns the inset area inside out; std::clamp must
    // not get a lower bound above the upper one, so the point then sits on the left or top edge.
    return Point{std::clamp(p.x, area.left, std::max(area.left, area.right)),
                 std::clamp(p.y, area.top, std::max(area.top, area.bottom))};
}

GreyBins CountGreyLevels(const uint32_t* pixels, int width, int height, int stride)
{
    GreyBins bins{};
    if (!pixels || width <= 0 || height <= 0)
        return bins;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            // The weights add up to 100, so white gives exactly 255 and the index stays within the
            // bins. Pure red gives 7650 / 100 = 76.
            const uint32_t grey = (30u * ((p >> 16) & 0xFF) + 59u * ((p >> 8) & 0xFF) + 11u * (p & 0xFF)) / 100u;
            ++bins[grey];
        }
    }
    return bins;
}

void DrawHistogramColumns(const GreyBins& bins, int height, uint32_t faceArgb, std::vector<uint32_t>& out)
{
    constexpr int kWidth = 256;
    const int h = std::max(0, height);
    out.assign(static_cast<size_t>(kWidth) * static_cast<size_t>(h), faceArgb);
    const uint32_t most = *std::max_element(bins.begin(), bins.end());
    if (most == 0)
        return;
    for (int i = 0; i < kWidth; ++i) {
        const uint64_t c = bins[static_cast<size_t>(i)];
        if (c == 0)
            continue;
        // The product is taken in 64 bits because a large count times the height can exceed 32.
        // With h = 100 and most = 200, a count of 50 fills rows 75 to 99, while a count of 1
        // rounds down to no pixel at all.
        const int top = h - static_cast<int>(static_cast<uint64_t>(h) * c / most);
        for (int y = std::max(0, top); y < h; ++y)
            out[static_cast<size_t>(y) * kWidth + static_cast<size_t>(i)] = 0xFF000000u;
    }
}

} // namespace qm
