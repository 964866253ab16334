#pragma once
// Fills and copies of large buffers split over the row workers. A render's
// buffers are often fresh memory, and the first write to each page is a
// fault: on a virtual machine such faults cost about a millisecond a
// megabyte on one core, and taken on several cores at once they end several
// times sooner. Smaller spans, and calls from inside a row worker's job, run
// on the calling thread. The bytes written are those of memset and memcpy.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace qm {

void fillBytes(uint8_t* dst, uint8_t value, size_t count);
void fillWords(uint32_t* dst, uint32_t value, size_t count);
// dst and src must not overlap.
void copyBytes(void* dst, const void* src, size_t count);
// body(begin, end) over the pieces of a span of count bytes, split as the
// fills and copies split theirs: for a pass whose every byte depends only
// on bytes at its own offset (a mask subtracted from another), which then
// writes the same bytes however it is split.
void forBytePieces(size_t count, const std::function<void(size_t, size_t)>& body);

} // namespace qm
