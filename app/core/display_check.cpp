/*
 * Compares a display mode with the minimum depth, width and height, and returns its size unchanged
 * beside the warning flag.
 */
#include "app/core/display_check.h"

#include "app/core/app_ids.h"

namespace qm {

DisplayCheck CheckDisplayMode(const DisplayMode& mode)
{
    // As unsigned, -1 becomes 4294967295 and raises no warning.
    const bool tooFewColours = static_cast<unsigned>(mode.depth) < static_cast<unsigned>(kMinimumDisplayDepth);
    const bool tooSmall = static_cast<unsigned>(mode.width) < static_cast<unsigned>(kMinimumDisplayWidth) ||
                          static_cast<unsigned>(mode.height) < static_cast<unsigned>(kMinimumDisplayHeight);
    return DisplayCheck{tooFewColours || tooSmall, mode.width, mode.height};
}

} // namespace qm
