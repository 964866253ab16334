#include "platform/heap_policy.h"

// Any C library header defines __GLIBC__; without one the test below is
// always false and the policy silently does nothing.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int kHeapBlockLimit = 32 * 1024 * 1024; // the largest the C library accepts
// Enough for the buffers of a large render; beyond it freed memory goes back.
constexpr int kHeapKeepLimit = 128 * 1024 * 1024;

} // namespace

namespace qm {

void keepLargeBlocksInHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit);
    mallopt(M_TRIM_THRESHOLD, kHeapKeepLimit);
#endif
}

} // namespace qm
