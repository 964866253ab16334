// A whole outline stroked with the brush's stroke texture on the hidden
// surface. The dabs are drawn twice: once adding up coverage (the stroke
// texture's colour is straight, so only alpha is usable from that pass),
// once blending colour over black; the colour is then divided by the
// coverage to give straight colour again.
#include "render/brushes/paint_brush_gl.h"

#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "render/brushes/paint_brush.h"
#include "render/brushes/stroke_path.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_texture.h"
#include "render/gl/textured_quad.h"
#include "render/gl/tile_renderer.h"

#include <GL/gl.h>

#include <vector>

namespace {

constexpr int kHiddenContext = 1;

// Draws the quad at every dab into a buffer as large as the target; the
// tile renderer covers targets larger than the hidden surface.
void drawDabs(CBrushStampQuad& quad, const std::vector<CPointF>& dabs, CPixelBuffer& out)
{
    CTileRenderer tiles(&out, 0, 1);
    do {
        tiles.BeginTile();
        for (const CPointF& p : dabs) {
            quad.Offset(p);
            quad.Draw(nullptr);
        }
    } while (tiles.EndTile());
    glFinish();
}

} // namespace

void StrokePath(CGLRenderer& renderer, const CCompoundShape& outline, CPaintBrush& brush, CPixelBuffer& target)
{
    const int w = target.Width();
    const int h = target.Height();
    if (!target.Data() || w <= 0 || h <= 0)
        return;
    if (!renderer.IsCreated()) {
        target.Fill(0);
        return;
    }

    renderer.MakeCurrent(kHiddenContext);
    CGLTexture* texture = brush.BuildStrokeTexture();
    // Nothing to draw the dabs with: an empty stroke.
    if (!texture) {
        target.Fill(0);
        return;
    }
    const uint32_t name = texture->IsTiled() ? texture->GetTileNames().front() : texture->GetName();

    CBrushStampQuad quad;
    qm::buildStrokeTextureQuad(brush, *texture, quad);

    std::vector<CPointF> dabs = qm::strokeDabPositions(outline, brush.GetSpacingPixels(1.0f));
    const CPointF origin(static_cast<float>(target.m_rect.left), static_cast<float>(target.m_rect.top));
    for (CPointF& p : dabs)
        p = CPointF(p.x - origin.x, p.y - origin.y);

    renderer.SetupView(w, h, -1, -1, 0);
    glEnable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // A texture that lost its mipmaps (too large) would be incomplete under
    // a mipmap filter and draw nothing.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture->GetMipmap() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);

    const qm::Rect area{0, 0, w, h};
    CPixelBuffer coverage(area);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawDabs(quad, dabs, coverage);

    CPixelBuffer colour(area);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawDabs(quad, dabs, colour);

    qm::straightenStrokeColour(coverage.Data(), colour.Data(), target.Data(), target.PixelCount());
    glDisable(GL_TEXTURE_2D);
}
