#pragma once
// Blocks of 8 int or float lanes for the scan fill's row loops, as GCC
// vector types: one AVX2 register, two halves in the baseline build. Only
// for use inside loops built with QM_SIMD_CLONES.

#include "platform/simd_clones.h"

#include <cstdint>
#include <cstring>

namespace qm::scan {

// The row kernels work on blocks of 8 entries in vector registers (two
// halves in the baseline build). Vectors go to and from the helpers by
// reference: by value, 32-byte vectors would need AVX's calling convention.
using Floats8 = float __attribute__((vector_size(32)));
using Ints8 = int32_t __attribute__((vector_size(32)));

template <class V, class T> QM_INLINE void load8(V& v, const T* p)
{
    std::memcpy(&v, p, sizeof v);
}
template <class V, class T> QM_INLINE void store8(T* p, const V& v)
{
    std::memcpy(p, &v, sizeof v);
}
QM_INLINE bool anyLane(const Ints8& m)
{
    uint64_t w[4];
    std::memcpy(w, &m, sizeof w);
    return (w[0] | w[1] | w[2] | w[3]) != 0;
}
// Bit k set for each lane k that is not zero.
QM_INLINE uint32_t laneBits(const Ints8& m)
{
    const Ints8 weight = {1, 2, 4, 8, 16, 32, 64, 128};
    Ints8 v = (m != 0) & weight;
    v |= __builtin_shuffle(v, Ints8{4, 5, 6, 7, 0, 1, 2, 3});
    v |= __builtin_shuffle(v, Ints8{2, 3, 0, 1, 6, 7, 4, 5});
    v |= __builtin_shuffle(v, Ints8{1, 0, 3, 2, 5, 4, 7, 6});
    return static_cast<uint32_t>(v[0]);
}

// As roundColumn, lane by lane.
QM_INLINE void roundColumns(const float* x, const Floats8& lo, const Floats8& hi, Ints8& out)
{
    Floats8 v;
    load8(v, x);
    v += 0.5f;
    v = v > lo ? v : lo;
    v = v < hi ? v : hi;
    out = __builtin_convertvector(v, Ints8);
}

// Lane reductions by halving.
enum class Reduce
{
    Sum,
    Min,
    Max,
    Or
};
template <Reduce R> QM_INLINE void combineLanes(Ints8& v, const Ints8& w)
{
    if constexpr (R == Reduce::Sum)
        v += w;
    else if constexpr (R == Reduce::Or)
        v |= w;
    else if constexpr (R == Reduce::Min)
        v = w < v ? w : v;
    else
        v = w > v ? w : v;
}
template <Reduce R> QM_INLINE int32_t reduceLanes(const Ints8& lanes)
{
    Ints8 v = lanes;
    combineLanes<R>(v, __builtin_shuffle(v, Ints8{4, 5, 6, 7, 0, 1, 2, 3}));
    combineLanes<R>(v, __builtin_shuffle(v, Ints8{2, 3, 0, 1, 6, 7, 4, 5}));
    combineLanes<R>(v, __builtin_shuffle(v, Ints8{1, 0, 3, 2, 5, 4, 7, 6}));
    return v[0];
}

} // namespace qm::scan
