#pragma once
// Small helpers for tests that compare stored records byte for byte.

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qm::test {

// The little-endian bytes of each float in turn, as the archive stores them.
inline std::vector<uint8_t> floatBytes(std::initializer_list<float> values)
{
    std::vector<uint8_t> out;
    for (float v : values) {
        const uint32_t u = std::bit_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    return out;
}

} // namespace qm::test
