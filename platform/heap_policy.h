#pragma once
// How the process heap treats large blocks. Renders allocate and free
// buffers of several megabytes each time an object is drawn; by default the
// C library hands such blocks back to the system at once and every render
// faults their pages in again, which costs more than the drawing itself.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace qm {

// Starts this program again, at once, with the C library told to back the
// heap and its large mappings with large pages (GNU C library 2.35 and
// later: the tunable glibc.malloc.hugetlb=1, which it reads only when a
// program starts). Every block the drivers allocate for themselves, a
// texture's storage above all, is then faulted in 2 MB at a time instead of
// 4 KB at a time: on a virtual machine a small page's fault costs about
// 10 microseconds, and a new texture of a poster-sized object (43 MB) took
// 100 ms to fault in, nearly as long as drawing the object.
// Returns without a restart when the environment names the tunable already
// (whatever its value: a user may set it to 0), when the system hands out
// no large pages, or when the restart fails. Call first thing in main, or
// in a static initialiser: the arguments are read back from the system.
void restartWithLargePageHeap();

// Blocks up to 32 MB come from the heap and freed memory stays there (up to
// 128 MB at the top) for the next render. Call once at start.
void keepLargeBlocksInHeap();

// Hands the heap's free pages back to the system when it holds more than
// 256 MB free. Renders of very different sizes one after another leave free
// blocks between the live ones, which the heap would keep for good: a large
// render calls this when it is done, so that what the program holds resident
// stays what it uses, give or take what the next render of about the same
// size takes up again.
void releaseFreeHeap();

// While one lives, the C library serves every block from its heap, however
// large, instead of mapping blocks above 32 MB on their own. For storage a
// library allocates on our behalf and frees again with each edit, at about
// the same size (a texture's, in the GL driver): a block mapped on its own
// goes back to the system when it is freed, and on a virtual machine memory
// the system took back costs as much to touch again as drawing the object
// did. The heap keeps it for the next block, within releaseFreeHeap's
// bound. Scopes may nest, and may overlap on several threads; a block
// allocated meanwhile on another thread comes from the heap too.
class HeapServesEveryBlock
{
public:
    HeapServesEveryBlock();
    ~HeapServesEveryBlock();
    HeapServesEveryBlock(const HeapServesEveryBlock&) = delete;
    HeapServesEveryBlock& operator=(const HeapServesEveryBlock&) = delete;
};

// Asks that the untouched block at p (bytes long) be backed by large pages
// where it holds whole ones: touching it then faults a few dozen large pages
// in instead of thousands of small ones, each of which costs microseconds
// (far more on a busy virtual machine). Blocks below a few megabytes are left
// alone. Only a hint: the system may ignore it.
void adviseLargePages(void* p, size_t bytes);

// An allocator whose containers leave new elements of a plain type
// unwritten when they grow (resize without a value): for a buffer whose
// first write is a copy made on the row workers, the zeros a plain vector
// writes first cost a pass over every byte on one thread, with its pages'
// faults.
template <class T> struct UnwrittenAllocator : std::allocator<T>
{
    template <class U> struct rebind
    {
        using other = UnwrittenAllocator<U>;
    };
    UnwrittenAllocator() = default;
    template <class U> UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept {}

    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) { ::new (p) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new (p) U(std::forward<Args>(args)...);
    }
};

// A buffer that the caller writes whole after sizing it.
template <class T> using UnwrittenVector = std::vector<T, UnwrittenAllocator<T>>;

// Sizes a buffer that the caller then writes whole (a decoded picture, an
// encoded file), so its old contents do not matter. A buffer that must grow
// gets a new block, advised for large pages before anything touches it, and
// starts as zeros (an UnwrittenVector: unwritten); one that need not grow
// keeps its bytes (zeros past its old size) and is not written twice.
template <class T, class Allocator> void resizeForWriting(std::vector<T, Allocator>& buffer, size_t count)
{
    if (count > buffer.capacity()) {
        std::vector<T, Allocator> grown;
        grown.reserve(count);
        adviseLargePages(grown.data(), count * sizeof(T));
        buffer.swap(grown);
    }
    buffer.resize(count);
}

} // namespace qm
