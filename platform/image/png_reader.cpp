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

bool decodePngDirect(CxImage& image, const uint8_t* data, size_t size)
{
    if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return false;
    ChunkWalk walk(data, size);
    Chunk first;
    Header h;
    if (!walk.next(first) || !takenHeader(first, h))
        return false;
    std::vector<uint8_t> joined;
    const uint8_t* stream = nullptr;
    size_t streamBytes = 0;
    if (!collectImageData(walk, joined, stream, streamBytes))
        return false;

    const int width = static_cast<int>(h.width), height = static_cast<int>(h.height);
    const size_t rowBytes = size_t(h.width) * size_t(h.bpp);
    const size_t stride = rowBytes + 1;
    const size_t filteredBytes = stride * size_t(h.height);
    // Written whole by the inflate; no need to clear it first.
    const auto filtered = std::make_unique_for_overwrite<uint8_t[]>(filteredBytes);
    adviseLargePages(filtered.get(), filteredBytes);
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(libdeflate_alloc_decompressor());
    if (!inflater)
        return false;
    size_t used = 0, produced = 0;
    // Exactly the picture's bytes from exactly the stream: a stream that ends
    // early, runs on or leaves data over is libpng's to judge.
    const libdeflate_result r = libdeflate_zlib_decompress_ex(inflater.get(), stream, streamBytes, filtered.get(),
                                                              filteredBytes, &used, &produced);
    if (r != LIBDEFLATE_SUCCESS || produced != filteredBytes || used != streamBytes)
        return false;

    if (!image.Create(width, height, 24) || (h.bpp == 4 && !image.AlphaCreate()))
        return false;
    // Two rows undone in turn; the first row's row above is all zeros. Room
    // past each for the 4-byte stores.
    std::vector<uint8_t> rows(2 * (rowBytes + 16), 0);
    uint8_t* prev = rows.data();
    uint8_t* cur = rows.data() + rowBytes + 16;
    for (int row = 0; row < height; ++row) {
        const uint8_t* line = filtered.get() + size_t(row) * stride;
        if (!unfilterPngRow(line[0], line + 1, prev, cur, rowBytes, h.bpp)) {
            image.Destroy();
            return false;
        }
        const int y = height - 1 - row;
        if (h.bpp == 4)
            rgbaToBgrAndAlpha(cur, image.GetBits(y), image.AlphaGetPointer(y), width);
        else
            rgbToBgr(cur, image.GetBits(y), width);
        std::swap(prev, cur);
    }
    return true;
}

} // namespace qm::kit
