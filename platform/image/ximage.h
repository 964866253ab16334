#pragma once
// The image kit: one in-memory image (1, 4 or 8 bits per pixel with a palette,
// or 24 bits blue-green-red) with an optional 8-bit alpha plane, plus the
// decoders and encoders for the formats the program does not handle itself.
//
// Rows run bottom-up: kit row 0 is the bottom row of the picture, so buffer
// row r of a top-down picture of height H is kit row H - 1 - r. Rows are
// padded to a multiple of 4 bytes.
//
// Nothing here throws: decoders and encoders report failure by their result
// and leave a short reason in GetLastError().

#include "platform/image/ximage_nearest.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm {

class ImageSource;

// One row of a picture as the program holds it: 32-bit pixels in memory
// order B, G, R, A (0xAARRGGBB), alpha 255 where the file has none; y from
// the top.
using PixelRowSink = std::function<void(int y, const uint32_t* row)>;

// One palette entry or pixel colour: blue, green, red and a fourth byte.
struct RgbQuad
{
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
};

// Format codes of Load/Decode/Save/Encode. The numbers the program passes are
// fixed; the rest are ours.
constexpr int kImageFormatUnknown = 0; // Decode: detect from the signature
constexpr int kImageFormatBmp = 1;
constexpr int kImageFormatGif = 2;
constexpr int kImageFormatJpg = 3;
constexpr int kImageFormatPng = 4;
constexpr int kImageFormatIco = 5;
constexpr int kImageFormatTif = 6;
constexpr int kImageFormatTga = 7;
constexpr int kImageFormatPcx = 8;
constexpr int kImageFormatWbmp = 9;
constexpr int kImageFormatWmf = 10; // WMF and EMF, drawn at their own size (read only)

// TIFF compression schemes for SetCompression (the TIFF tag values).
constexpr int kTiffCompressionNone = 1;
constexpr int kTiffCompressionCcittG3 = 3;
constexpr int kTiffCompressionCcittG4 = 4;
constexpr int kTiffCompressionLzw = 5;
constexpr int kTiffCompressionJpeg = 7;
constexpr int kTiffCompressionDeflate = 8;
constexpr int kTiffCompressionPackBits = 32773;

// How an animated GIF is written (frame offsets, delays, disposal and the
// transparent index come from each frame).
struct GifWriteOptions
{
    // 1 writes no looping extension; 0 loops forever; n > 1 plays n times.
    int loops = 0;
    // Each frame carries its own colour table instead of sharing the first
    // frame's palette as the global one.
    bool localColorTables = false;
    // Written as a comment extension when not null (an empty text still
    // writes an empty comment block).
    const char* comment = nullptr;
};

// What a file's header tells without decoding the pixels: the size of the
// picture the decoder delivers (photos counted as turned upright).
struct ImageHeader
{
    int width = 0;
    int height = 0;
};

} // namespace qm

class CxImage
{
public:
    CxImage();
    CxImage(const CxImage& other);
    CxImage& operator=(const CxImage& other);
    CxImage(CxImage&& other) noexcept;
    CxImage& operator=(CxImage&& other) noexcept;
    ~CxImage();

    // A new image of the given size; bpp 1, 4, 8 or 24. Indexed images get a
    // palette of 2^bpp entries, black except that 1-bit ones get black and
    // white. Fails (false, image empty) on an unsupported depth or a size
    // outside qm::imageSizeAllowed.
    bool Create(int width, int height, int bpp);
    void Destroy();

    bool IsValid() const { return !m_bits.empty(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBpp() const { return m_bpp; }
    // Bytes per kit row (padded to 4).
    size_t GetEffWidth() const { return m_stride; }
    // Format code of the last successful Load/Decode (kImageFormatUnknown
    // for images made in memory).
    int GetType() const { return m_type; }
    const char* GetLastError() const { return m_lastError.c_str(); }

    // Kit row y (0 = bottom); null outside the image.
    uint8_t* GetBits(int y = 0);
    const uint8_t* GetBits(int y = 0) const;

    // Palette (indexed images only; 0 entries otherwise).
    int GetNumColors() const { return static_cast<int>(m_palette.size()); }
    const qm::RgbQuad* GetPalette() const { return m_palette.empty() ? nullptr : m_palette.data(); }
    // Copies up to GetNumColors() entries; entries past count are left alone.
    bool SetPalette(const qm::RgbQuad* colors, int count);
    qm::RgbQuad GetPaletteColor(int index) const;
    bool SetPaletteColor(int index, qm::RgbQuad color);
    void SetGrayPalette();
    // 8-bit images with a 256-entry palette whose entry i is (i, i, i).
    bool IsGrayScale() const;
    // Entry i becomes the HSL colour of hue i x 360 x correction / 255,
    // saturation 240/255, lightness 120/255. Indexed images only.
    bool HuePalette(float correction = 1.0f);

    // Pixel access in kit coordinates; out-of-range reads give 0.
    uint8_t GetPixelIndex(int x, int y) const;
    void SetPixelIndex(int x, int y, uint8_t index);
    // Blue, green, red (through the palette for indexed images); the fourth
    // byte is the alpha plane's value, or 255 without one.
    qm::RgbQuad GetPixelColor(int x, int y) const;
    // Indexed images take the nearest palette entry.
    void SetPixelColor(int x, int y, qm::RgbQuad color);

    // The alpha plane (one byte per pixel, kit rows, no padding).
    bool AlphaCreate();
    void AlphaDelete();
    bool AlphaIsValid() const { return !m_alpha.empty(); }
    uint8_t AlphaGet(int x, int y) const;
    void AlphaSet(int x, int y, uint8_t value);
    // Start of kit row y of the alpha plane; null without one.
    uint8_t* AlphaGetPointer(int y = 0);
    const uint8_t* AlphaGetPointer(int y = 0) const;

    // Palette index shown as transparent, or -1.
    int GetTransIndex() const { return m_transIndex; }
    void SetTransIndex(int index) { m_transIndex = index; }

    // GIF frame placement and timing.
    void SetOffset(int x, int y)
    {
        m_offsetX = x;
        m_offsetY = y;
    }
    int GetOffsetX() const { return m_offsetX; }
    int GetOffsetY() const { return m_offsetY; }
    void SetFrameDelay(int hundredths) { m_frameDelay = hundredths; }
    int GetFrameDelay() const { return m_frameDelay; }
    void SetDisposalMethod(int method) { m_disposal = method; }
    int GetDisposalMethod() const { return m_disposal; }

    // Encoder settings.
    void SetJpegQuality(int quality);
    int GetJpegQuality() const { return m_jpegQuality; }
    void SetCompression(int tiffCompression) { m_tiffCompression = tiffCompression; }
    int GetCompression() const { return m_tiffCompression; }

    // Depth changes. IncreaseBpp(8) widens 1- and 4-bit images; IncreaseBpp(24)
    // replaces indices by their palette colours. DecreaseBpp(8) maps a 24-bit
    // image onto the given palette (or a 6 x 7 x 6 colour cube) by nearest
    // colour. Alpha plane and size are kept.
    bool IncreaseBpp(int bpp);
    bool DecreaseBpp(int bpp, const qm::RgbQuad* palette = nullptr, int colors = 0);

    // Image operations; false on an empty image.
    // Every colour channel becomes 255 minus its value (indexed: the palette).
    bool Negative();
    // Makes an 8-bit image with the grey palette; index (30 R + 59 G + 11 B) / 100.
    bool GrayScale();
    // size x size kernel in kit coordinates; samples outside the image are
    // black; channel = offset + sum / factor (factor 0: sum + offset), clamped.
    bool Filter(const int* kernel, int size, int factor, int offset);
    // Counts per channel value (any array may be null; each holds 256);
    // gray uses the weights of GrayScale. Returns the largest count.
    int64_t Histogram(int64_t* red, int64_t* green, int64_t* blue, int64_t* gray) const;

    // Decoding. Load reads the whole file and decodes it with the given
    // format code; Decode works on memory. kImageFormatUnknown detects the
    // format from the signature.
    bool Load(const char* path, int type);
    bool Decode(const uint8_t* data, size_t size, int type);
    // Reads only as much of a file as its format needs to learn the size and
    // checks that the rest can hold a picture of that size, so that a small
    // file declaring a huge size is refused before anything is allocated.
    // True when the decoder would take the file as far as its header tells.
    static bool Probe(const char* path, int type, qm::ImageHeader& header, std::string* error = nullptr);
    static bool Probe(const uint8_t* data, size_t size, int type, qm::ImageHeader& header,
                      std::string* error = nullptr);
    // Decoding straight into the program's pixels (rows top-down, as
    // PixelRowSink has them): what Decode and the row conversion of its
    // picture give, without the kit's picture in between.
    //
    // Whether DecodePixels reads the type (PNG, JPEG).
    static bool DecodesPixels(int type);
    // The bytes past width x height pixels that DecodePixels works in.
    static size_t PixelsSpareBytes(int type, int width, int height);
    // Decodes the file into target (targetBytes: the pixels and the spare
    // bytes) when it is width x height; false when it is not, cannot be read
    // or is of a type without such a decoder.
    static bool DecodePixels(const uint8_t* data, size_t size, int type, uint32_t* target, size_t targetBytes,
                             int width, int height);
    // Hands the rows to sink top to bottom, reading the source in pieces: a
    // few rows are held whatever the picture's size. width and height are
    // set before the first row. False for a type without such a reader (any
    // but PNG) or a file whose rows do not come in order (interlaced), with
    // nothing handed, and for a damaged file.
    static bool StreamPixelRows(qm::ImageSource& source, int type, const qm::PixelRowSink& sink, int& width,
                                int& height);
    // Decodes a JPEG read from the source in pieces at the smallest of
    // libjpeg's scales (1/8, 1/4, 1/2, whole) that keeps the upright picture
    // at least minWidth x minHeight: a preview never holds the whole
    // picture. False for other types.
    bool DecodeReduced(qm::ImageSource& source, int type, int minWidth, int minHeight);

    // Encoding. Every failure (encoder, write, flush, close) returns false.
    bool Save(const char* path, int type);
    bool Encode(std::vector<uint8_t>& out, int type);
    bool Encode(std::FILE* file, int type);
    // Writes frames as one GIF stream.
    static bool EncodeAnimatedGif(std::vector<uint8_t>& out, CxImage* const* frames, int count,
                                  const qm::GifWriteOptions& options);
    static bool EncodeAnimatedGif(std::FILE* file, CxImage* const* frames, int count,
                                  const qm::GifWriteOptions& options);

    // (Re)creates a 24-bit image with alpha from top-down 32-bit BGRA pixels.
    bool CreateFromBgra32(int width, int height, const uint8_t* pixels);
    // Empties the colour-to-index cache and gives it bucketCount buckets.
    void InitIndexCache(int bucketCount);
    // Palette index nearest to the colour (sum of squared channel
    // differences; the lowest index wins ties), remembered per colour.
    uint8_t GetNearestIndexCached(qm::RgbQuad color);
    // Searches only the first `limit` palette entries when above 0.
    void SetNearestSearchLimit(int limit);
    // Palette searches GetNearestIndexCached has made (cache misses).
    int64_t GetIndexCacheSearches() const { return m_cacheSearches; }
    // Sets the pixel's index and returns that palette entry; 0 and no change
    // without a palette, outside the image or for an index past the palette.
    qm::RgbQuad SetPixelIndexGetColor(int x, int y, uint8_t index);

    // Codecs report why they failed.
    void SetLastError(const char* reason) { m_lastError = reason; }
    void SetType(int type) { m_type = type; }

private:
    struct CacheNode
    {
        int32_t next;
        uint32_t bucket;
        uint32_t key;
        uint8_t index;
    };

    int nearestIndex(qm::RgbQuad color) const;
    static bool probeSource(qm::ImageSource& source, int type, qm::ImageHeader& header, std::string* error);
    // The end of a decode: the type and no error kept when ok, else the
    // image emptied with the reason (a general one when none was given).
    bool decoded(bool ok, int type);
    // Forgets every remembered answer (the palette or its search changed).
    void dropIndexCache();
    void growIndexCache();

    int m_width = 0;
    int m_height = 0;
    int m_bpp = 0;
    size_t m_stride = 0;
    int m_type = qm::kImageFormatUnknown;
    std::vector<uint8_t> m_bits;
    std::vector<uint8_t> m_alpha;
    std::vector<qm::RgbQuad> m_palette;
    int m_transIndex = -1;
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_frameDelay = 0;
    int m_disposal = 0;
    int m_jpegQuality = 90;
    int m_tiffCompression = qm::kTiffCompressionLzw;
    std::string m_lastError;

    std::vector<int32_t> m_cacheBuckets;
    std::vector<CacheNode> m_cacheNodes;
    int m_searchLimit = 0;
    int64_t m_cacheSearches = 0;
    qm::NearestPaletteSearch m_nearest;
};
