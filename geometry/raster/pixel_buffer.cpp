/*
 * Holds a block of pixels together with the rectangle that places it, and copies, masks, blends,
 * resamples and stores it. Row addresses are derived from the rectangle, so the two must change
 * together. Operations on two placed buffers intersect the rectangles first and then turn the
 * shared area into an offset within each block. The block can be absent while the rectangle is not
 * empty, which is why the methods test m_data apart from the size.
 */
#include "geometry/raster/pixel_buffer.h"

#include "geometry/point_f.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_ops.h"
#include "platform/archive.h"
#include "platform/heap_policy.h"
#include "platform/parallel_bytes.h"
#include "platform/parallel_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Serialize writes and reads the block as raw bytes, so the host's byte order is the record's byte
// order.
static_assert(std::endian::native == std::endian::little, "pixel records are stored in memory order B, G, R, A");

namespace {

// Both sides are tested so that two negative ones do not multiply into a positive count, and
// widened first because 50000 x 50000 already exceeds int32.
size_t pixelCount(const qm::Rect& r)
{
    return r.width() > 0 && r.height() > 0 ? static_cast<size_t>(r.width()) * static_cast<size_t>(r.height()) : 0;
}

// Alpha times mask byte: 0 clears, 255 keeps, alpha 255 takes the mask byte.
void applyMaskRow(uint32_t* pixels, const uint8_t* mask, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        pixels[i] = qm::withAlpha(p, qm::mulByteExactFull(qm::alphaOf(p), mask[i]));
    }
}

void clearAlpha(uint32_t* pixels, int count)
{
    for (int i = 0; i < count; ++i)
        pixels[i] &= qm::kColorMask;
}

// An uninitialised block of count pixels. Large ones are asked for large
// pages before anything touches them: filters walk a picture's columns, a
// row apart each step, and with small pages every step of such a walk is a
// page-table lookup. The largest (a render of a large decorated object) come
// back from the last render's freed buffers when they fit.
qm::LargeBlock<uint32_t> newPixels(size_t count)
{
    auto pixels = qm::NewLargeBlock<uint32_t>(count);
    qm::adviseLargePages(pixels.get(), count * sizeof(uint32_t));
    return pixels;
}

} // namespace

CPixelBuffer::CPixelBuffer(const qm::Rect& rect) : m_rect(rect), m_data(newPixels(pixelCount(rect))) {}

// The spare bytes are rounded up to whole pixels: 5 bytes add (5 + 3) / 4 = 2. PixelCount does not
// include them, so the fills, copies and comparisons here never reach them.
CPixelBuffer::CPixelBuffer(const qm::Rect& rect, size_t spareBytes)
    : m_rect(rect), m_data(newPixels(pixelCount(rect) + (spareBytes + sizeof(uint32_t) - 1) / sizeof(uint32_t)))
{}

// A source without pixels gives a copy that keeps the rectangle and has no pixels either.
CPixelBuffer::CPixelBuffer(const CPixelBuffer& other) : m_rect(other.m_rect)
{
    if (other.m_data) {
        m_data = newPixels(PixelCount());
        qm::copyBytes(m_data.get(), other.m_data.get(), PixelCount() * 4);
    }
}

CPixelBuffer& CPixelBuffer::operator=(const CPixelBuffer& other)
{
    // The copy is complete before the move replaces anything, so a failed allocation leaves this
    // buffer as it was.
    if (this != &other)
        *this = CPixelBuffer(other);
    return *this;
}

size_t CPixelBuffer::PixelCount() const
{
    return pixelCount(m_rect);
}

// The rectangle stays, so PixelCount still reports the old size afterwards.
void CPixelBuffer::Free()
{
    m_data.reset();
}

void CPixelBuffer::Fill(uint32_t value)
{
    if (m_data)
        qm::fillWords(m_data.get(), value, PixelCount());
}

void CPixelBuffer::SwapRedBlue()
{
    if (m_data)
        qm::swapRedBlue(m_data.get(), PixelCount());
}

// A buffer of no pixels matches any other. Because shapes are not looked at, 2 x 8 and 4 x 4
// buffers match when their 16 pixels are equal in order, and colour bits count even where alpha is
// 0.
bool CPixelBuffer::IsSamePixels(const CPixelBuffer& other) const
{
    const size_t n = PixelCount();
    if (n == 0)
        return true;
    if (!m_data || !other.m_data || other.PixelCount() < n)
        return false;
    return std::memcmp(m_data.get(), other.m_data.get(), n * 4) == 0;
}

void CPixelBuffer::CompositeOverColor(uint32_t argb)
{
    if (m_data)
        qm::compositePixelsOverColor(m_data.get(), static_cast<int>(PixelCount()), argb);
}

void CPixelBuffer::ApplyMask(const CMaskBuffer& mask, int x, int y)
{
    const int w = Width();
    const int h = Height();
    // A negative offset would address pixels before the block.
    if (!m_data || !mask.Data() || x < 0 || y < 0)
        return;
    // The sums are made in 64 bits so that a large offset cannot wrap round and seem to fit.
    if (int64_t(w) < int64_t(x) + mask.m_width || int64_t(h) < int64_t(y) + mask.m_height)
        return;
    uint32_t* px = m_data.get();
    for (int r = 0; r < mask.m_height; ++r)
        applyMaskRow(px + static_cast<ptrdiff_t>(y + r) * w + x, mask.Data() + static_cast<ptrdiff_t>(r) * mask.m_width,
                     mask.m_width);
    // Clear the frame around a centred mask.
    const int rows = std::min(y, h);
    // The top and left offsets are reused for the bottom and right. In a 10 x 8 buffer a 6 x 4
    // mask at (2, 2) covers columns 2 to 7 and rows 2 to 5, and the frame is columns 0, 1, 8, 9
    // and rows 0, 1, 6, 7. With a 6 wide mask at x = 1, columns 0 and 9 are cleared while 7 and 8
    // keep their alpha.
    for (int r = 0; r < rows; ++r) {
        clearAlpha(px + static_cast<ptrdiff_t>(r) * w, w);
        clearAlpha(px + static_cast<ptrdiff_t>(h - 1 - r) * w, w);
    }
    const int cols = std::min(x, w);
    for (int r = 0; r < h; ++r) {
        uint32_t* row = px + static_cast<ptrdiff_t>(r) * w;
        clearAlpha(row, cols);
        clearAlpha(row + w - cols, cols);
    }
}

// Copies only the part and then repeats ApplyMask's steps on it, cut to its bounds. The two must
// be changed together, or an edited patch would no longer match its surroundings.
CPixelBuffer CPixelBuffer::MaskedPart(const CMaskBuffer& mask, int x, int y, const qm::Rect& part) const
{
    CPixelBuffer out;
    out.CopyRegion(*this, part);
    if (!out.m_data)
        return out;
    const int w = Width();
    const int h = Height();
    // The same conditions under which ApplyMask does nothing; here the plain copy is the matching
    // result.
    if (!mask.Data() || x < 0 || y < 0 || int64_t(w) < int64_t(x) + mask.m_width ||
        int64_t(h) < int64_t(y) + mask.m_height)
        return out;
    // The part in 0-based pixels of this buffer.
    const qm::Rect local = qm::offsetRect(out.m_rect, -m_rect.left, -m_rect.top);
    const int partWidth = local.width();
    const auto rowOf = [&](int row) { return out.m_data.get() + static_cast<ptrdiff_t>(row - local.top) * partWidth; };
    // Columns clip to the part; rows the caller keeps inside it.
    const auto clearColumns = [&](int row, int from, int to) {
        from = std::max(from, local.left);
        to = std::min(to, local.right);
        if (from < to)
            clearAlpha(rowOf(row) + (from - local.left), to - from);
    };
    // With a 6 wide mask at x = 2 and a part spanning columns 1 to 4, maskFrom is 2 and maskTo is
    // 5: three pixels are masked, starting at part column 1 and mask column 0, and column 1 of the
    // buffer falls to the frame.
    const int maskFrom = std::max(local.left, x);
    const int maskTo = std::min(local.right, x + mask.m_width);
    const int frameRows = std::min(y, h);
    const int frameColumns = std::min(x, w);
    for (int row = local.top; row < local.bottom; ++row) {
        if (row >= y && row < y + mask.m_height && maskFrom < maskTo)
            applyMaskRow(rowOf(row) + (maskFrom - local.left),
                         mask.Data() + static_cast<ptrdiff_t>(row - y) * mask.m_width + (maskFrom - x),
                         maskTo - maskFrom);
        // Clearing comes after masking, as in ApplyMask, so a pixel in both the mask and the frame
        // ends up cleared.
        if (row < frameRows || row >= h - frameRows)
            clearColumns(row, 0, w);
        clearColumns(row, 0, frameColumns);
        clearColumns(row, w - frameColumns, w);
    }
    return out;
}

void CPixelBuffer::CompositeFrom(const CPixelBuffer& src)
{
    const qm::Rect r = qm::intersectRect(m_rect, src.m_rect);
    if (r.isEmpty() || !m_data || !src.m_data)
        return;
    // Row by row: bands on the cores give the same bytes.
    const long pixels = static_cast<long>(r.width()) * r.height();
    // Bands are counted from the top of the intersection. Each row writes only its own pixels of
    // this buffer, so bands do not depend on one another.
    qm::parallelRows(r.height(), qm::rowThreadCount(pixels), [&](int begin, int end) {
        for (int y = r.top + begin; y < r.top + end; ++y)
            qm::blendPixelsOver(m_data.get() + static_cast<ptrdiff_t>(y - m_rect.top) * Width() +
                                    (r.left - m_rect.left),
                                src.m_data.get() + static_cast<ptrdiff_t>(y - src.m_rect.top) * src.Width() +
                                    (r.left - src.m_rect.left),
                                r.width());
    });
}

void CPixelBuffer::CopyFrom(const CPixelBuffer& src)
{
    const qm::Rect r = qm::intersectRect(m_rect, src.m_rect);
    if (r.isEmpty() || !m_data || !src.m_data)
        return;
    // Each buffer subtracts its own origin: with left edges at 10 and 14, the shared area starts
    // at column 4 of the first and column 0 of the second.
    for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(m_data.get() + static_cast<ptrdiff_t>(y - m_rect.top) * Width() + (r.left - m_rect.left),
                    src.m_data.get() + static_cast<ptrdiff_t>(y - src.m_rect.top) * src.Width() +
                        (r.left - src.m_rect.left),
                    static_cast<size_t>(r.width()) * 4);
}

// src must be a different buffer, since Free drops this one's pixels before anything is copied.
// The new rectangle lies inside src's, so the copy then covers every pixel of the uncleared block.
void CPixelBuffer::CopyRegion(const CPixelBuffer& src, const qm::Rect& clip)
{
    Free();
    m_rect = qm::intersectRect(src.m_rect, clip);
    if (m_rect.isEmpty())
        return;
    m_data = newPixels(PixelCount());
    if (src.m_data)
        CopyFrom(src);
}

void CPixelBuffer::StretchTo(CPixelBuffer& dst, std::optional<uint32_t> background) const
{
    const int sw = Width();
    const int sh = Height();
    const int dw = dst.Width();
    const int dh = dst.Height();
    if (!m_data || !dst.m_data || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    for (int i = 0; i < dh; ++i) {
        // Scaling the index down by division picks rows 0 and 2 when 4 rows shrink to 2, and rows
        // 0, 0, 1, 1 when 2 grow to 4. As i < dh, the result stays below sh; the product is 64
        // bits wide because it can exceed int32.
        const uint32_t* srow = m_data.get() + static_cast<ptrdiff_t>(int64_t(i) * sh / dh) * sw;
        uint32_t* drow = dst.m_data.get() + static_cast<ptrdiff_t>(i) * dw;
        for (int j = 0; j < dw; ++j) {
            const uint32_t p = srow[int64_t(j) * sw / dw];
            drow[j] = background ? qm::pixelOverColor(p, *background) : p;
        }
    }
}

// Negative amounts shrink the buffer: the copy at the end keeps what still overlaps, and if
// nothing is left the pixels are released.
void CPixelBuffer::Inflate(int dx, int dy)
{
    const qm::Rect old = m_rect;
    auto oldData = std::move(m_data);
    m_rect = qm::Rect{old.left - dx, old.top - dy, old.right + dx, old.bottom + dy};
    const size_t n = PixelCount();
    if (n == 0)
        return;
    // A buffer that had no pixels gets a zeroed block here too.
    m_data = newPixels(n);
    std::fill_n(m_data.get(), n, 0u);
    if (!oldData)
        return;
    // The old block goes back under its old rectangle so that CopyFrom can line the two up.
    // Growing (0, 0, 4, 4) by 1 each way gives a width of 6, and the old first pixel lands at
    // index 1 * 6 + 1 = 7.
    CPixelBuffer previous;
    previous.m_rect = old;
    previous.m_data = std::move(oldData);
    CopyFrom(previous);
}

void CPixelBuffer::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeInt32(m_rect.left);
        ar.writeInt32(m_rect.top);
        ar.writeInt32(m_rect.right);
        ar.writeInt32(m_rect.bottom);
        const size_t n = PixelCount();
        if (m_data) {
            ar.writeBytes(m_data.get(), n * 4);
        } else {
            // Without pixels, zeros stand in so that the record keeps the length its rectangle
            // implies. For 100 pixels the loop writes 64 and then 36.
            const uint32_t zeros[64] = {};
            for (size_t done = 0; done < n; done += 64)
                ar.writeBytes(zeros, std::min<size_t>(64, n - done) * 4);
        }
        return;
    }
    qm::Rect r;
    r.left = ar.readInt32();
    r.top = ar.readInt32();
    r.right = ar.readInt32();
    r.bottom = ar.readInt32();
    // Any int32 values can arrive here, so the differences are taken in 64 bits. A size of zero is
    // accepted.
    const int64_t w = int64_t(r.right) - r.left;
    const int64_t h = int64_t(r.bottom) - r.top;
    if (w < 0 || h < 0)
        throw qm::ArchiveError("pixel record with a negative size");
    // Edges in range keep every width, height and offset derived from them
    // inside int32.
    if (!qm::isStoredPosition(r.left) || !qm::isStoredPosition(r.top) || !qm::isStoredPosition(r.right) ||
        !qm::isStoredPosition(r.bottom))
        throw qm::ArchiveError("pixel record: rectangle out of range");
    const uint64_t bytes = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4;
    // The length is checked before allocating, so a wrong size in the record does not first claim
    // a huge block.
    ar.requireAvailable(bytes);
    // Read into a local block and hand it over last: if reading throws, the rectangle and pixels
    // are still the old pair.
    auto block = newPixels(static_cast<size_t>(bytes / 4));
    ar.readBytes(block.get(), static_cast<size_t>(bytes));
    m_rect = r;
    m_data = std::move(block);
}
