// The shadow decorations' mask passes: an 8-bit mask goes to the GPU as a
// green texture whose alpha is the coverage, is drawn on the hidden surface
// over transparent black and comes back as the green bytes, which the
// SRC_ALPHA / ONE_MINUS_SRC_ALPHA blend leaves at 255 x the combined
// coverage of everything drawn.
#include "render/gl_renderer.h"

#include "geometry/gl_overlay.h"
#include "geometry/mask_buffer.h"
#include "geometry/matrix3.h"
#include "geometry/pixel_buffer.h"
#include "geometry/point_f.h"
#include "geometry/scene_form.h"
#include "render/gl_texture.h"
#include "render/tile_renderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int kHiddenContext = 1;
// Mask pixels: pure green, the coverage in alpha.
constexpr uint32_t kMaskTexel = 0x0000FF00u;
// Longer smears only add stamps far outside any mask; the cap keeps the
// stamp count (2 x distance) inside an int.
constexpr float kMaxSmearDistance = 65536.0f;

// One row block of mask bytes into texture pixels.
void maskToTexels(const uint8_t* src, size_t srcStride, uint32_t* dst, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = src + static_cast<size_t>(y) * srcStride;
        uint32_t* d = dst + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            d[x] = kMaskTexel | (static_cast<uint32_t>(s[x]) << 24);
    }
}

// The green byte of every pixel of one row.
void greenBytes(const uint32_t* src, uint8_t* dst, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = static_cast<uint8_t>(src[i] >> 8);
}

// Gives the target the source's size (and placement) unless it has both
// already.
void matchSize(const CMaskBuffer& source, CMaskBuffer& target)
{
    if (&source == &target)
        return;
    if (target.Data() && target.m_width == source.m_width && target.m_height == source.m_height)
        return;
    target.Allocate(source.m_width, source.m_height, 0);
    target.m_x = source.m_x;
    target.m_y = source.m_y;
}

void setClampWrap(const CGLTexture& texture)
{
    for (const uint32_t name : texture.GetTileNames()) {
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    }
}

// The render scale is 1 for the duration of a pass; the clear-background
// flag is set again afterwards, as every off-screen pass leaves it.
class PassScale
{
public:
    PassScale() : m_scale(GetSceneForm()->GetRenderScale()) { GetSceneForm()->SetRenderScale(1.0f); }
    ~PassScale()
    {
        GetSceneForm()->SetRenderScale(m_scale);
        SetClearBackgroundFlag(1);
    }
    PassScale(const PassScale&) = delete;
    PassScale& operator=(const PassScale&) = delete;

private:
    float m_scale;
};

// The view, blending and target rect shared by both passes; the target rect
// is put back when the pass ends.
class PassView
{
public:
    PassView(CGLRenderer& renderer, int width, int height) : m_renderer(renderer), m_target(renderer.GetTargetRect())
    {
        renderer.SetTargetRect(qm::Rect{0, 0, width, height});
        renderer.SetupView(width, height, -1, -1, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    ~PassView() { m_renderer.SetTargetRect(m_target); }
    PassView(const PassView&) = delete;
    PassView& operator=(const PassView&) = delete;

private:
    CGLRenderer& m_renderer;
    qm::Rect m_target;
};

} // namespace

void CGLRenderer::SmearMask(const CMaskBuffer& source, CMaskBuffer& target, float distance, float angle)
{
    const int w = source.m_width;
    const int h = source.m_height;
    if (!source.Data() || w <= 0 || h <= 0)
        return;
    matchSize(source, target);
    if (!m_created) {
        target.Fill(0);
        return;
    }

    MakeCurrent(kHiddenContext);
    PassScale scale;
    CPixelBuffer texels(qm::Rect{0, 0, w, h});
    maskToTexels(source.Data(), static_cast<size_t>(w), texels.Data(), w, h);
    CGLTexture texture;
    texture.UploadPixelBuffer(texels);

    const PassView view(*this, w, h);
    setClampWrap(texture);
    glEnable(GL_TEXTURE_2D);

    // NaN and negative distances draw nothing.
    const float d = distance > 0.0f ? std::min(distance, kMaxSmearDistance) : 0.0f;
    const int n = static_cast<int>(2.0f * d);
    const int dx = static_cast<int>(d * std::cos(angle));
    const int dy = static_cast<int>(d * std::sin(angle));
    const float steps = n > 1 ? static_cast<float>(n - 1) : 1.0f;

    CPixelBuffer rendered(qm::Rect{0, 0, w, h});
    CTileRenderer tiles(&rendered, 0, 1);
    do {
        tiles.BeginTile();
        for (int k = 0; k < n; ++k) {
            CMatrix3 shift;
            shift.SetTranslation(CPointF(static_cast<float>(k) * static_cast<float>(dx) / steps,
                                         static_cast<float>(k) * static_cast<float>(dy) / steps));
            texture.DrawTiled(255, &shift);
        }
    } while (tiles.EndTile());

    greenBytes(rendered.Data(), target.Data(), w * h);
    texture.DeleteTextures();
    glDisable(GL_TEXTURE_2D);
}

void SmearMaskOnCurrentRenderer(const CMaskBuffer& source, CMaskBuffer& target, float distance, float angle)
{
    if (CGLRenderer* renderer = GetCurrentRenderer())
        renderer->SmearMask(source, target, distance, angle);
}

void CGLRenderer::ProjectMask(const CMaskBuffer& source, CMaskBuffer& target, const qm::Rect& region,
                              const CVector3& projection)
{
    const int w = source.m_width;
    const int h = source.m_height;
    if (!source.Data() || w <= 0 || h <= 0)
        return;
    // A region reaching past the mask would read outside it.
    const qm::Rect r{std::max(region.left, 0), std::max(region.top, 0), std::min(region.right, w),
                     std::min(region.bottom, h)};
    matchSize(source, target);
    if (!m_created || r.isEmpty()) {
        target.Fill(0);
        return;
    }

    MakeCurrent(kHiddenContext);
    PassScale scale;
    CPixelBuffer texels(r);
    maskToTexels(source.Data() + static_cast<size_t>(r.top) * w + r.left, static_cast<size_t>(w), texels.Data(),
                 r.width(), r.height());
    CGLTexture texture;
    texture.UploadPixelBuffer(texels);

    const PassView view(*this, w, h);
    CPixelBuffer rendered(qm::Rect{0, 0, w, h});
    CTileRenderer tiles(&rendered, 0, 0);
    do {
        tiles.BeginTile();
        texture.DrawTiledPerspective(projection);
    } while (tiles.EndTile());

    // Unflipped, the rows come back bottom-up.
    for (int y = 0; y < h; ++y)
        greenBytes(rendered.Data() + static_cast<size_t>(y) * w, target.Data() + static_cast<size_t>(h - 1 - y) * w, w);
    texture.DeleteTextures();
}
