#pragma once
// Smooth scaling of pixel blocks on the processor: a cubic spline with
// not-a-knot ends through the source samples of every row, then of every
// column, evaluated so that the first and last targets fall on the first and
// last source pixels. Bytes are clamped to 0..255 and truncated.
//
// Short sides: 3 samples give the parabola through them, 2 the line, 1 a
// constant. A target side of 1 takes the first source sample.

#include <cstdint>

// 4 bytes a pixel, each byte resampled on its own; blocks packed.
void ResampleRGBA(const uint8_t* src, uint8_t* dst, int srcWidth, int srcHeight, int dstWidth, int dstHeight);
// 1 byte a pixel.
void ResampleGray(const uint8_t* src, uint8_t* dst, int srcWidth, int srcHeight, int dstWidth, int dstHeight);

namespace qm {

// The spline along one axis for `lanes` series at once: sample i of lane l
// is y[i * lanes + l] (n samples); out receives m samples laid out alike.
// slopes is scratch of n * lanes floats.
void resampleSplineLanes(const float* y, int n, int lanes, float* out, int m, float* slopes);

} // namespace qm
