#pragma once
// Internal to the image kit: one decoder and one encoder per format. Each
// decoder fills `image` (or leaves it empty and sets its last error) and
// never reads outside [data, data + size).

#include "platform/image/image_source.h"
#include "platform/image/ximage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qm::kit {

// Header probes: the size the decoder delivers, checked against the data
// the source holds; false with a short reason otherwise.
bool probePng(ImageSource& source, ImageHeader& header, const char*& reason);
bool probeJpeg(ImageSource& source, ImageHeader& header, const char*& reason);
bool probeTiff(ImageSource& source, ImageHeader& header, const char*& reason);
bool probeGif(ImageSource& source, ImageHeader& header, const char*& reason);
bool probePcx(ImageSource& source, ImageHeader& header, const char*& reason);
bool probeIco(ImageSource& source, ImageHeader& header, const char*& reason);
bool probeWbmp(ImageSource& source, ImageHeader& header, const char*& reason);
bool probeTga(ImageSource& source, ImageHeader& header, const char*& reason);
bool probeBmp(ImageSource& source, ImageHeader& header, const char*& reason);
bool probeMetafile(ImageSource& source, ImageHeader& header, const char*& reason);
// The reason a WMF is refused when libwmf cannot load the fonts it needs to
// read any file (the package that holds them is named).
constexpr const char* kWmfFontsMissing = "the WMF reader cannot load its fonts (package fonts-urw-base35 missing)";

bool decodePng(CxImage& image, const uint8_t* data, size_t size);
bool decodePngPixels(const uint8_t* data, size_t size, uint32_t* target, size_t targetBytes, int width, int height);
bool streamPngPixelRows(ImageSource& source, const PixelRowSink& sink, int& width, int& height);
bool decodeJpegReduced(CxImage& image, ImageSource& source, int minWidth, int minHeight);
// 1 decoded into target, 0 refused, -1 for a file this decoder leaves to the
// kit's picture (CMYK, or turned by its Exif orientation).
int decodeJpegPixels(const uint8_t* data, size_t size, uint32_t* target, int width, int height);
bool encodePng(const CxImage& image, std::vector<uint8_t>& out);
bool decodeJpeg(CxImage& image, const uint8_t* data, size_t size);
bool encodeJpeg(const CxImage& image, std::vector<uint8_t>& out);
bool decodeTiff(CxImage& image, const uint8_t* data, size_t size);
bool encodeTiff(const CxImage& image, std::vector<uint8_t>& out);
bool decodeGif(CxImage& image, const uint8_t* data, size_t size);
bool encodeGif(CxImage* const* frames, int count, const GifWriteOptions& options, std::vector<uint8_t>& out,
               std::string& error);
bool decodePcx(CxImage& image, const uint8_t* data, size_t size);
bool encodePcx(const CxImage& image, std::vector<uint8_t>& out);
bool decodeIco(CxImage& image, const uint8_t* data, size_t size);
bool encodeIco(const CxImage& image, std::vector<uint8_t>& out);
bool decodeWbmp(CxImage& image, const uint8_t* data, size_t size);
bool encodeWbmp(const CxImage& image, std::vector<uint8_t>& out);
bool decodeTga(CxImage& image, const uint8_t* data, size_t size);
bool decodeMetafile(CxImage& image, const uint8_t* data, size_t size);
bool encodeTga(const CxImage& image, std::vector<uint8_t>& out);
bool decodeBmp(CxImage& image, const uint8_t* data, size_t size);
bool encodeBmp(const CxImage& image, std::vector<uint8_t>& out);

// A device-independent bitmap (info header, palette, pixels) as found in BMP
// files and icons. `icon` halves the height and applies the AND mask that
// follows the pixels. `pixelOffset` is where the pixels start inside
// [data, data + size), or 0 for "right after the palette".
bool decodeDib(CxImage& image, const uint8_t* data, size_t size, size_t pixelOffset, bool icon);

// Bounds-checked little-endian reader over a byte block; reading past the end
// sets `failed` and yields zeros.
struct ByteReader
{
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool failed = false;

    ByteReader(const uint8_t* d, size_t s) : data(d), size(s) {}
    size_t left() const { return pos < size ? size - pos : 0; }
    bool has(size_t n) const { return n <= left(); }
    uint8_t u8()
    {
        if (!has(1)) {
            failed = true;
            return 0;
        }
        return data[pos++];
    }
    uint16_t u16()
    {
        if (!has(2)) {
            failed = true;
            pos = size;
            return 0;
        }
        uint16_t v = static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        return v;
    }
    uint32_t u32()
    {
        if (!has(4)) {
            failed = true;
            pos = size;
            return 0;
        }
        uint32_t v = static_cast<uint32_t>(data[pos]) | (static_cast<uint32_t>(data[pos + 1]) << 8) |
                     (static_cast<uint32_t>(data[pos + 2]) << 16) | (static_cast<uint32_t>(data[pos + 3]) << 24);
        pos += 4;
        return v;
    }
    bool skip(size_t n)
    {
        if (!has(n)) {
            failed = true;
            pos = size;
            return false;
        }
        pos += n;
        return true;
    }
};

inline void putU8(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v));
}
inline void putU16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Fails the image with a reason; returns false for `return fail(...)`.
inline bool fail(CxImage& image, const char* reason)
{
    image.Destroy();
    image.SetLastError(reason);
    return false;
}

// Turns a decoded picture upright by a TIFF/Exif orientation value (1 to 8;
// others leave it as it is). 8 and 24-bit pictures and their alpha plane.
bool applyOrientation(CxImage& image, int orientation);
// True for the orientations that swap width and height (5 to 8).
inline bool orientationSwapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// One kit row as top-down 24-bit BGR (indexed rows go through the palette).
void rowToBgr(const CxImage& image, int y, uint8_t* bgr);
// One row of 32-bit BGRA pixels into kit row y of a 24-bit image, and into
// its alpha plane when it has one.
void bgraRowToKit(const uint32_t* bgra, CxImage& image, int y);
// The same as 32-bit BGRA with the alpha plane's bytes (255 without one).
void rowToBgra(const CxImage& image, int y, uint8_t* bgra);

} // namespace qm::kit
