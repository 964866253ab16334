/*
 * Works on whole decorations in memory: it turns a coverage mask into a relief map, shades the
 * decoration's colours with it, and stacks the result under the picture accumulated so far.
 * MakeReliefMap yields one byte per mask pixel, and ShadeRelief or ShadeReliefBright uses that
 * map, depending on which form it was made in. The window functions let the map be made on a
 * cropped mask and put back at full size. ShadeRoundLight needs no map and shades from the
 * distance to the outline instead. The shading methods end by masking the decoration's alpha in
 * place, so each should run once per freshly filled decoration. The last functions apply grey
 * textures and smooth masks.
 */
#include "render/decorations/decoration_raster.h"

#include "geometry/angles.h"
#include "geometry/raster/block_box.h"
#include "geometry/raster/blur.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/outline_polygon.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/resample.h"
#include "geometry/raster/segment_cell_grid.h"
#include "platform/parallel_bytes.h"
#include "platform/parallel_rows.h"
#include "render/shading/effect_params.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Guards the loops that walk both buffers with one index: equal sizes, both with data, and not
// empty.
bool fits(const CPixelBuffer& pixels, const CMaskBuffer& mask)
{
    return pixels.Data() && mask.Data() && pixels.Width() == mask.m_width && pixels.Height() == mask.m_height &&
           pixels.Width() > 0 && pixels.Height() > 0;
}

// Does not reject empty buffers itself; callers test the decoration against its mask first, which
// does.
bool fits(const CPixelBuffer& a, const CPixelBuffer& b)
{
    return a.Data() && b.Data() && a.Width() == b.Width() && a.Height() == b.Height();
}

// Adds color x k / 256 to each colour channel, stopping at 255, and keeps the alpha. With k = 128,
// a channel of 100 and a colour channel of 200 give 100 + 100 = 200.
uint32_t lightenBy(uint32_t p, uint32_t color, int k)
{
    uint32_t r = p & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int c = static_cast<int>((p >> shift) & 0xFF);
        const int col = static_cast<int>((color >> shift) & 0xFF);
        r |= static_cast<uint32_t>(std::min(255, c + ((col * k) >> 8))) << shift;
    }
    return r;
}

// The counterpart of lightenBy, stopping at 0: with k = 128, a channel of 150 and a colour channel
// of 200 give 150 - 100 = 50.
uint32_t darkenBy(uint32_t p, uint32_t color, int k)
{
    uint32_t r = p & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int c = static_cast<int>((p >> shift) & 0xFF);
        const int col = static_cast<int>((color >> shift) & 0xFF);
        r |= static_cast<uint32_t>(std::max(0, c - ((col * k) >> 8))) << shift;
    }
    return r;
}

int floorDiv3(int v)
{
    // Rounds down for negative values too, where plain division rounds towards zero: -4 gives -2,
    // not -1.
    return v >= 0 ? v / 3 : -((-v + 2) / 3);
}

// body(first, count) over bands of whole rows of the buffer's pixels, on the
// cores: for work done pixel by pixel, which gives the same bytes however
// the rows are cut.
template <class Body> void forPixelBands(const CPixelBuffer& pixels, Body&& body)
{
    const auto width = static_cast<size_t>(pixels.Width());
    qm::parallelRows(pixels.Height(), qm::rowThreadCount(static_cast<long>(pixels.PixelCount())),
                     [&](int begin, int end) {
                         // Rows become a pixel offset and a pixel count, so a body can treat its
                         // band as one flat span.
                         body(static_cast<size_t>(begin) * width, static_cast<size_t>(end - begin) * width);
                     });
}

// Rows begin .. end of the relief map: each byte from the mask's pixel and
// the blurred mask at it (c) and at the light's offset (n).
void reliefRows(bool bright, const uint8_t* mask, const uint8_t* padded, int width, int pw, int margin, int dx, int dy,
                int begin, int end, uint8_t* map)
{
    for (int y = begin; y < end; ++y) {
        const uint8_t* mrow = mask + static_cast<size_t>(y) * width;
        const uint8_t* crow = padded + static_cast<size_t>(y + margin) * pw + margin;
        // The light's offset may point up or left; the margin is at least as large as either
        // shift, which keeps this row and its columns inside the padded mask.
        const uint8_t* nrow = padded + static_cast<size_t>(y + margin + dy) * pw + margin + dx;
        uint8_t* out = map + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const int m = mrow[x];
            // Uncovered pixels keep the value the map was filled with.
            if (m == 0)
                continue;
            const int c = crow[x];
            const int n = nrow[x];
            int r;
            if (bright) {
                // The bright form stores only how strong the slope is, not which way it faces.
                // Partly covered pixels get less: c = 200 and n = 80 give 120, and with m = 128
                // that becomes 60.
                r = std::abs(c - n);
                if (m < 255)
                    r = (r * m) >> 8;
            } else if (m == 255) {
                // Halving both values keeps the result within 0 .. 254 with 127 as level: n = 0, c
                // = 255 gives 0 and n = 255, c = 0 gives 254.
                r = n / 2 - c / 2 + 127;
            } else if (c < n) {
                // Dividing by 512 halves the difference and weighs it by coverage in one step: a
                // difference of 200 at m = 128 moves the result by 50, to 177.
                r = (n - c) * m / 512 + 127;
            } else if (n < c) {
                r = 127 - (c - n) * m / 512;
            } else {
                // A partly covered pixel without slope keeps the fill value, while a fully covered
                // one is written as 127.
                continue;
            }
            out[x] = static_cast<uint8_t>(r);
        }
    }
}

} // namespace

namespace qm {

// Masks each decoration pixel and stacks it under the accumulated one. The masked colour is
// written back, so a second run over the same span would apply the mask twice. Where the mask is 0
// both pixels stay as they were.
void compositeUnderSpan(const uint8_t* mask, uint32_t* decoration, uint32_t* accumulated, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const int m = mask[i];
        if (m == 0)
            continue;
        decoration[i] = maskAlpha(decoration[i], m);
        accumulated[i] = stackUnder(decoration[i], accumulated[i]);
    }
}

void multiplyAlphaStretched(uint32_t* pixels, int width, int height, const uint8_t* texture, int textureWidth,
                            int textureHeight)
{
    if (!pixels || !texture || width <= 0 || height <= 0 || textureWidth <= 0 || textureHeight <= 0)
        return;
    // The source column for each x is the same in every row, so it is worked out once. Width 4
    // over a texture 2 wide gives 0, 0, 1, 1; the 64-bit product keeps large sizes from
    // overflowing.
    std::vector<int> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[x] = static_cast<int>(static_cast<int64_t>(x) * textureWidth / width);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = texture + static_cast<size_t>(static_cast<int64_t>(y) * textureHeight / height) *
                                           static_cast<size_t>(textureWidth);
        uint32_t* p = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // The shift divides by 256, not 255, so full alpha under a full texture byte comes out
            // as 254.
            const uint32_t a = ((p[x] >> 24) * row[columns[x]]) >> 8;
            p[x] = (p[x] & 0x00FFFFFFu) | (a << 24);
        }
    }
}

} // namespace qm

// Builds the relief by comparing the softened mask with itself shifted by the bevel's height along
// the light direction. Null means there is nothing to shade: no bevel kind, height 0, no mask or
// an empty rect. The mask must hold rect.width() x rect.height() bytes without row padding.
std::unique_ptr<uint8_t[]> MakeReliefMap(const CBevelParams& bevel, const uint8_t* mask, const qm::Rect& rect)
{
    const int h = bevel.m_height;
    if (bevel.m_kind == 0 || h == 0 || !mask)
        return nullptr;
    const int width = rect.width();
    const int height = rect.height();
    if (width <= 0 || height <= 0)
        return nullptr;
    const size_t count = static_cast<size_t>(width) * height;
    // Written whole here, on the cores: a poster-sized map zeroed and then
    // filled on one thread took a fifth of the bevel's time.
    auto map = std::make_unique_for_overwrite<uint8_t[]>(count);
    // A negative height needs no slopes, so its map is 0 throughout. Otherwise 255 marks the
    // pixels that reliefRows passes over.
    qm::fillBytes(map.get(), h < 0 ? 0 : 255, count);
    if (h < 0)
        return map;
    const int s = std::max(0, bevel.m_softness);
    // The direction is in degrees and is mirrored because y grows downwards. Direction 315 with
    // height 4 gives a = 45 degrees, so dx and dy are both 2.83 + 0.5 cut to 3.
    const float a = qm::kTwoPi - static_cast<float>(bevel.m_direction) * qm::kDegToRad;
    const int dx = static_cast<int>(static_cast<float>(h) * std::cos(a) + 0.5f);
    const int dy = static_cast<int>(static_cast<float>(h) * std::sin(a) + 0.5f);
    // Leaves room for the blur or the shift, whichever is larger, plus the half shift of the paste
    // and one spare pixel. Softness 6 with dx = dy = 3 gives 6 + 1 + 1 = 8.
    const int margin = std::max({s, std::abs(dx), std::abs(dy)}) + std::max(std::abs(dx) / 2, std::abs(dy) / 2) + 1;
    const int pw = width + 2 * margin;
    const int ph = height + 2 * margin;
    // Cleared whole by the paste.
    auto padded = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(pw) * ph);
    // Pasting half the shift further on centres the comparison on each pixel. With dx = 4,
    // reliefRows reads c from mask column x - 2 and n from x + 2, so the slope falls evenly about
    // the edge.
    PasteMaskClipped(padded.get(), pw, ph, mask, width, height, margin + dx / 2, margin + dy / 2);
    // Must come before the comparison: the blur is what widens a hard edge into a slope. Softness
    // 0 leaves the mask as pasted.
    if (s > 0)
        GaussianBlurMask(padded.get(), pw, ph, s);

    // Each byte of the map from its own pixel: bands on the cores give the
    // same bytes.
    qm::parallelRows(height, qm::rowThreadCount(static_cast<long>(count)), [&](int begin, int end) {
        reliefRows(bevel.m_bright, mask, padded.get(), width, pw, margin, dx, dy, begin, end, map.get());
    });
    return map;
}

namespace qm {

static_assert(kReliefWindowMargin >= kGaussianTapCount, "a window narrower than the taps blurs with fewer");

// A window is clipped to the mask, so a mask with fewer pixels than taps in either direction
// cannot give one wide enough. From this size on, the margin asserted above leaves at least
// kGaussianTapCount pixels each way, even for a box in a corner.
bool ReliefWindowFits(int width, int height)
{
    return width >= kGaussianTapCount && height >= kGaussianTapCount;
}

bool MakeReliefWindow(const uint8_t* mask, int width, int height, ReliefWindow& window)
{
    const Rect box = coverageBox(mask, width, height, static_cast<size_t>(width));
    // A mask without coverage has no box; window is left unchanged and must not be used.
    if (box.isEmpty())
        return false;
    // The margin takes in the surroundings that the blur reaches; clipping keeps the copy inside
    // the mask.
    window.rect = intersectRect(inflateRect(box, kReliefWindowMargin, kReliefWindowMargin), Rect{0, 0, width, height});
    window.bytes = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(window.width()) * window.height());
    copyBox(mask, width, window.rect, window.bytes.get());
    return true;
}

// Puts a map made on a window back into one of full size. Everything outside gets
// kReliefUntouched, which ShadeRelief skips. The window must be the rect the map was made for and
// lie within width x height.
std::unique_ptr<uint8_t[]> ReliefFromWindow(const uint8_t* windowMap, const Rect& window, int width, int height)
{
    const size_t count = static_cast<size_t>(width) * height;
    auto map = std::make_unique_for_overwrite<uint8_t[]>(count);
    fillBytes(map.get(), kReliefUntouched, count);
    pasteBox(windowMap, window, map.get(), width);
    return map;
}

} // namespace qm

// Expects a map made without the bright form, where values above kReliefFlat lighten and values
// below darken. The map carries no size, so the caller must ensure it has one byte for each
// decoration pixel.
void ShadeRelief(CPixelBuffer& decoration, const CMaskBuffer& mask, const uint8_t* relief, uint32_t color,
                 CPixelBuffer& accumulated)
{
    if (!relief || !fits(decoration, mask) || !fits(decoration, accumulated))
        return;
    forPixelBands(decoration, [&](size_t from, size_t count) {
        uint32_t* d = decoration.Data() + from;
        const uint8_t* m = mask.Data() + from;
        const uint8_t* r = relief + from;
        for (size_t i = 0; i < count; ++i) {
            if (m[i] == 0)
                continue;
            const int h = r[i];
            if (h == kReliefFlat || h == kReliefUntouched)
                continue;
            if (h > kReliefFlat) {
                // 508 is 4 x 127, the level value of the map, so k grows with the distance from
                // level: 254 gives 508 / 3 = 169, and 128 gives 1.
                const int k = floorDiv3(4 * h - 508);
                if (k > 0)
                    d[i] = lightenBy(d[i], color, k);
            } else {
                // Mirrors the lighter side: 0 gives k = 169 and 100 gives 108 / 3 = 36.
                d[i] = darkenBy(d[i], color, floorDiv3(508 - 4 * h));
            }
        }
        // Runs over the whole band after shading, because level pixels skipped in the loop above
        // still have to be masked and stacked.
        qm::compositeUnderSpan(m, d, accumulated.Data() + from, count);
    });
}

// Expects a map made in the bright form. There 0 means no light, whereas in ShadeRelief's map it
// is the darkest slope, so the two maps cannot be exchanged. This method only ever adds colour.
void ShadeReliefBright(CPixelBuffer& decoration, const CMaskBuffer& mask, const uint8_t* relief, uint32_t color,
                       CPixelBuffer& accumulated)
{
    if (!relief || !fits(decoration, mask) || !fits(decoration, accumulated))
        return;
    forPixelBands(decoration, [&](size_t from, size_t count) {
        uint32_t* d = decoration.Data() + from;
        const uint8_t* m = mask.Data() + from;
        const uint8_t* gains = relief + from;
        for (size_t i = 0; i < count; ++i) {
            const int g = gains[i];
            if (m[i] == 0 || g == 0)
                continue;
            uint32_t r = d[i] & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const int c = static_cast<int>((d[i] >> shift) & 0xFF);
                const int col = static_cast<int>((color >> shift) & 0xFF);
                // A gain of 60 with a colour channel of 255 adds 15300 / 256 = 59, so a channel of
                // 100 becomes 159.
                r |= static_cast<uint32_t>(std::min(255, c + col * g / 256)) << shift;
            }
            d[i] = r;
        }
        qm::compositeUnderSpan(m, d, accumulated.Data() + from, count);
    });
}

// The stacking step on its own, for a decoration that gets no relief. The shading methods already
// include it, so do not call it after one of them.
void CompositeUnder(const CMaskBuffer& mask, CPixelBuffer& decoration, CPixelBuffer& accumulated)
{
    if (!fits(decoration, mask) || !fits(decoration, accumulated))
        return;
    forPixelBands(decoration, [&](size_t from, size_t count) {
        qm::compositeUnderSpan(mask.Data() + from, decoration.Data() + from, accumulated.Data() + from, count);
    });
}

// Shades the decoration as a round tube about the outline: the distance to the nearest edge gives
// the surface height and tilt, and the tube's light then colours the pixel. The grid must cover
// the decoration's pixels, since its cells are looked up by the same x and y.
void ShadeRoundLight(const CEffectParams7& tube, const COutlinePolygon& outline, const SegmentCellGrid& cells,
                     const CMaskBuffer& mask, CPixelBuffer& decoration, CPixelBuffer& accumulated)
{
    if (!fits(decoration, mask) || !fits(decoration, accumulated))
        return;
    const int width = decoration.Width();
    const int height = decoration.Height();
    // A reach of 0 or less would divide by zero; such a pipe is flat.
    const float reach = tube.m_reach > 0.0f ? tube.m_reach : 1.0f;
    for (int y = 0; y < height; ++y) {
        const uint8_t* mrow = mask.Data() + static_cast<size_t>(y) * width;
        uint32_t* drow = decoration.Data() + static_cast<size_t>(y) * width;
        uint32_t* arow = accumulated.Data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const int m = mrow[x];
            if (m == 0)
                continue;
            // These values stand when no edge is found for the pixel: the height is 0 and the
            // normal is (0, 0, 0).
            float l = 1.0f, z = 0.0f, ux = 0.0f, uy = 0.0f;
            bool found = false;
            float best = 0.0f;
            CPointF nearest(0.0f, 0.0f);
            for (const qm::SegmentCellEntry* e = cells.Cell(x, y); e; e = e->next) {
                CPointF q(0.0f, 0.0f);
                const float dist = outline.DistanceToEdge(x, y, *e, q);
                // A negative distance is no usable hit, so that segment does not compete for the
                // nearest.
                if (dist < 0.0f)
                    continue;
                if (!found || dist < best) {
                    best = dist;
                    nearest = q;
                    found = true;
                }
            }
            if (found) {
                // The cross-section is a circle of radius reach. At distance 3 with reach 5, l =
                // 0.6 and z = 0.8; on the edge itself z = 1, and from reach outwards z = 0.
                const float dist = std::min(best, reach);
                l = dist / reach;
                z = std::sqrt(std::max(0.0f, 1.0f - l * l));
                const float vx = static_cast<float>(x) - nearest.x;
                const float vy = static_cast<float>(y) - nearest.y;
                const float len = std::sqrt(vx * vx + vy * vy);
                // A pixel exactly on its nearest point has no direction away from it; ux and uy
                // stay 0 instead of dividing by zero.
                if (len > 0.0f) {
                    ux = vx / len;
                    uy = vy / len;
                }
            }
            // Positions count from the middle of the buffer, and z is scaled back to pixels: 0.8
            // at reach 5 is a height of 4.
            const CVector3 point(static_cast<float>(x - width / 2), static_cast<float>(y - height / 2), z * reach);
            // With (ux, uy) of length 1 the normal has length 1 too, as l x l + z x z = 1.
            const CVector3 normal(l * ux, l * uy, z);
            uint32_t shaded = tube.m_light.Shade(point, normal, drow[x]);
            shaded = qm::maskAlpha(shaded, m);
            drow[x] = shaded;
            arow[x] = qm::stackUnder(shaded, arow[x]);
        }
    }
}

// Multiplies the pixels' alpha by a grey texture. The mask's bytes are not read; only whether one
// is given matters, as that selects fitting over plain stretching. The result is 1 on every path,
// including the one that does nothing.
int ApplyMaskTexture(CPixelBuffer& pixels, const CMaskBuffer& texture, const CMaskBuffer* mask, int resample)
{
    const int width = pixels.Width();
    const int height = pixels.Height();
    const int tw = texture.m_width;
    const int th = texture.m_height;
    if (!pixels.Data() || !texture.Data() || width <= 0 || height <= 0 || tw <= 0 || th <= 0)
        return 1;
    if (!mask) {
        qm::multiplyAlphaStretched(pixels.Data(), width, height, texture.Data(), tw, th);
        return 1;
    }
    std::vector<uint8_t> fitted(static_cast<size_t>(width) * height);
    // A texture too small in either direction has to be resampled, even if the caller did not ask
    // for it, because the crop below would read outside it.
    if (resample || tw < width || th < height) {
        ResampleGray(texture.Data(), fitted.data(), tw, th, width, height);
    } else {
        // Cuts the middle out at its own scale: a texture 100 wide over 60 pixels starts at column
        // 20.
        const int left = (tw - width) / 2;
        const int top = (th - height) / 2;
        for (int y = 0; y < height; ++y)
            std::memcpy(fitted.data() + static_cast<size_t>(y) * width,
                        texture.Data() + static_cast<size_t>(y + top) * tw + left, static_cast<size_t>(width));
    }
    // The fitted texture now has the size of the pixels, so the stretch maps each pixel to its own
    // byte.
    qm::multiplyAlphaStretched(pixels.Data(), width, height, fitted.data(), width, height);
    return 1;
}

// Lightens or darkens colours by a grey texture stretched to the pixels' size by nearest sample. A
// byte of 128 is neutral, and alpha is kept. Returns 1 even when there was nothing to do.
int ModulateByTexture(CPixelBuffer& pixels, const CMaskBuffer& texture)
{
    const int width = pixels.Width();
    const int height = pixels.Height();
    const int tw = texture.m_width;
    const int th = texture.m_height;
    if (!pixels.Data() || !texture.Data() || width <= 0 || height <= 0 || tw <= 0 || th <= 0)
        return 1;
    std::vector<int> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[x] = static_cast<int>(static_cast<int64_t>(x) * tw / width);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = texture.Data() + static_cast<size_t>(static_cast<int64_t>(y) * th / height) * tw;
        uint32_t* p = pixels.Data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const int e = row[columns[x]];
            if (e == 128)
                continue;
            uint32_t r = p[x] & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                int c = static_cast<int>((p[x] >> shift) & 0xFF);
                // Above 128 a channel moves towards 255, below it towards 0, by part of the room
                // left, so no clamping is needed. A channel of 100 becomes 138 at 192 (155 x 64 /
                // 256 = 38) and 75 at 64.
                c = e > 128 ? c + (((255 - c) * (e - 128)) >> 8) : c - c * (128 - e) / 256;
                r |= static_cast<uint32_t>(c) << shift;
            }
            p[x] = r;
        }
    }
    return 1;
}

// Replaces each inner pixel by the mean of its 3 x 3 neighbourhood. The outermost rows and columns
// lack neighbours and stay as they are, as does a mask under 3 pixels either way.
void SmoothMask3x3(uint8_t* mask, int width, int height)
{
    if (!mask || width < 3 || height < 3)
        return;
    // Sums come from a copy, otherwise pixels already smoothed would leak into those after them. A
    // lone 255 gives 28 to itself and to each inner neighbour.
    const std::vector<uint8_t> copy(mask, mask + static_cast<size_t>(width) * height);
    for (int y = 1; y < height - 1; ++y) {
        const uint8_t* above = copy.data() + static_cast<size_t>(y - 1) * width;
        const uint8_t* row = above + width;
        const uint8_t* below = row + width;
        uint8_t* out = mask + static_cast<size_t>(y) * width;
        for (int x = 1; x < width - 1; ++x) {
            const int sum = above[x - 1] + above[x] + above[x + 1] + row[x - 1] + row[x] + row[x + 1] + below[x - 1] +
                            below[x] + below[x + 1];
            out[x] = static_cast<uint8_t>(sum / 9);
        }
    }
}

void BoxBlurMaskInPlace(uint8_t* mask, int width, int height, int rx, int ry)
{
    // One radius of 0 is allowed, for a blur along a single axis; only when neither is positive is
    // the mask left alone.
    if (!mask || width <= 0 || height <= 0 || (rx <= 0 && ry <= 0))
        return;
    // BoxBlurMask takes separate source and target buffers, so the source is a copy and the result
    // goes straight into mask.
    const std::vector<uint8_t> copy(mask, mask + static_cast<size_t>(width) * height);
    BoxBlurMask(copy.data(), width, height, rx, ry, mask);
}
