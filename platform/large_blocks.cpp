#include "platform/large_blocks.h"

#include "platform/heap_policy.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Outside a render, blocks up to this size come from the heap, which keeps
// them once freed (platform/heap_policy.cpp).
constexpr size_t kHeapBlockLimit = size_t(32) << 20;
// While a render runs, blocks above this size come from the kept pages too.
// The heap would serve them from the arena of the thread that asks, and a
// render's masks are made on the row workers: each worker's arena held its
// own free blocks that no other could use, and gave pages back and faulted
// them in again 4 KB at a time (a star's edit faulted 70 MB so, half of the
// edit's time on a virtual machine).
constexpr size_t kRenderBlockLimit = size_t(4) << 20;

#if defined(__linux__)

// The large page of x86-64: blocks are mapped in whole ones, at their
// boundaries, so that the system can back them with large pages and move
// them between blocks a page table entry at a time.
constexpr size_t kLargePage = size_t(2) << 20;

size_t wholeLargePages(size_t bytes)
{
    return (bytes + kLargePage - 1) & ~(kLargePage - 1);
}

// Untouched address space of bytes (whole large pages) starting at a large
// page, advised for large pages; null when the system has none to give.
char* mapFresh(size_t bytes)
{
    void* mapped = mmap(nullptr, bytes + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const uintptr_t at = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t start = (at + kLargePage - 1) & ~(kLargePage - 1);
    if (start > at)
        munmap(mapped, start - at);
    if (const size_t tail = kLargePage - (start - at))
        munmap(reinterpret_cast<char*>(start) + bytes, tail);
    qm::adviseLargePages(reinterpret_cast<void*>(start), bytes);
    return reinterpret_cast<char*>(start);
}

// A run of kept pages, whole large pages at their boundary.
struct Piece
{
    char* at;
    size_t bytes;
};

// The pages of freed blocks, the most recently freed last. A new block is
// made of them whatever its size: one piece's head when one holds it
// whole, else fresh address space with kept pieces moved into it (mremap
// moves the pages themselves, written and backed, with no copy), fresh
// pages only past what is kept.
class KeptPages
{
public:
    // Null when the system has no address space to give.
    char* take(size_t capacity)
    {
        std::lock_guard lock(m_mutex);
        // The smallest piece that holds the block whole.
        auto best = m_pieces.end();
        for (auto it = m_pieces.begin(); it != m_pieces.end(); ++it) {
            if (it->bytes >= capacity && (best == m_pieces.end() || it->bytes < best->bytes))
                best = it;
        }
        if (best != m_pieces.end()) {
            char* block = best->at;
            cut(best, capacity);
            return block;
        }
        char* block = mapFresh(capacity);
        if (!block)
            return nullptr;
        size_t filled = 0;
        while (filled < capacity && !m_pieces.empty()) {
            const auto newest = std::prev(m_pieces.end());
            const size_t n = std::min(newest->bytes, capacity - filled);
            if (mremap(newest->at, n, n, MREMAP_MAYMOVE | MREMAP_FIXED, block + filled) == MAP_FAILED)
                break;
            cut(newest, n);
            filled += n;
        }
        return block;
    }

    // Keeps what fits the bound of the block's pages (its head), the oldest
    // pieces going first to make room; unmaps the rest.
    void keep(char* block, size_t capacity) noexcept
    {
        std::vector<Piece> dropped;
        const size_t kept = std::min(capacity, qm::kKeptLargeBlockBytes);
        try {
            std::lock_guard lock(m_mutex);
            dropped.reserve(m_pieces.size() + 1);
            while (!m_pieces.empty() && m_bytes + kept > qm::kKeptLargeBlockBytes) {
                const size_t over = m_bytes + kept - qm::kKeptLargeBlockBytes;
                Piece& oldest = m_pieces.front();
                const size_t n = std::min(oldest.bytes, over);
                dropped.push_back({oldest.at, n});
                cut(m_pieces.begin(), n);
            }
            m_pieces.push_back({block, kept});
            m_bytes += kept;
            if (capacity > kept)
                dropped.push_back({block + kept, capacity - kept});
        } catch (const std::bad_alloc&) {
            // No room to note it: the block goes back to the system.
            munmap(block, capacity);
        }
        for (const Piece& piece : dropped)
            munmap(piece.at, piece.bytes);
    }

    size_t bytes()
    {
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }

    void drop()
    {
        std::deque<Piece> pieces;
        {
            std::lock_guard lock(m_mutex);
            pieces.swap(m_pieces);
            m_bytes = 0;
        }
        for (const Piece& piece : pieces)
            munmap(piece.at, piece.bytes);
    }

private:
    // The first n bytes of a piece leave the kept pages.
    void cut(std::deque<Piece>::iterator piece, size_t n)
    {
        piece->at += n;
        piece->bytes -= n;
        m_bytes -= n;
        if (piece->bytes == 0)
            m_pieces.erase(piece);
    }

    std::mutex m_mutex;
    std::deque<Piece> m_pieces;
    size_t m_bytes = 0;
};

KeptPages& keptPages()
{
    // Never destroyed: blocks may be given back while other statics go.
    static auto* pages = new KeptPages;
    return *pages;
}

#endif

// Renders running now (LargeBlockReuse alive).
std::atomic<int> g_reusers{0};

bool renderRunning()
{
    return g_reusers.load(std::memory_order_relaxed) > 0;
}

// The mapped blocks' bytes in use, and who is told when they change.
std::atomic<size_t> g_mappedInUse{0};
std::atomic<void (*)()> g_watcher{nullptr};

void mappedInUseChanged(size_t capacity, bool taken)
{
    if (taken)
        g_mappedInUse.fetch_add(capacity, std::memory_order_relaxed);
    else
        g_mappedInUse.fetch_sub(capacity, std::memory_order_relaxed);
    if (void (*watcher)() = g_watcher.load(std::memory_order_relaxed))
        watcher();
}

} // namespace

namespace qm {

void* TakeLargeBlock(size_t bytes, size_t& capacity)
{
#if defined(__linux__)
    if (bytes > kHeapBlockLimit || (renderRunning() && bytes > kRenderBlockLimit)) {
        capacity = wholeLargePages(bytes);
        char* block = keptPages().take(capacity);
        if (!block)
            throw std::bad_alloc();
        mappedInUseChanged(capacity, true);
        return block;
    }
#endif
    capacity = 0;
    return ::operator new(bytes);
}

void GiveLargeBlock(void* block, size_t capacity) noexcept
{
    if (!block)
        return;
#if defined(__linux__)
    if (capacity > 0) {
        mappedInUseChanged(capacity, false);
        if (renderRunning())
            keptPages().keep(static_cast<char*>(block), capacity);
        else
            munmap(block, capacity);
        return;
    }
#endif
    ::operator delete(block);
}

LargeBlockReuse::LargeBlockReuse()
{
    g_reusers.fetch_add(1, std::memory_order_relaxed);
}

LargeBlockReuse::~LargeBlockReuse()
{
    g_reusers.fetch_sub(1, std::memory_order_relaxed);
}

size_t LargeBlockBytesInUse()
{
    return g_mappedInUse.load(std::memory_order_relaxed);
}

void WatchLargeBlocks(void (*watcher)())
{
    g_watcher.store(watcher, std::memory_order_relaxed);
}

size_t KeptLargeBlockBytes()
{
#if defined(__linux__)
    return keptPages().bytes();
#else
    return 0;
#endif
}

void DropKeptLargeBlocks()
{
#if defined(__linux__)
    keptPages().drop();
#endif
}

} // namespace qm
