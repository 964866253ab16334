/*
 * Fills the path hard-edged in a buffer sized to its own bounds, blurs that into a second buffer
 * and pastes the result into a mask covering the caller's rectangle.
 */
#include "geometry/shapes/feathered_path.h"

#include "geometry/interaction/path_frame.h"
#include "geometry/raster/blur.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/shapes/compound_shape.h"

namespace {

constexpr int kHardEdgeFillMode = 1;

} // namespace

std::unique_ptr<CMaskBuffer> RasterizeFeatheredPath(const CPathFrame& path, const qm::Rect& rect, int featherRadius)
{
    if (path.GetNodeCount() == 0)
        return nullptr;
    // A negative radius counts as zero, so the margins below never shrink the buffer.
    const int r = featherRadius > 0 ? featherRadius : 0;

    CCompoundShape shape;
    shape.AddPath(path, 1);
    qm::Rect bounds = shape.GetBounds();
    // Room for the blur to spread on every side.
    CMaskBuffer hard(bounds.left - r, bounds.top - r, bounds.right + r, bounds.bottom + r);
    shape.RenderMask(hard, kHardEdgeFillMode, 0.0f, 0.0f, 0.0f);

    const CMaskBuffer* source = &hard;
    CMaskBuffer blurred;
    // With no radius or no pixel data, source stays on the hard mask.
    if (r > 0 && hard.Data()) {
        blurred = CMaskBuffer(hard.m_x, hard.m_y, hard.m_x + hard.m_width, hard.m_y + hard.m_height);
        BoxBlurMask(hard.Data(), hard.m_width, hard.m_height, r, r, blurred.Data());
        source = &blurred;
    }

    auto result = std::make_unique<CMaskBuffer>(rect.left, rect.top, rect.right, rect.bottom);
    // Offsets are relative to rect: bounds.left 10 with r 3 starts the buffer at 7, so rect.left 5
    // gives 2.
    source->PasteTo(source->m_x - rect.left, source->m_y - rect.top, *result);
    return result;
}
