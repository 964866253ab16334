#include "platform/large_blocks.h"

#include "platform/heap_policy.h"

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Blocks up to this size come from the heap, which keeps them once freed
// (platform/heap_policy.cpp).
constexpr size_t kHeapBlockLimit = size_t(32) << 20;

// A kept block serves a request that leaves at most this share of it
// unused, so that a buffer somewhat smaller than the last render's (a warp
// typed smaller) still finds it, and a small request does not sit in a
// large block: a third of a block with room to grow (below) is a quarter of
// the request it was made for, and its room.
constexpr size_t kFitShare = 3; // a request may leave 1/3 of the block unused

// A block mapped afresh has room for a request this share larger: a render
// a little larger than the last (a shadow's softness raised, a warp typed
// larger) then finds the last render's blocks instead of faulting new ones
// in. Only the pages written are ever backed, so the room costs address
// space, not memory.
constexpr size_t kGrowShare = 8; // room for 1/8 more

size_t withRoomToGrow(size_t bytes)
{
    return bytes + bytes / kGrowShare;
}

struct KeptBlock
{
    void* block;
    size_t capacity;
};

class KeptBlocks
{
public:
    void* take(size_t bytes, size_t& capacity)
    {
        std::lock_guard lock(m_mutex);
        // The smallest kept block that fits without wasting much.
        auto best = m_blocks.end();
        for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
            if (it->capacity >= bytes && it->capacity - bytes <= it->capacity / kFitShare &&
                (best == m_blocks.end() || it->capacity < best->capacity))
                best = it;
        }
        if (best == m_blocks.end())
            return nullptr;
        void* block = best->block;
        capacity = best->capacity;
        m_bytes -= best->capacity;
        m_blocks.erase(best);
        return block;
    }

    // False when the block cannot be kept (the caller frees it).
    bool keep(void* block, size_t capacity)
    {
        if (capacity > qm::kKeptLargeBlockBytes)
            return false;
        std::vector<void*> dropped;
        {
            std::lock_guard lock(m_mutex);
            // The oldest go first.
            while (!m_blocks.empty() && m_bytes + capacity > qm::kKeptLargeBlockBytes) {
                dropped.push_back(m_blocks.front().block);
                m_bytes -= m_blocks.front().capacity;
                m_blocks.erase(m_blocks.begin());
            }
            try {
                m_blocks.push_back({block, capacity});
            } catch (const std::bad_alloc&) {
                return false;
            }
            m_bytes += capacity;
        }
        for (void* p : dropped)
            ::operator delete(p);
        return true;
    }

    size_t bytes()
    {
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }

    void drop()
    {
        std::vector<KeptBlock> blocks;
        {
            std::lock_guard lock(m_mutex);
            blocks.swap(m_blocks);
            m_bytes = 0;
        }
        for (const KeptBlock& kept : blocks)
            ::operator delete(kept.block);
    }

private:
    std::mutex m_mutex;
    std::vector<KeptBlock> m_blocks;
    size_t m_bytes = 0;
};

// Renders running now (LargeBlockReuse alive).
std::atomic<int> g_reusers{0};

KeptBlocks& keptBlocks()
{
    // Never destroyed: blocks may be given back while other statics go.
    static auto* blocks = new KeptBlocks;
    return *blocks;
}

} // namespace

namespace qm {

void* TakeLargeBlock(size_t bytes, size_t& capacity)
{
    if (bytes > kHeapBlockLimit) {
        if (void* kept = keptBlocks().take(bytes, capacity))
            return kept;
    }
    if (bytes <= kHeapBlockLimit) {
        capacity = bytes;
        return ::operator new(bytes);
    }
    capacity = withRoomToGrow(bytes);
    void* block = ::operator new(capacity);
    adviseLargePages(block, capacity);
    return block;
}

void GiveLargeBlock(void* block, size_t capacity) noexcept
{
    if (!block)
        return;
    if (capacity > kHeapBlockLimit && g_reusers.load(std::memory_order_relaxed) > 0 &&
        keptBlocks().keep(block, capacity))
        return;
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

size_t KeptLargeBlockBytes()
{
    return keptBlocks().bytes();
}

void DropKeptLargeBlocks()
{
    keptBlocks().drop();
}

} // namespace qm
