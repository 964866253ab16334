#pragma once
// Results made from a mask, kept between renders so that an edit which
// leaves a decoration's mask as it was does not make them again (the height
// field of a lit face, the relief map of a bevel). An entry is found only by
// the mask's exact bytes and size and every setting the result depends on,
// so it can never hand back a result of other inputs: it is a view-side
// memory, never part of a stored record. The least recently used entries go
// (platform/least_used.h) when the memo holds its count of entries or its
// bytes (the masks' and the results' together); a result larger than the
// bytes allowed is not kept.

#include "platform/least_used.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace qm {

template <class Value> class MaskMemo
{
public:
    // Settings of a result, compared as they are.
    using Settings = std::vector<int32_t>;

    explicit MaskMemo(size_t capacity = 2, size_t byteLimit = size_t(128) << 20)
        : m_capacity(std::max<size_t>(1, capacity)), m_byteLimit(byteLimit)
    {}

    // The result kept for exactly this mask (width x height bytes) and
    // these settings, or null.
    std::shared_ptr<const Value> find(const uint8_t* mask, int width, int height, const Settings& settings)
    {
        for (Entry& e : m_entries) {
            if (e.width == width && e.height == height && e.settings == settings &&
                std::memcmp(e.mask.data(), mask, e.mask.size()) == 0) {
                e.used = ++m_clock;
                ++m_hits;
                return e.value;
            }
        }
        return nullptr;
    }

    // Keeps value (valueBytes large) as the result of the mask and settings
    // (a copy of the mask bytes goes with it).
    void keep(const uint8_t* mask, int width, int height, const Settings& settings, std::shared_ptr<const Value> value,
              size_t valueBytes)
    {
        if (!mask || width <= 0 || height <= 0 || !value)
            return;
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) + valueBytes;
        if (bytes > m_byteLimit)
            return;
        dropLeastUsed(m_entries, m_bytes, m_capacity, m_byteLimit, bytes);
        Entry* slot = &m_entries.emplace_back();
        slot->bytes = bytes;
        m_bytes += bytes;
        slot->width = width;
        slot->height = height;
        slot->settings = settings;
        slot->mask.assign(mask, mask + static_cast<size_t>(width) * static_cast<size_t>(height));
        slot->value = std::move(value);
        slot->used = ++m_clock;
    }

    // The bytes the memo may hold from now on; the entries used longest ago
    // go until the rest fit.
    void setByteLimit(size_t byteLimit)
    {
        m_byteLimit = byteLimit;
        dropLeastUsed(m_entries, m_bytes, m_entries.size() + 1, m_byteLimit, 0);
    }
    size_t byteLimit() const { return m_byteLimit; }

    size_t size() const { return m_entries.size(); }
    // Finds answered from an entry so far.
    uint64_t hits() const { return m_hits; }
    // The bytes the entries hold.
    size_t bytes() const { return m_bytes; }
    void clear()
    {
        m_entries.clear();
        m_bytes = 0;
    }

private:
    struct Entry
    {
        int width = 0;
        int height = 0;
        Settings settings;
        std::vector<uint8_t> mask;
        std::shared_ptr<const Value> value;
        uint64_t used = 0;
        size_t bytes = 0;
    };

    size_t m_capacity;
    size_t m_byteLimit;
    size_t m_bytes = 0;
    std::vector<Entry> m_entries;
    uint64_t m_clock = 0;
    uint64_t m_hits = 0;
};

} // namespace qm
