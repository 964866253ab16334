#pragma once
// Integer points and rectangles: window coordinates, pixel positions and
// pixel rectangles (left, top, right, bottom; right and bottom exclusive
// where a pixel area is meant).

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qm {

// v + d clamped to the int32 range: edges and margins of rectangles near the
// ends of the range saturate instead of wrapping.
inline int32_t addSat(int32_t v, int64_t d)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{v} + d, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

struct Point
{
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace qm
