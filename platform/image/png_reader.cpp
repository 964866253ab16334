#include "platform/image/png_reader.h"

#include "platform/heap_policy.h"
#include "platform/image/ximage.h"
#include "platform/image_limits.h"
#include "platform/simd_clones.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#define QM_PNG_SSE2 1
#endif

namespace qm::kit {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kIhdrBytes = 13;
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu; // PNG's 31-bit lengths
constexpr uint8_t kColourRgb = 2;
constexpr uint8_t kColourRgba = 6;
constexpr size_t kMaxPaletteBytes = 3 * 256;

uint32_t bigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool isType(const uint8_t* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

// One chunk of the file: its type and data (its CRC follows the data).
struct Chunk
{
    const uint8_t* type = nullptr;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
};

// The chunks in order; false at the first that does not fit in the file.
class ChunkWalk
{
public:
    ChunkWalk(const uint8_t* data, size_t size) : m_data(data), m_size(size), m_pos(sizeof kSignature) {}

    bool next(Chunk& chunk)
    {
        if (m_size - m_pos < 12)
            return false;
        const uint8_t* p = m_data + m_pos;
        chunk.length = bigEndian32(p);
        if (chunk.length > kMaxChunkLength || m_size - m_pos - 12 < chunk.length)
            return false;
        chunk.type = p + 4;
        chunk.data = p + 8;
        m_pos += 12 + size_t(chunk.length);
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos;
};

bool crcMatches(const Chunk& c)
{
    const uint32_t crc = libdeflate_crc32(libdeflate_crc32(0, c.type, 4), c.data, c.length);
    return crc == bigEndian32(c.data + c.length);
}

bool isCritical(const Chunk& c)
{
    return (c.type[0] & 0x20) == 0;
}

struct Header
{
    uint32_t width = 0;
    uint32_t height = 0;
    int bpp = 0;
};

bool takenHeader(const Chunk& c, Header& h)
{
    if (!isType(c.type, "IHDR") || c.length != kIhdrBytes || !crcMatches(c))
        return false;
    const uint8_t* p = c.data;
    h.width = bigEndian32(p);
    h.height = bigEndian32(p + 4);
    const uint8_t depth = p[8], colour = p[9], compression = p[10], filter = p[11], interlace = p[12];
    if (depth != 8 || (colour != kColourRgb && colour != kColourRgba) || compression || filter || interlace)
        return false;
    if (h.width > kMaxImageSide || h.height > kMaxImageSide || !imageSizeAllowed(h.width, h.height))
        return false;
    h.bpp = colour == kColourRgba ? 4 : 3;
    return true;
}

// The compressed stream: the IDAT chunks' data, which must be consecutive,
// followed by IEND, with nothing between them that libpng would stop at.
// Points into the file when there is one IDAT, else joined in joined.
bool collectImageData(ChunkWalk& walk, std::vector<uint8_t>& joined, const uint8_t*& stream, size_t& streamBytes)
{
    std::vector<Chunk> idat;
    bool idatEnded = false;
    Chunk c;
    while (walk.next(c)) {
        if (isType(c.type, "IDAT")) {
            if (idatEnded || !crcMatches(c))
                return false;
            idat.push_back(c);
            continue;
        }
        idatEnded = !idat.empty();
        if (isType(c.type, "IEND")) {
            if (idat.empty() || c.length != 0 || !crcMatches(c))
                return false;
            if (idat.size() == 1) {
                stream = idat[0].data;
                streamBytes = idat[0].length;
                return true;
            }
            size_t total = 0;
            for (const Chunk& d : idat)
                total += d.length;
            joined.resize(total);
            size_t at = 0;
            for (const Chunk& d : idat) {
                std::memcpy(joined.data() + at, d.data, d.length);
                at += d.length;
            }
            stream = joined.data();
            streamBytes = total;
            return true;
        }
        // A transparency chunk adds alpha; a suggested palette before the
        // pixels is read and checked, and changes nothing; any other
        // critical chunk is libpng's to refuse. Ancillary chunks change
        // nothing without transformations asked for.
        if (isType(c.type, "tRNS"))
            return false;
        if (isType(c.type, "PLTE")) {
            if (idatEnded || c.length % 3 != 0 || c.length > kMaxPaletteBytes || !crcMatches(c))
                return false;
            continue;
        }
        if (isCritical(c))
            return false;
    }
    return false;
}

struct DecompressorDeleter
{
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The kit's rows from one unfiltered row of RGB or RGBA bytes.
QM_SIMD_CLONES void rgbToBgr(const uint8_t* __restrict rgb, uint8_t* __restrict bgr, int width)
{
    for (int x = 0; x < width; ++x) {
        bgr[3 * x] = rgb[3 * x + 2];
        bgr[3 * x + 1] = rgb[3 * x + 1];
        bgr[3 * x + 2] = rgb[3 * x];
    }
}

QM_SIMD_CLONES void rgbaToBgrAndAlpha(const uint8_t* __restrict rgba, uint8_t* __restrict bgr,
                                      uint8_t* __restrict alpha, int width)
{
    for (int x = 0; x < width; ++x) {
        bgr[3 * x] = rgba[4 * x + 2];
        bgr[3 * x + 1] = rgba[4 * x + 1];
        bgr[3 * x + 2] = rgba[4 * x];
        alpha[x] = rgba[4 * x + 3];
    }
}

// ---- Unfiltering -----------------------------------------------------------

void unfilterUp(const uint8_t* f, const uint8_t* prev, uint8_t* cur, size_t n)
{
    size_t i = 0;
#if defined(QM_PNG_SSE2)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cur + i), _mm_add_epi8(a, b));
    }
#endif
    for (; i < n; ++i)
        cur[i] = static_cast<uint8_t>(f[i] + prev[i]);
}

uint8_t paethPredictor(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc)
        return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// The plain form, byte by byte as the PNG format defines each filter, for
// bytes from .. n - 1 of a row whose bytes before from are undone.
void unfilterPlain(int filter, const uint8_t* f, const uint8_t* prev, uint8_t* cur, size_t from, size_t n, size_t bpp)
{
    for (size_t i = from; i < n; ++i) {
        const int a = i >= bpp ? cur[i - bpp] : 0;
        const int b = prev[i];
        const int c = i >= bpp ? prev[i - bpp] : 0;
        int predicted = 0;
        switch (filter) {
        case 1:
            predicted = a;
            break;
        case 2:
            predicted = b;
            break;
        case 3:
            predicted = (a + b) >> 1;
            break;
        case 4:
            predicted = paethPredictor(a, b, c);
            break;
        default:
            break;
        }
        cur[i] = static_cast<uint8_t>(f[i] + predicted);
    }
}

#if defined(QM_PNG_SSE2)

// A pixel's bytes in the low lanes (the lanes past bpp hold whatever the
// row has there; they never reach a kept byte).
inline __m128i loadPixel(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}

inline void storePixel(uint8_t* p, __m128i v)
{
    const int32_t w = _mm_cvtsi128_si32(v);
    std::memcpy(p, &w, 4);
}

inline __m128i absolute16(__m128i v)
{
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

inline __m128i choose(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Sub, Average and Paeth depend on the pixel to the left as undone: one
// pixel a step, in 16-bit lanes where sums need them. Stores write 4 bytes;
// a 3-byte pixel's fourth is overwritten by the next pixel (cur has room).
template <int Filter> void unfilterPixels(const uint8_t* f, const uint8_t* prev, uint8_t* cur, size_t n, size_t bpp)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    __m128i a = zero, c = zero;
    // A 4-byte load of a 3-byte pixel at the end of the row would run past
    // it; that pixel takes the plain form.
    size_t i = 0;
    for (; i + 4 <= n; i += bpp) {
        const __m128i x = loadPixel(f + i);
        const __m128i b = loadPixel(prev + i);
        __m128i predicted;
        if constexpr (Filter == 1) {
            predicted = a;
        } else if constexpr (Filter == 3) {
            // floor((a + b) / 2): the rounded-up mean less the odd bit.
            predicted = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        } else {
            const __m128i a16 = _mm_unpacklo_epi8(a, zero);
            const __m128i b16 = _mm_unpacklo_epi8(b, zero);
            const __m128i c16 = _mm_unpacklo_epi8(c, zero);
            const __m128i pa = _mm_sub_epi16(b16, c16);
            const __m128i pb = _mm_sub_epi16(a16, c16);
            const __m128i pc = absolute16(_mm_add_epi16(pa, pb));
            const __m128i paAbs = absolute16(pa);
            const __m128i pbAbs = absolute16(pb);
            const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(paAbs, pbAbs));
            const __m128i nearest =
                choose(_mm_cmpeq_epi16(paAbs, smallest), a16,
                       choose(_mm_cmpeq_epi16(pbAbs, smallest), b16, c16));
            predicted = _mm_packus_epi16(nearest, nearest);
            c = b;
        }
        a = _mm_add_epi8(x, predicted);
        storePixel(cur + i, a);
    }
    unfilterPlain(Filter, f, prev, cur, i, n, bpp);
}

#endif

} // namespace

bool unfilterPngRow(int filter, const uint8_t* filtered, const uint8_t* prev, uint8_t* cur, size_t rowBytes, int bpp)
{
    const size_t pixel = static_cast<size_t>(bpp);
    switch (filter) {
    case 0:
        std::memcpy(cur, filtered, rowBytes);
        return true;
    case 2:
        unfilterUp(filtered, prev, cur, rowBytes);
        return true;
#if defined(QM_PNG_SSE2)
    case 1:
        unfilterPixels<1>(filtered, prev, cur, rowBytes, pixel);
        return true;
    case 3:
        unfilterPixels<3>(filtered, prev, cur, rowBytes, pixel);
        return true;
    case 4:
        unfilterPixels<4>(filtered, prev, cur, rowBytes, pixel);
        return true;
#else
    case 1:
    case 3:
    case 4:
        unfilterPlain(filter, filtered, prev, cur, 0, rowBytes, pixel);
        return true;
#endif
    default:
        return false;
    }
}

namespace {

// A file this reader takes: its header and its compressed stream (in the
// file, or joined from several IDAT chunks).
struct DirectFile
{
    Header header;
    std::vector<uint8_t> joined;
    const uint8_t* stream = nullptr;
    size_t streamBytes = 0;

    size_t rowBytes() const { return size_t(header.width) * size_t(header.bpp); }
    // The inflated stream: each row with its filter byte.
    size_t filteredBytes() const { return (rowBytes() + 1) * size_t(header.height); }
};

bool takenFile(const uint8_t* data, size_t size, DirectFile& file)
{
    if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return false;
    ChunkWalk walk(data, size);
    Chunk first;
    return walk.next(first) && takenHeader(first, file.header) &&
           collectImageData(walk, file.joined, file.stream, file.streamBytes);
}

// Exactly the picture's filtered bytes from exactly the stream into out: a
// stream that ends early, runs on or leaves data over is libpng's to judge.
bool inflated(const DirectFile& file, uint8_t* out)
{
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(libdeflate_alloc_decompressor());
    if (!inflater)
        return false;
    size_t used = 0, produced = 0;
    const libdeflate_result r = libdeflate_zlib_decompress_ex(inflater.get(), file.stream, file.streamBytes, out,
                                                              file.filteredBytes(), &used, &produced);
    return r == LIBDEFLATE_SUCCESS && produced == file.filteredBytes() && used == file.streamBytes;
}

// Undoes the filtered rows top to bottom, handing each row (RGB or RGBA
// bytes) to put(row, bytes). The filtered rows are read before put writes
// anything for them, so put may write over the rows already taken.
template <class Put> bool unfilterRows(const DirectFile& file, const uint8_t* filtered, Put&& put)
{
    const size_t rowBytes = file.rowBytes();
    const size_t stride = rowBytes + 1;
    // Two rows undone in turn; the first row's row above is all zeros. Room
    // past each for the 4-byte stores.
    std::vector<uint8_t> rows(2 * (rowBytes + 16), 0);
    uint8_t* prev = rows.data();
    uint8_t* cur = rows.data() + rowBytes + 16;
    for (uint32_t row = 0; row < file.header.height; ++row) {
        const uint8_t* line = filtered + size_t(row) * stride;
        if (!unfilterPngRow(line[0], line + 1, prev, cur, rowBytes, file.header.bpp))
            return false;
        put(static_cast<int>(row), cur);
        std::swap(prev, cur);
    }
    return true;
}

QM_SIMD_CLONES void rgbToPixels(const uint8_t* __restrict rgb, uint32_t* __restrict out, int width)
{
    for (int x = 0; x < width; ++x)
        out[x] = 0xFF000000u | uint32_t(rgb[3 * x]) << 16 | uint32_t(rgb[3 * x + 1]) << 8 | rgb[3 * x + 2];
}

QM_SIMD_CLONES void rgbaToPixels(const uint8_t* __restrict rgba, uint32_t* __restrict out, int width)
{
    for (int x = 0; x < width; ++x)
        out[x] = uint32_t(rgba[4 * x + 3]) << 24 | uint32_t(rgba[4 * x]) << 16 | uint32_t(rgba[4 * x + 1]) << 8 |
                 rgba[4 * x + 2];
}

} // namespace

bool decodePngDirect(CxImage& image, const uint8_t* data, size_t size)
{
    DirectFile file;
    if (!takenFile(data, size, file))
        return false;
    const size_t filteredBytes = file.filteredBytes();
    // Written whole by the inflate; no need to clear it first.
    const auto filtered = std::make_unique_for_overwrite<uint8_t[]>(filteredBytes);
    adviseLargePages(filtered.get(), filteredBytes);
    if (!inflated(file, filtered.get()))
        return false;
    const int width = static_cast<int>(file.header.width), height = static_cast<int>(file.header.height);
    if (!image.Create(width, height, 24) || (file.header.bpp == 4 && !image.AlphaCreate()))
        return false;
    const bool ok = unfilterRows(file, filtered.get(), [&](int row, const uint8_t* bytes) {
        const int y = height - 1 - row;
        if (file.header.bpp == 4)
            rgbaToBgrAndAlpha(bytes, image.GetBits(y), image.AlphaGetPointer(y), width);
        else
            rgbToBgr(bytes, image.GetBits(y), width);
    });
    if (!ok)
        image.Destroy();
    return ok;
}

size_t pngPixelsSpareBytes(int width, int height)
{
    (void)width;
    // An RGBA file's filtered rows are the pixels' bytes and one filter byte
    // a row; RGB rows are shorter than the pixels'.
    return height > 0 ? static_cast<size_t>(height) : 0;
}

bool decodePngPixelsDirect(const uint8_t* data, size_t size, uint32_t* target, size_t targetBytes, int width,
                           int height)
{
    DirectFile file;
    if (!takenFile(data, size, file) || file.header.width != uint32_t(width) || file.header.height != uint32_t(height))
        return false;
    const size_t filteredBytes = file.filteredBytes();
    if (targetBytes < filteredBytes)
        return false;
    // Inflated into the far end of the target and undone from the front:
    // row y's pixels end at 4 w (y + 1) bytes, at or before the start of
    // filtered row y + 1 (at targetBytes - filteredBytes + (y + 1)(rowBytes
    // + 1), rowBytes being 3 w or 4 w), so every row is read before any
    // pixel is written over it.
    uint8_t* filtered = reinterpret_cast<uint8_t*>(target) + (targetBytes - filteredBytes);
    if (!inflated(file, filtered))
        return false;
    return unfilterRows(file, filtered, [&](int row, const uint8_t* bytes) {
        uint32_t* out = target + size_t(row) * size_t(width);
        if (file.header.bpp == 4)
            rgbaToPixels(bytes, out, width);
        else
            rgbToPixels(bytes, out, width);
    });
}

} // namespace qm::kit
