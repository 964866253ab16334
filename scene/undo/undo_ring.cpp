/*
 * Keeps serialised undo records in a circular array that works as a stack with limited depth. Push
 * steps the cursor forward and fills that slot, while Pop empties the cursor's slot and steps
 * back. Both rely on the cursor resting on the newest blob whenever the ring is not empty. Create
 * must give the ring slots first, since without any Push and Pop return 0.
 */
#include "scene/undo/undo_ring.h"

void CUndoRing::Create(int slots)
{
    m_slots.assign(static_cast<size_t>(slots > 0 ? slots : 0), CUndoSlot{});
    m_cursor = 0;
    m_empty = true;
}

void CUndoRing::Destroy()
{
    m_slots.clear();
    m_cursor = 0;
    m_empty = true;
}

int CUndoRing::Push(qm::UndoBlob&& blob)
{
    if (m_slots.empty())
        return 0;
    // Whatever throws (memory) does so before the slot, the cursor or the
    // blob changes: a failed push leaves both as they were.
    const size_t next = (m_cursor + 1) % m_slots.size();
    CUndoSlot& slot = m_slots[next];
    // With room for one element reserved here, the assign calls after the moves need no
    // allocation.
    slot.m_ends.reserve(1);
    slot.m_halves.reserve(1);
    // Read before the move below, which takes the bytes out of the blob.
    const size_t length = blob.bytes.size();
    slot.m_file = std::move(blob.bytes);
    slot.m_held = std::move(blob.held);
    slot.m_ends.assign(1, static_cast<uint32_t>(length));
    slot.m_halves.assign(1, blob.half);
    m_cursor = next;
    m_empty = false;
    return 1;
}

int CUndoRing::Push(const uint8_t* bytes, size_t length, qm::UndoHalf half)
{
    qm::UndoBlob blob;
    blob.bytes.assign(bytes, bytes + length);
    blob.half = half;
    return Push(std::move(blob));
}

int CUndoRing::Pop(qm::UndoBlob& out)
{
    if (m_empty || m_slots.empty())
        return 0;
    CUndoSlot& slot = m_slots[m_cursor];
    if (slot.m_ends.empty()) {
        m_empty = true;
        return 0;
    }
    // A slot holds one blob: its bytes leave with it.
    out.bytes = std::move(slot.m_file);
    slot.m_file = {};
    out.half = slot.m_halves.back();
    out.held = std::move(slot.m_held);
    slot.m_ends.clear();
    slot.m_halves.clear();
    // With three slots, four pushes fill 1, 2, 0, 1; pops then visit 1, 0, 2 and stop at the
    // emptied slot 1.
    m_cursor = m_cursor == 0 ? m_slots.size() - 1 : m_cursor - 1;
    if (m_slots[m_cursor].m_ends.empty())
        m_empty = true;
    return 1;
}

// The pointer leads into the ring's own storage, so Create or Destroy invalidates it.
const CUndoSlot* CUndoRing::Peek() const
{
    if (m_empty || m_slots.empty() || m_slots[m_cursor].m_ends.empty())
        return nullptr;
    return &m_slots[m_cursor];
}

void CUndoRing::Clear()
{
    for (CUndoSlot& slot : m_slots) {
        slot.m_file = {};
        slot.m_ends.clear();
        slot.m_halves.clear();
        slot.m_held.reset();
    }
    m_cursor = 0;
    m_empty = true;
}

int CUndoRing::GetCount() const
{
    int n = 0;
    for (const CUndoSlot& slot : m_slots)
        n += static_cast<int>(slot.m_ends.size());
    return n;
}

size_t CUndoRing::GetByteCount() const
{
    size_t n = 0;
    for (const CUndoSlot& slot : m_slots)
        n += slot.m_file.size();
    return n;
}
