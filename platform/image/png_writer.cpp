#include "platform/image/png_writer.h"

#include "platform/parallel_rows.h"
#include "platform/simd_clones.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace qm::kit {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// libdeflate's default level: smaller files than zlib's default level in a
// third of the time.
constexpr int kDeflateLevel = 6;
// The zlib header of a 32 KiB window at the default level.
constexpr uint8_t kZlibHeader[2] = {0x78, 0x9C};
// A non-final empty stored block after a byte boundary: what ends a band
// that is not the last (as a sync flush would).
constexpr uint8_t kStoredBlockLengths[4] = {0x00, 0x00, 0xFF, 0xFF};
// The inflate that finds a band's last block: raw deflate, 32 KiB window,
// output into a ring of this size.
constexpr int kWindowBits = 15;
constexpr size_t kWalkBuffer = size_t{256} << 10;
// Bands of about this many filtered bytes. Each starts with an empty
// window, which costs a little size on its first 32 KiB.
constexpr size_t kBandBytes = size_t{4} << 20;
constexpr size_t kMinBandBytes = size_t{1} << 20;
constexpr int kBandsPerThread = 2;

// The magnitude of a filtered byte read as signed: libpng's measure.
QM_INLINE uint32_t magnitude(uint8_t v)
{
    return v < 128 ? v : 256u - v;
}

QM_SIMD_CLONES uint32_t sumNone(const uint8_t* row, size_t bytes)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes; ++i)
        sum += magnitude(row[i]);
    return sum;
}

QM_SIMD_CLONES uint32_t filterSub(const uint8_t* row, size_t bytes, size_t bpp, uint8_t* out)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < bpp; ++i) {
        out[i] = row[i];
        sum += magnitude(row[i]);
    }
    for (size_t i = bpp; i < bytes; ++i) {
        const auto v = static_cast<uint8_t>(row[i] - row[i - bpp]);
        out[i] = v;
        sum += magnitude(v);
    }
    return sum;
}

QM_SIMD_CLONES uint32_t filterUp(const uint8_t* row, const uint8_t* prev, size_t bytes, uint8_t* out)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes; ++i) {
        const auto v = static_cast<uint8_t>(row[i] - prev[i]);
        out[i] = v;
        sum += magnitude(v);
    }
    return sum;
}

QM_SIMD_CLONES uint32_t filterAverage(const uint8_t* row, const uint8_t* prev, size_t bytes, size_t bpp, uint8_t* out)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < bpp; ++i) {
        const auto v = static_cast<uint8_t>(row[i] - (prev[i] >> 1));
        out[i] = v;
        sum += magnitude(v);
    }
    for (size_t i = bpp; i < bytes; ++i) {
        const auto v = static_cast<uint8_t>(row[i] - ((row[i - bpp] + prev[i]) >> 1));
        out[i] = v;
        sum += magnitude(v);
    }
    return sum;
}

QM_INLINE int paethPredictor(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

QM_SIMD_CLONES uint32_t filterPaeth(const uint8_t* row, const uint8_t* prev, size_t bytes, size_t bpp, uint8_t* out)
{
    uint32_t sum = 0;
    // Left of the first pixel both neighbours are 0: the predictor is the
    // byte above.
    for (size_t i = 0; i < bpp; ++i) {
        const auto v = static_cast<uint8_t>(row[i] - prev[i]);
        out[i] = v;
        sum += magnitude(v);
    }
    for (size_t i = bpp; i < bytes; ++i) {
        const auto v = static_cast<uint8_t>(row[i] - paethPredictor(row[i - bpp], prev[i], prev[i - bpp]));
        out[i] = v;
        sum += magnitude(v);
    }
    return sum;
}

void putBigEndian(uint8_t* at, uint32_t v)
{
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

// A chunk whose data is already in place: out holds [length][type][data]
// from `start`; the CRC over type and data follows.
void closeChunk(std::vector<uint8_t>& out, size_t start)
{
    const size_t length = out.size() - start - 8;
    putBigEndian(out.data() + start, static_cast<uint32_t>(length));
    const uLong crc = crc32(0, out.data() + start + 4, static_cast<uInt>(length + 4));
    uint8_t tail[4];
    putBigEndian(tail, static_cast<uint32_t>(crc));
    out.insert(out.end(), tail, tail + 4);
}

void openChunk(std::vector<uint8_t>& out, const char type[4])
{
    const uint8_t head[8] = {0, 0, 0, 0, uint8_t(type[0]), uint8_t(type[1]), uint8_t(type[2]), uint8_t(type[3])};
    out.insert(out.end(), head, head + 8);
}

// One band of rows filtered and deflated on its own. A band that is not the
// last has its final-block flag cleared and ends on a byte boundary with an
// empty stored block, so the bands join into one deflate stream. The
// checksums of its filtered bytes (Adler-32) and of its output (CRC-32) come
// with it, so the joining needs no pass over the data.
struct Band
{
    int firstRow = 0, endRow = 0;
    std::vector<uint8_t> deflated;
    size_t filteredBytes = 0;
    uLong adler = 1;
    uLong crc = 0;
    bool ok = false;
};

// Bit positions in a raw deflate stream: where its last block's header
// starts and where that block ends. Found by inflating it and stopping at
// every block's end; false when the stream does not inflate to its end or
// has bytes after it.
bool lastBlockBits(const uint8_t* data, size_t size, uint64_t& header, uint64_t& end, std::vector<uint8_t>& ring)
{
    z_stream z{};
    if (inflateInit2(&z, -kWindowBits) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    header = 0;
    bool found = false;
    while (!found) {
        z.next_out = ring.data();
        z.avail_out = static_cast<uInt>(ring.size());
        if (inflate(&z, Z_BLOCK) != Z_OK)
            break;
        // Right after a block's end code the bits taken in but not used
        // are fewer than eight; the next block (if any) starts there.
        if ((z.data_type & 128) == 0)
            continue;
        const uint64_t at = uint64_t{z.total_in} * 8 - static_cast<unsigned>(z.data_type & 7);
        if ((z.data_type & 64) != 0) {
            end = at;
            found = true;
        } else {
            header = at;
        }
    }
    inflateEnd(&z);
    return found && (end + 7) / 8 == size;
}

// The band's stream made non-final: the flag of its last block cleared, and
// after its last bits an empty stored block (three zero bits, the padding to
// the byte and the lengths 0 and 0xFFFF).
bool continueStream(std::vector<uint8_t>& deflated, std::vector<uint8_t>& ring)
{
    uint64_t header = 0, end = 0;
    if (!lastBlockBits(deflated.data(), deflated.size(), header, end, ring))
        return false;
    deflated[static_cast<size_t>(header / 8)] &= static_cast<uint8_t>(~(1u << (header % 8)));
    // The padding after the stream's end is zero bits: the stored block's
    // header is there already when it fits in the last byte.
    const size_t kept = static_cast<size_t>((end + 3 + 7) / 8);
    deflated.resize(kept, 0);
    deflated.insert(deflated.end(), kStoredBlockLengths, kStoredBlockLengths + sizeof kStoredBlockLengths);
    return true;
}

// What one thread needs for its bands, allocated once and reused band after
// band (fresh pages cost more than the copies).
class BandWorker
{
public:
    BandWorker(const PngPicture& picture, int rowsPerBand)
        : m_picture(picture), m_rowBytes(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.channels)),
          m_filter(m_rowBytes, picture.channels), m_current(m_rowBytes), m_above(m_rowBytes),
          m_filtered((m_rowBytes + 1) * static_cast<size_t>(rowsPerBand)), m_ring(kWalkBuffer),
          m_compressor(libdeflate_alloc_compressor(kDeflateLevel))
    {
        if (m_compressor)
            m_deflated.resize(libdeflate_deflate_compress_bound(m_compressor, m_filtered.size()));
    }
    ~BandWorker() { libdeflate_free_compressor(m_compressor); }
    BandWorker(const BandWorker&) = delete;
    BandWorker& operator=(const BandWorker&) = delete;

    void run(Band& band, bool last)
    {
        if (!m_compressor)
            return;
        const size_t stride = m_rowBytes + 1;
        if (band.firstRow > 0)
            m_picture.rows(band.firstRow - 1, m_above.data());
        for (int r = band.firstRow; r < band.endRow; ++r) {
            m_picture.rows(r, m_current.data());
            m_filter.filter(m_current.data(), r > 0 ? m_above.data() : nullptr,
                            m_filtered.data() + static_cast<size_t>(r - band.firstRow) * stride);
            m_current.swap(m_above);
        }
        const size_t in = static_cast<size_t>(band.endRow - band.firstRow) * stride;
        const size_t size =
            libdeflate_deflate_compress(m_compressor, m_filtered.data(), in, m_deflated.data(), m_deflated.size());
        if (size == 0)
            return;
        try {
            band.deflated.reserve(size + sizeof kStoredBlockLengths + 1);
            band.deflated.assign(m_deflated.data(), m_deflated.data() + size);
        } catch (const std::bad_alloc&) {
            return;
        }
        if (!last && !continueStream(band.deflated, m_ring))
            return;
        band.filteredBytes = in;
        band.adler = adler32(1, m_filtered.data(), static_cast<uInt>(in));
        band.crc = crc32(0, band.deflated.data(), static_cast<uInt>(band.deflated.size()));
        band.ok = true;
    }

private:
    const PngPicture& m_picture;
    size_t m_rowBytes;
    PngRowFilter m_filter;
    std::vector<uint8_t> m_current, m_above, m_filtered, m_deflated, m_ring;
    libdeflate_compressor* m_compressor;
};

} // namespace

PngRowFilter::PngRowFilter(size_t bytes, int bpp)
    : m_bytes(bytes), m_bpp(static_cast<size_t>(bpp)), m_candidates(bytes * 4), m_zeros(bytes, 0)
{}

void PngRowFilter::filter(const uint8_t* row, const uint8_t* prev, uint8_t* out)
{
    // Above the first row the picture is 0.
    if (!prev)
        prev = m_zeros.data();
    const size_t n = m_bytes;
    // Each candidate into its own row; the least sum wins, the earlier
    // filter on a tie (libpng's order).
    uint8_t* const rows[5] = {nullptr, m_candidates.data(), m_candidates.data() + n, m_candidates.data() + 2 * n,
                              m_candidates.data() + 3 * n};
    const uint32_t sums[5] = {sumNone(row, n), filterSub(row, n, m_bpp, rows[1]), filterUp(row, prev, n, rows[2]),
                              filterAverage(row, prev, n, m_bpp, rows[3]), filterPaeth(row, prev, n, m_bpp, rows[4])};
    int best = 0;
    for (int f = 1; f < 5; ++f)
        if (sums[f] < sums[best])
            best = f;
    out[0] = static_cast<uint8_t>(best);
    std::memcpy(out + 1, best == 0 ? row : rows[best], n);
}

bool writePng(const PngPicture& picture, std::vector<uint8_t>& out, const PngWriteSplit& split)
{
    const int width = picture.width, height = picture.height;
    if (width <= 0 || height <= 0 || (picture.channels != 3 && picture.channels != 4) || !picture.rows)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(picture.channels);
    const size_t stride = rowBytes + 1;
    const size_t total = stride * static_cast<size_t>(height);
    const int threads = rowThreadCount(static_cast<long>(width) * height, split.threads);

    // Bands of whole rows, a few per thread so that a slow thread holds up
    // little. A band filters its first row against the row above it, so
    // bands are independent.
    const size_t bandBytes =
        split.bandBytes > 0
            ? split.bandBytes
            : std::max(kMinBandBytes, std::min(kBandBytes, total / (static_cast<size_t>(threads) * kBandsPerThread)));
    const int rowsPerBand = static_cast<int>(std::clamp<size_t>(bandBytes / stride, 1, static_cast<size_t>(height)));
    const size_t rows = static_cast<size_t>(rowsPerBand);
    const size_t bandCount = (static_cast<size_t>(height) + rows - 1) / rows;
    std::vector<Band> bands;
    try {
        bands.resize(bandCount);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (size_t b = 0; b < bandCount; ++b) {
        bands[b].firstRow = static_cast<int>(b * rows);
        bands[b].endRow = static_cast<int>(std::min(static_cast<size_t>(height), (b + 1) * rows));
    }
    // Each thread takes the next band as it finishes one.
    std::atomic<size_t> next{0};
    parallelRows(threads, threads, [&](int, int) {
        std::unique_ptr<BandWorker> worker;
        try {
            worker = std::make_unique<BandWorker>(picture, rowsPerBand);
        } catch (const std::bad_alloc&) {
            return;
        }
        for (size_t b = next++; b < bandCount; b = next++)
            worker->run(bands[b], b + 1 == bandCount);
    });
    for (const Band& band : bands)
        if (!band.ok)
            return false;

    const size_t start = out.size();
    try {
        size_t size = sizeof kSignature + 25 + 12 + sizeof kZlibHeader + 4;
        for (const Band& band : bands)
            size += band.deflated.size() + 12;
        out.reserve(start + size);
        out.insert(out.end(), kSignature, kSignature + sizeof kSignature);

        size_t chunk = out.size();
        openChunk(out, "IHDR");
        uint8_t header[13] = {};
        putBigEndian(header, static_cast<uint32_t>(width));
        putBigEndian(header + 4, static_cast<uint32_t>(height));
        header[8] = 8;                              // bits per sample
        header[9] = picture.channels == 4 ? 6 : 2;  // colour type: RGBA or RGB
        out.insert(out.end(), header, header + 13); // deflate, adaptive filters, no interlace
        closeChunk(out, chunk);

        // One IDAT per band; the zlib header opens the first, the Adler-32
        // of the whole stream closes the last. The CRCs join the bands'
        // own instead of reading the data again.
        uLong adler = 1;
        for (size_t b = 0; b < bandCount; ++b) {
            const Band& band = bands[b];
            const bool first = b == 0, last = b + 1 == bandCount;
            adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filteredBytes));
            const size_t length = band.deflated.size() + (first ? sizeof kZlibHeader : 0) + (last ? 4 : 0);
            uint8_t head[8] = {0, 0, 0, 0, 'I', 'D', 'A', 'T'};
            putBigEndian(head, static_cast<uint32_t>(length));
            out.insert(out.end(), head, head + 8);
            uLong crc = crc32(0, head + 4, 4);
            if (first) {
                out.insert(out.end(), kZlibHeader, kZlibHeader + sizeof kZlibHeader);
                crc = crc32(crc, kZlibHeader, sizeof kZlibHeader);
            }
            out.insert(out.end(), band.deflated.begin(), band.deflated.end());
            crc = crc32_combine(crc, band.crc, static_cast<z_off_t>(band.deflated.size()));
            if (last) {
                uint8_t sum[4];
                putBigEndian(sum, static_cast<uint32_t>(adler));
                out.insert(out.end(), sum, sum + 4);
                crc = crc32(crc, sum, 4);
            }
            uint8_t tail[4];
            putBigEndian(tail, static_cast<uint32_t>(crc));
            out.insert(out.end(), tail, tail + 4);
        }

        chunk = out.size();
        openChunk(out, "IEND");
        closeChunk(out, chunk);
    } catch (const std::bad_alloc&) {
        out.resize(start);
        return false;
    }
    return true;
}

} // namespace qm::kit
