// Feeds arbitrary bytes to the PSD reader and checks the picture it keeps.
#include "render/images/psd_reader.h"

#include <cstddef>
#include <cstdint>

namespace {
// Pictures beyond this only exercise allocation; they would slow the run.
constexpr uint64_t kMaxFuzzPixels = uint64_t(1) << 16;

uint32_t bigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Rows and columns sit at bytes 14 and 18 of the header.
    if (size >= 22 && uint64_t(bigEndian32(data + 14)) * bigEndian32(data + 18) > kMaxFuzzPixels)
        return 0;
    qm::PsdReader reader;
    const int result = reader.readFrom(std::span<const uint8_t>(data, size));
    const size_t expected = result == qm::kPsdOk ? size_t(reader.rows()) * size_t(reader.columns()) : 0;
    if (reader.picture().size() != expected)
        __builtin_trap();
    // The header probe takes every document the reader takes, at its size.
    qm::MemoryImageSource source(data, size);
    qm::PsdReader probe;
    if (result == qm::kPsdOk &&
        (probe.probe(source) != qm::kPsdOk || probe.rows() != reader.rows() || probe.columns() != reader.columns()))
        __builtin_trap();
    return 0;
}
