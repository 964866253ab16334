/*
 * Packs masks and pixel buffers down to their covered box and keeps the walks of recent renders
 * under a count and a byte limit. A render asks Find for the stack of its shape and frame, uses
 * ResumePosition and MaskIsKept to see how much of it still holds, and hands the new stack to
 * Keep. m_bytes has to equal the sum of the entries' bytes, so whatever erases an entry also
 * subtracts its bytes, and m_clock orders entries by last use.
 */
#include "render/decorations/kept_stack.h"

#include "geometry/raster/block_box.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/least_used.h"

#include <algorithm>
#include <unordered_set>

namespace qm {

Rect coverageBox(const CMaskBuffer& mask)
{
    return coverageBox(mask.Data(), mask.m_width, mask.m_height, static_cast<size_t>(mask.m_width));
}

size_t StepCopies::MaskBytes() const
{
    // A box that is not set stands for a shared mask and costs nothing; 10 by 4 adds 40 bytes
    // here, and the same box of pixels adds 160 in Bytes.
    size_t bytes = 0;
    for (const std::optional<Rect>& box : {mask, outer, frameClip})
        if (box && !box->isEmpty())
            bytes += static_cast<size_t>(box->width()) * static_cast<size_t>(box->height());
    return bytes;
}

size_t StepCopies::Bytes() const
{
    const size_t stacked =
        pixels && !pixels->isEmpty() ? static_cast<size_t>(pixels->width()) * pixels->height() * sizeof(uint32_t) : 0;
    return MaskBytes() + stacked;
}

std::shared_ptr<const KeptMask> KeptMask::Of(const CMaskBuffer& mask)
{
    return Of(mask, coverageBox(mask));
}

std::shared_ptr<const KeptMask> KeptMask::Of(const CMaskBuffer& mask, const Rect& box)
{
    auto kept = std::make_shared<KeptMask>();
    // Not clipped here, unlike in KeptPixels::Of: box has to lie inside the mask.
    kept->box = box;
    if (!kept->box.isEmpty()) {
        kept->bytes.sizeForWriting(static_cast<size_t>(kept->box.width()) * kept->box.height());
        copyBox(mask.Data(), mask.m_width, kept->box, kept->bytes.data());
    }
    return kept;
}

void KeptMask::RestoreInto(CMaskBuffer& mask) const
{
    if (mask.Data())
        pasteBoxOnZeros(bytes.data(), box, mask.Data(), mask.m_width, mask.m_height);
}

std::shared_ptr<const KeptPixels> KeptPixels::Of(const CPixelBuffer& pixels, const Rect& box)
{
    auto kept = std::make_shared<KeptPixels>();
    kept->box = intersectRect(box, Rect{0, 0, pixels.Width(), pixels.Height()});
    if (!kept->box.isEmpty()) {
        kept->pixels.sizeForWriting(static_cast<size_t>(kept->box.width()) * kept->box.height());
        copyBox(pixels.Data(), pixels.Width(), kept->box, kept->pixels.data());
    }
    return kept;
}

void KeptPixels::RestoreInto(CPixelBuffer& pixels) const
{
    if (pixels.Data())
        pasteBoxOnZeros(this->pixels.data(), box, pixels.Data(), pixels.Width(), pixels.Height());
}

size_t KeptStack::Bytes() const
{
    std::unordered_set<const void*> seen;
    size_t bytes = frame.size();
    // Counts by address: a 40-byte mask that two steps share adds 40, not 80.
    auto count = [&](const void* p, size_t n) {
        if (p && seen.insert(p).second)
            bytes += n;
    };
    for (const KeptStep& s : steps) {
        bytes += s.record.size() + s.shapeKey.size();
        for (const auto* m : {s.mask.get(), s.outer.get(), s.frameClip.get()})
            if (m)
                count(m, m->bytes.size());
        if (s.accumulated)
            count(s.accumulated.get(), s.accumulated->pixels.size() * sizeof(uint32_t));
    }
    return bytes;
}

size_t ResumePosition(const KeptStack* last, const std::vector<StepKeys>& keys)
{
    if (!last)
        return 0;
    const size_t n = keys.size();
    size_t same = 0;
    while (same < n && same < last->steps.size() && keys[same].record == last->steps[same].record)
        ++same;
    // Steps back until the pixels before p were kept and p starts afresh. With four decorations
    // and the third changed, same is 2; if the third does not start afresh, p = 1 is tried next,
    // and 0 redraws all. p == n means there is nothing left to draw.
    size_t p = same;
    while (p > 0 && !(last->steps[p - 1].accumulated && (p == n || keys[p].startsAfresh)))
        --p;
    return p;
}

bool MaskIsKept(const KeptStack& last, const std::vector<StepKeys>& keys, size_t p)
{
    return p < last.steps.size() && p < keys.size() && keys[p].shapeKey == last.steps[p].shapeKey && last.steps[p].mask;
}

KeptStacks::KeptStacks(size_t capacity, size_t byteLimit)
    : m_capacity(std::max<size_t>(1, capacity)), m_byteLimit(byteLimit)
{}

void KeptStacks::SetByteLimit(size_t byteLimit)
{
    m_byteLimit = byteLimit;
    // A count limit above the current size leaves only the byte limit to force entries out.
    dropLeastUsed(m_entries, m_bytes, m_entries.size() + 1, m_byteLimit, 0);
}

bool KeptStacks::MakeRoom(size_t bytes, const KeptStack* inUse)
{
    dropLeastUsed(m_entries, m_bytes, m_entries.size() + 1, m_byteLimit, bytes,
                  [inUse](const Entry& e) { return e.stack.get() == inUse; });
    // The stack in use is spared, so there may still be no room: with a limit of 100 and 60 in
    // use, 50 more gives false.
    return m_bytes + bytes <= m_byteLimit;
}

bool KeptStacks::MakeRoomForPixels(size_t bytes, const KeptStack* inUse)
{
    // The half test comes first, so an oversized copy pushes nothing out.
    return bytes <= m_byteLimit / 2 && MakeRoom(bytes, inUse);
}

std::shared_ptr<const KeptStack> KeptStacks::Find(uint64_t shape, const std::vector<uint8_t>& frame)
{
    for (Entry& e : m_entries)
        if (e.shape == shape && e.stack->frame == frame) {
            e.used = ++m_clock;
            return e.stack;
        }
    return nullptr;
}

void KeptStacks::Keep(uint64_t shape, std::shared_ptr<const KeptStack> stack)
{
    if (!stack)
        return;
    const auto same = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& e) { return e.shape == shape && e.stack->frame == stack->frame; });
    if (same != m_entries.end()) {
        // The replaced entry goes before the size test, so a new stack that is too large leaves
        // none for this frame.
        m_bytes -= same->bytes;
        m_entries.erase(same);
    }
    const size_t bytes = stack->Bytes();
    if (bytes > m_byteLimit)
        return;
    dropLeastUsed(m_entries, m_bytes, m_capacity, m_byteLimit, bytes);
    m_entries.push_back(Entry{shape, std::move(stack), bytes, ++m_clock});
    m_bytes += bytes;
}

bool KeptStacks::Holds(uint64_t shape) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.shape == shape; });
}

void KeptStacks::Forget(uint64_t shape)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->shape == shape) {
            m_bytes -= it->bytes;
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void KeptStacks::Clear()
{
    m_entries.clear();
    m_bytes = 0;
}

} // namespace qm
