#pragma once
// Tip masks of a brush from its transparency curve, the patterns of the
// "Bristle" and "Chinese Brush" styles, tip textures, and the preparation of
// a curve for them. The brush's own tip and stamp operations are declared
// with CPaintBrush (render/brushes/paint_brush.h).

#include <cstdint>

class CMaskBuffer;
class CPaintBrush;
class CSampledCurve;

// Copies the brush's transparency curve into curve and rescales its x range
// to 0..width/2, so it maps a distance from the tip centre in pixels to an
// opacity 0..255.
void PrepareTipCurve(const CPaintBrush& brush, int width, CSampledCurve& curve);

// An elliptical tip on the mask's whole size; curve prepared for its width.
void RenderRoundTip(CSampledCurve& curve, CMaskBuffer& mask);
// A rectangular tip, rings from the border inwards.
void RenderSquareTip(CSampledCurve& curve, CMaskBuffer& mask);
// Multiplies every pixel by a fresh random trunc(density x u x 255).
void SpeckleMask(CMaskBuffer& mask, float density);
// A lattice of dots 1/density pixels apart about the centre of an empty mask.
void RenderBristleLattice(CMaskBuffer& mask, float density);
// Dots along one spiral turn; spread = distribute + 1 (1.1 .. 1.9).
void RenderChineseBrushDots(CMaskBuffer& mask, float spread, float density);
// Adds a dot of 255 at a fractional position with bilinear weights.
void DepositDot(float x, float y, CMaskBuffer& mask);
// mask x factor >> 8 pixel by pixel, factor 255 keeping the pixel.
void MultiplyMask(CMaskBuffer& mask, const CMaskBuffer& factor);
// tip x texture >> 8; the texture is resampled to the tip when scaleToTip is
// set or it is smaller than the tip, else its centred tip-sized block is used.
void ApplyTipTexture(CMaskBuffer& tip, const CMaskBuffer& texture, int scaleToTip);

namespace qm {

// A curve value as a tip byte: truncated, 0..255, NaN as 0.
uint8_t clampTipValue(float v);
// dst[i] = 0 for f 0, dst for f 255, else dst x f >> 8.
void multiplyBytes(uint8_t* dst, const uint8_t* factor, int count);

} // namespace qm
