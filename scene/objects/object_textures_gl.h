#pragma once
// The objects' textures in the renderer's GL context: one CGLTexture per
// object, kept by its render key. Make, use and destroy it while the
// renderer exists; destroying it deletes every texture it holds.

#include "render/decorations/shape_texture_cache.h"
#include "scene/objects/object_views.h"

class CGLRenderer;

namespace qm {

class GlObjectTextures : public ObjectTextures
{
public:
    // Compositions run on the renderer's hidden surface; without a renderer
    // they compose nothing.
    explicit GlObjectTextures(CGLRenderer* renderer = nullptr) : m_renderer(renderer) {}

    int upload(const CStyledShape& shape, const CPixelBuffer& pixels, const Rect* updateRect, int mipmap) override;
    int uploadPart(const CStyledShape& shape, const CPixelBuffer& part, int mipmap) override;
    void draw(const CStyledShape& shape, const float modelView[16], int alpha, bool scissor) override;
    void forget(const CStyledShape& shape) override { m_textures.forget(shape); }
    bool has(const CStyledShape& shape) const override { return m_textures.texture(shape) != nullptr; }
    bool imageRect(const CStyledShape& shape, Rect& rect) const override;
    int composeOffscreen(const OffscreenPasses& passes, CPixelBuffer& out) override;

    size_t size() const { return m_textures.size(); }

private:
    CGLRenderer* m_renderer;
    ShapeTextureCache m_textures;
};

} // namespace qm
