// Composing the dabs of a stroke from the prepared stamp.

#include "geometry/pixel_buffer.h"
#include "render/paint_brush.h"

#include <algorithm>

// Copies the prepared stamp unchanged into the dab image; none of the four arguments changes the
// result, and a missing image also returns 1.
int CPaintBrush::ComposeStamp(int offsetX, int offsetY, float direction, float pressure)
{
    (void)offsetX;
    (void)offsetY;
    (void)direction;
    (void)pressure;
    CPixelBuffer* stamp = m_cache.stampImage.get();
    CPixelBuffer* dab = m_cache.dabImage.get();
    if (!stamp || !dab || !stamp->Data() || !dab->Data())
        return 1;
    // The smaller pixel count bounds the copy.
    const size_t n = static_cast<size_t>(std::min(stamp->Width() * stamp->Height(), dab->Width() * dab->Height()));
    std::copy_n(stamp->Data(), n, dab->Data());
    return 1;
}
