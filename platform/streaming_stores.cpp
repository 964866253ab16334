/*
 * Copies large blocks with AVX2 streaming stores where the build and the processor have them, and
 * with memcpy otherwise. The caller asks streamWrites whether the size is worth it, copies, then
 * calls finishStreamedWrites before sharing the result.
 */
#include "platform/streaming_stores.h"

#include "platform/simd_clones.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QM_STREAM_AVX2 1
#endif

namespace qm {
namespace {

constexpr size_t kStreamFromBytes = size_t(8) << 20;

#if defined(QM_STREAM_AVX2)
__attribute__((target("avx2"))) void streamCopyAvx2(uint8_t* dst, const uint8_t* src, size_t bytes)
{
    // Streaming stores need a target aligned to 32 bytes. An address 20 past a boundary gives a
    // head of 12, an aligned one gives 0, and min covers blocks shorter than the head.
    const size_t head = std::min(bytes, (32 - (reinterpret_cast<uintptr_t>(dst) & 31)) & 31);
    std::memcpy(dst, src, head);
    size_t i = head;
    for (; i + 128 <= bytes; i += 128) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 32));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 64));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 96));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i), a);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i + 32), b);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i + 64), c);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i + 96), d);
    }
    for (; i + 32 <= bytes; i += 32)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
    // At most 31 bytes are left here, too few for a whole aligned store.
    std::memcpy(dst + i, src + i, bytes - i);
}
#endif

} // namespace

bool streamWrites(size_t bytes)
{
    return bytes >= kStreamFromBytes;
}

void streamCopy(void* dst, const void* src, size_t bytes)
{
#if defined(QM_STREAM_AVX2)
    if (cpuHasAvx2()) {
        streamCopyAvx2(static_cast<uint8_t*>(dst), static_cast<const uint8_t*>(src), bytes);
        return;
    }
#endif
    std::memcpy(dst, src, bytes);
}

// Streaming stores are weakly ordered, so without the fence another thread could see a later
// "ready" flag before the data.
void finishStreamedWrites()
{
#if defined(QM_STREAM_AVX2)
    _mm_sfence();
#endif
}

} // namespace qm
