#include "geometry/raster/mask_buffer.h"

#include "geometry/point_f.h"
#include "platform/archive.h"
#include "platform/parallel_bytes.h"
#include "platform/parallel_rows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

size_t blockSize(int64_t width, int64_t height)
{
    return width > 0 && height > 0 ? static_cast<size_t>(width * height) : 0;
}

// The largest masks (of a large decorated object's render) come back from
// the last render's freed ones when they fit.
qm::LargeBlock<uint8_t> allocateBlock(int width, int height, uint8_t fill)
{
    const size_t n = blockSize(width, height);
    auto block = qm::NewLargeBlock<uint8_t>(n);
    qm::fillBytes(block.get(), fill, n);
    return block;
}

// Copies a rows x bytes block between two packed blocks of the given strides.
void copyBlock(uint8_t* dst, int dstStride, const uint8_t* src, int srcStride, int bytes, int rows)
{
    if (bytes <= 0 || rows <= 0)
        return;
    for (int r = 0; r < rows; ++r)
        std::memcpy(dst + static_cast<ptrdiff_t>(r) * dstStride, src + static_cast<ptrdiff_t>(r) * srcStride,
                    static_cast<size_t>(bytes));
}

} // namespace

CMaskBuffer::CMaskBuffer(int width, int height)
    : m_width(width), m_height(height), m_data(allocateBlock(width, height, 0))
{}

CMaskBuffer::CMaskBuffer(int left, int top, int right, int bottom)
    : m_x(left), m_y(top), m_width(right - left), m_height(bottom - top),
      m_data(allocateBlock(right - left, bottom - top, 0))
{}

CMaskBuffer::CMaskBuffer(const CMaskBuffer& other)
    : m_x(other.m_x), m_y(other.m_y), m_width(other.m_width), m_height(other.m_height)
{
    if (other.m_data) {
        m_data = qm::NewLargeBlock<uint8_t>(ByteCount());
        qm::copyBytes(m_data.get(), other.m_data.get(), ByteCount());
    }
}

CMaskBuffer& CMaskBuffer::operator=(const CMaskBuffer& other)
{
    if (this != &other)
        *this = CMaskBuffer(other);
    return *this;
}

size_t CMaskBuffer::ByteCount() const
{
    return blockSize(m_width, m_height);
}

uint8_t* CMaskBuffer::Allocate(int width, int height, uint8_t fill)
{
    m_width = width;
    m_height = height;
    m_data = allocateBlock(width, height, fill);
    return m_data.get();
}

void CMaskBuffer::Fill(uint8_t value)
{
    if (m_data)
        qm::fillBytes(m_data.get(), value, ByteCount());
}

void CMaskBuffer::CopyRectTo(int column, int row, CMaskBuffer& dst) const
{
    if (!m_data || !dst.m_data || column < 0 || row < 0)
        return;
    const int rows = std::min(dst.m_height, m_height - row);
    const int bytes = std::min(dst.m_width, m_width - column);
    copyBlock(dst.m_data.get(), dst.m_width, m_data.get() + static_cast<ptrdiff_t>(row) * m_width + column, m_width,
              bytes, rows);
}

void CMaskBuffer::PasteTo(int column, int row, CMaskBuffer& dst) const
{
    if (!m_data || !dst.m_data)
        return;
    // Callers keep the block inside dst; clipping only guards against a
    // placement that would write outside it.
    const int srcCol = std::max(0, -column);
    const int srcRow = std::max(0, -row);
    const int dstCol = std::max(0, column);
    const int dstRow = std::max(0, row);
    const int bytes = std::min(m_width - srcCol, dst.m_width - dstCol);
    const int rows = std::min(m_height - srcRow, dst.m_height - dstRow);
    copyBlock(dst.m_data.get() + static_cast<ptrdiff_t>(dstRow) * dst.m_width + dstCol, dst.m_width,
              m_data.get() + static_cast<ptrdiff_t>(srcRow) * m_width + srcCol, m_width, bytes, rows);
}

void CMaskBuffer::CopyDataTo(CMaskBuffer& dst) const
{
    if (m_data && dst.m_data)
        qm::copyBytes(dst.m_data.get(), m_data.get(), ByteCount());
}

void CMaskBuffer::CopyDataFrom(const CMaskBuffer& src)
{
    if (m_data && src.m_data)
        qm::copyBytes(m_data.get(), src.m_data.get(), ByteCount());
}

void CMaskBuffer::AddScaled(const CMaskBuffer& other, float f)
{
    if (m_data && other.m_data)
        qm::addScaledBytes(m_data.get(), other.m_data.get(), ByteCount(), f);
}

void CMaskBuffer::Invert()
{
    if (m_data)
        qm::invertBytes(m_data.get(), ByteCount());
}

void CMaskBuffer::Subtract(const CMaskBuffer& other)
{
    if (m_data && other.m_data)
        qm::subtractBytes(m_data.get(), other.m_data.get(), ByteCount());
}

void CMaskBuffer::Intersect(const CMaskBuffer& other)
{
    if (m_data && other.m_data)
        qm::andBytes(m_data.get(), other.m_data.get(), ByteCount());
}

void CMaskBuffer::Free()
{
    if (m_data)
        FreeData();
}

void CMaskBuffer::FreeData()
{
    m_data.reset();
}

void CMaskBuffer::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeInt32(m_x);
        ar.writeInt32(m_y);
        ar.writeInt32(m_width);
        ar.writeInt32(m_height);
        const size_t n = ByteCount();
        if (m_data) {
            ar.writeBytes(m_data.get(), n);
        } else {
            // Keep the record readable even for a buffer that lost its data.
            const uint8_t zeros[256] = {};
            for (size_t done = 0; done < n; done += sizeof(zeros))
                ar.writeBytes(zeros, std::min(sizeof(zeros), n - done));
        }
        return;
    }
    const int32_t x = ar.readInt32();
    const int32_t y = ar.readInt32();
    const int32_t width = ar.readInt32();
    const int32_t height = ar.readInt32();
    if (width < 0 || height < 0)
        throw qm::ArchiveError("mask record with a negative size");
    // Right and bottom edges are computed from these: keep them in range.
    if (!qm::isStoredPosition(x) || !qm::isStoredPosition(y) || !qm::isStoredPosition(int64_t{x} + width) ||
        !qm::isStoredPosition(int64_t{y} + height))
        throw qm::ArchiveError("mask record: position out of range");
    const uint64_t n = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    ar.requireAvailable(n);
    auto block = qm::NewLargeBlock<uint8_t>(static_cast<size_t>(n));
    ar.readBytes(block.get(), static_cast<size_t>(n));
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_data = std::move(block);
}

void CopyMaskBytes(uint8_t* dst, const uint8_t* src, int width, int height)
{
    const size_t n = blockSize(width, height);
    if (n)
        qm::copyBytes(dst, src, n);
}

void ShiftMaskBytes(uint8_t* dst, const uint8_t* src, int width, int height, int dx, int dy)
{
    if (std::abs(dy) > height || std::abs(dx) > width)
        return;
    const int rows = height - std::abs(dy);
    const int bytes = width - std::abs(dx);
    copyBlock(dst + static_cast<ptrdiff_t>(std::max(0, dy)) * width + std::max(0, dx), width,
              src + static_cast<ptrdiff_t>(std::max(0, -dy)) * width + std::max(0, -dx), width, bytes, rows);
}

void PasteMaskClipped(uint8_t* dst, int dstWidth, int dstHeight, const uint8_t* src, int srcWidth, int srcHeight,
                      int dx, int dy)
{
    if (dx == 0 && dy == 0 && dstWidth == srcWidth && dstHeight == srcHeight) {
        CopyMaskBytes(dst, src, dstWidth, dstHeight);
        return;
    }
    // On the cores: the block is often fresh memory, each page of which
    // faults in at its first write.
    const size_t n = blockSize(dstWidth, dstHeight);
    if (n)
        qm::fillBytes(dst, 0, n);
    // In 64 bits: a far offset must not wrap into a positive width.
    const int64_t bytes = std::min<int64_t>(dstWidth, int64_t(srcWidth) + dx) - std::max(dx, 0);
    const int64_t rows = std::min<int64_t>(dstHeight, int64_t(srcHeight) + dy) - std::max(dy, 0);
    if (bytes <= 0 || rows <= 0)
        return;
    copyBlock(dst + static_cast<ptrdiff_t>(std::max(0, dy)) * dstWidth + std::max(0, dx), dstWidth,
              src + static_cast<ptrdiff_t>(std::max(0, -dy)) * srcWidth + std::max(0, -dx), srcWidth,
              static_cast<int>(bytes), static_cast<int>(rows));
}

namespace {

// The two-mask passes go over blocks of this many bytes, and pass over a
// block that the operation leaves as it is (a subtraction of zeros, an and
// into zeros) without writing it, or reading the other mask there: the
// masks of a decorated object are mostly empty beside what they cover, and
// a pass that reads one mask instead of two and writes nothing takes a
// third of the memory traffic.
constexpr size_t kSkipBlock = 64;

bool allZero(const uint8_t* block)
{
    uint64_t words[kSkipBlock / 8];
    std::memcpy(words, block, sizeof words);
    uint64_t any = 0;
    for (uint64_t w : words)
        any |= w;
    return any == 0;
}

void subtractSpan(uint8_t* dst, const uint8_t* src, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        dst[i] = dst[i] >= src[i] ? static_cast<uint8_t>(dst[i] - src[i]) : dst[i];
}

void andSpan(uint8_t* dst, const uint8_t* src, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        dst[i] &= src[i];
}

// span(dst + i, src + i, n) over [begin, end) in blocks, those whose bytes
// at unchanged (src for a subtraction, dst for an and) are all zero left out.
template <class Span>
void overChangedBlocks(uint8_t* dst, const uint8_t* src, size_t begin, size_t end, const uint8_t* unchanged, Span span)
{
    size_t i = begin;
    for (; i + kSkipBlock <= end; i += kSkipBlock)
        if (!allZero(unchanged + i))
            span(dst + i, src + i, kSkipBlock);
    span(dst + i, src + i, end - i);
}

} // namespace

namespace qm {

// The byte-wise passes below run on the row workers for a large mask (a
// poster's edge subtracts one mask of tens of megabytes from another).
void addScaledBytes(uint8_t* dst, const uint8_t* src, size_t count, float f)
{
    forBytePieces(count, [=](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            dst[i] = static_cast<uint8_t>(dst[i] + static_cast<int>(f * static_cast<float>(src[i])));
    });
}

void invertBytes(uint8_t* dst, size_t count)
{
    forBytePieces(count, [=](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            dst[i] = static_cast<uint8_t>(255 - dst[i]);
    });
}

void subtractBytes(uint8_t* dst, const uint8_t* src, size_t count)
{
    forBytePieces(count, [=](size_t begin, size_t end) { overChangedBlocks(dst, src, begin, end, src, subtractSpan); });
}

void andBytes(uint8_t* dst, const uint8_t* src, size_t count)
{
    forBytePieces(count, [=](size_t begin, size_t end) { overChangedBlocks(dst, src, begin, end, dst, andSpan); });
}

namespace {

// The first byte above 0 of row[from .. to), or to. Eight bytes at a time
// across the zeros: masks are mostly empty around what they cover.
int firstCovered(const uint8_t* row, int from, int to)
{
    int x = from;
    // Four words at a time across the zeros, then the word that holds it.
    for (; x + 32 <= to; x += 32) {
        uint64_t words[4];
        std::memcpy(words, row + x, sizeof words);
        if (words[0] | words[1] | words[2] | words[3])
            break;
    }
    for (; x + 8 <= to; x += 8) {
        uint64_t word;
        std::memcpy(&word, row + x, sizeof word);
        if (word)
            break;
    }
    while (x < to && row[x] == 0)
        ++x;
    return x;
}

// One past the last byte above 0 of row[from .. to), or from.
int lastCovered(const uint8_t* row, int from, int to)
{
    int x = to;
    for (; x - 32 >= from; x -= 32) {
        uint64_t words[4];
        std::memcpy(words, row + x - 32, sizeof words);
        if (words[0] | words[1] | words[2] | words[3])
            break;
    }
    for (; x - 8 >= from; x -= 8) {
        uint64_t word;
        std::memcpy(&word, row + x - 8, sizeof word);
        if (word)
            break;
    }
    while (x > from && row[x - 1] == 0)
        --x;
    return x;
}

// The box of the bytes above 0 in rows begin .. end, or Rect{}.
qm::Rect coveredRows(const uint8_t* bytes, int width, size_t stride, int begin, int end)
{
    qm::Rect box{width, end, 0, 0};
    for (int y = begin; y < end; ++y) {
        const uint8_t* row = bytes + static_cast<size_t>(y) * stride;
        const int x0 = firstCovered(row, 0, width);
        if (x0 == width)
            continue;
        box.left = std::min(box.left, x0);
        box.right = std::max(box.right, lastCovered(row, x0, width));
        box.top = std::min(box.top, y);
        box.bottom = y + 1;
    }
    return box.left < box.right ? box : qm::Rect{};
}

} // namespace

Rect coverageBox(const uint8_t* bytes, int width, int height, size_t stride)
{
    if (!bytes || width <= 0 || height <= 0)
        return Rect{};
    const int bands = std::min(rowThreadCount(static_cast<long>(width) * height), height);
    if (bands == 1)
        return coveredRows(bytes, width, stride, 0, height);
    // A render scans every mask it keeps, most of it zeros: bands of rows
    // on the row workers, each with its own box, joined after.
    const int band = (height + bands - 1) / bands;
    std::vector<Rect> boxes(static_cast<size_t>(bands));
    runOnRowWorkers(bands, [&](int b) {
        boxes[static_cast<size_t>(b)] = coveredRows(bytes, width, stride, b * band, std::min(height, (b + 1) * band));
    });
    Rect box;
    for (const Rect& part : boxes)
        box = unionRect(box, part);
    return box;
}

} // namespace qm
