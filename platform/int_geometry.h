#pragma once
// Integer points and rectangles: window coordinates, pixel positions and
// pixel rectangles (left, top, right, bottom; right and bottom exclusive
// where a pixel area is meant).

#include <cstdint>

namespace qm {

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
