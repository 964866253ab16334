/*
 * Uploads rendered pixels to the texture; returns 0 without them.
 */
#include "render/decorations/styled_shape.h"

#include "geometry/raster/pixel_buffer.h"

int CStyledShape::UpdateTexture()
{
    if (!m_rendered)
        return 0;
    return m_texture.UploadPixelBuffer(*m_rendered);
}
