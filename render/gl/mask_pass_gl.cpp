// The shadow decorations' mask passes: an 8-bit mask goes to the GPU as a
// green texture whose alpha is the coverage, is drawn on the hidden surface
// over transparent black and comes back as the green bytes, which the
// SRC_ALPHA / ONE_MINUS_SRC_ALPHA blend leaves at 255 x the combined
// coverage of everything drawn.
#include "render/gl/gl_renderer.h"

#include "geometry/matrix3.h"
#include "geometry/point_f.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/scene_form.h"
#include "geometry/view/gl_overlay.h"
#include "render/gl/gl_texture.h"
#include "render/gl/pass_view_gl.h"
#include "render/gl/perspective_mesh.h"
#include "render/gl/tile_renderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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

// The passes draw over transparent black.
constexpr uint32_t kPassClear = 0;

// The pass's tiles read back straight into the target's green bytes (rows
// come bottom-up): no pixel buffer of the mask's size is needed. A blank
// tile is the clear colour's green.
CTileRenderer::TileSink greenInto(CMaskBuffer& target)
{
    return [&target](int column, int rowFromBottom, int width, int height, const uint32_t* pixels) {
        const int h = target.m_height;
        for (int y = 0; y < height; ++y) {
            uint8_t* row = target.Data() + static_cast<size_t>(h - 1 - rowFromBottom - y) * target.m_width + column;
            if (pixels)
                greenBytes(pixels + static_cast<size_t>(y) * width, row, width);
            else
                std::memset(row, static_cast<uint8_t>(kPassClear >> 8), static_cast<size_t>(width));
        }
    };
}

// Rows of this many pixels share their scissor rectangles.
constexpr int kBandRows = 16;
// Pixels round a covered texel that a stamp can reach: the nearest texel
// rounds by up to one pixel, a linear filter spreads it by one more.
constexpr int kStampReach = 2;
// Runs of columns closer than this share one rectangle: fewer draws, for
// a few more pixels each.
constexpr int kMergeGap = 32;

// dst[x] |= src[x] for count bytes, eight at a time.
void orBytes(uint8_t* dst, const uint8_t* src, int count)
{
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        uint64_t a;
        uint64_t b;
        std::memcpy(&a, dst + x, sizeof a);
        std::memcpy(&b, src + x, sizeof b);
        a |= b;
        std::memcpy(dst + x, &a, sizeof a);
    }
    for (; x < count; ++x)
        dst[x] |= src[x];
}

// For each band of kBandRows target rows, the rectangles (target pixels)
// that stamps shifted by up to (dx, dy) can cover: the runs of columns
// covered in the source rows that can land in the band, widened by the
// shift and the stamp's reach. Pixels outside them only ever see fully
// transparent texels, which the blend leaves as they are, so drawing just
// these rectangles gives the same bytes.
std::vector<qm::Rect> stampRects(const uint8_t* mask, int w, int h, int dx, int dy)
{
    const int blocks = (h + kBandRows - 1) / kBandRows;
    // The columns covered in each block of kBandRows source rows.
    std::vector<uint8_t> covered(static_cast<size_t>(blocks) * w, 0);
    for (int y = 0; y < h; ++y)
        orBytes(covered.data() + static_cast<size_t>(y / kBandRows) * w, mask + static_cast<size_t>(y) * w, w);
    const int reachLeft = kStampReach - std::min(dx, 0);
    const int reachRight = kStampReach + std::max(dx, 0);
    const int reachUp = kStampReach - std::min(dy, 0);
    const int reachDown = kStampReach + std::max(dy, 0);
    std::vector<qm::Rect> rects;
    std::vector<uint8_t> columns(static_cast<size_t>(w));
    for (int top = 0; top < h; top += kBandRows) {
        const int bottom = std::min(h, top + kBandRows);
        // The blocks holding every source row whose stamps can land here.
        const int from = std::max(0, top - reachDown) / kBandRows;
        const int to = (std::min(h, bottom + reachUp) - 1) / kBandRows;
        std::fill(columns.begin(), columns.end(), 0);
        for (int b = from; b <= to; ++b)
            orBytes(columns.data(), covered.data() + static_cast<size_t>(b) * w, w);
        qm::Rect run{};
        for (int x = 0; x < w; ++x) {
            if (!columns[static_cast<size_t>(x)])
                continue;
            const int left = std::max(0, x - reachLeft);
            const int right = std::min(w, x + 1 + reachRight);
            if (!run.isEmpty() && left <= run.right + kMergeGap) {
                run.right = std::max(run.right, right);
                continue;
            }
            if (!run.isEmpty())
                rects.push_back(run);
            run = qm::Rect{left, top, right, bottom};
        }
        if (!run.isEmpty())
            rects.push_back(run);
    }
    return rects;
}

// Restores the scissor test and box on scope exit.
class ScissorState
{
public:
    ScissorState() : m_enabled(glIsEnabled(GL_SCISSOR_TEST)) { glGetIntegerv(GL_SCISSOR_BOX, m_box); }
    ~ScissorState()
    {
        glScissor(m_box[0], m_box[1], m_box[2], m_box[3]);
        if (m_enabled)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
    }
    ScissorState(const ScissorState&) = delete;
    ScissorState& operator=(const ScissorState&) = delete;

private:
    GLboolean m_enabled;
    GLint m_box[4] = {0, 0, 0, 0};
};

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
    // Both passes sample level 0 only (no mipmap filter): building the
    // levels of a large mask costs more than the drawing.
    CGLTexture texture;
    texture.SetBuildLevels(false);
    texture.UploadPixelBuffer(texels);
    // The texture holds them now.
    texels.Free();

    const qm::PassView view(*this, w, h);
    setClampWrap(texture);
    glEnable(GL_TEXTURE_2D);

    // NaN and negative distances draw nothing.
    const float d = distance > 0.0f ? std::min(distance, kMaxSmearDistance) : 0.0f;
    const int n = static_cast<int>(2.0f * d);
    const int dx = static_cast<int>(d * std::cos(angle));
    const int dy = static_cast<int>(d * std::sin(angle));
    const float steps = n > 1 ? static_cast<float>(n - 1) : 1.0f;

    const std::vector<qm::Rect> bands = stampRects(source.Data(), w, h, dx, dy);
    const ScissorState scissorState;
    CTileRenderer tiles(w, h, kPassClear, greenInto(target));
    do {
        tiles.BeginTile();
        // The tile shows image column c at window column c - originX and
        // image row r at window row originY - r - 1 (rows run bottom-up).
        const qm::TileContext* ctx = tiles.GetContext();
        if (!ctx)
            continue;
        const int originX = ctx->currentColumn * ctx->innerWidth - ctx->border;
        const int originY = h - ctx->currentRow * ctx->innerHeight + ctx->border;
        glEnable(GL_SCISSOR_TEST);
        for (const qm::Rect& band : bands) {
            if (band.isEmpty())
                continue;
            const int left = std::max(band.left - originX, 0);
            const int right = std::min(band.right - originX, ctx->currentTileWidth);
            const int bottom = std::max(originY - band.bottom, 0);
            const int top = std::min(originY - band.top, ctx->currentTileHeight);
            if (right <= left || top <= bottom)
                continue;
            glScissor(left, bottom, right - left, top - bottom);
            for (int k = 0; k < n; ++k) {
                CMatrix3 shift;
                shift.SetTranslation(CPointF(static_cast<float>(k) * static_cast<float>(dx) / steps,
                                             static_cast<float>(k) * static_cast<float>(dy) / steps));
                texture.DrawTiled(255, &shift);
            }
        }
        glDisable(GL_SCISSOR_TEST);
    } while (tiles.EndTile());

    texture.DeleteTextures();
    glDisable(GL_TEXTURE_2D);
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
    // Both passes sample level 0 only (no mipmap filter): building the
    // levels of a large mask costs more than the drawing.
    CGLTexture texture;
    texture.SetBuildLevels(false);
    texture.UploadPixelBuffer(texels);
    // The texture holds them now.
    texels.Free();

    // Only the cells that carry coverage, and per tile only those landing
    // on it: the others could only blend fully transparent texels or draw
    // outside the tile. A tile none of them reaches is left clear without a
    // read-back.
    const qm::PerspectiveMesh mesh(texture.GetTileRects(), texture.GetTileTextureSizes(), r, qm::maxTextureSize(),
                                   projection, source.Data() + static_cast<size_t>(r.top) * w + r.left,
                                   static_cast<size_t>(w));

    const qm::PassView view(*this, w, h);
    CTileRenderer tiles(w, h, kPassClear, greenInto(target));
    for (bool more = true; more;) {
        tiles.BeginTile();
        const qm::TileContext* ctx = tiles.GetContext();
        const qm::Rect shown = ctx ? qm::currentTileImageRect(*ctx) : qm::Rect{};
        if (ctx && mesh.AnyMeets(shown)) {
            // Only the pixels the drawn cells can reach come back.
            more = tiles.EndTile(texture.DrawPerspectiveMesh(mesh, &shown));
        } else {
            more = tiles.EndBlankTile();
        }
    }

    texture.DeleteTextures();
}
