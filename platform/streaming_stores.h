#pragma once
// Writes past the cache. A routine that writes a whole picture of many
// megabytes, which nothing reads back soon, loses twice with ordinary stores:
// every cache line is first read from memory before it is overwritten, and
// the picture pushes everything else out of the cache. Streaming stores
// write whole lines straight to memory.

#include <cstddef>

namespace qm {

// Whether a routine should stream a picture (or file) of this many bytes:
// well past the share of the last level cache one routine can expect on a
// busy machine.
bool streamWrites(size_t bytes);

// memcpy with streaming stores for the aligned middle of the target (plain
// stores for the ends). finishStreamedWrites must run before another thread
// is handed the target.
void streamCopy(void* dst, const void* src, size_t bytes);

// Orders this thread's streamed writes before any later write.
void finishStreamedWrites();

} // namespace qm
