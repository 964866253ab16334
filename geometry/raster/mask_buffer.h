#pragma once
// 8-bit rasters placed on the canvas: selection masks, shape alpha, brush
// tips and the inputs and outputs of the mask effects. One byte per pixel
// (coverage or alpha 0-255), rows packed top row first, so whole-buffer
// operations run as a single loop.

#include "platform/int_geometry.h"
#include "platform/large_blocks.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qm {
class Archive;
} // namespace qm

class CMaskBuffer
{
public:
    // No data; placement and size are set by the caller.
    CMaskBuffer() = default;
    // Zero-filled block of the given size; placement left for the caller.
    CMaskBuffer(int width, int height);
    // Zero-filled block covering the canvas rectangle.
    CMaskBuffer(int left, int top, int right, int bottom);
    CMaskBuffer(const CMaskBuffer& other);
    CMaskBuffer& operator=(const CMaskBuffer& other);
    CMaskBuffer(CMaskBuffer&&) noexcept = default;
    CMaskBuffer& operator=(CMaskBuffer&&) noexcept = default;
    ~CMaskBuffer() = default;

    uint8_t* Data() { return m_data.get(); }
    const uint8_t* Data() const { return m_data.get(); }
    // width * height, or 0 when either is not positive.
    size_t ByteCount() const;

    // Sets the size and allocates a block filled with the byte.
    uint8_t* Allocate(int width, int height, uint8_t fill);
    void Fill(uint8_t value);
    // dst receives this buffer's block whose top-left is (column, row),
    // clipped to what this buffer holds; dst's top-left gets (column, row).
    void CopyRectTo(int column, int row, CMaskBuffer& dst) const;
    // The whole of this buffer into dst with its top-left at (column, row);
    // parts that fall outside dst are dropped.
    void PasteTo(int column, int row, CMaskBuffer& dst) const;
    // Two-buffer operations use this buffer's size; the other must match it.
    void CopyDataTo(CMaskBuffer& dst) const;
    void CopyDataFrom(const CMaskBuffer& src);
    // byte += trunc(f * other byte), wrapping in 8 bits: callers average n
    // layers with f = 1/n, which stays in range.
    void AddScaled(const CMaskBuffer& other, float f);
    void Invert();
    // b -= o only where b >= o; smaller bytes are left as they are.
    void Subtract(const CMaskBuffer& other);
    void Intersect(const CMaskBuffer& other);
    void Free();
    void FreeData();

    // x, y, width, height as int32, then width * height bytes. A record with
    // a negative size or more bytes than the data holds throws qm::ArchiveError
    // and leaves the buffer as it was.
    void Serialize(qm::Archive& ar);

    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;

private:
    qm::LargeBlock<uint8_t> m_data;
};

// Raw 8-bit blocks: width * height bytes, rows packed.

void CopyMaskBytes(uint8_t* dst, const uint8_t* src, int width, int height);
// src copied into dst (same size) displaced by (dx, dy); uncovered bytes of
// dst keep their value. Nothing happens when the shift exceeds the size.
void ShiftMaskBytes(uint8_t* dst, const uint8_t* src, int width, int height, int dx, int dy);
// A plain copy for equal sizes and a zero offset; otherwise dst is cleared and
// src copied into it with its top-left at (dx, dy), clipped on all sides.
void PasteMaskClipped(uint8_t* dst, int dstWidth, int dstHeight, const uint8_t* src, int srcWidth, int srcHeight,
                      int dx, int dy);

namespace qm {

// Span kernels behind the whole-buffer operations; count bytes each.
void addScaledBytes(uint8_t* dst, const uint8_t* src, size_t count, float f);
void invertBytes(uint8_t* dst, size_t count);
void subtractBytes(uint8_t* dst, const uint8_t* src, size_t count);
void andBytes(uint8_t* dst, const uint8_t* src, size_t count);

// The smallest rectangle (block columns and rows) holding every byte above
// 0 of a width x height block of stride bytes a row; Rect{} when none is.
Rect coverageBox(const uint8_t* bytes, int width, int height, size_t stride);

} // namespace qm
