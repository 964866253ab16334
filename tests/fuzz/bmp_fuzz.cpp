// Feeds arbitrary bytes to the BMP decoder and checks the block it returns.
#include "render/images/bmp_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
// Pictures beyond this only exercise allocation; they would slow the run.
constexpr uint64_t kMaxFuzzPixels = uint64_t(1) << 16;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> file(data, size);
    qm::BmpHeader header;
    if (!qm::parseBmpHeader(file, header))
        return 0;
    const uint64_t width = static_cast<uint64_t>(std::llabs(header.width));
    const uint64_t height = static_cast<uint64_t>(std::llabs(header.height));
    if (width * height > kMaxFuzzPixels)
        return 0;
    std::vector<uint32_t> pixels;
    int32_t w = 0;
    int32_t h = 0;
    const bool ok = qm::decodeBmp(file, pixels, w, h);
    if (ok && pixels.size() != size_t(w) * size_t(h))
        __builtin_trap();
    if (!ok && !pixels.empty())
        __builtin_trap();
    return 0;
}
