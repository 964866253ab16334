/*
 * Holds a picture in memory as a block of padded pixel rows with an optional palette and alpha
 * plane, and converts, filters, probes, decodes and encodes it. Rows are stored bottom-up, so code
 * that exchanges pixels with top-down buffers flips the row number. Depth changes build a second
 * image and move its buffers over, so a failed Create there leaves the old picture as it was.
 * Decode, Encode and the probes pick a format's codec by type and turn a failed allocation into
 * false. Nearest-colour answers for palette pictures are cached until SetPalette, SetPaletteColor,
 * SetNearestSearchLimit or a new picture drops them.
 */
#include "platform/image/ximage.h"

#include "platform/file_bytes.h"
#include "platform/heap_policy.h"
#include "platform/image/pixel_rows.h"
#include "platform/image/png_reader.h"
#include "platform/image/ximage_codecs.h"
#include "platform/image_limits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

using qm::RgbQuad;

namespace {

// The three weights add up to 100, the divisor in grayOf, so white stays 255 and the result always
// fits a byte and a 256-entry histogram.
constexpr int kGrayRed = 30;
constexpr int kGreen = 59;
constexpr int kGrayBlue = 11;
// Bucket count when GetNearestIndexCached is called without a prior InitIndexCache; the cache
// doubles from there as it fills.
constexpr int kDefaultCacheBuckets = 257;

// Integer weighting that rounds down: red 200, green 100, blue 50 gives (6000 + 5900 + 550) / 100
// = 124.
inline int grayOf(int r, int g, int b)
{
    return (r * kGrayRed + g * kGreen + b * kGrayBlue) / 100;
}

inline uint8_t clampByte(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Create refuses other depths, so pixel access can treat anything that is not 24, 8 or 4 bits as 1
// bit.
bool validBpp(int bpp)
{
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24;
}

bool writeAll(std::FILE* file, const std::vector<uint8_t>& bytes)
{
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        return false;
    // stdio buffers the data, so a full disk may show up only when the buffer is flushed; without
    // the flush a short write could pass as success.
    return std::fflush(file) == 0 && !std::ferror(file);
}

// Goes by leading bytes only. TGA and WBMP are never recognised here, so callers must name those
// two types themselves.
int detectType(const uint8_t* d, size_t n)
{
    // The length is passed explicitly because some signatures contain zero bytes. It is tested
    // first, so memcmp is not reached when the data is too short or empty.
    auto starts = [&](const char* sig, size_t len) { return n >= len && std::memcmp(d, sig, len) == 0; };
    if (starts("\x89PNG\r\n\x1a\n", 8))
        return qm::kImageFormatPng;
    if (starts("\xff\xd8\xff", 3))
        return qm::kImageFormatJpg;
    if (starts("GIF87a", 6) || starts("GIF89a", 6))
        return qm::kImageFormatGif;
    if (starts("II*\0", 4) || starts("MM\0*", 4))
        return qm::kImageFormatTif;
    if (starts("BM", 2))
        return qm::kImageFormatBmp;
    if (starts("\0\0\1\0", 4) || starts("\0\0\2\0", 4))
        return qm::kImageFormatIco;
    // Two loose byte tests match much more easily than the signatures above, so this comes after
    // them and also asks for 128 bytes. probeSource reads that many for detection; a shorter view
    // would never match here.
    if (n >= 128 && d[0] == 10 && d[2] <= 1)
        return qm::kImageFormatPcx;
    if (starts("\xD7\xCD\xC6\x9A", 4) || starts("\x01\x00\x00\x00", 4) || starts("\x01\x00\x09\x00", 4) ||
        starts("\x02\x00\x09\x00", 4))
        return qm::kImageFormatWmf;
    return qm::kImageFormatUnknown;
}

} // namespace

namespace qm::kit {

// Writes width x 3 bytes without the row padding, so bgr needs no more than that. The row must
// exist: GetBits returns null outside the picture and the result is used unchecked.
void rowToBgr(const CxImage& image, int y, uint8_t* bgr)
{
    const uint8_t* row = image.GetBits(y);
    const int w = image.GetWidth();
    if (image.GetBpp() == 24) {
        std::memcpy(bgr, row, static_cast<size_t>(w) * 3);
        return;
    }
    const RgbQuad* pal = image.GetPalette();
    const int n = image.GetNumColors();
    for (int x = 0; x < w; ++x) {
        int i = image.GetPixelIndex(x, y);
        // An index past the palette gives a default colour rather than a read beyond the table.
        RgbQuad c = i < n ? pal[i] : RgbQuad{};
        bgr[3 * x] = c.rgbBlue;
        bgr[3 * x + 1] = c.rgbGreen;
        bgr[3 * x + 2] = c.rgbRed;
    }
}

// Walks the pixels of the turned picture and fetches each from its place in the stored one. Values
// outside 2 to 8 mean nothing to turn and succeed without a change. Depths below 8 bits are
// refused, because pixels are moved as whole bytes; on failure the image is left as it was.
bool applyOrientation(CxImage& image, int orientation)
{
    if (orientation < 2 || orientation > 8 || !image.IsValid())
        return true;
    const int bpp = image.GetBpp();
    if (bpp != 8 && bpp != 24)
        return false;
    const int w = image.GetWidth(), h = image.GetHeight();
    // Must hold for exactly the cases 5 to 8 below, which take the source column from the target
    // row; otherwise they would read outside the stored picture.
    const bool swap = orientationSwapsSides(orientation);
    const int ow = swap ? h : w, oh = swap ? w : h;
    CxImage turned;
    if (!turned.Create(ow, oh, bpp) || (image.AlphaIsValid() && !turned.AlphaCreate()))
        return false;
    if (bpp == 8)
        turned.SetPalette(image.GetPalette(), image.GetNumColors());
    turned.SetTransIndex(image.GetTransIndex());
    const size_t bytes = static_cast<size_t>(bpp / 8);
    for (int y = 0; y < oh; ++y) {
        // The loop counts rows from the top while the image stores them from the bottom, hence the
        // flip on the target here and on the source through kitRow.
        uint8_t* dst = turned.GetBits(oh - 1 - y);
        uint8_t* dstAlpha = turned.AlphaGetPointer(oh - 1 - y);
        for (int x = 0; x < ow; ++x) {
            // Source column and row, counted from the stored picture's top left.
            int sx = x, sy = y;
            // For a stored picture 4 wide and 3 high with orientation 6, the target is 3 wide and
            // 4 high. Its top left pixel (0, 0) takes sx = 0 and sy = 3 - 1 - 0 = 2, the stored
            // bottom left pixel, which makes a quarter turn clockwise. The default case is
            // orientation 8, the opposite turn.
            switch (orientation) {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            case 6:
                sx = y;
                sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            default:
                sx = w - 1 - y;
                sy = x;
                break;
            }
            const int kitRow = h - 1 - sy;
            std::memcpy(dst + bytes * static_cast<size_t>(x), image.GetBits(kitRow) + bytes * static_cast<size_t>(sx),
                        bytes);
            if (dstAlpha)
                dstAlpha[x] = image.AlphaGetPointer(kitRow)[sx];
        }
    }
    // The move replaces the whole object, and Create reset the type of turned, so the type has to
    // be carried over before it.
    turned.SetType(image.GetType());
    image = std::move(turned);
    return true;
}

// Stores one row of packed pixels, blue in the lowest byte, into a 24-bit image; y counts from the
// bottom. The alpha byte is dropped when the image has no alpha plane, so a caller that wants it
// kept calls AlphaCreate first.
void bgraRowToKit(const uint32_t* bgra, CxImage& image, int y)
{
    uint8_t* dst = image.GetBits(y);
    uint8_t* alpha = image.AlphaGetPointer(y);
    const int w = image.GetWidth();
    for (int x = 0; x < w; ++x) {
        const uint32_t p = bgra[x];
        dst[3 * x] = static_cast<uint8_t>(p);
        dst[3 * x + 1] = static_cast<uint8_t>(p >> 8);
        dst[3 * x + 2] = static_cast<uint8_t>(p >> 16);
        if (alpha)
            alpha[x] = static_cast<uint8_t>(p >> 24);
    }
}

// Writes four bytes a pixel from any depth. Pixels are opaque when there is no alpha plane; the
// common case of 24 bits with alpha goes to a row routine of its own.
void rowToBgra(const CxImage& image, int y, uint8_t* bgra)
{
    const int w = image.GetWidth();
    const uint8_t* alpha = image.AlphaGetPointer(y);
    if (image.GetBpp() == 24 && alpha) {
        qm::bgrAlphaRowToBgra(image.GetBits(y), alpha, bgra, w);
        return;
    }
    const RgbQuad* pal = image.GetPalette();
    const int n = image.GetNumColors();
    for (int x = 0; x < w; ++x) {
        if (image.GetBpp() == 24) {
            std::memcpy(bgra + 4 * x, image.GetBits(y) + 3 * x, 3);
        } else {
            const int i = image.GetPixelIndex(x, y);
            const RgbQuad c = i < n ? pal[i] : RgbQuad{};
            bgra[4 * x] = c.rgbBlue;
            bgra[4 * x + 1] = c.rgbGreen;
            bgra[4 * x + 2] = c.rgbRed;
        }
        bgra[4 * x + 3] = alpha ? alpha[x] : 255;
    }
}

} // namespace qm::kit

namespace {

// buffer becomes count copies of value. Its block is reused when it holds
// the count without being more than twice as large; a new block of many
// megabytes is asked for large pages before it is first touched.
void refill(std::vector<uint8_t>& buffer, size_t count, uint8_t value)
{
    // For a count of 100, a capacity of 200 is kept, since 100 is not below 100, while 250 is
    // replaced, since 100 is below 125. This keeps a small picture from holding on to the block of
    // a huge one.
    if (count > buffer.capacity() || count < buffer.capacity() / 2) {
        std::vector<uint8_t> fresh;
        fresh.reserve(count);
        qm::adviseLargePages(fresh.data(), count);
        // The old block is released when fresh goes out of scope. If the reserve above throws,
        // buffer has not been touched.
        buffer.swap(fresh);
    }
    buffer.assign(count, value);
}

} // namespace

CxImage::CxImage() = default;
CxImage::CxImage(const CxImage& other) = default;
CxImage& CxImage::operator=(const CxImage& other) = default;
CxImage::CxImage(CxImage&& other) noexcept = default;
CxImage& CxImage::operator=(CxImage&& other) noexcept = default;
CxImage::~CxImage() = default;

bool CxImage::Create(int width, int height, int bpp)
{
    // The pixel block is kept for the new picture when it fits: a decode
    // into an image that held a picture of about the same size then touches
    // no new pages.
    std::vector<uint8_t> kept;
    // Destroy gives the pixel memory back, so the block has to be taken out before it. When the
    // size or depth is refused, kept frees the block on return and the image stays empty.
    kept.swap(m_bits);
    Destroy();
    if (!validBpp(bpp) || !qm::imageSizeAllowed(width, height)) {
        m_lastError = "unsupported size or depth";
        return false;
    }
    // Rows are padded to a multiple of four bytes. A 24-bit row of 5 pixels has 120 bits: (120 +
    // 31) / 32 = 4 words, so 16 bytes for 15 bytes of pixels.
    const size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bpp) + 31) / 32) * 4;
    try {
        m_bits.swap(kept);
        // The zeros also cover the row padding, and a new palette picture starts with index 0
        // everywhere.
        refill(m_bits, stride * static_cast<size_t>(height), 0);
        if (bpp <= 8)
            m_palette.assign(size_t(1) << bpp, RgbQuad{});
    } catch (const std::bad_alloc&) {
        Destroy();
        m_lastError = "out of memory";
        return false;
    }
    // A fresh 1-bit picture is usable without SetPalette: set bits are white.
    if (bpp == 1)
        m_palette[1] = RgbQuad{255, 255, 255, 0};
    m_width = width;
    m_height = height;
    m_bpp = bpp;
    m_stride = stride;
    m_lastError.clear();
    return true;
}

// Returns to the state without a picture and gives the memory back. The last error, the JPEG
// quality and the nearest search limit survive; decoded relies on that when it destroys a failed
// picture but keeps its message.
void CxImage::Destroy()
{
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_alpha.clear();
    m_alpha.shrink_to_fit();
    m_palette.clear();
    m_width = m_height = m_bpp = 0;
    m_stride = 0;
    m_transIndex = -1;
    m_type = qm::kImageFormatUnknown;
    dropIndexCache();
}

// Row 0 is the bottom row of the picture. Null comes back for a row outside the picture or when
// there is none, so the pointer needs a check unless y is known to be valid.
uint8_t* CxImage::GetBits(int y)
{
    if (m_bits.empty() || y < 0 || y >= m_height)
        return nullptr;
    return m_bits.data() + static_cast<size_t>(y) * m_stride;
}

const uint8_t* CxImage::GetBits(int y) const
{
    if (m_bits.empty() || y < 0 || y >= m_height)
        return nullptr;
    return m_bits.data() + static_cast<size_t>(y) * m_stride;
}

// Extra colours are ignored and entries beyond count keep their old value. Fails for 24-bit
// pictures, which have no palette.
bool CxImage::SetPalette(const RgbQuad* colors, int count)
{
    if (!colors || m_palette.empty() || count < 0)
        return false;
    std::copy_n(colors, std::min<size_t>(static_cast<size_t>(count), m_palette.size()), m_palette.begin());
    // Cached answers are indices into the old colours and would be wrong for the new ones.
    dropIndexCache();
    return true;
}

RgbQuad CxImage::GetPaletteColor(int index) const
{
    if (index < 0 || index >= GetNumColors())
        return RgbQuad{};
    return m_palette[static_cast<size_t>(index)];
}

// The cache goes even for a single changed entry, since any remembered colour may now be nearer to
// it or further from it.
bool CxImage::SetPaletteColor(int index, RgbQuad color)
{
    if (index < 0 || index >= GetNumColors())
        return false;
    m_palette[static_cast<size_t>(index)] = color;
    dropIndexCache();
    return true;
}

void CxImage::SetGrayPalette()
{
    const int n = GetNumColors();
    // 24-bit pictures have no entries; the test also keeps the divisor n - 1 from being zero.
    if (n < 2)
        return;
    for (int i = 0; i < n; ++i) {
        // Spreads the entries evenly from 0 to 255: with 16 entries, number 5 becomes 5 * 255 / 15
        // = 85. With 256 entries each one equals its index, which is what IsGrayScale tests for.
        uint8_t v = static_cast<uint8_t>(i * 255 / (n - 1));
        m_palette[static_cast<size_t>(i)] = RgbQuad{v, v, v, 0};
    }
}

// True only when every index is its own brightness. An 8-bit picture whose greys stand in another
// order, or one of lower depth, does not count; the reserved byte is not looked at.
bool CxImage::IsGrayScale() const
{
    if (m_bpp != 8 || m_palette.size() != 256)
        return false;
    for (int i = 0; i < 256; ++i) {
        const RgbQuad& c = m_palette[static_cast<size_t>(i)];
        if (c.rgbBlue != i || c.rgbGreen != i || c.rgbRed != i)
            return false;
    }
    return true;
}

// Fills the palette with a colour wheel at fixed lightness and saturation, using the usual hue to
// RGB conversion with m1 and m2 as the lowest and highest channel level. Here these are about
// 0.028 and 0.913, so channels run from 7 to 232.
bool CxImage::HuePalette(float correction)
{
    if (m_palette.empty())
        return false;
    const double s = 240.0 / 255.0;
    const double l = 120.0 / 255.0;
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    auto value = [&](double h) {
        // The callers add or subtract 120 degrees, and correction can stretch the hue further, so
        // the angle is brought back to 0 up to 360 first.
        while (h >= 360.0)
            h -= 360.0;
        while (h < 0.0)
            h += 360.0;
        if (h < 60.0)
            return m1 + (m2 - m1) * h / 60.0;
        if (h < 180.0)
            return m2;
        if (h < 240.0)
            return m1 + (m2 - m1) * (240.0 - h) / 60.0;
        return m1;
    };
    const int n = GetNumColors();
    for (int i = 0; i < n; ++i) {
        // With a correction of 1, entry 0 has hue 0 and becomes red (232, 7, 7), and entry 85 has
        // hue 85 * 360 / 255 = 120 and becomes green (7, 232, 7).
        double hue = static_cast<double>(i) * 360.0 * correction / 255.0;
        RgbQuad& c = m_palette[static_cast<size_t>(i)];
        c.rgbRed = static_cast<uint8_t>(255.0 * value(hue + 120.0));
        c.rgbGreen = static_cast<uint8_t>(255.0 * value(hue));
        c.rgbBlue = static_cast<uint8_t>(255.0 * value(hue - 120.0));
    }
    dropIndexCache();
    return true;
}

// Returns 0 for 24-bit pictures and for points outside, which cannot be told from a real index 0.
uint8_t CxImage::GetPixelIndex(int x, int y) const
{
    if (m_bpp > 8 || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const uint8_t* row = m_bits.data() + static_cast<size_t>(y) * m_stride;
    switch (m_bpp) {
    case 8:
        return row[x];
    case 4:
        // Two pixels share a byte, and the even column is in the upper half.
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default:
        // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted down by 7 - 2 =
        // 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

// Does nothing for 24-bit pictures or points outside. At 4 and 1 bits the index is cut to the low
// bits and the other pixels in the same byte are preserved.
void CxImage::SetPixelIndex(int x, int y, uint8_t index)
{
    if (m_bpp > 8 || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    uint8_t* row = m_bits.data() + static_cast<size_t>(y) * m_stride;
    switch (m_bpp) {
    case 8:
        row[x] = index;
        break;
    case 4: {
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (index & 0x0F))
                    : static_cast<uint8_t>((b & 0x0F) | ((index & 0x0F) << 4));
        break;
    }
    default: {
        uint8_t& b = row[x >> 3];
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        b = (index & 1) ? static_cast<uint8_t>(b | bit) : static_cast<uint8_t>(b & ~bit);
        break;
    }
    }
}

// The reserved byte of the result carries the pixel's alpha, or 255 when there is no alpha plane.
RgbQuad CxImage::GetPixelColor(int x, int y) const
{
    if (!IsValid() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return RgbQuad{};
    RgbQuad c;
    if (m_bpp == 24) {
        const uint8_t* p = m_bits.data() + static_cast<size_t>(y) * m_stride + static_cast<size_t>(x) * 3;
        c = RgbQuad{p[0], p[1], p[2], 0};
    } else {
        c = GetPaletteColor(GetPixelIndex(x, y));
    }
    // AlphaGet returns 0 without a plane, which would make every opaque picture look transparent,
    // so the plane is checked for first.
    c.rgbReserved = AlphaIsValid() ? AlphaGet(x, y) : 255;
    return c;
}

// Leaves the alpha plane alone; the reserved byte of color is not stored as alpha.
void CxImage::SetPixelColor(int x, int y, RgbQuad color)
{
    if (!IsValid() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    if (m_bpp == 24) {
        uint8_t* p = m_bits.data() + static_cast<size_t>(y) * m_stride + static_cast<size_t>(x) * 3;
        p[0] = color.rgbBlue;
        p[1] = color.rgbGreen;
        p[2] = color.rgbRed;
    } else {
        // A palette picture takes the closest entry it has. This searches the palette on every
        // call; GetNearestIndexCached is the quicker way for many pixels.
        SetPixelIndex(x, y, static_cast<uint8_t>(nearestIndex(color)));
    }
}

// Needs a picture, because the plane's size comes from its width and height. An existing plane is
// kept with its values, and a new one starts opaque.
bool CxImage::AlphaCreate()
{
    if (!IsValid())
        return false;
    if (!m_alpha.empty())
        return true;
    try {
        refill(m_alpha, static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 255);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CxImage::AlphaDelete()
{
    m_alpha.clear();
    m_alpha.shrink_to_fit();
}

// Alpha rows are width bytes long without padding, unlike pixel rows, so m_stride must not be used
// for them. The 0 for a missing plane or a point outside looks the same as full transparency.
uint8_t CxImage::AlphaGet(int x, int y) const
{
    if (m_alpha.empty() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_alpha[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

void CxImage::AlphaSet(int x, int y, uint8_t value)
{
    if (m_alpha.empty() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_alpha[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] = value;
}

// Null when there is no alpha plane, which the row converters use as their test for one. Rows
// count from the bottom, as in GetBits.
uint8_t* CxImage::AlphaGetPointer(int y)
{
    if (m_alpha.empty() || y < 0 || y >= m_height)
        return nullptr;
    return m_alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
}

const uint8_t* CxImage::AlphaGetPointer(int y) const
{
    if (m_alpha.empty() || y < 0 || y >= m_height)
        return nullptr;
    return m_alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
}

void CxImage::SetJpegQuality(int quality)
{
    m_jpegQuality = std::clamp(quality, 0, 100);
}

// Raises the depth to 8 or 24 bits in place. Asking for the present depth succeeds without work;
// asking for less fails. The wider picture is built separately, so nothing of this image changes
// if Create fails.
bool CxImage::IncreaseBpp(int bpp)
{
    if (!IsValid() || (bpp != 8 && bpp != 24) || bpp < m_bpp)
        return false;
    if (bpp == m_bpp)
        return true;
    CxImage wider;
    if (!wider.Create(m_width, m_height, bpp))
        return false;
    if (bpp == 24) {
        for (int y = 0; y < m_height; ++y)
            qm::kit::rowToBgr(*this, y, wider.GetBits(y));
    } else {
        // Copies the 2 or 16 old colours to the front of the 256-entry table, so the indices keep
        // their meaning and need no remapping.
        std::copy(m_palette.begin(), m_palette.end(), wider.m_palette.begin());
        for (int y = 0; y < m_height; ++y) {
            uint8_t* dst = wider.GetBits(y);
            for (int x = 0; x < m_width; ++x)
                dst[x] = GetPixelIndex(x, y);
        }
        wider.m_transIndex = m_transIndex;
    }
    // The alpha plane depends only on width and height, so it outlasts a change of depth.
    wider.m_alpha = std::move(m_alpha);
    m_bits = std::move(wider.m_bits);
    m_palette = std::move(wider.m_palette);
    m_alpha = std::move(wider.m_alpha);
    m_bpp = bpp;
    // Row addresses are worked out from m_stride, so it must change together with the pixel block.
    m_stride = wider.m_stride;
    // Without a palette a transparent index refers to nothing.
    if (bpp == 24)
        m_transIndex = -1;
    dropIndexCache();
    return true;
}

// Only 24 to 8 bits is a real conversion; any other request succeeds just when the picture already
// has the asked depth. Each pixel takes the nearest colour of the given palette, or of a built-in
// colour cube when there is none. The alpha plane stays as it is.
bool CxImage::DecreaseBpp(int bpp, const RgbQuad* palette, int colors)
{
    if (!IsValid() || bpp != 8 || m_bpp != 24)
        return m_bpp == bpp && IsValid();
    CxImage narrow;
    if (!narrow.Create(m_width, m_height, 8))
        return false;
    if (palette && colors > 0) {
        narrow.SetPalette(palette, std::min(colors, 256));
        // Entries past the given colours were never filled in, so the search must stop before them
        // or dark pixels could land on one.
        narrow.SetNearestSearchLimit(std::min(colors, 256));
    } else {
        // 6 x 7 x 6 levels of blue, green, red: 252 entries.
        int i = 0;
        // Blue runs fastest, so an entry's index is r * 42 + g * 6 + b; the last is 5 * 42 + 6 * 6
        // + 5 = 251. Steps of 51 for red and blue and of 255 / 6 for green make both ends reach 0
        // and 255.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 7; ++g)
                for (int b = 0; b < 6; ++b)
                    narrow.m_palette[static_cast<size_t>(i++)] =
                        RgbQuad{static_cast<uint8_t>(b * 51), static_cast<uint8_t>(g * 255 / 6),
                                static_cast<uint8_t>(r * 51), 0};
        narrow.SetNearestSearchLimit(252);
    }
    // Has to follow the palette and the limit, since it hands both to the search and setting
    // either one drops the cache.
    narrow.InitIndexCache(4099);
    for (int y = 0; y < m_height; ++y) {
        const uint8_t* src = GetBits(y);
        uint8_t* dst = narrow.GetBits(y);
        for (int x = 0; x < m_width; ++x)
            dst[x] = narrow.GetNearestIndexCached(RgbQuad{src[3 * x], src[3 * x + 1], src[3 * x + 2], 0});
    }
    m_bits = std::move(narrow.m_bits);
    m_palette = std::move(narrow.m_palette);
    m_bpp = 8;
    m_stride = narrow.m_stride;
    dropIndexCache();
    return true;
}

// A palette picture is inverted through its colours alone: its indices stay the same and the work
// does not grow with the picture. Alpha is not inverted.
bool CxImage::Negative()
{
    if (!IsValid())
        return false;
    if (m_bpp == 24) {
        for (int y = 0; y < m_height; ++y) {
            uint8_t* row = GetBits(y);
            // Stops at three bytes a pixel, so the row padding is left out.
            for (size_t i = 0, n = static_cast<size_t>(m_width) * 3; i < n; ++i)
                row[i] = static_cast<uint8_t>(255 - row[i]);
        }
    } else {
        for (RgbQuad& c : m_palette) {
            c.rgbBlue = static_cast<uint8_t>(255 - c.rgbBlue);
            c.rgbGreen = static_cast<uint8_t>(255 - c.rgbGreen);
            c.rgbRed = static_cast<uint8_t>(255 - c.rgbRed);
        }
        dropIndexCache();
    }
    return true;
}

// Turns any depth into 8 bits, with the index of a pixel as its brightness. The alpha plane is
// kept.
bool CxImage::GrayScale()
{
    if (!IsValid())
        return false;
    CxImage gray;
    if (!gray.Create(m_width, m_height, 8))
        return false;
    gray.SetGrayPalette();
    std::vector<uint8_t> bgr(static_cast<size_t>(m_width) * 3);
    for (int y = 0; y < m_height; ++y) {
        qm::kit::rowToBgr(*this, y, bgr.data());
        uint8_t* dst = gray.GetBits(y);
        for (int x = 0; x < m_width; ++x)
            dst[x] = static_cast<uint8_t>(grayOf(bgr[3 * x + 2], bgr[3 * x + 1], bgr[3 * x]));
    }
    m_bits = std::move(gray.m_bits);
    m_palette = std::move(gray.m_palette);
    m_bpp = 8;
    m_stride = gray.m_stride;
    // Indices now mean brightness, so the old transparent index would pick out an unrelated grey.
    m_transIndex = -1;
    dropIndexCache();
    return true;
}

// Applies a size x size kernel stored row by row: each channel becomes the weighted sum divided by
// factor, plus offset, cut to 0 to 255. A factor of 0 means no division. Palette pictures become
// 24-bit and stay so.
bool CxImage::Filter(const int* kernel, int size, int factor, int offset)
{
    if (!IsValid() || !kernel || size < 1 || size > 255)
        return false;
    if (m_bpp != 24 && !IncreaseBpp(24))
        return false;
    // Results are written over the picture, so neighbours are read from a copy; otherwise later
    // pixels would take in filtered ones. The copy comes after the change of depth so that
    // m_stride fits it.
    std::vector<uint8_t> src = m_bits;
    const int half = size / 2;
    for (int y = 0; y < m_height; ++y) {
        uint8_t* dst = GetBits(y);
        for (int x = 0; x < m_width; ++x) {
            int sum[3] = {0, 0, 0};
            // An even size reaches one further to the negative side: size 4 covers -2 to 1. Rows
            // count from the bottom, so the first kernel row applies to the picture rows below the
            // pixel.
            for (int dy = -half; dy < size - half; ++dy) {
                const int sy = y + dy;
                // Neighbours outside the picture add nothing while factor stays the same. With
                // nine ones, factor 9 and a flat value of 90, an inner pixel keeps 810 / 9 = 90,
                // but a corner sees four neighbours and gets 360 / 9 = 40.
                if (sy < 0 || sy >= m_height)
                    continue;
                const uint8_t* srow = src.data() + static_cast<size_t>(sy) * m_stride;
                for (int dx = -half; dx < size - half; ++dx) {
                    const int sx = x + dx;
                    if (sx < 0 || sx >= m_width)
                        continue;
                    const int k = kernel[(dx + half) + size * (dy + half)];
                    const uint8_t* p = srow + 3 * sx;
                    sum[0] += k * p[0];
                    sum[1] += k * p[1];
                    sum[2] += k * p[2];
                }
            }
            for (int c = 0; c < 3; ++c)
                dst[3 * x + c] = clampByte(factor != 0 ? offset + sum[c] / factor : sum[c] + offset);
        }
    }
    return true;
}

// Each array given must have 256 entries and is cleared here; null skips that channel. Returns the
// highest count over the arrays given, or 0 without touching them when there is no picture.
int64_t CxImage::Histogram(int64_t* red, int64_t* green, int64_t* blue, int64_t* gray) const
{
    if (!IsValid())
        return 0;
    for (int64_t* h : {red, green, blue, gray})
        if (h)
            std::fill_n(h, 256, 0);
    std::vector<uint8_t> bgr(static_cast<size_t>(m_width) * 3);
    for (int y = 0; y < m_height; ++y) {
        qm::kit::rowToBgr(*this, y, bgr.data());
        for (int x = 0; x < m_width; ++x) {
            const uint8_t b = bgr[3 * x], g = bgr[3 * x + 1], r = bgr[3 * x + 2];
            if (red)
                ++red[r];
            if (green)
                ++green[g];
            if (blue)
                ++blue[b];
            if (gray)
                ++gray[grayOf(r, g, b)];
        }
    }
    int64_t most = 0;
    for (int64_t* h : {red, green, blue, gray})
        if (h)
            most = std::max(most, *std::max_element(h, h + 256));
    return most;
}

// The old picture is lost even when the file cannot be read, so after a failure the image is
// empty.
bool CxImage::Load(const char* path, int type)
{
    std::vector<uint8_t> bytes;
    if (!path || !qm::loadFileBytes(path, bytes)) {
        Destroy();
        m_lastError = "cannot read the file";
        return false;
    }
    return Decode(bytes.data(), bytes.size(), type);
}

// Fills the header without decoding into an image. The message is written only on failure, and
// error may be null.
bool CxImage::Probe(const char* path, int type, qm::ImageHeader& header, std::string* error)
{
    qm::FileImageSource source;
    if (!path || !source.open(path)) {
        if (error)
            *error = "cannot read the file";
        return false;
    }
    return probeSource(source, type, header, error);
}

bool CxImage::DecodesPixels(int type)
{
    return type == qm::kImageFormatPng || type == qm::kImageFormatJpg;
}

size_t CxImage::PixelsSpareBytes(int type, int width, int height)
{
    return type == qm::kImageFormatPng ? qm::kit::pngPixelsSpareBytes(width, height) : 0;
}

// Decodes straight into the caller's width x height pixels, top row first. The caller must already
// know the size of the picture.
bool CxImage::DecodePixels(const uint8_t* data, size_t size, int type, uint32_t* target, size_t targetBytes, int width,
                           int height)
{
    if (!data || !target || !DecodesPixels(type))
        return false;
    try {
        if (type == qm::kImageFormatPng)
            return qm::kit::decodePngPixels(data, size, target, targetBytes, width, height);
        // Three outcomes: 1 is decoded, 0 is failed, and a negative value means this route does
        // not handle the file, so the slower one below is tried.
        const int direct = qm::kit::decodeJpegPixels(data, size, target, width, height);
        if (direct >= 0)
            return direct == 1;
        // CMYK and turned photos: through the kit's picture, row by row.
        CxImage image;
        // The target was sized for width x height, so a picture of another size must be turned
        // away before its rows are copied.
        if (!image.Decode(data, size, type) || image.GetWidth() != width || image.GetHeight() != height)
            return false;
        // Target row 0 is the top one, which the image holds as row height - 1.
        for (int y = 0; y < height; ++y)
            qm::kit::rowToBgra(image, height - 1 - y, reinterpret_cast<uint8_t*>(target + size_t(y) * size_t(width)));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CxImage::StreamPixelRows(qm::ImageSource& source, int type, const qm::PixelRowSink& sink, int& width, int& height)
{
    if (type != qm::kImageFormatPng)
        return false;
    try {
        return qm::kit::streamPngPixelRows(source, sink, width, height);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Has a decoder for JPEG only; other types fail and leave the image empty, since the old picture
// goes first.
bool CxImage::DecodeReduced(qm::ImageSource& source, int type, int minWidth, int minHeight)
{
    Destroy();
    if (type != qm::kImageFormatJpg)
        return qm::kit::fail(*this, "no reduced decoder for the type");
    bool ok = false;
    try {
        ok = qm::kit::decodeJpegReduced(*this, source, minWidth, minHeight);
    } catch (const std::bad_alloc&) {
        m_lastError = "out of memory";
    }
    // After a failed allocation ok is still false, so decoded drops what was built and keeps the
    // message set above.
    return decoded(ok, type);
}

bool CxImage::Probe(const uint8_t* data, size_t size, int type, qm::ImageHeader& header, std::string* error)
{
    // Null data is given a length of 0, so it is handled as an empty source whatever size says.
    qm::MemoryImageSource source(data, data ? size : 0);
    return probeSource(source, type, header, error);
}

// Both Probe forms end here. The type is detected only when the caller does not name one.
bool CxImage::probeSource(qm::ImageSource& source, int type, qm::ImageHeader& header, std::string* error)
{
    std::vector<uint8_t> scratch;
    size_t got = 0;
    // The view may point into scratch, so scratch has to live until the type is detected. A
    // shorter file gives fewer bytes, and got tells detectType how many it may read.
    const uint8_t* start = source.view(0, 128, scratch, got);
    if (type == qm::kImageFormatUnknown)
        type = detectType(start, got);
    // Stands when no case below matches; otherwise the probe that runs can replace it with its own
    // reason.
    const char* reason = "unknown format";
    bool ok = false;
    try {
        switch (type) {
        case qm::kImageFormatBmp:
            ok = qm::kit::probeBmp(source, header, reason);
            break;
        case qm::kImageFormatGif:
            ok = qm::kit::probeGif(source, header, reason);
            break;
        case qm::kImageFormatJpg:
            ok = qm::kit::probeJpeg(source, header, reason);
            break;
        case qm::kImageFormatPng:
            ok = qm::kit::probePng(source, header, reason);
            break;
        case qm::kImageFormatIco:
            ok = qm::kit::probeIco(source, header, reason);
            break;
        case qm::kImageFormatTif:
            ok = qm::kit::probeTiff(source, header, reason);
            break;
        case qm::kImageFormatTga:
            ok = qm::kit::probeTga(source, header, reason);
            break;
        case qm::kImageFormatPcx:
            ok = qm::kit::probePcx(source, header, reason);
            break;
        case qm::kImageFormatWbmp:
            ok = qm::kit::probeWbmp(source, header, reason);
            break;
        case qm::kImageFormatWmf:
            ok = qm::kit::probeMetafile(source, header, reason);
            break;
        default:
            break;
        }
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
        ok = false;
    }
    if (!ok && error)
        *error = reason;
    return ok;
}

// Replaces the picture with the decoded one. A type other than unknown is taken as given and not
// compared with the data. When decoding fails the image ends up empty, with a message in
// m_lastError.
bool CxImage::Decode(const uint8_t* data, size_t size, int type)
{
    // The picture goes, its pixel block stays for the decoder's Create.
    std::vector<uint8_t> block;
    block.swap(m_bits);
    Destroy();
    if (!data && size > 0)
        return qm::kit::fail(*this, "no data");
    // Clearing keeps the capacity: m_bits looks empty, so no rows can be read yet, but Create
    // finds the memory in it and can use it again.
    block.clear();
    m_bits.swap(block);
    if (type == qm::kImageFormatUnknown)
        type = detectType(data, size);
    bool ok = false;
    try {
        switch (type) {
        case qm::kImageFormatBmp:
            ok = qm::kit::decodeBmp(*this, data, size);
            break;
        case qm::kImageFormatGif:
            ok = qm::kit::decodeGif(*this, data, size);
            break;
        case qm::kImageFormatJpg:
            ok = qm::kit::decodeJpeg(*this, data, size);
            break;
        case qm::kImageFormatPng:
            ok = qm::kit::decodePng(*this, data, size);
            break;
        case qm::kImageFormatIco:
            ok = qm::kit::decodeIco(*this, data, size);
            break;
        case qm::kImageFormatTif:
            ok = qm::kit::decodeTiff(*this, data, size);
            break;
        case qm::kImageFormatTga:
            ok = qm::kit::decodeTga(*this, data, size);
            break;
        case qm::kImageFormatPcx:
            ok = qm::kit::decodePcx(*this, data, size);
            break;
        case qm::kImageFormatWbmp:
            ok = qm::kit::decodeWbmp(*this, data, size);
            break;
        case qm::kImageFormatWmf:
            ok = qm::kit::decodeMetafile(*this, data, size);
            break;
        default:
            return qm::kit::fail(*this, "unknown format");
        }
    } catch (const std::bad_alloc&) {
        m_lastError = "out of memory";
        ok = false;
    }
    return decoded(ok, type);
}

// Common end of Decode and DecodeReduced. A failed decoder may leave a half-filled picture, which
// is dropped here; its own message wins over the general one.
bool CxImage::decoded(bool ok, int type)
{
    if (!ok) {
        if (m_lastError.empty())
            m_lastError = "decoding failed";
        Destroy();
        return false;
    }
    // Set last, because Create resets the type to unknown while the decoder runs.
    m_type = type;
    m_lastError.clear();
    return true;
}

// Writes the whole file image into out and empties out when the encoder fails. There is no encoder
// for metafiles, which end in the default case.
bool CxImage::Encode(std::vector<uint8_t>& out, int type)
{
    // The TGA and BMP writers size the file first and write every byte of
    // it: a vector that holds a file of that size already (the same picture
    // saved again) is written over without being cleared first.
    if (type != qm::kImageFormatTga && type != qm::kImageFormatBmp)
        out.clear();
    if (!IsValid()) {
        m_lastError = "empty image";
        return false;
    }
    bool ok = false;
    try {
        switch (type) {
        case qm::kImageFormatBmp:
            ok = qm::kit::encodeBmp(*this, out);
            break;
        case qm::kImageFormatGif: {
            // The GIF encoder takes an array of frames, so a still picture is passed as an array
            // of one. It reports through a string, which is copied to m_lastError.
            CxImage* self = this;
            std::string error;
            ok = qm::kit::encodeGif(&self, 1, qm::GifWriteOptions{1, false, nullptr}, out, error);
            if (!ok)
                m_lastError = error;
            break;
        }
        case qm::kImageFormatJpg:
            ok = qm::kit::encodeJpeg(*this, out);
            break;
        case qm::kImageFormatPng:
            ok = qm::kit::encodePng(*this, out);
            break;
        case qm::kImageFormatIco:
            ok = qm::kit::encodeIco(*this, out);
            break;
        case qm::kImageFormatTif:
            ok = qm::kit::encodeTiff(*this, out);
            break;
        case qm::kImageFormatTga:
            ok = qm::kit::encodeTga(*this, out);
            break;
        case qm::kImageFormatPcx:
            ok = qm::kit::encodePcx(*this, out);
            break;
        case qm::kImageFormatWbmp:
            ok = qm::kit::encodeWbmp(*this, out);
            break;
        default:
            m_lastError = "no encoder for this format";
            break;
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        if (m_lastError.empty())
            m_lastError = "encoding failed";
        // The TGA and BMP paths did not clear out at the start, so this keeps old or half-written
        // bytes from being taken for a file.
        out.clear();
    }
    return ok;
}

// Encodes in memory first, so a failed encode writes nothing to the stream. The stream stays open
// and belongs to the caller.
bool CxImage::Encode(std::FILE* file, int type)
{
    std::vector<uint8_t> bytes;
    if (!file || !Encode(bytes, type))
        return false;
    if (!writeAll(file, bytes)) {
        m_lastError = "write failed";
        return false;
    }
    return true;
}

bool CxImage::Save(const char* path, int type)
{
    std::vector<uint8_t> bytes;
    if (!path || !Encode(bytes, type))
        return false;
    // Opening for writing cuts an existing file to zero length, so it comes after encoding: a
    // picture that cannot be encoded leaves the old file as it was.
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        m_lastError = "cannot create the file";
        return false;
    }
    bool ok = writeAll(f, bytes);
    // fclose comes first in the expression so that the file is closed after a failed write too.
    // Closing can itself report a late write error, which also counts.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        m_lastError = "write failed";
    return ok;
}

// The encoder's message stays local, so the caller learns only whether it worked; out is empty on
// failure.
bool CxImage::EncodeAnimatedGif(std::vector<uint8_t>& out, CxImage* const* frames, int count,
                                const qm::GifWriteOptions& options)
{
    out.clear();
    std::string error;
    bool ok = false;
    try {
        ok = qm::kit::encodeGif(frames, count, options, out, error);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok)
        out.clear();
    return ok;
}

bool CxImage::EncodeAnimatedGif(std::FILE* file, CxImage* const* frames, int count, const qm::GifWriteOptions& options)
{
    std::vector<uint8_t> bytes;
    return file && EncodeAnimatedGif(bytes, frames, count, options) && writeAll(file, bytes);
}

// Takes tightly packed top-down rows of four bytes a pixel and splits them into 24-bit pixels and
// an alpha plane. Create has to run before AlphaCreate, which needs a valid picture. Any failure,
// null pixels included, leaves the image empty.
bool CxImage::CreateFromBgra32(int width, int height, const uint8_t* pixels)
{
    if (!pixels || !Create(width, height, 24) || !AlphaCreate()) {
        Destroy();
        return false;
    }
    const size_t w = static_cast<size_t>(width);
    for (int r = 0; r < height; ++r) {
        const uint8_t* src = pixels + static_cast<size_t>(r) * w * 4;
        // The first source row is the top one: in a picture 3 rows high it goes to row 2.
        const int y = height - 1 - r;
        uint8_t* dst = GetBits(y);
        uint8_t* alpha = AlphaGetPointer(y);
        for (size_t x = 0; x < w; ++x) {
            dst[3 * x] = src[4 * x];
            dst[3 * x + 1] = src[4 * x + 1];
            dst[3 * x + 2] = src[4 * x + 2];
            alpha[x] = src[4 * x + 3];
        }
    }
    return true;
}

// Starts an empty cache and sets up the search over the present palette. A search limit above 0
// restricts it to that many leading entries. Call it after the palette and the limit are final,
// since setting either drops the cache.
void CxImage::InitIndexCache(int bucketCount)
{
    // A count below 1 would divide by zero in the bucket choice.
    m_cacheBuckets.assign(static_cast<size_t>(std::max(bucketCount, 1)), -1);
    m_cacheNodes.clear();
    const int size = GetNumColors();
    m_nearest.reset(m_palette.data(), (m_searchLimit > 0) ? std::min(m_searchLimit, size) : size);
}

void CxImage::SetNearestSearchLimit(int limit)
{
    m_searchLimit = limit;
    dropIndexCache();
}

// An empty bucket list marks the cache as not built, and GetNearestIndexCached sets it up again on
// its next call.
void CxImage::dropIndexCache()
{
    m_cacheBuckets.clear();
    m_cacheNodes.clear();
    m_nearest.clear();
}

// Chains stay short however many colours a picture has: past two nodes per
// bucket the bucket count doubles and the nodes are linked again.
void CxImage::growIndexCache()
{
    m_cacheBuckets.assign(m_cacheBuckets.size() * 2, -1);
    const auto count = static_cast<uint32_t>(m_cacheBuckets.size());
    for (size_t i = 0; i < m_cacheNodes.size(); ++i) {
        CacheNode& node = m_cacheNodes[i];
        // Must be the same formula as in GetNearestIndexCached, or stored colours would not be
        // found again. Key 80 gives 80 >> 4 = 5: bucket 1 of 4, then bucket 5 of 8 after doubling.
        node.bucket = (node.key >> 4) % count;
        node.next = m_cacheBuckets[node.bucket];
        m_cacheBuckets[node.bucket] = static_cast<int32_t>(i);
    }
}

// Uncached search under the same limit as the cached one, for single pixels.
int CxImage::nearestIndex(RgbQuad color) const
{
    const int size = GetNumColors();
    return qm::nearestPaletteIndex(m_palette.data(), (m_searchLimit > 0) ? std::min(m_searchLimit, size) : size, color);
}

// Looks the colour up in its bucket's chain and searches the palette only when it is not there,
// then remembers the answer. The reserved byte is part of the key, so callers that want hits
// should keep it constant, as DecreaseBpp does with 0.
uint8_t CxImage::GetNearestIndexCached(RgbQuad color)
{
    const uint32_t key = static_cast<uint32_t>(color.rgbBlue) | (static_cast<uint32_t>(color.rgbGreen) << 8) |
                         (static_cast<uint32_t>(color.rgbRed) << 16) | (static_cast<uint32_t>(color.rgbReserved) << 24);
    if (m_cacheBuckets.empty())
        InitIndexCache(kDefaultCacheBuckets);
    // The lowest four bits are shifted out, so shades of blue that differ only there share a
    // chain, such as keys 0x10 and 0x1F in bucket 1. The whole key is compared below, so they are
    // not mixed up.
    const uint32_t bucket = (key >> 4) % static_cast<uint32_t>(m_cacheBuckets.size());
    // Nodes link by position rather than by pointer, so they stay valid when the node vector
    // moves; -1 ends a chain.
    for (int32_t n = m_cacheBuckets[bucket]; n >= 0; n = m_cacheNodes[static_cast<size_t>(n)].next)
        if (m_cacheNodes[static_cast<size_t>(n)].key == key)
            return m_cacheNodes[static_cast<size_t>(n)].index;
    ++m_cacheSearches;
    const uint8_t index = static_cast<uint8_t>(m_nearest.find(color));
    try {
        m_cacheNodes.push_back(CacheNode{m_cacheBuckets[bucket], bucket, key, index});
        // The bucket points to the new node only once it is stored, so a failed push_back leaves
        // the chain intact.
        m_cacheBuckets[bucket] = static_cast<int32_t>(m_cacheNodes.size() - 1);
        // With the default 257 buckets the first doubling comes at node 515, one past 2 * 257.
        if (m_cacheNodes.size() > 2 * m_cacheBuckets.size())
            growIndexCache();
    } catch (const std::bad_alloc&) {
        // Without room to remember it the answer is still right.
    }
    return index;
}

// Sets the index and returns its palette colour in one step. An index beyond the palette is
// refused here and the pixel left alone, where SetPixelIndex would cut it to the low bits at 4 and
// 1 bits.
RgbQuad CxImage::SetPixelIndexGetColor(int x, int y, uint8_t index)
{
    if (m_palette.empty() || x < 0 || y < 0 || x >= m_width || y >= m_height || index >= m_palette.size())
        return RgbQuad{};
    SetPixelIndex(x, y, index);
    return m_palette[index];
}
