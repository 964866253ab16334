// Blocks served from the heap while a scope asks for it: a block too large
// for the heap's own rule is mapped on its own only when no scope lives, and
// nested scopes, or scopes on other threads, end without undoing the ones
// that still live.
#include "platform/heap_policy.h"

#include "tests/support/resident_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__)

constexpr size_t kBlock = size_t(40) << 20;

// Whether the C library maps a block of kBlock bytes on its own (the bytes
// it holds so, mallinfo2's hblkhd, grow by it) rather than take it from
// its heap.
bool blockMappedOnItsOwn()
{
    const size_t before = mallinfo2().hblkhd;
    void* block = std::malloc(kBlock);
    // The block must exist: a malloc freed unused may be left out.
    asm volatile("" : : "g"(block) : "memory");
    const bool mapped = mallinfo2().hblkhd >= before + kBlock;
    std::free(block);
    return mapped;
}

TEST(HeapPolicy, EveryBlockComesFromTheHeapWhileAScopeLives)
{
    if (!qm::test::residentMemoryMeasuredHere())
        GTEST_SKIP() << "the sanitizer's allocator serves blocks its own way";
    EXPECT_TRUE(blockMappedOnItsOwn()) << "before any scope";
    {
        const qm::HeapServesEveryBlock outer;
        EXPECT_FALSE(blockMappedOnItsOwn()) << "in a scope";
        {
            const qm::HeapServesEveryBlock inner;
            EXPECT_FALSE(blockMappedOnItsOwn()) << "in a nested scope";
        }
        EXPECT_FALSE(blockMappedOnItsOwn()) << "after a nested scope ended";
        std::thread([] { const qm::HeapServesEveryBlock onAnotherThread; }).join();
        EXPECT_FALSE(blockMappedOnItsOwn()) << "after a scope on another thread ended";
    }
    EXPECT_TRUE(blockMappedOnItsOwn()) << "after the last scope ended";
    malloc_trim(0);
}

#endif

} // namespace
