#include "platform/heap_policy.h"

// Any C library header defines __GLIBC__; without one the test below is
// always false and the policy silently does nothing.
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr int kHeapBlockLimit = 32 * 1024 * 1024; // the largest the C library accepts
// Enough for the buffers of a large render; beyond it freed memory goes back.
constexpr int kHeapKeepLimit = 128 * 1024 * 1024;
// Free heap memory up to this stays when a render is done: the next render
// of the object (an edit) takes it up again, where pages handed back were
// faulted in afresh, a third of an edit's time on a virtual machine. A
// decorated object of poster size leaves 130 to 190 MB free between its
// renders: with 128 MB nearly every edit handed it all back.
constexpr size_t kHeapHeldFreeBytes = size_t(256) << 20;
// The large page size of x86-64, and the smallest block worth advising.
constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
constexpr size_t kAdviseFromBytes = size_t(4) << 20;

} // namespace

namespace qm {

void keepLargeBlocksInHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit);
    mallopt(M_TRIM_THRESHOLD, kHeapKeepLimit);
#endif
}

void releaseFreeHeap()
{
#if defined(__GLIBC__)
    const struct mallinfo2 heap = mallinfo2();
    if (heap.fordblks > kHeapHeldFreeBytes)
        malloc_trim(0);
#endif
}

void adviseLargePages(void* p, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!p || bytes < kAdviseFromBytes)
        return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kLargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

} // namespace qm
