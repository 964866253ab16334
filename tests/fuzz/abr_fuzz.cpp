// Feeds arbitrary bytes to the Photoshop brush reader and checks the tips
// it keeps: each within the picture limit, holding exactly its pixels, in
// increasing record order; damage reported inside the file.
#include "platform/image_limits.h"
#include "ui/brush/abr_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const qm::AbrContents contents = qm::ReadAbr(std::span<const uint8_t>(data, size));
    int last = -1;
    for (const qm::AbrTip& tip : contents.tips) {
        if (!qm::imageSizeAllowed(tip.width, tip.height) ||
            tip.grey.size() != size_t(tip.width) * size_t(tip.height) || tip.number <= last)
            __builtin_trap();
        last = tip.number;
    }
    if (contents.damaged && (contents.damage.empty() || contents.damagedOffset > size))
        __builtin_trap();
    if (!contents.versionKnown && !contents.tips.empty())
        __builtin_trap();
    // The run-length decoder on its own, over the same bytes as a stream.
    if (size >= 2) {
        const int width = data[0] % 64 + 1;
        const int height = data[1] % 64 + 1;
        if (qm::DecodeAbrRunLength(std::span<const uint8_t>(data + 2, size - 2), width, height).size() !=
            size_t(width) * size_t(height))
            __builtin_trap();
    }
    return 0;
}
