#pragma once
// Where a picture's visible pixels lie: the tests of stamps and tips check
// sizes and turns through it.

#include "geometry/raster/pixel_buffer.h"
#include "platform/int_geometry.h"

#include <algorithm>
#include <cstddef>

namespace qm::test {

// Bounding box of the pixels whose alpha exceeds threshold; an empty box
// (left > right) when there are none.
inline qm::Rect alphaBox(const CPixelBuffer& p, unsigned threshold)
{
    qm::Rect box{p.Width(), p.Height(), 0, 0};
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            if ((p.Data()[static_cast<size_t>(y) * p.Width() + x] >> 24) > threshold) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

} // namespace qm::test
