#include "scene/objects/object_textures_gl.h"

#include "geometry/raster/pixel_buffer.h"
#include "render/gl/gl_texture.h"

#include <GL/gl.h>

namespace qm {

int GlObjectTextures::upload(const CStyledShape& shape, const CPixelBuffer& pixels, const Rect* updateRect, int mipmap)
{
    // The part is sent only into a texture that already holds the rest.
    if (CGLTexture* texture = m_textures.texture(shape); texture && updateRect)
        texture->SetUpdateRect(updateRect->left, updateRect->top, updateRect->right, updateRect->bottom);
    return m_textures.upload(shape, pixels, mipmap);
}

void GlObjectTextures::draw(const CStyledShape& shape, const float modelView[16], int alpha, bool scissor)
{
    CGLTexture* texture = m_textures.texture(shape);
    if (!texture)
        return;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    texture->DrawTiled(alpha, nullptr);
    glLoadIdentity();
    if (scissor)
        glDisable(GL_SCISSOR_TEST);
}

} // namespace qm
