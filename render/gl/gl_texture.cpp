// Texture size rules and the buffers prepared for upload; no GL here.
#include "render/gl/gl_texture.h"

#include "render/gl/gl_renderer.h"

#include <algorithm>
#include <cstring>

namespace {

// Process-wide; -1 until set. SetImageRect takes only the value 1 as support, so the initial value
// leads to power-of-two sizes.
int g_npotSupport = -1;
// Keeps the top edge of the perspective tiling off the horizon.
constexpr float kMinCastY = 0.01f;
constexpr float kGroundDepth = 0.1f;

// Strictly above the side: 255 gives 256, but 256 gives 512, which leaves room for a border. The
// cap stops the shift from overflowing int; a side of 2^30 or more gets 2^30.
int powerOfTwoAbove(int side)
{
    int p = 1;
    while (p <= side && p < (1 << 30))
        p <<= 1;
    return p;
}

} // namespace

namespace qm {

int npotSupport()
{
    return g_npotSupport;
}

void setNpotSupport(int support)
{
    g_npotSupport = support;
}

// Tiles run row by row, and the last column and row are cut to the image. For 2500 x 1000 and a
// limit of 1024, the rounded-up division gives 3 columns and 1 row, the last tile spanning 2048 to
// 2500. Empty input gives no tiles.
std::vector<Rect> textureTiles(int width, int height, int maxSide)
{
    std::vector<Rect> tiles;
    if (width <= 0 || height <= 0 || maxSide <= 0)
        return tiles;
    const int columns = (width + maxSide - 1) / maxSide;
    const int rows = (height + maxSide - 1) / maxSide;
    tiles.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            tiles.push_back(Rect{c * maxSide, r * maxSide, std::min((c + 1) * maxSide, width),
                                 std::min((r + 1) * maxSide, height)});
    return tiles;
}

// Repeats the end pixels outwards so that filtering at the image's edge blends with its own
// colour. Needs width of at least 1 and left + width within textureWidth: width 3, left 2 and
// textureWidth 8 give 2 copies, 3 pixels, 3 copies.
void padTextureRow(uint32_t* dst, const uint32_t* src, int width, int left, int textureWidth)
{
    std::fill(dst, dst + left, src[0]);
    std::memcpy(dst + left, src, static_cast<size_t>(width) * sizeof(uint32_t));
    std::fill(dst + left + width, dst + textureWidth, src[width - 1]);
}

// The bottom edge (y = height) has t = 0 and stays in place; t grows towards the top. With v.y = 1
// and y = 0, t is 0.5 and x becomes left + 2x - width * v.x. The lower bound on v.y keeps 1 - t
// above zero for y within the image. Height must not be zero.
CPointF castPoint(float x, float y, float width, float height, float left, float top, const CVector3& v)
{
    const float vy = std::max(v.y, kMinCastY);
    const float t = (height - y) / (height * (vy + 1.0f));
    return CPointF(left + (x - width * v.x * t) / (1.0f - t),
                   top + height + kGroundDepth * height * v.z * t / (1.0f - t));
}

} // namespace qm

qm::Size PowerOfTwoSize(qm::Size size, int allowAnySize)
{
    if (allowAnySize)
        return size;
    return qm::Size{powerOfTwoAbove(size.width), powerOfTwoAbove(size.height)};
}

// The cap can make the result smaller than the image, so callers must check before they copy. It
// can also remove the border: with a limit of 1024, a side of 1024 goes to 2048 and back to 1024.
qm::Size TextureSizeFor(qm::Size size, int allowAnySize)
{
    const int m = qm::maxTextureSize();
    qm::Size s = PowerOfTwoSize(size, allowAnySize);
    s.width = std::min(s.width, m);
    s.height = std::min(s.height, m);
    return s;
}

// Expects tightly packed rows. Returns null for an empty image or one larger than the texture
// limit, but textureSize is set even then.
std::unique_ptr<uint32_t[]> PadToTexture(const uint32_t* pixels, int width, int height, int allowAnySize,
                                         qm::Size& textureSize)
{
    textureSize = TextureSizeFor(qm::Size{width, height}, allowAnySize);
    const int tw = textureSize.width;
    const int th = textureSize.height;
    if (width <= 0 || height <= 0 || tw < width || th < height)
        return nullptr;
    auto block = std::make_unique<uint32_t[]>(static_cast<size_t>(tw) * static_cast<size_t>(th));
    // Halving rounds down, so an odd spare texel goes to the right or bottom. An image of 100 x 50
    // in 128 x 64 gets left 14 and top 7.
    const int left = (tw - width) / 2;
    const int top = (th - height) / 2;
    uint32_t* out = block.get();
    for (int y = 0; y < top; ++y)
        qm::padTextureRow(out + static_cast<size_t>(y) * tw, pixels, width, left, tw);
    for (int y = 0; y < height; ++y)
        qm::padTextureRow(out + static_cast<size_t>(top + y) * tw, pixels + static_cast<size_t>(y) * width, width, left,
                          tw);
    // make_unique value-initialises: the bottom border is already zero.
    return block;
}

// Takes rect in image pixels and hands it back clipped and moved to texture position. The block
// holds just that part, tightly packed; it is null when nothing is left, though rect is still
// moved.
std::unique_ptr<uint32_t[]> CopyRectForTexture(const uint32_t* pixels, int width, int height, int allowAnySize,
                                               qm::Rect& rect)
{
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, width);
    rect.bottom = std::min(rect.bottom, height);
    const qm::Size ts = TextureSizeFor(qm::Size{width, height}, allowAnySize);
    // Must round as PadToTexture does, or an update would land beside the image. In a 100 x 50
    // image padded to 128 x 64, (10, 10, 20, 20) becomes (24, 17, 34, 27).
    const int dx = (ts.width - width) / 2;
    const int dy = (ts.height - height) / 2;
    std::unique_ptr<uint32_t[]> block;
    if (!rect.isEmpty()) {
        const int w = rect.width();
        block = std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(w) * rect.height());
        for (int y = rect.top; y < rect.bottom; ++y)
            std::memcpy(block.get() + static_cast<size_t>(y - rect.top) * w,
                        pixels + static_cast<size_t>(y) * width + rect.left, static_cast<size_t>(w) * sizeof(uint32_t));
    }
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    return block;
}

void CGLTexture::SetUpdateRect(int left, int top, int right, int bottom)
{
    m_updateRect = qm::Rect{left, top, right, bottom};
}

// The padded size follows the same rule as PadToTexture, so both agree on the border. Mipmaps are
// switched off above the side limit and not switched on again here.
int CGLTexture::SetImageRect(const qm::Rect& rect, int padded)
{
    m_imageRect = rect;
    const qm::Size size{rect.width(), rect.height()};
    if (padded) {
        m_textureSize = TextureSizeFor(size, qm::npotSupport() == 1);
        if (m_textureSize.width > qm::kMipmapSideLimit || m_textureSize.height > qm::kMipmapSideLimit)
            m_mipmap = 0;
    } else {
        m_textureSize = size;
    }
    return 1;
}

// Gives the image's exact span without its border: 100 in 128 runs from 14/128 to 114/128, and an
// unpadded image from 0 to 1. SetImageRect must have set a non-empty size first, as the sides are
// divisors.
void CGLTexture::GetTexCoords(float& leftU, float& rightU, float& topV, float& bottomV) const
{
    const int w = m_imageRect.width();
    const int h = m_imageRect.height();
    const int tw = m_textureSize.width;
    const int th = m_textureSize.height;
    const int bx = (tw - w) / 2;
    const int by = (th - h) / 2;
    leftU = static_cast<float>(bx) / static_cast<float>(tw);
    rightU = static_cast<float>(w + bx) / static_cast<float>(tw);
    topV = static_cast<float>(by) / static_cast<float>(th);
    bottomV = static_cast<float>(h + by) / static_cast<float>(th);
}

// The 2 adds one border texel per side. Without padding the result exceeds 1, such as 102/100.
void CGLTexture::GetCoverage(float& u, float& v) const
{
    u = static_cast<float>(m_imageRect.width() + 2) / static_cast<float>(m_textureSize.width);
    v = static_cast<float>(m_imageRect.height() + 2) / static_cast<float>(m_textureSize.height);
}
