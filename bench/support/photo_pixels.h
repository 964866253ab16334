#pragma once
// A photo-like picture for benchmarks of compression and pixel records:
// smooth light and colour with sensor noise on top, opaque (neither flat nor
// random, which is what a compressor meets in a real photo). BGRA bytes,
// rows top-down.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm::bench {

// The picture's colour at (x, y) with the sensor's noise (-4 to 4) added:
// blue, green, red and an opaque alpha into bgra.
inline void photoPixel(int x, int y, int noise, uint8_t* bgra)
{
    const double fx = x / 400.0, fy = y / 300.0;
    const int r = static_cast<int>(128 + 90 * std::sin(fx) * std::cos(fy * 0.7)) + noise;
    const int g = static_cast<int>(120 + 80 * std::sin(fx * 0.5 + fy)) + noise;
    const int b = static_cast<int>(110 + 70 * std::cos(fx * 0.3 - fy * 0.4)) + noise;
    bgra[0] = static_cast<uint8_t>(std::clamp(b, 0, 255));
    bgra[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
    bgra[2] = static_cast<uint8_t>(std::clamp(r, 0, 255));
    bgra[3] = 255;
}

// The noise of one pixel from a running generator state.
inline int photoNoise(uint32_t& state)
{
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % 9) - 4;
}

inline std::vector<uint8_t> photoPixels(int width, int height)
{
    std::vector<uint8_t> v(size_t(width) * size_t(height) * 4);
    uint32_t s = 2024;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photoPixel(x, y, photoNoise(s), &v[(size_t(y) * size_t(width) + size_t(x)) * 4]);
    return v;
}

} // namespace qm::bench
