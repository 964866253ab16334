#pragma once
// Results made from a mask, kept between renders so that an edit which
// leaves a decoration's mask as it was does not make them again (the height
// field of a lit face, the relief map of a bevel). An entry is found only by
// the mask's exact bytes and size and every setting the result depends on,
// so it can never hand back a result of other inputs: it is a view-side
// memory, never part of a stored record. The least recently used entries go
// (platform/least_used.h) when the memo holds its count of entries or its
// bytes (the masks' and the results' together); a result larger than the
// bytes allowed is not kept. A mask is kept as its covered part only (the
// box of its bytes above 0): a shape's mask fills a fraction of its bounds,
// and a whole copy of it left no room for a second entry of a large object,
// so that going back to the last state (an undo, a switch back) found
// nothing.

#include "geometry/raster/block_box.h"
#include "geometry/raster/mask_buffer.h"
#include "platform/heap_policy.h"
#include "platform/int_geometry.h"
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
        // The mask's box is found once, for the first entry of its size.
        bool boxed = false;
        Rect box;
        for (Entry& e : m_entries) {
            if (e.width != width || e.height != height || e.settings != settings)
                continue;
            if (!boxed) {
                box = coverageBox(mask, width, height, static_cast<size_t>(width));
                boxed = true;
            }
            if (e.box == box && sameCoveredBytes(e, mask)) {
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
        const Rect box = coverageBox(mask, width, height, static_cast<size_t>(width));
        const size_t boxBytes =
            box.isEmpty() ? 0 : static_cast<size_t>(box.width()) * static_cast<size_t>(box.height());
        const size_t bytes = boxBytes + valueBytes;
        if (bytes > m_byteLimit)
            return;
        dropLeastUsed(m_entries, m_bytes, m_capacity, m_byteLimit, bytes);
        Entry* slot = &m_entries.emplace_back();
        slot->bytes = bytes;
        m_bytes += bytes;
        slot->width = width;
        slot->height = height;
        slot->settings = settings;
        slot->box = box;
        resizeForWriting(slot->covered, boxBytes);
        if (boxBytes)
            copyBox(mask, width, box, slot->covered.data());
        slot->value = std::move(value);
        slot->used = ++m_clock;
    }

    // Takes every entry of other as the most recently used, as keep would:
    // results made apart (on another thread) join the memo the renders look
    // in. An entry larger than this memo's bytes stays in other, whose
    // maker may still use it.
    void takeFrom(MaskMemo& other)
    {
        std::vector<Entry> left;
        size_t leftBytes = 0;
        for (Entry& e : other.m_entries) {
            if (e.bytes > m_byteLimit) {
                leftBytes += e.bytes;
                left.push_back(std::move(e));
                continue;
            }
            dropLeastUsed(m_entries, m_bytes, m_capacity, m_byteLimit, e.bytes);
            e.used = ++m_clock;
            m_bytes += e.bytes;
            m_entries.push_back(std::move(e));
        }
        other.m_entries = std::move(left);
        other.m_bytes = leftBytes;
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
        // The mask's bytes above 0 lie in box (empty when none is); covered
        // holds its rows.
        Rect box;
        UnwrittenVector<uint8_t> covered;
        std::shared_ptr<const Value> value;
        uint64_t used = 0;
        size_t bytes = 0;
    };

    // Whether the rows of the entry's box in mask (of the entry's size, with
    // nothing above 0 outside that box) are the ones kept.
    static bool sameCoveredBytes(const Entry& e, const uint8_t* mask)
    {
        const size_t w = e.box.isEmpty() ? 0 : static_cast<size_t>(e.box.width());
        for (int y = e.box.top; y < e.box.bottom; ++y)
            if (std::memcmp(e.covered.data() + static_cast<size_t>(y - e.box.top) * w,
                            mask + static_cast<size_t>(y) * e.width + e.box.left, w) != 0)
                return false;
        return true;
    }

    size_t m_capacity;
    size_t m_byteLimit;
    size_t m_bytes = 0;
    std::vector<Entry> m_entries;
    uint64_t m_clock = 0;
    uint64_t m_hits = 0;
};

} // namespace qm
