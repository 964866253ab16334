#include "platform/image/pixel_rows.h"

#include "platform/streaming_stores.h"

#include "platform/simd_clones.h"

#include <bit>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QM_ROWS_AVX2 1
#endif

static_assert(std::endian::native == std::endian::little, "pixels are stored as BGRA bytes of little-endian words");

namespace qm {
namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

uint32_t bgrPixel(const uint8_t* p)
{
    return kOpaqueBlack | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// Every pixel but the last loads four bytes, one past its own three, which
// the row still holds.
void bgrRowPlain(const uint8_t* src, uint32_t* dst, int64_t from, int64_t width)
{
    for (int64_t x = from; x + 1 < width; ++x) {
        uint32_t v;
        std::memcpy(&v, src + 3 * x, 4);
        dst[x] = v | kOpaqueBlack;
    }
    if (from < width)
        dst[width - 1] = bgrPixel(src + 3 * (width - 1));
}

#if defined(QM_ROWS_AVX2)


// Eight pixels a step: one 32-byte load whose first 24 bytes are the pixels,
// spread so that each 16-byte half holds four of them, then one byte shuffle
// that opens a gap for alpha in every word. Steps stop while the load still
// lies inside the row; the plain loop takes the rest.
template <bool Stream> __attribute__((target("avx2"))) void bgrRowAvx2(const uint8_t* src, uint32_t* dst, int64_t width)
{
    int64_t x = 0;
    if constexpr (Stream) {
        // Streaming stores need 32-byte aligned targets.
        for (; x < width && (reinterpret_cast<uintptr_t>(dst + x) & 31) != 0; ++x)
            dst[x] = bgrPixel(src + 3 * x);
    }
    const __m256i spread = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
    const __m256i gaps = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5,
                                          -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kOpaqueBlack));
    for (; 3 * x + 32 <= 3 * width; x += 8) {
        const __m256i stored = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 3 * x));
        const __m256i words =
            _mm256_or_si256(_mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(stored, spread), gaps), alpha);
        if constexpr (Stream)
            _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + x), words);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), words);
    }
    bgrRowPlain(src, dst, x, width);
}

// Eight words a step: each 16-byte half packs its four pixels' first three
// bytes into its low 12, then the two halves close up into 24 bytes. The
// 32-byte store runs 8 bytes past them, which the next step (or the plain
// tail) overwrites; steps stop while the store lies inside the row.
__attribute__((target("avx2"))) void bgraToBgrAvx2(const uint32_t* src, uint8_t* dst, int64_t width,
                                                   const uint32_t* prefetch)
{
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6,
                                          8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i close = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    int64_t x = 0;
    for (; 3 * x + 32 <= 3 * width; x += 8) {
        // One cache line of the next row every two steps.
        if (prefetch && (x & 15) == 0)
            __builtin_prefetch(prefetch + x);
        const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 3 * x),
                            _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, pack), close));
    }
    for (; x < width; ++x)
        std::memcpy(dst + 3 * x, src + x, 3);
}

// Eight pixels a step: the colour bytes spread as in bgrRowAvx2, the eight
// alpha bytes widened into the top byte of each word.
__attribute__((target("avx2"))) void bgrAlphaAvx2(const uint8_t* bgr, const uint8_t* alpha, uint8_t* dst,
                                                  int64_t width)
{
    const __m256i spread = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
    const __m256i gaps = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5,
                                          -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int64_t x = 0;
    for (; 3 * x + 32 <= 3 * width; x += 8) {
        const __m256i stored = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bgr + 3 * x));
        const __m256i colours = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(stored, spread), gaps);
        const __m256i alphas =
            _mm256_slli_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha + x))), 24);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * x), _mm256_or_si256(colours, alphas));
    }
    for (; x < width; ++x) {
        std::memcpy(dst + 4 * x, bgr + 3 * x, 3);
        dst[4 * x + 3] = alpha[x];
    }
}

#endif

} // namespace

bool streamPictureRows(size_t pictureBytes)
{
    return streamWrites(pictureBytes);
}

void bgrRowToBgra(const uint8_t* src, uint32_t* dst, int64_t width, bool stream)
{
#if defined(QM_ROWS_AVX2)
    if (qm::cpuHasAvx2()) {
        if (stream)
            bgrRowAvx2<true>(src, dst, width);
        else
            bgrRowAvx2<false>(src, dst, width);
        return;
    }
#endif
    (void)stream;
    bgrRowPlain(src, dst, 0, width);
}

void bgraRowToBgr(const uint32_t* src, uint8_t* dst, int64_t width, const uint32_t* prefetch)
{
#if defined(QM_ROWS_AVX2)
    if (qm::cpuHasAvx2()) {
        bgraToBgrAvx2(src, dst, width, prefetch);
        return;
    }
#endif
    (void)prefetch;
    for (int64_t x = 0; x < width; ++x)
        std::memcpy(dst + 3 * x, src + x, 3);
}

void bgrAlphaRowToBgra(const uint8_t* bgr, const uint8_t* alpha, uint8_t* dst, int64_t width)
{
#if defined(QM_ROWS_AVX2)
    if (qm::cpuHasAvx2()) {
        bgrAlphaAvx2(bgr, alpha, dst, width);
        return;
    }
#endif
    for (int64_t x = 0; x < width; ++x) {
        std::memcpy(dst + 4 * x, bgr + 3 * x, 3);
        dst[4 * x + 3] = alpha[x];
    }
}

void finishStreamedRows()
{
    finishStreamedWrites();
}

} // namespace qm
