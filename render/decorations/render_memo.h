#pragma once
// What renders of styled shapes keep for the next render on the view side:
// results made from a decoration's mask that an edit elsewhere in the set
// (or of the lights alone) leaves as they were. Entries are found by the
// exact mask bytes and settings (render/shading/mask_memo.h), so a changed
// input always makes the result afresh. Two entries of each (the shape being
// edited and one more), within a bound of bytes so that large shapes do not
// hold on to much memory.

#include "render/decorations/kept_stack.h"
#include "render/shading/mask_effects.h"
#include "render/shading/mask_memo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

struct RenderMemo
{
    // The height fields of lit faces (the costliest step of their render).
    HeightFieldMemo heights{2, size_t(128) << 20};
    // The relief maps of bevels.
    MaskMemo<uint8_t[]> reliefs{2, size_t(64) << 20};
    // Cast shadows as the device projected them (by the device's address
    // too: whoever changes the device clears them).
    MaskMemo<std::vector<uint8_t>> castShadows{2, size_t(64) << 20};
    // The walks over the decorations of the renders run last, by the
    // shapes' render keys and frames (render/decorations/kept_stack.h).
    KeptStacks stacks{3, size_t(192) << 20};

    void clear()
    {
        heights.clear();
        reliefs.clear();
        castShadows.clear();
        stacks.Clear();
    }
};

} // namespace qm
