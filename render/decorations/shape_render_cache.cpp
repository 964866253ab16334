/*
 * Keeps one owned pixel buffer per render key and lends its map slot to the shape's render, which
 * replaces it in place.
 */
#include "render/decorations/shape_render_cache.h"

#include "geometry/raster/pixel_buffer.h"
#include "render/decorations/styled_shape.h"

namespace qm {

ShapeRenderCache::ShapeRenderCache() = default;
ShapeRenderCache::~ShapeRenderCache() = default;

int ShapeRenderCache::render(CStyledShape& shape, const RenderContext& ctx)
{
    std::unique_ptr<CPixelBuffer>& entry = m_entries[shape.RenderKey()];
    const int rendered = shape.Render(ctx, entry);
    // Null here is the slot the lookup inserted for a new key, or one a render over budget
    // emptied.
    if (!entry)
        m_entries.erase(shape.RenderKey());
    return rendered;
}

// The pointer is borrowed: the shape's next render, store or forget can free the buffer.
const CPixelBuffer* ShapeRenderCache::pixels(const CStyledShape& shape) const
{
    const auto it = m_entries.find(shape.RenderKey());
    return it == m_entries.end() ? nullptr : it->second.get();
}

void ShapeRenderCache::store(const CStyledShape& shape, std::unique_ptr<CPixelBuffer> pixels)
{
    if (pixels)
        m_entries[shape.RenderKey()] = std::move(pixels);
    else
        m_entries.erase(shape.RenderKey());
}

// Keys are never reused, so an entry not dropped stays as long as the cache.
void ShapeRenderCache::forget(const CStyledShape& shape)
{
    m_entries.erase(shape.RenderKey());
}

} // namespace qm
