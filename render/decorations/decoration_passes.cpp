/*
 * Forwards the shadow mask passes to whichever renderer is current at the time of the call, and
 * the brush pass to the outline stamper without looking for a renderer.
 */
#include "render/decorations/decoration_passes.h"

#include "render/gl/gl_renderer.h"
#include "render/stamping/brush_stamping.h"

namespace qm {

void smearShadowMask(const CMaskBuffer& source, CMaskBuffer& target, float distance, float angle)
{
    // No result tells the caller whether anything was drawn, so the target should hold valid bytes
    // beforehand.
    if (CGLRenderer* renderer = GetCurrentRenderer())
        renderer->SmearMask(source, target, distance, angle);
}

void projectShadowMask(const CMaskBuffer& source, CMaskBuffer& target, const Rect& region, const CVector3& castPoint)
{
    if (CGLRenderer* renderer = GetCurrentRenderer())
        renderer->ProjectMask(source, target, region, castPoint);
}

void stampBrushShape(const CCompoundShape& shape, CPaintBrush& brush, CPixelBuffer& target, uint8_t* coverage,
                     CPointF origin)
{
    StampBrushAlongOutline(shape, brush, target, coverage, origin);
}

} // namespace qm
