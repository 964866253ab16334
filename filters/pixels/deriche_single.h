#pragma once
// The Deriche blur's passes in single precision, for opaque pictures. With
// every alpha 255 nothing is premultiplied (the factor is exactly 1) and the
// blurred alpha stays 255 (the recursion's gain is above 1 by 2e-4, far more
// than single precision loses), so a pass is the bare recursion of blue,
// green and red, alpha written as 255. Every output byte lies within 1 of
// the double-precision form: a byte differs only where the double sum lies
// within single precision's error of a whole number. Neighbouring lines
// advance side by side, one line a lane (sixteen with AVX-512), one vector a
// channel, each recursion's history held in registers, with fused
// multiply-adds where the processor has them.

#include "filters/pixels/deriche_blur.h"
#include "filters/pixels/deriche_lines.h"

#include <atomic>

namespace qm {

// The largest radius single precision runs: the wider the Gaussian, the
// closer the recursion's poles lie to 1 and the more single precision
// drifts. Up to this radius every byte measured (a photo and noise at 4000 x
// 3000, every whole radius) stayed within 1; from radius 42 some reached 2.
constexpr double kSingleMaxRadius = 20.0;

// The narrowest group of lines single precision runs: wider groups first
// (as many lines as the processor's vectors hold), then narrower ones.
constexpr int kSingleGroupLines = 4;
static_assert(kBlurGroupLines % kSingleGroupLines == 0, "driver bands hold whole groups");

// Room for the causal sums of a group of lines of n pixels, made once for
// any number of calls of blurLinesSingle on one thread (a block too large
// to come and go with every call).
class SingleScratch
{
public:
    explicit SingleScratch(int n);
    ~SingleScratch();
    SingleScratch(const SingleScratch&) = delete;
    SingleScratch& operator=(const SingleScratch&) = delete;

    void* data() const { return m_bytes; }

private:
    void* m_bytes = nullptr;
};

// Lines first .. last - 1 of a pass over an opaque picture, last - first a
// multiple of kSingleGroupLines. The source and destination lines may be the
// same. With opaque, the source need not be known to be opaque: a group
// that meets a pixel whose alpha is not 255 clears it and writes nothing,
// and no group runs once it is clear (the caller then starts again with the
// exact kernels from a source it kept).
void blurLinesSingle(const LineLayout& layout, int n, int first, int last, const DericheCoefficients& coefficients,
                     SingleScratch& scratch, std::atomic<bool>* opaque = nullptr);

// Whether every pixel of lines first .. last - 1 (n pixels each) has alpha
// 255.
bool linesAreOpaque(const LineLayout& layout, int n, int first, int last);

// Whether every pixel of the block has alpha 255.
bool blockIsOpaque(const PixelBlock& block, int threads);

} // namespace qm
