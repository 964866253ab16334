#pragma once
// Fills and copies of large buffers split over the row workers. A render's
// buffers are often fresh memory, and the first write to each page is a
// fault: on a virtual machine such faults cost about a millisecond a
// megabyte on one core, and taken on several cores at once they end several
// times sooner. Smaller spans, and calls from inside a row worker's job, run
// on the calling thread. The bytes written are those of memset and memcpy.

#include "platform/parallel_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace qm {

void fillBytes(uint8_t* dst, uint8_t value, size_t count);
void fillWords(uint32_t* dst, uint32_t value, size_t count);
// dst and src must not overlap.
void copyBytes(void* dst, const void* src, size_t count);

// Below this a span is written on the calling thread.
constexpr size_t kSplitBytesFrom = size_t(8) << 20;
// A piece is one large page.
constexpr size_t kBytePiece = size_t(2) << 20;

// body(begin, end) over the pieces of a span of count bytes, on the row
// workers when it is large, as the fills and copies above split theirs:
// for a pass whose every byte depends only on bytes at its own offset (a
// mask subtracted from another), which then writes the same bytes however
// it is split.
template <class Body> void forBytePieces(size_t count, Body&& body)
{
    if (count < kSplitBytesFrom) {
        body(size_t{0}, count);
        return;
    }
    const size_t pieces = (count + kBytePiece - 1) / kBytePiece;
    const int threads = rowThreadCount(static_cast<long>(count / 4));
    parallelPieces(static_cast<int>(pieces), 1, threads, [&](int begin, int end) {
        body(static_cast<size_t>(begin) * kBytePiece, std::min(count, static_cast<size_t>(end) * kBytePiece));
    });
}

} // namespace qm
