#pragma once
// Hot loops are built twice, for AVX2 and for the baseline, and the loader
// picks one at start. The loops compute the same values either way (no
// reassociation or contraction is allowed to change a result).

// Not under ThreadSanitizer: the loader runs the clones' resolvers before the
// sanitizer's runtime is up, and the instrumented resolvers crash there.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define QM_SIMD_CLONES __attribute__((target_clones("avx2", "default")))
// Loops whose every value is exact in any lane width and with fused
// multiply-adds (integers, or floats holding integers below 2^24) are also
// built for AVX-512 and AVX2 with FMA, where the wider registers pay.
#define QM_SIMD_CLONES_WIDE __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
// Helpers called from a cloned loop must inline into each clone, or they
// run the baseline code.
#define QM_INLINE inline __attribute__((always_inline))
#define QM_LAMBDA_INLINE __attribute__((always_inline))
#else
#define QM_SIMD_CLONES
#define QM_SIMD_CLONES_WIDE
#define QM_INLINE inline
#define QM_LAMBDA_INLINE
#endif

// Kernels built by hand for one instruction set beside the baseline's, and
// called only where the processor has every feature named here (asked
// feature by feature: a processor or virtual machine that lacks one feature
// of an architecture level, which the level clones above ask for whole,
// still runs these).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define QM_HAVE_TARGET_KERNELS 1
#define QM_TARGET_AVX2 __attribute__((target("avx2,fma")))
#define QM_TARGET_AVX512 __attribute__((target("avx512f,avx512vl,avx512bw,avx512dq")))
#endif

namespace qm {

// Whether the running processor has AVX2, asked once: the kernels built
// with AVX2 intrinsics by hand check it before they are called.
inline bool cpuHasAvx2()
{
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

// Whether the AVX-512 kernels can run here (foundation, vector length, byte
// and word, doubleword and quadword instructions).
inline bool cpuHasAvx512()
{
#if defined(QM_HAVE_TARGET_KERNELS)
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                            __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
    return has;
#else
    return false;
#endif
}

// The instruction sets of the QM_TARGET_ kernels, narrowest first.
enum class SimdLevel
{
    Baseline,
    Avx2,
    Avx512,
};

// The widest level whose kernels run on this processor, asked once.
inline SimdLevel widestSimdLevel()
{
#if defined(QM_HAVE_TARGET_KERNELS)
    static const SimdLevel level = [] {
        if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
            return SimdLevel::Baseline;
        return cpuHasAvx512() ? SimdLevel::Avx512 : SimdLevel::Avx2;
    }();
    return level;
#else
    return SimdLevel::Baseline;
#endif
}

} // namespace qm
