#pragma once
// Pixel-level passes of the decoration renderer over one rectangle: the
// relief map and its two shadings, the stacking rule that puts a decoration
// under what is already drawn, the tube light, texture modulation and alpha
// masking by grey textures, and two mask smoothers. Masks and pixel buffers
// handed to one call share the rectangle unless a comment says otherwise;
// calls whose buffers do not fit do nothing.

#include "geometry/raster/pixel_ops.h"
#include "platform/int_geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CBevelParams;
class CEffectParams7;
class CMaskBuffer;
class CPixelBuffer;
class COutlinePolygon;
struct SegmentCellGrid;

// Relief value that leaves a pixel as it is.
constexpr uint8_t kReliefFlat = 127;
constexpr uint8_t kReliefUntouched = 255;

// Relief map of the bevel over the rectangle (width x height bytes), or null
// when the record's kind is 0 or its height is 0.
std::unique_ptr<uint8_t[]> MakeReliefMap(const CBevelParams& bevel, const uint8_t* mask, const qm::Rect& rect);

namespace qm {

// The part of a mask that its relief map depends on: the covered box grown
// by kReliefWindowMargin on every side, within the mask. A relief map treats
// the mask as lying on an empty plane (the blur and the light's offset read
// zeros past its edges), so the map of the window holds the whole map's
// bytes there, whatever the size of the mask and wherever the box lies in
// it, and the whole map is 255 (untouched) elsewhere. A mask moved within
// larger bounds (a softer shadow behind it) thus finds the relief its window
// had.
struct ReliefWindow
{
    Rect rect; // mask columns and rows
    std::unique_ptr<uint8_t[]> bytes;
    int width() const { return rect.width(); }
    int height() const { return rect.height(); }
};

// Wide enough that a window never has fewer columns than the widest blur's
// taps (the mask has at least as many), which would blur it with fewer taps
// than the whole mask.
constexpr int kReliefWindowMargin = 33;

// Whether the map of a width x height mask may be made from its window: the
// mask itself must be as wide and high as the widest blur's taps.
bool ReliefWindowFits(int width, int height);
// The window of the mask; false when the mask covers nothing.
bool MakeReliefWindow(const uint8_t* mask, int width, int height, ReliefWindow& window);
// The whole map (width x height) of a relief of positive height from the
// map of its window.
std::unique_ptr<uint8_t[]> ReliefFromWindow(const uint8_t* windowMap, const Rect& window, int width, int height);

} // namespace qm

// Lightens (relief above 127) or darkens (below) by colour, then stacks the
// decoration under accumulated.
void ShadeRelief(CPixelBuffer& decoration, const CMaskBuffer& mask, const uint8_t* relief, uint32_t color,
                 CPixelBuffer& accumulated);
// Adds colour by the relief, then stacks.
void ShadeReliefBright(CPixelBuffer& decoration, const CMaskBuffer& mask, const uint8_t* relief, uint32_t color,
                       CPixelBuffer& accumulated);
// Decoration alpha scaled by the mask, then placed under accumulated.
void CompositeUnder(const CMaskBuffer& mask, CPixelBuffer& decoration, CPixelBuffer& accumulated);

// Tube light: every pixel lit as a round pipe by the distance to the nearest
// outline piece listed for it in the cell grid (polygon in pixels of the
// rectangle), then placed under accumulated.
void ShadeRoundLight(const CEffectParams7& tube, const COutlinePolygon& outline, const SegmentCellGrid& cells,
                     const CMaskBuffer& mask, CPixelBuffer& decoration, CPixelBuffer& accumulated);

// Pixel alpha multiplied by the grey texture (any size). Without a mask the
// texture is stretched by nearest sampling; with one it is first resampled
// (resample set, or texture smaller than the pixels) or its centre cut out.
// Returns 1.
int ApplyMaskTexture(CPixelBuffer& pixels, const CMaskBuffer& texture, const CMaskBuffer* mask, int resample);
// Colours lightened by texture values above 128 and darkened below; alpha
// stays. The texture is stretched by nearest sampling. Returns 1.
int ModulateByTexture(CPixelBuffer& pixels, const CMaskBuffer& texture);

// Every pixel off the border becomes the mean of its 3 x 3 neighbourhood.
void SmoothMask3x3(uint8_t* mask, int width, int height);
// BoxBlurMask in place; a radius of 0 skips its pass.
void BoxBlurMaskInPlace(uint8_t* mask, int width, int height, int rx, int ry);

namespace qm {

// Step 2 of the stacking rule: decoration pixel d under accumulated pixel a.
inline uint32_t stackUnder(uint32_t d, uint32_t a)
{
    return BlendPixelOver(d, a);
}

// Step 1: the decoration alpha scaled by mask value m (an opaque decoration
// takes m as it is).
inline uint32_t maskAlpha(uint32_t d, int m)
{
    return withAlpha(d, mulByteKeepFull(static_cast<uint32_t>(m), alphaOf(d)));
}

// The stacking rule over raw spans of count pixels.
void compositeUnderSpan(const uint8_t* mask, uint32_t* decoration, uint32_t* accumulated, size_t count);
// Alpha multiplied by the texture: column x takes texture column
// x * textureWidth / width (rows alike).
void multiplyAlphaStretched(uint32_t* pixels, int width, int height, const uint8_t* texture, int textureWidth,
                            int textureHeight);

} // namespace qm
