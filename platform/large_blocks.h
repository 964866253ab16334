#pragma once
// Blocks larger than the heap keeps (above 32 MB, platform/heap_policy.h)
// are mapped afresh for every allocation and handed back to the system when
// freed, so each render of a large object faulted all of its big buffers in
// again: on a virtual machine 40 MB cost 100 to 300 ms that way, against
// 3 ms to write them once mapped. Such blocks are kept here once freed, the
// most recently freed first, up to kKeptLargeBlockBytes together, and the
// next large block that fits one (a render's buffers have the sizes of the
// last render's) takes it over. A block is mapped with room for an eighth
// more than asked, so that a render a little larger than the last fits the
// last one's blocks too; the room is address space until written. Only
// blocks freed while a render runs (a LargeBlockReuse lives) are kept: a
// block freed at any other time, such as a picture's pixels when the user's
// object goes for good, goes back to the system, so that what the user
// deleted is not held. Smaller blocks go to and come from the heap as usual.
// Thread-safe.

#include <cstddef>
#include <memory>

namespace qm {

constexpr size_t kKeptLargeBlockBytes = size_t(192) << 20;

// An uninitialised block of at least bytes, large ones advised for large
// pages; capacity gets its real size, which GiveLargeBlock needs back.
void* TakeLargeBlock(size_t bytes, size_t& capacity);
// Keeps the block taken with that capacity for a later one, or frees it.
void GiveLargeBlock(void* block, size_t capacity) noexcept;
// While one lives (a render runs), large blocks freed on any thread are
// kept for the next render.
class LargeBlockReuse
{
public:
    LargeBlockReuse();
    ~LargeBlockReuse();
    LargeBlockReuse(const LargeBlockReuse&) = delete;
    LargeBlockReuse& operator=(const LargeBlockReuse&) = delete;
};
// The bytes kept now.
size_t KeptLargeBlockBytes();
// Frees every kept block.
void DropKeptLargeBlocks();

template <class T> struct LargeBlockDeleter
{
    size_t capacity = 0;
    void operator()(T* block) const noexcept { GiveLargeBlock(block, capacity); }
};

// An uninitialised array of count elements of a plain type (pixels, mask
// bytes) through TakeLargeBlock.
template <class T> using LargeBlock = std::unique_ptr<T[], LargeBlockDeleter<T>>;
template <class T> LargeBlock<T> NewLargeBlock(size_t count)
{
    size_t capacity = 0;
    auto* block = static_cast<T*>(TakeLargeBlock(count * sizeof(T), capacity));
    return LargeBlock<T>(block, LargeBlockDeleter<T>{capacity});
}

} // namespace qm
