#pragma once
// Included by a benchmark program whose cases allocate and free large
// blocks: the heap keeps them instead of handing them back to the system
// after every case, and backs them with large pages, as the program itself
// does (set before main runs; the large pages restart the benchmark).

#include "platform/heap_policy.h"

namespace qm::bench {

inline const bool kLargeBlocksKeptInHeap = [] {
    restartWithLargePageHeap();
    keepLargeBlocksInHeap();
    return true;
}();

} // namespace qm::bench
