#pragma once
// A styled shape with the pixels of its last render kept beside it, as the
// view keeps them, for tests that render one shape and look at the result.

#include "geometry/raster/pixel_buffer.h"
#include "render/decorations/render_context.h"
#include "render/decorations/styled_shape.h"

#include <cstdint>
#include <memory>

namespace qm::test {

class ViewedShape : public CStyledShape
{
public:
    // Renders through the device (none: drop and cast shadows and brush mode
    // are errors).
    int Render()
    {
        RenderContext ctx;
        ctx.device = m_device;
        ctx.memo = m_memo;
        ctx.budget = m_budget;
        return CStyledShape::Render(ctx, m_rendered);
    }

    RenderDevice* m_device = nullptr;
    // Results kept between renders, when given.
    RenderMemo* m_memo = nullptr;
    // The bytes a render may hold at once.
    uint64_t m_budget = kRenderMemoryBudget;
    std::unique_ptr<CPixelBuffer> m_rendered;
};

} // namespace qm::test
