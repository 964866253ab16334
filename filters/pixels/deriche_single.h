#pragma once
// The Deriche blur's passes in single precision, for opaque pictures. With
// every alpha 255 nothing is premultiplied (the factor is exactly 1) and the
// blurred alpha stays 255 (the recursion's gain is above 1 by 2e-4, far more
// than single precision loses), so a pass is the bare recursion. Every
// output byte lies within 1 of the double-precision form: a byte differs
// only where the double sum lies within single precision's error of a whole
// number. Four lines advance in one 16-float vector, four vectors a group,
// with fused multiply-adds where the processor has them.

#include "filters/pixels/deriche_blur.h"
#include "filters/pixels/deriche_lines.h"

namespace qm {

// The largest radius single precision runs: the wider the Gaussian, the
// closer the recursion's poles lie to 1 and the more single precision
// drifts. Up to this radius every byte measured (a photo and noise at 4000 x
// 3000, every whole radius) stayed within 1; from radius 42 some reached 2.
constexpr double kSingleMaxRadius = 20.0;

// Lines of one group in single precision.
constexpr int kSingleGroupLines = 16;
static_assert(kBlurGroupLines % kSingleGroupLines == 0, "driver bands hold whole groups");

// Lines first .. last - 1 of a pass over an opaque picture, last - first a
// multiple of kSingleGroupLines. The source and destination lines may be the
// same.
void blurLinesSingle(const LineLayout& layout, int n, int first, int last, const DericheCoefficients& coefficients);

// Whether every pixel of the block has alpha 255.
bool blockIsOpaque(const PixelBlock& block, int threads);

} // namespace qm
