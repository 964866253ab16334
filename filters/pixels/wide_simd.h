#pragma once
// Kernels built for AVX-512 beside the portable code of the same routine and
// chosen at run time when the processor has it. Each such kernel computes
// exactly what its portable form computes (the library is built without
// fused multiply-adds, so the wider instruction set changes no rounding).

#include "platform/simd_clones.h"

#if defined(QM_HAVE_TARGET_KERNELS)
// GCC 12's AVX-512 intrinsics start some results from an "undefined" vector,
// which its flow analysis reports as possibly uninitialised at every use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#define QM_HAVE_AVX512_KERNELS 1
#define QM_AVX512 QM_TARGET_AVX512
#define QM_AVX512_INLINE QM_AVX512 inline __attribute__((always_inline))
#endif
