#pragma once
// The fast form of the Deriche blur's passes. A pass is a set of lines (the
// columns of the vertical pass, the rows of the horizontal one) that all run
// the same recursion; many lines advance side by side so that their
// recursions overlap in the pipeline. Every lane computes exactly what the
// plain form computes for its byte, in the same order.

#include "filters/pixels/deriche_blur.h"

#include <cstddef>
#include <cstdint>

namespace qm {

// Where the lines of a pass live: line j starts at src + j * srcLine, its
// pixels lie srcPixel bytes apart; the same for the destination.
struct LineLayout
{
    const uint8_t* src = nullptr;
    ptrdiff_t srcLine = 0;
    ptrdiff_t srcPixel = 0;
    uint8_t* dst = nullptr;
    ptrdiff_t dstLine = 0;
    ptrdiff_t dstPixel = 0;
};

// Lines per group; threads take whole groups.
constexpr int kBlurGroupLines = 16;

// Lines first .. last - 1 of one pass of n pixels each. premultiply scales the
// colours by alpha as they are read; unpremultiply undoes it as they are
// written (the last pass). The source and destination lines may be the same.
void blurLines(const LineLayout& layout, int n, int first, int last, const DericheCoefficients& coefficients,
               bool premultiply, bool unpremultiply, BlurKernel kernel);

} // namespace qm
