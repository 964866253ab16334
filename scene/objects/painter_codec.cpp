#include "scene/objects/painter_codec.h"

#include "platform/simd_clones.h"
#include "scene/objects/chunked_inflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// zlib header: deflate, 32 KiB window, "maximum compression" level hint.
constexpr uint8_t kZlibHeader[2] = {0x78, 0xDA};
// The lengths of an empty stored block (LEN 0, NLEN 0xFFFF): after its three
// header bits and the padding to a byte, it ends a band on a byte boundary.
constexpr uint8_t kStoredBlockLengths[4] = {0x00, 0x00, 0xFF, 0xFF};
constexpr size_t kInflateSink = size_t(64) << 10;

// Appends bytes with one resize and a copy (GCC 12 warns about inserting a
// constant array into a vector whose size it cannot see).
void appendBytes(std::vector<uint8_t>& to, const uint8_t* bytes, size_t n)
{
    const size_t at = to.size();
    to.resize(at + n);
    std::memcpy(to.data() + at, bytes, n);
}

struct CompressorDeleter
{
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorDeleter
{
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

struct Band
{
    const uint8_t* raw = nullptr;
    size_t size = 0;
    std::vector<uint8_t> deflated;
    uint32_t adler = 1;
    bool ok = false;
};

// Bit positions in a raw deflate stream: where its last block's header
// starts and where that block's end code ends. zlib's inflate stops at
// every block boundary with Z_BLOCK and says how many bits it holds unused
// (the low six bits of data_type).
bool lastBlockBits(const std::vector<uint8_t>& stream, uint64_t& header, uint64_t& end)
{
    z_stream s{};
    if (inflateInit2(&s, -15) != Z_OK)
        return false;
    std::vector<uint8_t> sink(kInflateSink);
    s.next_in = const_cast<Bytef*>(stream.data());
    s.avail_in = static_cast<uInt>(stream.size());
    header = 0;
    bool found = false;
    for (;;) {
        s.next_out = sink.data();
        s.avail_out = static_cast<uInt>(sink.size());
        const int r = inflate(&s, Z_BLOCK);
        const uint64_t at = static_cast<uint64_t>(s.total_in) * 8 - static_cast<uint64_t>(s.data_type & 63);
        if (r != Z_OK)
            break;
        // At a block boundary: after the last block (flag 64) that is the
        // stream's end, before the padding to a byte is dropped; else the
        // next block's header starts here.
        if (s.data_type & 128) {
            if (s.data_type & 64) {
                end = at;
                found = true;
                break;
            }
            header = at;
        }
    }
    inflateEnd(&s);
    return found;
}

// A band's stream made non-final: its last block's flag cleared, and an
// empty stored block after it so that the next band starts on a byte.
bool continueStream(std::vector<uint8_t>& deflated)
{
    uint64_t header = 0, end = 0;
    if (!lastBlockBits(deflated, header, end))
        return false;
    deflated[static_cast<size_t>(header / 8)] &= static_cast<uint8_t>(~(1u << (header % 8)));
    // Clear everything after the end code, then the stored block's three
    // header bits (0: not final, type 00) and the padding.
    const size_t endByte = static_cast<size_t>(end / 8);
    if (end % 8)
        deflated[endByte] &= static_cast<uint8_t>((1u << (end % 8)) - 1);
    const size_t kept = static_cast<size_t>((end + 3 + 7) / 8);
    deflated.resize(kept, 0);
    if (end % 8 == 0 && kept > endByte)
        deflated[endByte] = 0;
    appendBytes(deflated, kStoredBlockLengths, sizeof kStoredBlockLengths);
    return true;
}

void deflateBand(libdeflate_compressor* c, Band& band, bool last)
{
    band.deflated.resize(libdeflate_deflate_compress_bound(c, band.size));
    const size_t n = libdeflate_deflate_compress(c, band.raw, band.size, band.deflated.data(), band.deflated.size());
    if (n == 0)
        return;
    band.deflated.resize(n);
    band.adler = libdeflate_adler32(1, band.raw, band.size);
    band.ok = last || continueStream(band.deflated);
}

int threadCount(size_t bands)
{
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::min<size_t>(bands, hw));
}

// Runs work on this thread and threads - 1 others, and waits for them all.
template <class Work> void runOnThreads(int threads, const Work& work)
{
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
}

} // namespace

namespace qm {

std::vector<uint8_t> deflatePainterPixels(const uint8_t* raw, size_t size, size_t bandBytes)
{
    bandBytes = std::max<size_t>(bandBytes, 1);
    const size_t count = std::max<size_t>(1, (size + bandBytes - 1) / bandBytes);
    std::vector<Band> bands(count);
    for (size_t i = 0; i < count; ++i) {
        bands[i].raw = raw + i * bandBytes;
        bands[i].size = std::min(bandBytes, size - std::min(size, i * bandBytes));
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        std::unique_ptr<libdeflate_compressor, CompressorDeleter> c(libdeflate_alloc_compressor(kPainterDeflateLevel));
        if (!c) {
            failed = true;
            return;
        }
        for (size_t i = next++; i < count; i = next++)
            deflateBand(c.get(), bands[i], i + 1 == count);
    };
    runOnThreads(threadCount(count), work);
    if (failed)
        throw std::bad_alloc();

    size_t total = sizeof kZlibHeader + 4;
    uLong adler = 1;
    for (const Band& b : bands) {
        if (!b.ok)
            throw std::runtime_error("paint object: the pixels could not be compressed");
        total += b.deflated.size();
        adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.size));
    }
    std::vector<uint8_t> out;
    out.reserve(total);
    appendBytes(out, kZlibHeader, sizeof kZlibHeader);
    for (const Band& b : bands)
        appendBytes(out, b.deflated.data(), b.deflated.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(adler >> shift));
    return out;
}

namespace {

// The bytes after a band's empty stored block that make its stream final on
// its own: a final block of fixed codes holding only the end code.
constexpr uint8_t kFinalEmptyBlock[2] = {0x03, 0x00};
constexpr size_t kZlibTrailerBytes = 4;

uint32_t bigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool storedBlockLengthsAt(const uint8_t* p)
{
    return std::memcmp(p, kStoredBlockLengths, sizeof kStoredBlockLengths) == 0;
}

// Where the next empty stored block's lengths start at or after from, or
// size when there is none. Other writers' streams hold none at all, so the
// whole stream is searched before the serial inflate: 32 places at a time,
// each of the four bytes compared in one vector.
QM_SIMD_CLONES size_t findStoredBlockLengths(const uint8_t* data, size_t from, size_t size)
{
    using V32 = uint8_t __attribute__((vector_size(32)));
    using W4 = uint64_t __attribute__((vector_size(32)));
    constexpr size_t kLanes = sizeof(V32);
    constexpr size_t kPattern = sizeof kStoredBlockLengths;
    size_t i = from;
    for (; i + kLanes + kPattern - 1 <= size; i += kLanes) {
        V32 b[kPattern];
        for (size_t k = 0; k < kPattern; ++k)
            std::memcpy(&b[k], data + i + k, kLanes);
        const V32 hit = (b[0] == kStoredBlockLengths[0]) & (b[1] == kStoredBlockLengths[1]) &
                        (b[2] == kStoredBlockLengths[2]) & (b[3] == kStoredBlockLengths[3]);
        const W4 words = reinterpret_cast<W4>(hit);
        if ((words[0] | words[1] | words[2] | words[3]) != 0)
            break;
    }
    for (; i + kPattern <= size; ++i)
        if (storedBlockLengthsAt(data + i))
            return i;
    return size;
}

// A zlib header of a deflate stream with a window of at most 32 KiB and
// no preset dictionary.
bool zlibHeaderWithoutDictionary(const uint8_t* stream, size_t size)
{
    return size >= 2 + kZlibTrailerBytes && (stream[0] & 0x0F) == 8 && (stream[0] >> 4) <= 7 && !(stream[1] & 0x20) &&
           ((unsigned(stream[0]) << 8) | stream[1]) % 31 == 0;
}

// Inflates the bands of the stream on several threads. False when the
// stream is not one whose bands can be found or any band does not decode to
// exactly its size; the caller then inflates it whole.
bool inflateBands(const uint8_t* stream, size_t size, uint8_t* out, size_t outSize, size_t bandBytes)
{
    if (!zlibHeaderWithoutDictionary(stream, size))
        return false;
    const uint8_t* data = stream + 2;
    const size_t dataSize = size - 2 - kZlibTrailerBytes;
    const size_t count = (outSize + bandBytes - 1) / bandBytes;
    const std::vector<size_t> starts = painterBandStarts(data, dataSize, count);
    if (starts.empty())
        return false;
    std::vector<uint32_t> adlers(count, 1);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
        if (!d) {
            failed = true;
            return;
        }
        std::vector<uint8_t> band;
        for (size_t i = next++; i < count && !failed; i = next++) {
            const bool last = i + 1 == count;
            const size_t begin = starts[i];
            const size_t end = last ? dataSize : starts[i + 1];
            band.assign(data + begin, data + end);
            if (!last)
                appendBytes(band, kFinalEmptyBlock, sizeof kFinalEmptyBlock);
            uint8_t* target = out + i * bandBytes;
            const size_t length = std::min(bandBytes, outSize - i * bandBytes);
            size_t inBytes = 0, outBytes = 0;
            const libdeflate_result r = libdeflate_deflate_decompress_ex(d.get(), band.data(), band.size(), target,
                                                                         length, &inBytes, &outBytes);
            if (r != LIBDEFLATE_SUCCESS || outBytes != length || inBytes != band.size()) {
                failed = true;
                return;
            }
            adlers[i] = libdeflate_adler32(1, target, length);
        }
    };
    runOnThreads(threadCount(count), work);
    if (failed)
        return false;
    uLong adler = 1;
    for (size_t i = 0; i < count; ++i)
        adler = adler32_combine(adler, adlers[i], static_cast<z_off_t>(std::min(bandBytes, outSize - i * bandBytes)));
    return adler == bigEndian32(stream + size - kZlibTrailerBytes);
}

// Other writers' streams (zlib's level 9 in older files) are one deflate
// stream without bands: below this output size a serial inflate is as fast.
constexpr size_t kChunkedInflateMinBytes = size_t(4) << 20;
// Each piece of such a stream at least this many deflated bytes: a piece
// costs a search for its start and decodes slower than libdeflate.
constexpr size_t kChunkedInflatePieceBytes = size_t(256) << 10;

// The pieces take about twice the work of one serial inflate (part of each
// is decoded by our own slower decoder): they pay with at least this many
// cores to spare, and on a busy machine the serial inflate is faster.
constexpr int kChunkedInflateMinThreads = 4;

// The cores not kept busy by the last minute's load.
int spareCores()
{
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    double load = 0;
    if (getloadavg(&load, 1) != 1)
        return cores;
    return std::max(0, cores - static_cast<int>(std::lround(load)));
}

bool inflateWholeStreamChunked(const uint8_t* stream, size_t size, uint8_t* out, size_t outSize)
{
    if (!zlibHeaderWithoutDictionary(stream, size))
        return false;
    const size_t dataSize = size - 2 - kZlibTrailerBytes;
    const int threads = std::min(threadCount(dataSize / kChunkedInflatePieceBytes), spareCores());
    uint32_t adler = 0;
    return threads >= kChunkedInflateMinThreads &&
           inflateChunked(stream + 2, dataSize, out, outSize, threads, threads, adler) &&
           adler == bigEndian32(stream + size - kZlibTrailerBytes);
}

} // namespace

bool inflatePainterPixels(const uint8_t* stream, size_t size, uint8_t* out, size_t outSize, std::string& error)
{
    // Streams this program wrote come in independent bands: those inflate
    // in parallel. Anything else (or any doubt) takes the whole-stream path,
    // which also says what is wrong with a damaged stream.
    if (outSize >= 2 * kPainterDeflateBandBytes && inflateBands(stream, size, out, outSize, kPainterDeflateBandBytes))
        return true;
    if (outSize >= kChunkedInflateMinBytes && inflateWholeStreamChunked(stream, size, out, outSize))
        return true;
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
    if (!d)
        throw std::bad_alloc();
    size_t actual = 0;
    const libdeflate_result r = libdeflate_zlib_decompress(d.get(), stream, size, out, outSize, &actual);
    if (r == LIBDEFLATE_INSUFFICIENT_SPACE) {
        error = "paint object: the stored pixels hold more than the picture's size";
        return false;
    }
    if (r != LIBDEFLATE_SUCCESS) {
        error = "paint object: the stored pixels are damaged";
        return false;
    }
    if (actual != outSize) {
        error = "paint object: the stored pixels end early";
        return false;
    }
    return true;
}

std::vector<size_t> painterBandStarts(const uint8_t* data, size_t size, size_t bands)
{
    std::vector<size_t> starts{0};
    for (size_t i = findStoredBlockLengths(data, 0, size); i < size;
         i = findStoredBlockLengths(data, i + sizeof kStoredBlockLengths, size)) {
        if (starts.size() == bands)
            return {};
        starts.push_back(i + sizeof kStoredBlockLengths);
    }
    if (starts.size() != bands)
        return {};
    return starts;
}

} // namespace qm
