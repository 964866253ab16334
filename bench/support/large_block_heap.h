#pragma once
// Included by a benchmark program whose cases allocate and free large
// blocks: the heap keeps them instead of handing them back to the system
// after every case, as the program itself does (set before main runs).

#include "platform/heap_policy.h"

namespace qm::bench {

inline const bool kLargeBlocksKeptInHeap = [] {
    keepLargeBlocksInHeap();
    return true;
}();

} // namespace qm::bench
