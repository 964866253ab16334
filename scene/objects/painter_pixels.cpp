/*
 * Does the row-by-row work on 32-bit pixels and 8-bit masks: cropping, pasting, clearing,
 * blending, composing a floating piece and drawing through a matrix. Alpha sits in the top byte,
 * and colours are stored without being multiplied by it. Most area functions intersect the
 * rectangles of their buffers first, then turn the shared area into a row offset for each buffer
 * and hand the rows to the small helpers at the top. The two resamplers invert the matrix, take an
 * exact copy path for whole-pixel moves, and otherwise map each destination pixel back to four
 * source taps. Nothing is kept between calls, so results depend on the arguments alone.
 */
#include "scene/objects/painter_pixels.h"

#include "geometry/matrix3.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/pixel_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000u;
// About 1/255, so a mask byte of 255 becomes a weight of about 1.
constexpr float kByteToUnit = 0.003921569f;

int alphaOf(uint32_t p)
{
    return static_cast<int>(p >> 24);
}

uint32_t withAlpha(uint32_t p, int a)
{
    return (p & ~kAlphaMask) | (static_cast<uint32_t>(a) << 24);
}

// One channel of D + (F - D) x w / 256. The difference can be negative: the
// division truncates toward zero as C++ integer division does, which keeps
// the result between D and F.
uint32_t lerpChannel(uint32_t f, uint32_t d, int shift, int w)
{
    // Signed ints are needed because F - D may be negative. With F = 10, D = 200 and w = 128 the
    // step is -190 * 128 / 256 = -95, giving 105. A weight of 256 gives F exactly.
    const int fc = static_cast<int>((f >> shift) & 0xFF);
    const int dc = static_cast<int>((d >> shift) & 0xFF);
    return static_cast<uint32_t>(dc + (fc - dc) * w / 256) << shift;
}

// The alpha byte of the result is zero; callers put their own alpha in with an OR.
uint32_t lerpColour(uint32_t f, uint32_t d, int w)
{
    return lerpChannel(f, d, 0, w) | lerpChannel(f, d, 8, w) | lerpChannel(f, d, 16, w);
}

// Full mask bytes wipe colour and alpha together, while partial ones keep the colour and lower
// only the alpha. The shift rounds down: mask 128 over alpha 255 leaves 127 * 255 >> 8 = 126.
void clearRowUnderMask(uint32_t* px, const uint8_t* mask, int count)
{
    for (int i = 0; i < count; ++i) {
        const int m = mask[i];
        if (m == 255)
            px[i] = 0;
        else if (m != 0)
            px[i] = withAlpha(px[i], ((255 - m) * alphaOf(px[i])) >> 8);
    }
}

// A zero mask byte drops the colour too, so unselected pixels come out as plain 0. Otherwise the
// colour is kept and alpha scaled: alpha 200 under mask 128 gives 100.
void scaleRowAlpha(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int count)
{
    for (int i = 0; i < count; ++i) {
        const int m = mask[i];
        dst[i] = m == 0 ? 0u : withAlpha(src[i], (alphaOf(src[i]) * m) >> 8);
    }
}

// Pixels under a zero mask byte are skipped and keep their exact value. The destination pixel is
// both an input and the output of the blend.
void blendRowThroughMask(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int count)
{
    for (int i = 0; i < count; ++i)
        if (mask[i] != 0)
            LerpColor(dst[i], src[i], dst[i], static_cast<float>(mask[i]) * kByteToUnit);
}

// The inverse of m in doubles (the float inverse loses whole pixels on large
// pictures); false when it collapses.
bool invertAffine(const CMatrix3& m, double inv[6])
{
    const double det = static_cast<double>(m.m0) * m.m4 - static_cast<double>(m.m1) * m.m3;
    // A determinant this near zero means the map flattens the plane to a line or point, so there
    // is no way back; inv is left unset and callers must not read it.
    if (std::fabs(det) < 1e-12)
        return false;
    // Row vectors: x' = m0 x + m3 y + m6, y' = m1 x + m4 y + m7.
    inv[0] = m.m4 / det;
    inv[1] = -m.m1 / det;
    inv[2] = -m.m3 / det;
    inv[3] = m.m0 / det;
    // The translation is carried through the inverse of the linear part, so inv[0] to inv[3] must
    // be filled first.
    inv[4] = -(m.m6 * inv[0] + m.m7 * inv[2]);
    inv[5] = -(m.m6 * inv[1] + m.m7 * inv[3]);
    return true;
}

// A map that only moves by whole pixels: (dx, dy).
bool wholePixelShift(const double inv[6], int& dx, int& dy)
{
    // Exact comparison is intended: the slightest scale or rotation must go through the sampling
    // path. A pure move passes, because its determinant is exactly 1.
    if (inv[0] != 1.0 || inv[1] != 0.0 || inv[2] != 0.0 || inv[3] != 1.0)
        return false;
    if (inv[4] != std::floor(inv[4]) || inv[5] != std::floor(inv[5]))
        return false;
    // The shift runs from destination to source: a matrix that moves by 3 to the right gives dx =
    // -3, so destination column 10 shows source column 7.
    dx = static_cast<int>(inv[4]);
    dy = static_cast<int>(inv[5]);
    return true;
}

// Source position of destination pixel (x, y) (its centre mapped back),
// relative to the source's top-left and moved by half a pixel so that whole
// numbers hit source pixel centres.
void sourcePosition(const double inv[6], const qm::Rect& src, double x, double y, double& u, double& v)
{
    // With no transform and src.left = 10, the centre of destination pixel 12 gives 12.5 - 10 -
    // 0.5 = 2, the centre of the source's third column.
    u = inv[0] * x + inv[2] * y + inv[4] - src.left - 0.5;
    v = inv[1] * x + inv[3] * y + inv[5] - src.top - 0.5;
}

// Two columns and two rows inside the source, with fx and fy as the weights towards x1 and y1.
struct BilinearTaps
{
    int x0, x1, y0, y1;
    double fx, fy;
};

// Whether (u, v) lies over the source (its pixel area), and the four taps
// clamped to the edges.
bool tapsAt(double u, double v, int width, int height, BilinearTaps& t)
{
    // Pixel centres are whole numbers here, so a source 4 wide covers -0.5 up to, but not
    // including, 3.5. A width or height of 0 fails for any finite position, which keeps the clamps
    // below from getting an upper bound under the lower one.
    if (u < -0.5 || v < -0.5 || u >= width - 0.5 || v >= height - 0.5)
        return false;
    const double fu = std::floor(u);
    const double fv = std::floor(v);
    // Fractions come from the unclamped floor. At u = -0.3 the floor is -1 and fx is 0.7, but both
    // columns clamp to 0, so the edge pixel is repeated instead of fading out.
    t.fx = u - fu;
    t.fy = v - fv;
    const int iu = static_cast<int>(fu);
    const int iv = static_cast<int>(fv);
    t.x0 = std::clamp(iu, 0, width - 1);
    t.x1 = std::clamp(iu + 1, 0, width - 1);
    t.y0 = std::clamp(iv, 0, height - 1);
    t.y1 = std::clamp(iv + 1, 0, height - 1);
    return true;
}

// Colours are averaged by weight times alpha and divided by the summed alpha, so transparent
// neighbours do not tint the edge. Halfway between opaque red and transparent black the alpha is
// 127.5, rounded to 128, and red stays 255.
uint32_t samplePixel(const uint32_t* data, int width, const BilinearTaps& t)
{
    const uint32_t p[4] = {data[t.y0 * width + t.x0], data[t.y0 * width + t.x1], data[t.y1 * width + t.x0],
                           data[t.y1 * width + t.x1]};
    const double w[4] = {(1 - t.fx) * (1 - t.fy), t.fx * (1 - t.fy), (1 - t.fx) * t.fy, t.fx * t.fy};
    double a = 0, c[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const double wa = w[i] * alphaOf(p[i]);
        a += wa;
        for (int k = 0; k < 3; ++k)
            c[k] += wa * ((p[i] >> (8 * k)) & 0xFF);
    }
    // All contributing taps are transparent: there is no colour to recover, and the division below
    // would be by zero.
    if (a <= 0.0)
        return 0;
    uint32_t out = static_cast<uint32_t>(std::lround(std::min(a, 255.0))) << 24;
    for (int k = 0; k < 3; ++k)
        out |= static_cast<uint32_t>(std::clamp<long>(std::lround(c[k] / a), 0, 255)) << (8 * k);
    return out;
}

// A mask has no colour to protect, so a plain weighted mean is enough: halfway between 0 and 255
// gives 128.
uint8_t sampleByte(const uint8_t* data, int width, const BilinearTaps& t)
{
    const double v = data[t.y0 * width + t.x0] * (1 - t.fx) * (1 - t.fy) +
                     data[t.y0 * width + t.x1] * t.fx * (1 - t.fy) + data[t.y1 * width + t.x0] * (1 - t.fx) * t.fy +
                     data[t.y1 * width + t.x1] * t.fx * t.fy;
    return static_cast<uint8_t>(std::clamp<long>(std::lround(v), 0, 255));
}

} // namespace

// Cuts the part of rect outside other into up to four rectangles that do not overlap, writes them
// to the front of out and returns how many were written. 0 means other covers rect entirely.
int SubtractRectParts(const qm::Rect& rect, const qm::Rect& other, qm::Rect out[4])
{
    const qm::Rect i = qm::intersectRect(rect, other);
    if (i == rect)
        return 0;
    if (i.isEmpty()) {
        out[0] = rect;
        return 1;
    }
    // Small letters are the edges of rect, capitals those of the overlap; the cases below compare
    // them to see which corner is shared.
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const int L = i.left, T = i.top, R = i.right, B = i.bottom;
    // Shared top-left corner. Rect (0, 0, 10, 10) minus (0, 0, 4, 6) leaves (4, 0, 10, 6) beside
    // the overlap and (0, 6, 10, 10) below it: 36 + 40 = 100 - 24 pixels.
    if (L == l && T == t) {
        if (R == r) {
            out[0] = {l, B, r, b};
            return 1;
        }
        if (B == b) {
            out[0] = {R, t, r, b};
            return 1;
        }
        out[0] = {R, t, r, B};
        out[1] = {l, B, r, b};
        return 2;
    }
    // The left edges differ from here on when the tops agree, so a full-width overlap cannot reach
    // this case.
    if (R == r && T == t) {
        if (B == b) {
            out[0] = {l, t, L, b};
            return 1;
        }
        out[0] = {l, t, L, B};
        out[1] = {l, B, r, b};
        return 2;
    }
    if (L == l && B == b) {
        if (R == r) {
            out[0] = {l, t, r, T};
            return 1;
        }
        out[0] = {l, t, r, T};
        out[1] = {R, T, r, b};
        return 2;
    }
    // Overlaps of full width or full height at this corner were caught above, so both parts have
    // an area.
    if (R == r && B == b) {
        out[0] = {l, t, r, T};
        out[1] = {l, T, L, b};
        return 2;
    }
    // Strictly inside, or touching one side only: the bands on that side
    // come out empty and callers skip them.
    out[0] = {l, t, r, T};
    // The side bands run only from T to B, as the top and bottom bands already take the full
    // width. An overlap spanning the full width in mid-height also ends here, with both side bands
    // empty.
    out[1] = {l, T, L, B};
    out[2] = {R, T, r, B};
    out[3] = {l, B, r, b};
    return 4;
}

// rect counts from the buffer's first pixel, not in the coordinates of its m_rect. Nothing is
// clipped, so rect must lie inside the buffer.
std::unique_ptr<CPixelBuffer> CropPixelRect(const CPixelBuffer& buffer, const qm::Rect& rect)
{
    auto piece = std::make_unique<CPixelBuffer>(rect);
    const int width = buffer.Width();
    for (int y = rect.top; y < rect.bottom; ++y)
        std::memcpy(piece->Data() + static_cast<size_t>(y - rect.top) * rect.width(),
                    buffer.Data() + static_cast<size_t>(y) * width + rect.left, sizeof(uint32_t) * rect.width());
    return piece;
}

// Writes a piece back at its own m_rect, read as 0-based buffer coordinates and clipped to the
// buffer. Pixels inside leaveOut, given in the same coordinates, keep their present value.
void PastePixelRect(CPixelBuffer& buffer, const CPixelBuffer& piece, const qm::Rect* leaveOut)
{
    const qm::Rect area = qm::intersectRect(piece.m_rect, qm::Rect{0, 0, buffer.Width(), buffer.Height()});
    const qm::Rect& pr = piece.m_rect;
    const auto copySpan = [&](int y, int x0, int x1) {
        if (x1 > x0)
            std::memcpy(buffer.Data() + static_cast<size_t>(y) * buffer.Width() + x0,
                        piece.Data() + static_cast<size_t>(y - pr.top) * pr.width() + (x0 - pr.left),
                        sizeof(uint32_t) * static_cast<size_t>(x1 - x0));
    };
    for (int y = area.top; y < area.bottom; ++y) {
        if (leaveOut && !leaveOut->isEmpty() && y >= leaveOut->top && y < leaveOut->bottom) {
            // Each row is copied in two spans around the gap. For columns 0 to 10 and a gap from 3
            // to 6 these are 0 to 3 and 6 to 10; a gap beyond the area makes one span empty or
            // reversed, which copySpan skips.
            copySpan(y, area.left, std::min(area.right, leaveOut->left));
            copySpan(y, std::max(area.left, leaveOut->right), area.right);
        } else {
            copySpan(y, area.left, area.right);
        }
    }
}

std::unique_ptr<CPixelBuffer> CropPixelBuffer(const CPixelBuffer& src, const qm::Rect& r)
{
    auto out = std::make_unique<CPixelBuffer>();
    out->CopyRegion(src, r);
    return out;
}

qm::Rect MaskRect(const CMaskBuffer& mask)
{
    return qm::Rect{mask.m_x, mask.m_y, mask.m_x + mask.m_width, mask.m_y + mask.m_height};
}

// The result covers only the overlap of pixels and mask, in the pixels' coordinates. It is null
// when they do not meet or the mask holds no data, so callers have to check.
std::unique_ptr<CPixelBuffer> CropPixelsByMask(const CPixelBuffer& src, const CMaskBuffer& mask)
{
    const qm::Rect area = qm::intersectRect(src.m_rect, MaskRect(mask));
    if (area.isEmpty() || !mask.Data())
        return nullptr;
    auto out = std::make_unique<CPixelBuffer>(area);
    for (int y = area.top; y < area.bottom; ++y)
        scaleRowAlpha(
            out->Data() + static_cast<size_t>(y - area.top) * area.width(),
            src.Data() + static_cast<size_t>(y - src.m_rect.top) * src.Width() + (area.left - src.m_rect.left),
            mask.Data() + static_cast<size_t>(y - mask.m_y) * mask.m_width + (area.left - mask.m_x), area.width());
    return out;
}

// Changes the pixels in place; those outside the mask's rectangle count as unselected and stay.
void ClearPixelsUnderMask(CPixelBuffer& pixels, const CMaskBuffer& mask)
{
    const qm::Rect area = qm::intersectRect(pixels.m_rect, MaskRect(mask));
    if (area.isEmpty() || !mask.Data())
        return;
    for (int y = area.top; y < area.bottom; ++y)
        clearRowUnderMask(pixels.Data() + static_cast<size_t>(y - pixels.m_rect.top) * pixels.Width() +
                              (area.left - pixels.m_rect.left),
                          mask.Data() + static_cast<size_t>(y - mask.m_y) * mask.m_width + (area.left - mask.m_x),
                          area.width());
}

void BlendPixelsThroughMask(CPixelBuffer& dst, const CPixelBuffer& src, const CMaskBuffer& mask, qm::Point shift)
{
    // Only the source is shifted; the mask is already in the destination's coordinates. The moved
    // rectangle keeps its size, so rows are still found with the source's own width.
    const qm::Rect moved = qm::offsetRect(src.m_rect, shift.x, shift.y);
    const qm::Rect area = qm::intersectRect(qm::intersectRect(moved, dst.m_rect), MaskRect(mask));
    if (area.isEmpty() || !mask.Data())
        return;
    for (int y = area.top; y < area.bottom; ++y)
        blendRowThroughMask(
            dst.Data() + static_cast<size_t>(y - dst.m_rect.top) * dst.Width() + (area.left - dst.m_rect.left),
            src.Data() + static_cast<size_t>(y - moved.top) * src.Width() + (area.left - moved.left),
            mask.Data() + static_cast<size_t>(y - mask.m_y) * mask.m_width + (area.left - mask.m_x), area.width());
}

// Overwrites the overlap and leaves the other destination bytes alone, so a caller wanting zeros
// there has to fill first, as ResampleMaskAffine does.
void CopyMaskOverlap(const CMaskBuffer& src, CMaskBuffer& dst, qm::Point srcShift)
{
    const qm::Rect from = qm::offsetRect(MaskRect(src), srcShift.x, srcShift.y);
    const qm::Rect area = qm::intersectRect(from, MaskRect(dst));
    if (area.isEmpty() || !src.Data() || !dst.Data())
        return;
    for (int y = area.top; y < area.bottom; ++y)
        std::memcpy(dst.Data() + static_cast<size_t>(y - dst.m_y) * dst.m_width + (area.left - dst.m_x),
                    src.Data() + static_cast<size_t>(y - from.top) * src.m_width + (area.left - from.left),
                    static_cast<size_t>(area.width()));
}

namespace qm {

uint32_t composeFloatingPixel(uint32_t f, uint32_t d, int m)
{
    const int g = (alphaOf(f) * m) >> 8;
    if (g == 0)
        return d;
    const int da = alphaOf(d);
    if (g == 255 || da == 0)
        return f;
    if (da == 255)
        return lerpColour(f, d, g) | kAlphaMask;
    // Combined coverage of both layers. With g = 100 and da = 100 it is 255 - 155 * 155 / 256 =
    // 162, and the floating colour's share w is 100 * 256 / 162 = 158. As a is never below g, w
    // cannot pass 256 and the division is never by zero.
    const int a = 255 - (255 - da) * (255 - g) / 256;
    const int w = g * 256 / a;
    return lerpColour(f, d, w) | static_cast<uint32_t>(a) << 24;
}

void composeFloatingRow(uint32_t* dst, const uint32_t* floating, const uint8_t* mask, int count)
{
    for (int i = 0; i < count; ++i)
        if (mask[i] != 0)
            dst[i] = composeFloatingPixel(floating[i], dst[i], mask[i]);
}

// Lays the piece over dst in place, so a second call on the same pixels lays it on twice. The mask
// must match the piece in size; its own position is not read, and one row offset serves both.
void ComposeFloatingPixels(CPixelBuffer& dst, const CPixelBuffer& floating, const CMaskBuffer& mask)
{
    const Rect area = intersectRect(floating.m_rect, dst.m_rect);
    if (area.isEmpty() || !mask.Data() || mask.m_width != floating.Width() || mask.m_height != floating.Height())
        return;
    const Rect& fr = floating.m_rect;
    for (int y = area.top; y < area.bottom; ++y) {
        const size_t frow = static_cast<size_t>(y - fr.top) * fr.width() + (area.left - fr.left);
        composeFloatingRow(dst.Data() + static_cast<size_t>(y - dst.m_rect.top) * dst.Width() +
                               (area.left - dst.m_rect.left),
                           floating.Data() + frow, mask.Data() + frow, area.width());
    }
}

// Pairs pixels and mask bytes by index, so equal sizes are required and positions are ignored. On
// a mismatch the pixels are left unchanged.
void MultiplyAlphaByMask(CPixelBuffer& pixels, const CMaskBuffer& mask)
{
    if (!mask.Data() || mask.m_width != pixels.Width() || mask.m_height != pixels.Height())
        return;
    uint32_t* px = pixels.Data();
    const uint8_t* m = mask.Data();
    const size_t n = pixels.PixelCount();
    for (size_t i = 0; i < n; ++i)
        px[i] = withAlpha(px[i], (alphaOf(px[i]) * m[i]) >> 8);
}

// Walks the destination and maps back to the source, so enlarging leaves no holes. The destination
// is cleared before the source is read, so the two must be different buffers; it stays transparent
// where the source does not reach or when the matrix has no inverse.
void ResampleAffine(const CPixelBuffer& src, const CMatrix3& srcToDst, CPixelBuffer& dst)
{
    if (dst.PixelCount() == 0)
        return;
    dst.Fill(0);
    double inv[6];
    if (src.PixelCount() == 0 || !invertAffine(srcToDst, inv))
        return;
    int dx = 0, dy = 0;
    if (wholePixelShift(inv, dx, dy)) {
        // dst pixel (x, y) shows source pixel (x + dx, y + dy).
        CPixelBuffer moved(offsetRect(src.m_rect, -dx, -dy));
        // A move keeps size and row order, so the whole block can be copied at once. This path
        // keeps pixel values exactly, including the colour of transparent pixels, which
        // samplePixel would turn into 0.
        std::memcpy(moved.Data(), src.Data(), sizeof(uint32_t) * src.PixelCount());
        dst.CopyFrom(moved);
        return;
    }
    const Rect& dr = dst.m_rect;
    for (int y = dr.top; y < dr.bottom; ++y) {
        uint32_t* row = dst.Data() + static_cast<size_t>(y - dr.top) * dr.width();
        for (int x = dr.left; x < dr.right; ++x) {
            double u, v;
            sourcePosition(inv, src.m_rect, x + 0.5, y + 0.5, u, v);
            BilinearTaps t;
            if (tapsAt(u, v, src.Width(), src.Height(), t))
                row[x - dr.left] = samplePixel(src.Data(), src.Width(), t);
        }
    }
}

// The same backward walk for mask bytes, with 0 wherever the source mask does not reach.
void ResampleMaskAffine(const CMaskBuffer& src, const CMatrix3& srcToDst, CMaskBuffer& dst)
{
    if (!dst.Data())
        return;
    dst.Fill(0);
    double inv[6];
    if (!src.Data() || !invertAffine(srcToDst, inv))
        return;
    int dx = 0, dy = 0;
    if (wholePixelShift(inv, dx, dy)) {
        // The shift is negated because dx leads from destination to source, while CopyMaskOverlap
        // moves the source towards the destination.
        CopyMaskOverlap(src, dst, Point{-dx, -dy});
        return;
    }
    const Rect sr = MaskRect(src);
    for (int y = 0; y < dst.m_height; ++y) {
        uint8_t* row = dst.Data() + static_cast<size_t>(y) * dst.m_width;
        for (int x = 0; x < dst.m_width; ++x) {
            double u, v;
            // The loops count from 0, so the mask's origin is added to reach the coordinates the
            // matrix works in.
            sourcePosition(inv, sr, dst.m_x + x + 0.5, dst.m_y + y + 0.5, u, v);
            BilinearTaps t;
            if (tapsAt(u, v, src.m_width, src.m_height, t))
                row[x] = sampleByte(src.Data(), src.m_width, t);
        }
    }
}

// Under an affine map the extremes of a rectangle lie at its corners, so four points are enough,
// whatever the rotation or mirroring.
Rect MapRectBounds(const Rect& rect, const CMatrix3& m)
{
    const CPointF corners[4] = {{static_cast<float>(rect.left), static_cast<float>(rect.top)},
                                {static_cast<float>(rect.right), static_cast<float>(rect.top)},
                                {static_cast<float>(rect.right), static_cast<float>(rect.bottom)},
                                {static_cast<float>(rect.left), static_cast<float>(rect.bottom)}};
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const CPointF& c : corners) {
        const CPointF p = m.Apply(c);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Rounding goes outward so that partly covered pixels are included: 1.2 to 5.1 becomes 1 to 6.
    return Rect{static_cast<int32_t>(std::floor(minX)), static_cast<int32_t>(std::floor(minY)),
                static_cast<int32_t>(std::ceil(maxX)), static_cast<int32_t>(std::ceil(maxY))};
}

} // namespace qm
