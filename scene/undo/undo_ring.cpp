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

int CUndoRing::Push(const uint8_t* bytes, size_t length, qm::UndoHalf half)
{
    if (m_slots.empty())
        return 0;
    // Whatever throws (memory) does so before the slot or the cursor
    // changes: a failed push leaves the ring as it was.
    const size_t next = (m_cursor + 1) % m_slots.size();
    CUndoSlot& slot = m_slots[next];
    slot.m_ends.reserve(1);
    slot.m_halves.reserve(1);
    slot.m_file.assign(bytes, bytes + length);
    slot.m_ends.assign(1, static_cast<uint32_t>(length));
    slot.m_halves.assign(1, half);
    m_cursor = next;
    m_empty = false;
    return 1;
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
    const uint32_t end = slot.m_ends.back();
    const uint32_t start = slot.m_ends.size() > 1 ? slot.m_ends[slot.m_ends.size() - 2] : 0;
    out.bytes.assign(slot.m_file.begin() + start, slot.m_file.begin() + end);
    out.half = slot.m_halves.back();
    slot.m_ends.pop_back();
    slot.m_halves.pop_back();
    // Truncated, not freed: the slot's block is reused by the next push.
    slot.m_file.resize(start);
    m_cursor = m_cursor == 0 ? m_slots.size() - 1 : m_cursor - 1;
    if (m_slots[m_cursor].m_ends.empty())
        m_empty = true;
    return 1;
}

const CUndoSlot* CUndoRing::Peek() const
{
    if (m_empty || m_slots.empty() || m_slots[m_cursor].m_ends.empty())
        return nullptr;
    return &m_slots[m_cursor];
}

void CUndoRing::Clear()
{
    for (CUndoSlot& slot : m_slots) {
        slot.m_file.clear();
        slot.m_ends.clear();
        slot.m_halves.clear();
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
