#pragma once
// What renders of styled shapes keep for the next render on the view side:
// results made from a decoration's mask that an edit elsewhere in the set
// (or of the lights alone) leaves as they were. Entries are found by the
// exact mask bytes and settings (render/shading/mask_memo.h), so a changed
// input always makes the result afresh. Two entries of each (the shape being
// edited and one more), and the kept stacks of the last three renders.
//
// Everything here counts against the render budget (qm::kRenderMemoryBudget)
// together with the render's own buffers: each render hands the memo what
// it leaves of the budget (FitWithin) before it allocates, and the parts
// share that room in fixed proportions, each within a bound of its own.

#include "render/decorations/kept_stack.h"
#include "render/shading/mask_effects.h"
#include "render/shading/mask_memo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

struct RenderMemo
{
    // The most each part holds, however much room a render leaves.
    static constexpr size_t kHeightsMost = size_t(128) << 20;
    static constexpr size_t kReliefsMost = size_t(64) << 20;
    static constexpr size_t kCastShadowsMost = size_t(64) << 20;
    static constexpr size_t kStacksMost = size_t(192) << 20;

    // The height fields of lit faces (the costliest step of their render).
    HeightFieldMemo heights{2, kHeightsMost};
    // The relief maps of bevels.
    MaskMemo<uint8_t[]> reliefs{2, kReliefsMost};
    // Cast shadows as the device projected them (by the device's address
    // too: whoever changes the device clears them).
    MaskMemo<KeptMask> castShadows{2, kCastShadowsMost};
    // The kept stacks of the renders run last: the state of the walk over
    // the decorations after each one, by the shapes' render keys and frames
    // (render/decorations/kept_stack.h).
    KeptStacks stacks{3, kStacksMost};

    // The parts hold room bytes at most together from now on (half for the
    // kept stacks, a quarter for the height fields, an eighth for each of
    // the others); what does not fit goes, least recently used first.
    void FitWithin(size_t room)
    {
        stacks.SetByteLimit(std::min(kStacksMost, room / 2));
        heights.setByteLimit(std::min(kHeightsMost, room / 4));
        reliefs.setByteLimit(std::min(kReliefsMost, room / 8));
        castShadows.setByteLimit(std::min(kCastShadowsMost, room / 8));
    }
    // The bytes held.
    size_t Bytes() const { return stacks.Bytes() + heights.bytes() + reliefs.bytes() + castShadows.bytes(); }

    void clear()
    {
        heights.clear();
        reliefs.clear();
        castShadows.clear();
        stacks.Clear();
    }
};

} // namespace qm
