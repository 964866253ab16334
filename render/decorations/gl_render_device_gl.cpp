/*
 * Forwards the drawing calls of the render device interface to the GL renderer, which is held by
 * reference and has to outlive the device; strokes go through the free function StrokePath instead
 * of a renderer method.
 */
#include "render/decorations/gl_render_device.h"

#include "render/brushes/paint_brush_gl.h"
#include "render/gl/gl_renderer.h"

namespace qm {

void GlRenderDevice::smearMask(const CMaskBuffer& source, CMaskBuffer& target, float distance, float angle)
{
    m_renderer.SmearMask(source, target, distance, angle);
}

void GlRenderDevice::projectMask(const CMaskBuffer& source, CMaskBuffer& target, const Rect& region,
                                 const CVector3& castPoint)
{
    m_renderer.ProjectMask(source, target, region, castPoint);
}

void GlRenderDevice::strokePath(const CCompoundShape& outline, CPaintBrush& brush, CPixelBuffer& target)
{
    StrokePath(m_renderer, outline, brush, target);
}

} // namespace qm
