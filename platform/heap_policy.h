#pragma once
// How the process heap treats large blocks. Renders allocate and free
// buffers of several megabytes each time an object is drawn; by default the
// C library hands such blocks back to the system at once and every render
// faults their pages in again, which costs more than the drawing itself.

#include <cstddef>
#include <vector>

namespace qm {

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

// Asks that the untouched block at p (bytes long) be backed by large pages
// where it holds whole ones: touching it then faults a few dozen large pages
// in instead of thousands of small ones, each of which costs microseconds
// (far more on a busy virtual machine). Blocks below a few megabytes are left
// alone. Only a hint: the system may ignore it.
void adviseLargePages(void* p, size_t bytes);

// Sizes a buffer that the caller then writes whole (a decoded picture, an
// encoded file), so its old contents do not matter. A buffer that must grow
// gets a new block, advised for large pages before anything touches it, and
// starts as zeros; one that need not grow keeps its bytes (zeros past its old
// size) and is not written twice.
template <class T> void resizeForWriting(std::vector<T>& buffer, size_t count)
{
    if (count > buffer.capacity()) {
        std::vector<T> grown;
        grown.reserve(count);
        adviseLargePages(grown.data(), count * sizeof(T));
        buffer.swap(grown);
    }
    buffer.resize(count);
}

} // namespace qm
