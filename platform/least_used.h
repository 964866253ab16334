#pragma once
// Bounded memories of results (the renders' kept stacks and mask memos, and
// whatever else keeps a few costly results for the next use) forget the
// entries used longest ago first. Each entry carries its bytes and the tick
// of its last use; the holder keeps the sum of the bytes.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qm {

// Drops the least recently used of entries (each with its `bytes` and its
// last use `used`) until one more of incoming bytes fits within capacity
// entries and byteLimit bytes, held counting the bytes of those kept.
// keep(entry) true spares an entry (one in use); when only spared ones are
// left, fewer may not fit.
template <class Entry, class Keep>
void dropLeastUsed(std::vector<Entry>& entries, size_t& held, size_t capacity, size_t byteLimit, size_t incoming,
                   Keep keep)
{
    while (entries.size() >= capacity || held + incoming > byteLimit) {
        auto oldest = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (!keep(*it) && (oldest == entries.end() || it->used < oldest->used))
                oldest = it;
        if (oldest == entries.end())
            return;
        held -= oldest->bytes;
        entries.erase(oldest);
    }
}

template <class Entry>
void dropLeastUsed(std::vector<Entry>& entries, size_t& held, size_t capacity, size_t byteLimit, size_t incoming)
{
    dropLeastUsed(entries, held, capacity, byteLimit, incoming, [](const Entry&) { return false; });
}

} // namespace qm
