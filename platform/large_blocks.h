#pragma once
// Blocks larger than the heap keeps (above 32 MB, platform/heap_policy.h)
// are mapped afresh for every allocation and handed back to the system when
// freed, so each render of a large object faulted all of its big buffers in
// again: the system zeroes every page first, and on a virtual machine the
// host may back it only then. 40 MB cost 100 to 300 ms that way, against
// 3 ms to write them once mapped. So the pages of such blocks are kept once
// freed, the most recently freed first, up to kKeptLargeBlockBytes
// together, and serve the next large block whatever its size: a render's
// buffers rarely have the sizes of the last render's (a warp typed changes
// them all), but their pages can be moved into a block of any size without
// touching a byte. Only blocks freed while a render runs (a LargeBlockReuse
// lives) are kept: a block freed at any other time, such as a picture's
// pixels when the user's object goes for good, goes back to the system, so
// that what the user deleted is not held. While a render runs, blocks above
// 4 MB are made of those pages too, whichever thread asks. Smaller blocks,
// and blocks up to 32 MB at other times, go to and come from the heap as
// usual. Thread-safe.

#include <algorithm>
#include <cstddef>
#include <memory>

namespace qm {

constexpr size_t kKeptLargeBlockBytes = size_t(192) << 20;

// An uninitialised block of at least bytes, large ones in whole large pages
// (kept ones, else fresh ones advised for large pages); capacity gets the
// size of those pages, or 0 for a block from the heap, which GiveLargeBlock
// needs back. Throws std::bad_alloc.
void* TakeLargeBlock(size_t bytes, size_t& capacity);
// Keeps the pages of the block taken with that capacity for later ones (as
// many as the bound leaves room for), or frees it.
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
// The bytes of the blocks in use that do not come from the heap (which the
// heap's own figures leave out).
size_t LargeBlockBytesInUse();
// watcher (or none, null) is called whenever that figure changes, on the
// thread that changed it: a measure of a process's peak samples there.
void WatchLargeBlocks(void (*watcher)());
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

// An array of a plain type whose storage is a LargeBlock: a scratch field
// of a render (a height field, its distance passes) that is sized, then
// written whole, and comes from the pages the last render freed when large.
template <class T> class LargeArray
{
public:
    LargeArray() = default;
    LargeArray(LargeArray&&) noexcept = default;
    LargeArray& operator=(LargeArray&&) noexcept = default;
    LargeArray(const LargeArray&) = delete;
    LargeArray& operator=(const LargeArray&) = delete;

    // count elements, which the caller then writes whole: what the array
    // held is not kept.
    void sizeForWriting(size_t count)
    {
        if (count > m_capacity) {
            // The old block goes first: its pages may serve the new one.
            m_block.reset();
            m_capacity = 0;
            m_block = NewLargeBlock<T>(count);
            m_capacity = count;
        }
        m_size = count;
    }
    void assign(size_t count, T value)
    {
        sizeForWriting(count);
        std::fill_n(data(), count, value);
    }
    void clear()
    {
        m_block.reset();
        m_size = m_capacity = 0;
    }

    T* data() { return m_block.get(); }
    const T* data() const { return m_block.get(); }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& operator[](size_t i) { return m_block[i]; }
    const T& operator[](size_t i) const { return m_block[i]; }
    T* begin() { return data(); }
    T* end() { return data() + m_size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + m_size; }

private:
    LargeBlock<T> m_block;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace qm
