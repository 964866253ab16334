#pragma once
// Integer convolutions of 32-bit pixels (bytes blue, green, red, alpha) with
// small kernels given row by row. Only blue, green and red change; each
// pixel keeps its alpha. Samples outside the block count as black.

#include <cstdint>

namespace qm {

// In place and causal, as Soften and Sharpen run it: the block is walked row
// by row from the top, each row from the left, and every result is written
// back at once, so the neighbours above and to the left are already filtered
// values of this pass. The plain form for any square kernel, and a fast form
// of the 3 x 3 case that gives the same bytes.
void convolveCausalPlain(uint32_t* pixels, int width, int height, const int* kernel, int size, int divisor, int offset);
void convolveCausal(uint32_t* pixels, int width, int height, const int* kernel, int size, int divisor, int offset);

// A 3 x 3 kernel over an unchanged source into dst (no overlap), rows
// top-down in both: channel = offset + sum / factor (factor 0: sum + offset),
// clamped to 0..255.
void convolve3x3(const uint32_t* src, uint32_t* dst, int width, int height, const int kernel[9], int factor,
                 int offset);

// The 3 x 3 kernel in top-down buffer rows of a kernel given in the image
// kit's bottom-up rows (its first row is the row below).
void kitKernelToBufferRows(const int kitKernel[9], int bufferKernel[9]);

} // namespace qm

// In-place causal convolution of a W x H block (see qm::convolveCausal):
// v = sum / divisor + offset (divisor 0: sum + offset), clamped. Returns 1.
int ConvolveKernel(uint32_t* pixels, int height, int width, const int* kernel, int size, int divisor, int offset);
