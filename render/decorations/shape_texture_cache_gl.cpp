#include "render/decorations/shape_texture_cache.h"

#include "geometry/raster/pixel_buffer.h"
#include "render/decorations/styled_shape.h"
#include "render/gl/gl_texture.h"

namespace qm {

ShapeTextureCache::ShapeTextureCache() = default;
ShapeTextureCache::~ShapeTextureCache() = default;

int ShapeTextureCache::upload(const CStyledShape& shape, const CPixelBuffer& pixels, int mipmap)
{
    std::unique_ptr<CGLTexture>& texture = m_textures[shape.RenderKey()];
    const bool madeAgain = texture != nullptr;
    if (!texture && m_spare) {
        qm::Rect spare;
        m_spare->GetImageRect(spare);
        if (spare.width() == pixels.Width() && spare.height() == pixels.Height())
            texture = std::move(m_spare);
    }
    // The spare was for the shape that takes the place of the one that went,
    // uploaded next; kept longer it would hold what the user deleted.
    m_spare.reset();
    if (!texture) {
        texture = std::make_unique<CGLTexture>();
        // Shapes are drawn with a plain linear filter, which samples level 0
        // only: the levels of a poster-sized render took longer to build
        // than the render's last steps.
        texture->SetBuildLevels(false);
    }
    // Made again after an edit, at about the size it had, the texture takes
    // the old one's storage from the heap. A shape's first (a picture just
    // opened) is mapped on its own, and goes back whole when the shape goes.
    texture->SetStorageInHeap(madeAgain);
    texture->SetMipmap(mipmap);
    return texture->UploadPixelBuffer(pixels);
}

CGLTexture* ShapeTextureCache::texture(const CStyledShape& shape) const
{
    const auto it = m_textures.find(shape.RenderKey());
    return it == m_textures.end() ? nullptr : it->second.get();
}

void ShapeTextureCache::forget(const CStyledShape& shape)
{
    const auto it = m_textures.find(shape.RenderKey());
    if (it == m_textures.end())
        return;
    m_spare = std::move(it->second);
    m_textures.erase(it);
}

} // namespace qm
