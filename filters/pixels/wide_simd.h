#pragma once
// Kernels built for AVX-512 beside the portable code of the same routine and
// chosen at run time when the processor has it. Each such kernel computes
// exactly what its portable form computes (the library is built without
// fused multiply-adds, so the wider instruction set changes no rounding).

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
// GCC 12's AVX-512 intrinsics start some results from an "undefined" vector,
// which its flow analysis reports as possibly uninitialised at every use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#define QM_HAVE_AVX512_KERNELS 1
#define QM_AVX512 __attribute__((target("avx512f,avx512vl,avx512bw,avx512dq")))
#define QM_AVX512_INLINE QM_AVX512 inline __attribute__((always_inline))
#endif

namespace qm {

// Whether the AVX-512 kernels can run here (foundation, vector length, byte
// and word, doubleword and quadword instructions).
inline bool cpuHasAvx512()
{
#if defined(QM_HAVE_AVX512_KERNELS)
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                            __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
    return has;
#else
    return false;
#endif
}

} // namespace qm
