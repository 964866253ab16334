#pragma once
// The undo manager's storage: a fixed ring of slots, each holding the bytes
// of one serialised undo record. Pushing advances the cursor and overwrites
// the oldest blob once the ring is full; popping hands back the newest.
// Each blob keeps the half of a step it was pushed as (a step of its own,
// or the before or after half of a pair), so that the manager can tell a
// pair from two unrelated blobs.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

// The part of a step a blob is.
enum class UndoHalf : int32_t
{
    StandAlone = 0,
    Before = 1, // phase 0 of a pair
    After = 2,  // phase 1 of a pair
};

struct UndoBlob
{
    std::vector<uint8_t> bytes;
    UndoHalf half = UndoHalf::StandAlone;
};

} // namespace qm

// One place of a ring: its bytes (the allocation is kept for reuse) and the
// end offset of each blob in them (at most one, since a push empties it).
class CUndoSlot
{
public:
    std::vector<uint8_t> m_file;
    std::vector<uint32_t> m_ends;
    std::vector<qm::UndoHalf> m_halves;
};

class CUndoRing
{
public:
    // N empty slots; the cursor on the first.
    void Create(int slots);
    void Destroy();
    // The next slot (wrapping) is emptied and takes the blob; returns 1.
    int Push(const uint8_t* bytes, size_t length, qm::UndoHalf half);
    int Push(const qm::UndoBlob& blob) { return Push(blob.bytes.data(), blob.bytes.size(), blob.half); }
    // The newest blob, removed; 0 when the ring is empty.
    int Pop(qm::UndoBlob& out);
    // The newest blob, left in place; null when the ring is empty.
    const CUndoSlot* Peek() const;
    // Every slot emptied, the cursor back on the first.
    void Clear();

    bool IsEmpty() const { return m_empty; }
    int GetCapacity() const { return static_cast<int>(m_slots.size()); }
    // Blobs held now.
    int GetCount() const;
    // Bytes held by the blobs (not the kept allocations).
    size_t GetByteCount() const;

private:
    std::vector<CUndoSlot> m_slots;
    size_t m_cursor = 0;
    bool m_empty = true;
};
