#pragma once
// Integer points and rectangles: window coordinates, pixel positions and
// pixel rectangles (left, top, right, bottom; right and bottom exclusive
// where a pixel area is meant), and the one set of rectangle operations.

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

inline Rect inflateRect(const Rect& r, int32_t dx, int32_t dy)
{
    return Rect{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

inline Rect offsetRect(const Rect& r, int32_t dx, int32_t dy)
{
    return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The same box with left <= right and top <= bottom.
inline Rect normalizeRect(const Rect& r)
{
    return Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// Grows r to hold the point (x, y), taken as a rectangle of no extent: the
// first point (first true on entry; cleared here) replaces r, so that the
// bounds of a point list start from nothing rather than from Rect{}.
inline void includePoint(Rect& r, bool& first, int32_t x, int32_t y)
{
    if (first) {
        r = Rect{x, y, x, y};
        first = false;
        return;
    }
    r.left = std::min(r.left, x);
    r.top = std::min(r.top, y);
    r.right = std::max(r.right, x);
    r.bottom = std::max(r.bottom, y);
}

// The smallest rectangle holding both. An empty rectangle adds nothing, so
// that a union can start from Rect{}; two empty ones give Rect{}.
inline Rect unionRect(const Rect& a, const Rect& b)
{
    if (b.isEmpty())
        return a.isEmpty() ? Rect{} : a;
    if (a.isEmpty())
        return b;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// The common part; Rect{} when there is none.
inline Rect intersectRect(const Rect& a, const Rect& b)
{
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return r.isEmpty() ? Rect{} : r;
}

} // namespace qm
