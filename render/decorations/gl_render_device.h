#pragma once
// The program's render device: the shadow mask passes and the brush stroke
// drawn by the GL renderer on its hidden surface.

#include "render/decorations/render_context.h"

class CGLRenderer;

namespace qm {

class GlRenderDevice : public RenderDevice
{
public:
    explicit GlRenderDevice(CGLRenderer& renderer) : m_renderer(renderer) {}

    void smearMask(const CMaskBuffer& source, CMaskBuffer& target, float distance, float angle) override;
    void projectMask(const CMaskBuffer& source, CMaskBuffer& target, const Rect& region,
                     const CVector3& castPoint) override;
    void strokePath(const CCompoundShape& outline, CPaintBrush& brush, CPixelBuffer& target) override;

private:
    CGLRenderer& m_renderer;
};

} // namespace qm
