#pragma once
// Turning and scaling of a dab (32-bit) or an erase tip (8-bit) about its
// centre by scan-converting the transformed outline of the source and
// sampling the source back through the inverse matrix (nearest pixel).

#include <cstdint>

class CMaskBuffer;
class CPixelBuffer;

// dst becomes src scaled by scale and turned by angle degrees (clockwise on
// screen), with alpha multiplied by alphaFactor. dst's rectangle is the
// transformed bounds centred on the origin, grown by one transparent pixel
// on every side; its pixels are replaced. A scale of 0 or a non-finite angle
// or scale leaves a cleared (-1, -1)-(1, 1) dab. When the destination cannot
// be allocated, "error" is reported and dst keeps what it had.
void TransformImage(const CPixelBuffer& src, CPixelBuffer& dst, float angle, float alphaFactor, float scale);

// The 8-bit twin, without the alpha factor. dst's m_x, m_y receive the
// rectangle's top-left (centred on the origin, so negative).
void TransformMask(const CMaskBuffer& src, CMaskBuffer& dst, float angle, float scale);

namespace qm {

// The message shown when a transform cannot allocate its destination.
constexpr const char* kTransformErrorMessage = "error";

// The transformed quad of a w x h source centred on the origin and the
// destination rectangle around it.
struct TransformPlan
{
    // Destination rectangle in centred coordinates.
    int left = -1;
    int top = -1;
    int right = 1;
    int bottom = 1;
    // Corners relative to the destination's top-left.
    float cornerX[4] = {0, 0, 0, 0};
    float cornerY[4] = {0, 0, 0, 0};
    // The 2 x 2 inverse (source step per destination column: inv00, inv01;
    // per row: inv10, inv11); valid is false when the matrix collapses.
    float inv00 = 0, inv01 = 0, inv10 = 0, inv11 = 0;
    bool valid = false;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// Corners, bounds and inverse for a transform of a w x h source.
TransformPlan planTransform(int w, int h, float angle, float scale);

// Scan-fills the plan's quad into a dw x dh destination (already cleared),
// each destination pixel taking the source pixel under its centre.
// alphaFactor is applied when it is not exactly 1.
void transformPixels(const uint32_t* src, int sw, int sh, uint32_t* dst, const TransformPlan& plan, float alphaFactor);
void transformBytes(const uint8_t* src, int sw, int sh, uint8_t* dst, const TransformPlan& plan);

} // namespace qm
