/*
 * Cuts a rectangle out of a captured screen by clipping it to the shot and copying it row by row.
 */
#include "platform/screen_grabber.h"

#include <algorithm>

namespace qm {

ScreenShot CropScreenShot(const ScreenShot& shot, const Rect& r)
{
    const Rect part = intersectRect(r, shot.bounds());
    ScreenShot out;
    const size_t whole = shot.isEmpty() ? 0 : static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height);
    // A pixel list that does not match width times height also gives an empty shot, because the
    // copy below would read past its end.
    if (part.isEmpty() || shot.pixels.size() != whole)
        return out;
    out.width = part.width();
    out.height = part.height();
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        // With a shot 100 wide and a part at left 5, top 2, row 1 starts at index 305.
        const auto from = shot.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(part.top + y) *
                                                                                static_cast<size_t>(shot.width) +
                                                                            static_cast<size_t>(part.left));
        std::copy(from, from + out.width, out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    return out;
}

} // namespace qm
