/*
 * Stores a window's rectangle as bytes and finds a visible place for it on the displays present.
 * ClampRectToDisplays picks one display and fits each axis into it, and PlaceOverOwner ends in the
 * same call after centring a window that has no place yet. NormalRectTracker keeps the last
 * rectangle seen in the normal state, so that a maximized or minimized size does not replace it.
 */
#include "app/core/window_rect.h"

#include <algorithm>
#include <limits>

namespace qm {
namespace {

void putInt32(uint8_t* out, int32_t value)
{
    // Shifting the unsigned bits fixes the byte order whatever the machine's own: 258 is written
    // as 2, 1, 0, 0, and -1 as four bytes of 255.
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t getInt32(const uint8_t* in)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(in[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

int64_t overlapArea(const Rect& a, const Rect& b)
{
    const Rect common = intersectRect(a, b);
    return static_cast<int64_t>(common.width()) * common.height();
}

// Squared distance between the centres (doubled coordinates stay integral).
int64_t centreDistance(const Rect& a, const Rect& b)
{
    const int64_t dx = (int64_t{a.left} + a.right) - (int64_t{b.left} + b.right);
    const int64_t dy = (int64_t{a.top} + a.bottom) - (int64_t{b.top} + b.bottom);
    return dx * dx + dy * dy;
}

// One side: shrink the span to the display's and slide it inside.
void fitSpan(int32_t& low, int32_t& high, int32_t displayLow, int32_t displayHigh)
{
    // The length is capped before the start is clamped, which keeps the upper bound from falling
    // below displayLow. A span 1800 to 2200 on a display 0 to 1920 keeps its length of 400 and
    // becomes 1520 to 1920.
    const int64_t length = std::min<int64_t>(int64_t{high} - low, int64_t{displayHigh} - displayLow);
    int64_t start = std::clamp<int64_t>(low, displayLow, displayHigh - length);
    low = static_cast<int32_t>(start);
    high = static_cast<int32_t>(start + length);
}

} // namespace

std::array<uint8_t, 16> EncodeWindowRect(const Rect& rect)
{
    std::array<uint8_t, 16> blob{};
    putInt32(&blob[0], rect.left);
    putInt32(&blob[4], rect.top);
    putInt32(&blob[8], rect.right);
    putInt32(&blob[12], rect.bottom);
    return blob;
}

bool DecodeWindowRect(const std::vector<uint8_t>& blob, Rect& out)
{
    if (blob.size() != 16)
        return false;
    const Rect rect{getInt32(&blob[0]), getInt32(&blob[4]), getInt32(&blob[8]), getInt32(&blob[12])};
    // An empty rectangle is refused even at the right size, so the caller keeps its own default in
    // out.
    if (rect.isEmpty())
        return false;
    out = rect;
    return true;
}

Rect ClampRectToDisplays(const Rect& rect, const std::vector<Rect>& displays)
{
    const Rect* best = nullptr;
    int64_t bestOverlap = 0;
    for (const Rect& display : displays) {
        const int64_t overlap = overlapArea(rect, display);
        // Strictly greater: a display without overlap is not chosen here, and of two equal
        // overlaps the earlier in the list wins.
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &display;
        }
    }
    if (!best) {
        int64_t bestDistance = std::numeric_limits<int64_t>::max();
        for (const Rect& display : displays) {
            // A display without area could be the nearest, but the window would then be shrunk to
            // nothing.
            if (display.isEmpty())
                continue;
            const int64_t distance = centreDistance(rect, display);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = &display;
            }
        }
    }
    if (!best)
        return rect;
    Rect fitted = rect;
    fitSpan(fitted.left, fitted.right, best->left, best->right);
    fitSpan(fitted.top, fitted.bottom, best->top, best->bottom);
    return fitted;
}

Rect PlaceOverOwner(const Rect& window, bool hasPlace, const Rect& owner, const std::vector<Rect>& displays)
{
    Rect placed = window;
    if (!hasPlace) {
        // Half the difference in size goes on each side: an owner at 100, 800 wide, puts a window
        // 400 wide at 300. A window larger than its owner gets a negative half and sticks out on
        // both sides.
        const int32_t left = owner.left + (owner.width() - window.width()) / 2;
        const int32_t top = owner.top + (owner.height() - window.height()) / 2;
        placed = Rect{left, top, left + window.width(), top + window.height()};
    }
    return ClampRectToDisplays(placed, displays);
}

void NormalRectTracker::reset(const Rect& rect)
{
    m_rect = rect;
    // Resetting to an empty rectangle makes the tracker unknown again until a normal one is noted.
    m_known = !rect.isEmpty();
}

void NormalRectTracker::note(const Rect& rect, WindowState state)
{
    if (state != WindowState::Normal || rect.isEmpty())
        return;
    m_rect = rect;
    m_known = true;
}

} // namespace qm
