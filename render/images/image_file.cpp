/*
 * Chooses a decoder by file extension, checks the header and turns the picture into top-down
 * 32-bit rows. Open records the path and, for a file not in the picture cache, the reader kind and
 * header fields; later reads work from that state and go back to the file by its path. GetInfo
 * supplies the size that the caller must pass to ReadPixels. The reading methods ask the cache
 * before the decoders, so a cached path can be served with no reader chosen. Save does not depend
 * on Open and takes only the quality from the object.
 */
#include "render/images/image_file.h"

#include "geometry/raster/pixel_buffer.h"
#include "platform/file_watcher.h"
#include "platform/image/image_source.h"
#include "platform/image/pixel_rows.h"
#include "platform/image/ximage.h"
#include "render/images/bmp_codec.h"
#include "render/images/picture_cache.h"
#include "render/images/psd_reader.h"
#include "render/images/tga_codec.h"
#include "render/material/material_fill.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

// ORed into a pixel, this sets the alpha byte and keeps the colour: 0x00302010 becomes 0xFF302010.
constexpr uint32_t kOpaque = 0xFF000000u;
// Bits per pixel the probe reports for pictures the kit or the PSD reader decodes.
constexpr int32_t kDecodedDepth = 32;

std::string upper(std::string text)
{
    // toupper is undefined for negative values other than EOF, which bytes above 127 would give
    // where char is signed, hence the cast to unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Four-letter names of formats that also go by three letters.
constexpr const char* kLongExtensions[] = {"JPEG", "TIFF", "WBMP"};

// The name's extension, upper-cased, for choosing a reader: the four-letter
// ones above, else the last three characters of the path.
std::string upperExtension(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder name: "v1.2/pic" has no extension here and
    // falls through to its last three characters, "PIC".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        const std::string ext = upper(path.substr(dot + 1));
        for (const char* name : kLongExtensions)
            if (ext == name)
                return ext;
    }
    // A path shorter than three characters is used whole, since size() - 3 would wrap around. A
    // longer unknown extension is cut: "photo.targa" gives "RGA".
    return upper(path.size() >= 3 ? path.substr(path.size() - 3) : path);
}

struct KitExtension
{
    const char* extension;
    int format;
};

// TIFF and WBMP can match only because upperExtension keeps those four-letter names whole. JPG,
// GIF, BMP, TGA and PSD are absent because Open tests for them before it turns to this table.
constexpr KitExtension kKitExtensions[] = {
    {"PCX", qm::kImageFormatPcx}, {"PNG", qm::kImageFormatPng},   {"ICO", qm::kImageFormatIco},
    {"TIF", qm::kImageFormatTif}, {"TIFF", qm::kImageFormatTif},  {"WMF", qm::kImageFormatWmf},
    {"EMF", qm::kImageFormatWmf}, {"WBMP", qm::kImageFormatWbmp},
};

// One kit row of blue, green, red bytes to 32-bit pixels; the alpha bytes
// when given, else opaque (the shared row converter).
void kitRowToBgra(const uint8_t* bgr, const uint8_t* alpha, uint32_t* dst, int32_t width)
{
    if (!alpha) {
        qm::bgrRowToBgra(bgr, dst, width, false);
        return;
    }
    // Bytes 0x10, 0x20, 0x30 with alpha 0x80 give 0x80302010: the first byte is blue and lands in
    // the lowest bits.
    for (int32_t x = 0; x < width; ++x) {
        const uint8_t* p = bgr + 3 * static_cast<size_t>(x);
        const uint32_t a = uint32_t(alpha[x]) << 24;
        dst[x] = a | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
}

// One row of palette indices through a 256-entry colour table.
void indexRowToBgra(const uint8_t* indices, const uint32_t* table, uint32_t* dst, int32_t width)
{
    // An index is one byte, so a table of 256 entries covers every value and no range check is
    // needed.
    for (int32_t x = 0; x < width; ++x)
        dst[x] = table[indices[x]];
}

void setOpaque(uint32_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        pixels[i] |= kOpaque;
}

// The exact size check protects the caller's buffer, which was allocated from an earlier header
// read: a file replaced since then could hold a larger picture.
bool loadKitImage(CxImage& image, const std::string& path, int format, int32_t width, int32_t height)
{
    return image.Load(path.c_str(), format) && image.IsValid() && image.GetWidth() == width &&
           image.GetHeight() == height;
}

// The kit's picture raised to 24 bits into target (of its size), rows
// turned top-down.
bool kitToPixels(CxImage& image, bool withAlpha, uint32_t* target)
{
    // The row converter steps three bytes per pixel, so any other depth must be converted first.
    // When that fails, target has not been touched.
    if (image.GetBpp() != 24 && !image.IncreaseBpp(24))
        return false;
    const bool alpha = withAlpha && image.AlphaIsValid();
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    // The kit counts rows from the bottom: with a height of 3, target row 0 takes kit row 2 and
    // target row 2 takes kit row 0.
    for (int32_t y = 0; y < height; ++y) {
        const int kitRow = height - 1 - y;
        kitRowToBgra(image.GetBits(kitRow), alpha ? image.AlphaGetPointer(kitRow) : nullptr,
                     target + static_cast<size_t>(y) * static_cast<size_t>(width), width);
    }
    return true;
}

bool readKit24(const std::string& path, int format, bool withAlpha, uint32_t* target, int32_t width, int32_t height)
{
    CxImage image;
    return loadKitImage(image, path, format, width, height) && kitToPixels(image, withAlpha, target);
}

// GIF pixels through the palette; the transparent index becomes transparent black.
bool readGif(const std::string& path, uint32_t* target, int32_t width, int32_t height)
{
    CxImage image;
    if (!loadKitImage(image, path, qm::kImageFormatGif, width, height))
        return false;
    const int transparent = image.GetTransIndex();
    // Below 8 bits several pixels share a byte; at 8 bits each byte is one index, as
    // indexRowToBgra expects. Deeper images have no such indices and are refused by the next test.
    if (image.GetBpp() < 8 && !image.IncreaseBpp(8))
        return false;
    if (image.GetBpp() != 8)
        return false;
    // Indices past a short palette show opaque black.
    std::array<uint32_t, 256> table;
    table.fill(kOpaque);
    const qm::RgbQuad* palette = image.GetPalette();
    // The colour count is capped at the table size. A null palette skips the loop and leaves every
    // entry opaque black.
    for (int i = 0; palette && i < std::min(image.GetNumColors(), 256); ++i)
        table[size_t(i)] =
            kOpaque | uint32_t(palette[i].rgbRed) << 16 | uint32_t(palette[i].rgbGreen) << 8 | palette[i].rgbBlue;
    // This must follow the palette loop, which would otherwise put the entry's opaque colour back.
    // An index outside 0 to 255 means no entry is cleared.
    if (transparent >= 0 && transparent < 256)
        table[size_t(transparent)] = 0;
    for (int32_t y = 0; y < height; ++y)
        indexRowToBgra(image.GetBits(height - 1 - y), table.data(),
                       target + static_cast<size_t>(y) * static_cast<size_t>(width), width);
    return true;
}

// The own BMP reader delivers bottom-up rows.
bool readBmp(const std::string& path, uint32_t* target, int32_t width, int32_t height)
{
    std::vector<uint32_t> pixels;
    int32_t w = 0;
    int32_t h = 0;
    // The copy below computes its offsets from the expected width and height, so a picture of
    // another size would be read out of bounds.
    if (!ReadBmp(path, pixels, w, h) || pixels.empty() || w != width || h != height)
        return false;
    const size_t row = static_cast<size_t>(width);
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(target + static_cast<size_t>(y) * row, pixels.data() + static_cast<size_t>(height - 1 - y) * row,
                    row * sizeof(uint32_t));
    return true;
}

bool readPsd(const std::string& path, uint32_t* target, int32_t width, int32_t height)
{
    qm::PsdReader reader;
    if (reader.ReadPsd(path) != qm::kPsdOk || reader.columns() != width || reader.rows() != height)
        return false;
    const std::vector<uint32_t>& picture = reader.picture();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The copy takes exactly count pixels, so a shorter decoded picture has to be refused first.
    if (picture.size() < count)
        return false;
    std::copy_n(picture.data(), count, target);
    // Without an alpha channel the top byte of each pixel is forced to 255, whatever the reader
    // left there.
    if (!reader.hasAlpha())
        setOpaque(target, count);
    return true;
}

// The size from the file's header alone; the pixels are decoded by ReadPixels.
bool probeKit(qm::ImageInfo& info, const std::string& path, int format, std::string& error)
{
    qm::ImageHeader header;
    // kitFormatFromExtension returns -1 for an extension it does not know. Stopping here gives
    // that case its own message, which Open keeps.
    if (format < 0) {
        error = "unknown file type";
        return false;
    }
    if (!CxImage::Probe(path.c_str(), format, header, &error))
        return false;
    // The first four values are x origin, y origin, width and height, in the order in which
    // GetInfo reads them back by index. The origin is (0, 0) for these pictures.
    info = {0, 0, header.width, header.height, kDecodedDepth, 0, 0};
    return true;
}

bool saveWithKit(const std::string& path, int format, int quality, int32_t width, int32_t height,
                 const uint32_t* pixels)
{
    CxImage image;
    if (!image.CreateFromBgra32(width, height, reinterpret_cast<const uint8_t*>(pixels)))
        return false;
    image.SetJpegQuality(quality);
    return image.Save(path.c_str(), format);
}

} // namespace

namespace qm {

int kitFormatFromExtension(const std::string& path)
{
    const std::string ext = upperExtension(path);
    for (const KitExtension& entry : kKitExtensions) {
        if (ext == entry.extension)
            return entry.format;
    }
    return -1;
}

} // namespace qm

CImageFile::CImageFile() = default;
CImageFile::~CImageFile() = default;

void CImageFile::SetQuality(int quality)
{
    // Values outside the range move to the nearer end: 150 becomes 100 and -5 becomes 0.
    m_quality = std::clamp(quality, 0, 100);
}

int CImageFile::Open(const std::string& path)
{
    m_path = path;
    m_error.clear();
    // A cached path returns before any header is read, so m_kind and m_info are not updated for
    // it. GetInfo and the read methods therefore have to ask the cache before they use those
    // fields.
    if (GetPictureCache().Find(path) >= 0)
        return 1;
    const std::string ext = upperExtension(path);
    qm::ImageInfo info{};
    bool ok = false;
    // The kit is the starting value, so the final else branch sets no kind of its own.
    int kind = qm::kImageKindKit;
    if (ext == "TGA") {
        kind = qm::kImageKindTga;
        ok = ReadTgaHeader(path, info) != 0;
    } else if (ext == "BMP") {
        kind = qm::kImageKindBmp;
        ok = ReadBmpHeader(path, info) != 0;
    } else if (ext == "JPG" || ext == "JPEG") {
        kind = qm::kImageKindJpeg;
        ok = probeKit(info, path, qm::kImageFormatJpg, m_error);
    } else if (ext == "GIF") {
        kind = qm::kImageKindGif;
        ok = probeKit(info, path, qm::kImageFormatGif, m_error);
    } else if (ext == "PSD") {
        kind = qm::kImageKindPsd;
        // This reader serves the probe alone; readPsd creates another one and goes through the
        // file again for the pixels.
        qm::PsdReader reader;
        ok = reader.probe(path) == qm::kPsdOk;
        if (ok)
            info = {0, 0, reader.columns(), reader.rows(), kDecodedDepth, 0, 0};
    } else {
        ok = probeKit(info, path, qm::kitFormatFromExtension(path), m_error);
    }
    // The TGA, BMP and PSD branches set no message of their own, so a general one is filled in for
    // them. A message from probeKit stays.
    if (!ok && m_error.empty())
        m_error = "not a picture this reader takes, or damaged";
    // A failed probe must not leave a reader whose header GetInfo would report.
    m_kind = ok ? kind : qm::kImageKindNone;
    m_info = ok ? info : qm::ImageInfo{};
    return ok ? 1 : 0;
}

int CImageFile::GetInfo(int32_t& xOrigin, int32_t& yOrigin, int32_t& width, int32_t& height)
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    // Lookup returns edges, not a size. They can be used as width and height because
    // CPictureCache::Store places each picture at (0, 0): a 640 x 480 picture has right 640 and
    // bottom 480.
    if (GetPictureCache().Lookup(m_path, left, top, right, bottom)) {
        xOrigin = left;
        yOrigin = top;
        width = right;
        height = bottom;
        return 1;
    }
    if (m_kind == qm::kImageKindUnreadable || m_kind == qm::kImageKindNone)
        return 0;
    xOrigin = m_info[0];
    yOrigin = m_info[1];
    width = m_info[2];
    height = m_info[3];
    return 1;
}

int CImageFile::ReadPixels(uint32_t* target, int32_t width, int32_t height)
{
    if (!target || width <= 0 || height <= 0)
        return 0;
    CPictureCache& cache = GetPictureCache();
    // Once an entry is found, the cache's answer is final: if the requested size differs from the
    // entry's, the result is 0 and the file is not decoded instead.
    if (cache.Find(m_path) >= 0)
        return cache.FetchAndWatch(m_path, target, width, height);
    if (!readByKind(target, width, height))
        return 0;
    // Store copies the pixels, so target stays the caller's own and may be changed or freed
    // afterwards.
    if (qm::IsFileWatchEnabled())
        cache.Store(m_path, target, width, height);
    return 1;
}

int CImageFile::ReadPicture(CPixelBuffer& pixels)
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (!GetInfo(x, y, width, height) || width <= 0 || height <= 0)
        return 0;
    // Each of the three routes below fills a local buffer of this size and moves it out at the
    // end, so a failure leaves the caller's pixels as they were.
    const qm::Rect whole{0, 0, width, height};
    CPictureCache& cache = GetPictureCache();
    if (cache.Find(m_path) >= 0) {
        CPixelBuffer cached(whole);
        if (!cache.FetchAndWatch(m_path, cached.Data(), width, height))
            return 0;
        pixels = std::move(cached);
        return 1;
    }
    const int format = kitFormat();
    if (CxImage::DecodesPixels(format)) {
        std::vector<uint8_t> file;
        if (!qm::loadFileBytes(m_path, file))
            return 0;
        // The same spare count must go into the allocation and into the capacity passed to
        // DecodePixels, or the decoder would be told of room that is not there. A 100 x 50 picture
        // offers 20000 bytes plus the spare ones.
        const size_t spare = CxImage::PixelsSpareBytes(format, width, height);
        CPixelBuffer decoded(whole, spare);
        if (!CxImage::DecodePixels(file.data(), file.size(), format, decoded.Data(),
                                   decoded.PixelCount() * sizeof(uint32_t) + spare, width, height))
            return 0;
        pixels = std::move(decoded);
        return 1;
    }
    // Formats that cannot be decoded in place go to readByKind directly, because ReadPixels could
    // store the picture in the cache.
    CPixelBuffer decoded(whole);
    if (!readByKind(decoded.Data(), width, height))
        return 0;
    pixels = std::move(decoded);
    return 1;
}

int CImageFile::ReadScaled(uint32_t* target, int32_t width, int32_t height)
{
    int32_t x = 0, y = 0, pictureWidth = 0, pictureHeight = 0;
    if (!target || width <= 0 || height <= 0 || !GetInfo(x, y, pictureWidth, pictureHeight) || pictureWidth <= 0 ||
        pictureHeight <= 0)
        return 0;
    int32_t cachedWidth = 0, cachedHeight = 0;
    // The cache lends its own pixels here, so they are scaled without a copy, and the pointer is
    // not kept beyond this call.
    if (const uint32_t* cached = GetPictureCache().ViewAndWatch(m_path, cachedWidth, cachedHeight)) {
        qm::scaleImageArea(cached, cachedWidth, cachedHeight, target, width, height);
        return 1;
    }
    const int format = kitFormat();
    if (format == qm::kImageFormatPng) {
        const int streamed = scaleStreamedRows(target, width, height, pictureWidth, pictureHeight);
        // 0 and 1 are final answers. A result of -1 lets the PNG go on to the whole-picture route,
        // where the pixel limit applies.
        if (streamed >= 0)
            return streamed;
    }
    if (format == qm::kImageFormatJpg)
        return scaleReduced(target, width, height);
    // The product is taken in 64 bits, since 50000 x 50000 is 2500000000 and exceeds int32. A 3000
    // x 2000 picture has 6000000 pixels, more than the 4194304 allowed, and gets no preview.
    if (int64_t(pictureWidth) * pictureHeight > qm::kPreviewWholePixels)
        return 0;
    CPixelBuffer whole;
    if (!ReadPicture(whole))
        return 0;
    qm::scaleImageArea(whole.Data(), whole.Width(), whole.Height(), target, width, height);
    return 1;
}

int CImageFile::scaleStreamedRows(uint32_t* target, int32_t width, int32_t height, int32_t pictureWidth,
                                  int32_t pictureHeight)
{
    qm::FileImageSource source;
    if (!source.open(m_path))
        return 0;
    qm::AreaScaleRows scale(pictureWidth, pictureHeight, width, height);
    // StreamPixelRows reports the picture's size through these two, and the callback reads them by
    // reference. They must be set before the first row arrives, or that row counts as a wrong
    // size.
    int streamedWidth = 0, streamedHeight = 0;
    bool sized = true;
    const auto row = [&](int, const uint32_t* pixels) {
        // Once false, sized stays false, so no further row reaches the scaler. It was set up for
        // the size from GetInfo, and rows of another length would not fit it.
        sized = sized && streamedWidth == pictureWidth && streamedHeight == pictureHeight;
        if (sized)
            scale.AddRow(pixels);
    };
    // Interlaced rows come in passes over the whole picture: not streamed.
    if (!CxImage::StreamPixelRows(source, qm::kImageFormatPng, row, streamedWidth, streamedHeight))
        return -1;
    if (!sized)
        return 0;
    scale.Finish(target);
    return 1;
}

int CImageFile::scaleReduced(uint32_t* target, int32_t width, int32_t height)
{
    qm::FileImageSource source;
    CxImage reduced;
    if (!source.open(m_path) || !reduced.DecodeReduced(source, qm::kImageFormatJpg, width, height))
        return 0;
    // The buffer takes the size of the decoded picture, which need not equal the requested one;
    // scaleImageArea then brings it to exactly width x height.
    CPixelBuffer pixels(qm::Rect{0, 0, reduced.GetWidth(), reduced.GetHeight()});
    if (!kitToPixels(reduced, false, pixels.Data()))
        return 0;
    qm::scaleImageArea(pixels.Data(), pixels.Width(), pixels.Height(), target, width, height);
    return 1;
}

int CImageFile::kitFormat() const
{
    // Open keeps a kind, not a format code, so for the general kit kind the code is worked out
    // again from the path's extension.
    switch (m_kind) {
    case qm::kImageKindKit:
        return qm::kitFormatFromExtension(m_path);
    case qm::kImageKindJpeg:
        return qm::kImageFormatJpg;
    case qm::kImageKindGif:
        return qm::kImageFormatGif;
    default:
        return -1;
    }
}

int CImageFile::readByKind(uint32_t* target, int32_t width, int32_t height)
{
    switch (m_kind) {
    case qm::kImageKindTga:
        // Run-length and other files the own reader refuses are read by the
        // kit's rules, alpha included.
        return ReadTga(m_path, target, width, height) || ReadTgaAnyKind(m_path, target, width, height);
    case qm::kImageKindBmp:
        return readBmp(m_path, target, width, height);
    case qm::kImageKindJpeg:
        // With false, alpha is not asked for and JPEG pixels come out opaque. The general kit kind
        // passes true and keeps the alpha where the picture has a valid one.
        return readKit24(m_path, qm::kImageFormatJpg, false, target, width, height);
    case qm::kImageKindGif:
        return readGif(m_path, target, width, height);
    case qm::kImageKindPsd:
        return readPsd(m_path, target, width, height);
    case qm::kImageKindKit: {
        int format = qm::kitFormatFromExtension(m_path);
        return format >= 0 && readKit24(m_path, format, true, target, width, height);
    }
    // After a failed Open the kind is kImageKindNone, which ends here, so the read returns 0 and
    // leaves target alone.
    default:
        return 0;
    }
}

int CImageFile::Close()
{
    return 1;
}

int CImageFile::Save(const std::string& path, int32_t xOrigin, int32_t yOrigin, int32_t width, int32_t height,
                     const uint32_t* pixels)
{
    if (!pixels || width <= 0 || height <= 0)
        return 0;
    // A name ending in ".jpeg" gives "JPEG" here, which matches no branch below, so the result is
    // 0 and nothing is written.
    const std::string ext = upperExtension(path);
    if (ext == "TGA")
        return WriteTga(path, xOrigin, yOrigin, width, height, pixels);
    if (ext == "BMP")
        return WriteBmp(path, width, height, pixels);
    if (ext == "JPG")
        return saveWithKit(path, qm::kImageFormatJpg, m_quality, width, height, pixels) ? 1 : 0;
    if (ext == "PNG")
        return saveWithKit(path, qm::kImageFormatPng, m_quality, width, height, pixels) ? 1 : 0;
    return 0;
}
