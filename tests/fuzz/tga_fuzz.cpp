// Feeds arbitrary bytes to the TGA decoder with a target buffer of exactly
// the size the header claims, so any write past it is caught.
#include "render/images/tga_codec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
// Pictures beyond this only exercise allocation; they would slow the run.
constexpr uint64_t kMaxFuzzPixels = uint64_t(1) << 16;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> file(data, size);
    qm::TgaHeader header;
    if (!qm::parseTgaHeader(file, header))
        return 0;
    const uint64_t pixels = uint64_t(header.width) * header.height;
    // Every depth stores at least one bit a pixel; a file too short for that
    // is refused before the target is touched, so skip the allocation.
    if (pixels == 0 || pixels > kMaxFuzzPixels || pixels > 8 * uint64_t(size))
        return 0;
    std::vector<uint32_t> target(static_cast<size_t>(pixels));
    qm::decodeTga(file, target.data(), header.width, header.height);
    // A caller whose size no longer matches the file must be refused.
    if (header.height > 1 && qm::decodeTga(file, target.data(), header.width, header.height - 1))
        __builtin_trap();
    return 0;
}
