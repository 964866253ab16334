#pragma once
// A tile of 32-bit pixels placed on the canvas: rendered objects, paint
// object pixels, read-backs, brush stamps and export images. Pixels are
// 0xAARRGGBB (bytes B, G, R, A in memory), not premultiplied, rows packed top
// row first.

#include "platform/int_geometry.h"
#include "platform/large_blocks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace qm {
class Archive;
} // namespace qm

class CMaskBuffer;

class CPixelBuffer
{
public:
    // Empty rectangle, no pixels.
    CPixelBuffer() = default;
    // The rectangle with width * height pixels, not cleared.
    explicit CPixelBuffer(const qm::Rect& rect);
    // The same with room for spareBytes more past the pixels, which a
    // decoder that works in place uses (a file inflated into the far end of
    // the block and turned into pixels from its front). Copies hold the
    // pixels only.
    CPixelBuffer(const qm::Rect& rect, size_t spareBytes);
    CPixelBuffer(const CPixelBuffer& other);
    CPixelBuffer& operator=(const CPixelBuffer& other);
    CPixelBuffer(CPixelBuffer&&) noexcept = default;
    CPixelBuffer& operator=(CPixelBuffer&&) noexcept = default;
    ~CPixelBuffer() = default;

    uint32_t* Data() { return m_data.get(); }
    const uint32_t* Data() const { return m_data.get(); }
    int Width() const { return m_rect.width(); }
    int Height() const { return m_rect.height(); }
    // width * height, or 0 when either is not positive.
    size_t PixelCount() const;

    void Free();
    void Fill(uint32_t value);
    void SwapRedBlue();
    // Compares this buffer's pixel count of pixel data; rectangles are not compared.
    bool IsSamePixels(const CPixelBuffer& other) const;
    // Puts the colour behind the pixels.
    void CompositeOverColor(uint32_t argb);
    // Multiplies alpha by the mask placed at column x, row y of this buffer
    // and clears alpha in the x columns and y rows around it. Nothing happens
    // when the mask does not fit or the offset is negative.
    void ApplyMask(const CMaskBuffer& mask, int x, int y);
    // The pixels of part (a rectangle in m_rect's space, cut to it) as
    // ApplyMask(mask, x, y) would leave them, this buffer unchanged: an edit
    // of a few pixels shows through the mask without a masked copy of all.
    CPixelBuffer MaskedPart(const CMaskBuffer& mask, int x, int y, const qm::Rect& part) const;
    // Source-over of src on the intersection of the rectangles.
    void CompositeFrom(const CPixelBuffer& src);
    // src's pixels copied on the intersection of the rectangles.
    void CopyFrom(const CPixelBuffer& src);
    // Becomes a copy of the part of src inside clip (empty rectangle and no
    // pixels when they miss each other).
    void CopyRegion(const CPixelBuffer& src, const qm::Rect& clip);
    // Nearest-neighbour resample into dst's size; with a background, each
    // pixel is put over it as CompositeOverColor does.
    void StretchTo(CPixelBuffer& dst, std::optional<uint32_t> background = std::nullopt) const;
    // Grows by dx left and right and dy top and bottom; the new border is 0.
    void Inflate(int dx, int dy);

    // The rectangle as four int32, then width * height pixels in memory
    // order. A record with a negative size or more pixels than the data holds
    // throws qm::ArchiveError and leaves the buffer as it was.
    void Serialize(qm::Archive& ar);

    qm::Rect m_rect;

private:
    qm::LargeBlock<uint32_t> m_data;
};
