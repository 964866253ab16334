#include "platform/parallel_bytes.h"

#include "platform/parallel_rows.h"

#include <algorithm>
#include <cstring>

namespace {

// Below this a span is written on the calling thread.
constexpr size_t kSplitFromBytes = size_t(8) << 20;
// A piece is one large page.
constexpr size_t kPieceBytes = size_t(2) << 20;

// body(begin, end) over byte pieces of the span, on the row workers when it
// is large.
template <class Body> void overPieces(size_t bytes, Body&& body)
{
    if (bytes < kSplitFromBytes) {
        body(size_t{0}, bytes);
        return;
    }
    const size_t pieces = (bytes + kPieceBytes - 1) / kPieceBytes;
    const int threads = qm::rowThreadCount(static_cast<long>(bytes / 4));
    qm::parallelPieces(static_cast<int>(pieces), 1, threads, [&](int begin, int end) {
        body(static_cast<size_t>(begin) * kPieceBytes, std::min(bytes, static_cast<size_t>(end) * kPieceBytes));
    });
}

} // namespace

namespace qm {

void fillBytes(uint8_t* dst, uint8_t value, size_t count)
{
    if (!dst)
        return;
    overPieces(count, [&](size_t begin, size_t end) { std::memset(dst + begin, value, end - begin); });
}

void fillWords(uint32_t* dst, uint32_t value, size_t count)
{
    if (!dst)
        return;
    // Pieces of whole words: kPieceBytes is a multiple of 4.
    overPieces(count * sizeof(uint32_t), [&](size_t begin, size_t end) {
        std::fill(dst + begin / sizeof(uint32_t), dst + end / sizeof(uint32_t), value);
    });
}

void copyBytes(void* dst, const void* src, size_t count)
{
    if (!dst || !src)
        return;
    auto* to = static_cast<uint8_t*>(dst);
    const auto* from = static_cast<const uint8_t*>(src);
    overPieces(count, [&](size_t begin, size_t end) { std::memcpy(to + begin, from + begin, end - begin); });
}

void forBytePieces(size_t count, const std::function<void(size_t, size_t)>& body)
{
    overPieces(count, body);
}

} // namespace qm
