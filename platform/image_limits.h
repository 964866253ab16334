#pragma once
// Bounds every image decoder applies to sizes read from a file before it
// allocates anything: a hostile header must not make us allocate gigabytes or
// overflow a 32-bit product.

#include "platform/int_geometry.h"

#include <cstdint>

namespace qm {

constexpr int64_t kMaxImageSide = 32768;
// 1 GiB of 32-bit pixels.
constexpr int64_t kMaxImagePixels = (int64_t(1) << 30) / 4;
// Image files are read whole into memory; nothing valid within the limits
// above comes close to this.
constexpr uint64_t kMaxImageFileBytes = uint64_t(4) << 30;

// True when a width x height picture is within the bounds above (both sides
// at least 1).
constexpr bool imageSizeAllowed(int64_t width, int64_t height)
{
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// True when a pixel buffer of the rectangle is within the bounds above; an
// empty rectangle allocates nothing and always is.
inline bool renderSizeAllowed(const Rect& r)
{
    return r.isEmpty() || imageSizeAllowed(int64_t{r.right} - r.left, int64_t{r.bottom} - r.top);
}

// The memory one render of an object may hold at once: every buffer and
// mask it works in, the result the view shows and what the renders keep for
// the next one. A render estimates its bytes from its bounds before it
// allocates and draws nothing past this, and the edits that could take an
// object there (a warp typed at its extreme) refuse the value, so that no
// value makes the program take every byte of the machine. Chosen so that the
// program stays under 1 GB resident while it draws a decorated poster.
constexpr uint64_t kRenderMemoryBudget = uint64_t(512) << 20;

// True when `available` bytes can hold picture data of `rawBytes` bytes once
// it is decoded, for a coding that packs at most `maxRatio` decoded bytes into
// one stored byte. Decoders ask this before allocating the picture, so a small
// file that declares a huge size is refused without the allocation.
constexpr bool imageDataCanHold(uint64_t available, uint64_t rawBytes, uint64_t maxRatio = 1)
{
    return maxRatio > 0 && available >= (rawBytes + maxRatio - 1) / maxRatio;
}

} // namespace qm
