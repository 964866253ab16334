/*
 * Splits each fill or copy by byte offsets through forBytePieces, which returns only when every
 * piece is written, so the caller may use or free the buffers at once.
 */
#include "platform/parallel_bytes.h"

#include <algorithm>
#include <cstring>

namespace qm {

void fillBytes(uint8_t* dst, uint8_t value, size_t count)
{
    if (!dst)
        return;
    forBytePieces(count, [&](size_t begin, size_t end) { std::memset(dst + begin, value, end - begin); });
}

void fillWords(uint32_t* dst, uint32_t value, size_t count)
{
    if (!dst)
        return;
    // Pieces of whole words: kBytePiece is a multiple of 4.
    forBytePieces(count * sizeof(uint32_t), [&](size_t begin, size_t end) {
        // The offsets count bytes and dst counts words: the piece 2097152 to 4194304 fills words
        // 524288 up to 1048576.
        std::fill(dst + begin / sizeof(uint32_t), dst + end / sizeof(uint32_t), value);
    });
}

void copyBytes(void* dst, const void* src, size_t count)
{
    if (!dst || !src)
        return;
    auto* to = static_cast<uint8_t*>(dst);
    const auto* from = static_cast<const uint8_t*>(src);
    forBytePieces(count, [&](size_t begin, size_t end) { std::memcpy(to + begin, from + begin, end - begin); });
}

} // namespace qm
