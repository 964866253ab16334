#pragma once
// The undo manager's storage: a fixed ring of slots, each holding the bytes
// of one serialised undo record. Pushing advances the cursor and overwrites
// the oldest blob once the ring is full; popping hands back the newest.
// Each blob keeps the half of a step it was pushed as (a step of its own,
// or the before or after half of a pair), so that the manager can tell a
// pair from two unrelated blobs. Blobs move from ring to ring and out to
// the manager, never copied: an undo record can be the size of a picture.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qm {

// The part of a step a blob is.
enum class UndoHalf : int32_t
{
    StandAlone = 0,
    Before = 1, // phase 0 of a pair
    After = 2,  // phase 1 of a pair
};

// What a record keeps beside its bytes, handed from ring to ring with them:
// an object taken out of the picture is kept as it is rather than copied
// into the bytes and read back.
class UndoHeld
{
public:
    virtual ~UndoHeld() = default;
};

struct UndoBlob
{
    std::vector<uint8_t> bytes;
    UndoHalf half = UndoHalf::StandAlone;
    // Null for a record that is all bytes.
    std::shared_ptr<UndoHeld> held;
};

} // namespace qm

// One place of a ring: its bytes, the end offset of each blob in them (at
// most one, since a push empties it) and what the blob holds beside them.
class CUndoSlot
{
public:
    std::vector<uint8_t> m_file;
    std::vector<uint32_t> m_ends;
    std::vector<qm::UndoHalf> m_halves;
    std::shared_ptr<qm::UndoHeld> m_held;
};

class CUndoRing
{
public:
    // N empty slots; the cursor on the first.
    void Create(int slots);
    void Destroy();
    // The next slot (wrapping) is emptied and takes the blob, moved in (the
    // blob pushed out of a full ring is freed); returns 1. A push that
    // throws (memory) leaves the ring and the blob as they were.
    int Push(qm::UndoBlob&& blob);
    // A copy of the bytes as a blob of its own.
    int Push(const uint8_t* bytes, size_t length, qm::UndoHalf half);
    // The newest blob, moved out of the ring; 0 when the ring is empty.
    int Pop(qm::UndoBlob& out);
    // The newest blob, left in place; null when the ring is empty.
    const CUndoSlot* Peek() const;
    // Every slot emptied and its memory freed, the cursor back on the first.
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
