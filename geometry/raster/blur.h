#pragma once
// Blurs of raw 8-bit blocks (width * height bytes, rows packed): the Gaussian
// blur that keeps the total mass of the mask and the separable box blur.

#include "platform/simd_clones.h"

#include <cstdint>

// Largest Gaussian radius; larger radii blur as this one.
constexpr int kMaxGaussianRadius = 32;
// Size of the tap array MakeGaussianKernel fills.
constexpr int kGaussianTapCount = 33;

// One-sided taps scaled by 256 (taps[0] is the centre) for radius r, stopping
// at the first zero; returns the number of non-zero taps (at most 33). A
// negative radius makes the kernel of radius 0.
int MakeGaussianKernel(int taps[kGaussianTapCount], int radius);
// Symmetric separable convolution in place: rows, then columns, accumulated in
// 32-bit fixed point; each byte becomes min(255, sum >> 16). Contributions
// beyond the edges are dropped.
void ConvolveMaskSeparable(uint8_t* block, int width, int height, const int* taps, int tapCount);
// Gaussian blur of radius min(r, 32) (0 when negative), rescaled so the sum
// of all bytes stays what it was. A large block is blurred in bands of rows
// on the row workers (the same bytes as in one run).
void GaussianBlurMask(uint8_t* block, int width, int height, int radius);
// The same with the kernels of a level the processor has (every level gives
// the same bytes; tests compare them) and at most threads threads (0: as
// many as the block is worth, 1: the calling thread alone, as a kernel is
// timed against another library's).
void GaussianBlurMask(uint8_t* block, int width, int height, int radius, qm::SimdLevel level, int threads = 0);
// Box blur: output column j averages source columns j - rx ... j + rx - 1
// (outside counts as 0, integer division by 2 rx), then the same over rows
// with ry. src and dst are distinct blocks of the same size.
void BoxBlurMask(const uint8_t* src, int width, int height, int rx, int ry, uint8_t* dst);
void BoxBlurMask(const uint8_t* src, int width, int height, int rx, int ry, uint8_t* dst, qm::SimdLevel level);
