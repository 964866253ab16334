#pragma once
// The one door through which the program reads and writes raster images by
// file name. The extension (the last three characters of the name, or jpeg,
// tiff and wbmp) chooses the program's own TGA and BMP codecs and PSD reader
// or the image kit for the other formats. Open reads headers only; the
// pixels are decoded once, by ReadPixels.
// Pixels are always 32-bit BGRA, rows top-down.
//
// Reading: construct, Open, GetInfo, allocate width x height pixels,
// ReadPixels, Close. Pictures decoded while file watching is enabled go into
// the picture cache, and a cached path is served from there.

#include "render/images/codec_io.h"

#include <cstdint>
#include <string>

namespace qm {

// Readers chosen by CImageFile::Open.
constexpr int kImageKindTga = 0;
constexpr int kImageKindBmp = 1;
constexpr int kImageKindKit = 2; // the image kit, format by extension
constexpr int kImageKindJpeg = 3;
constexpr int kImageKindGif = 4;
constexpr int kImageKindPsd = 10;
constexpr int kImageKindUnreadable = 11;
constexpr int kImageKindNone = 12;

constexpr int kDefaultJpegQuality = 75;
// Pictures a preview decodes whole (formats read neither row by row nor at a
// reduced size) have at most this many pixels: 16 MB of them.
constexpr int64_t kPreviewWholePixels = int64_t(2048) * 2048;

// The image kit's format code for a name by its extension (any letter
// case): pcx, png, ico, tif or tiff, wmf, emf and wbmp; -1 for any other.
int kitFormatFromExtension(const std::string& path);

} // namespace qm

class CPixelBuffer;

class CImageFile
{
public:
    CImageFile();
    ~CImageFile();
    CImageFile(const CImageFile&) = delete;
    CImageFile& operator=(const CImageFile&) = delete;

    // JPEG quality (0 to 100) for Save.
    void SetQuality(int quality);
    // 1 when the file can be read (or is cached); chooses the reader and
    // reads the header. A file that cannot be read leaves no reader chosen.
    int Open(const std::string& path);
    // 1 and x origin, y origin, width, height: the cache rect for a cached
    // path, else the header's values; 0 when no reader was chosen.
    int GetInfo(int32_t& xOrigin, int32_t& yOrigin, int32_t& width, int32_t& height);
    // Decodes into the caller's width x height pixels, top-down BGRA. 0 when
    // the picture cannot be decoded or its size is no longer width x height
    // (the file changed since GetInfo).
    int ReadPixels(uint32_t* target, int32_t width, int32_t height);
    // The whole picture as pixels of its own (rectangle (0, 0, width,
    // height)), for a picture that becomes a paint object: decoded straight
    // into the block it is kept in wherever the format allows (PNG, JPEG),
    // and not kept in the picture cache, which is for pictures many objects
    // share. 0 as ReadPixels.
    int ReadPicture(CPixelBuffer& pixels);
    // The picture scaled down by area averaging to width x height pixels
    // (scaleImageArea's pixels) for a preview, without holding the whole
    // picture when it is large: PNG rows stream into the scale; a JPEG is
    // decoded at libjpeg's reduced size first; a cached picture is scaled
    // where the cache holds it; other files are decoded whole only up to
    // kPreviewWholePixels and give no preview past it. Nothing is kept in the
    // picture cache. 0 when there is no preview.
    int ReadScaled(uint32_t* target, int32_t width, int32_t height);
    // No file stays open between calls: always 1.
    int Close();
    // Writes by the path's last three characters: TGA (32 bits, with the
    // origin), BMP (24 bits), JPG (at the quality set), PNG (32 bits, at
    // exactly the given size). 1, or 0 for any other extension or a
    // failure.
    int Save(const std::string& path, int32_t xOrigin, int32_t yOrigin, int32_t width, int32_t height,
             const uint32_t* pixels);

    int kind() const { return m_kind; }
    // Why the last Open failed, in a few words ("" after a success).
    const std::string& error() const { return m_error; }
    const qm::ImageInfo& info() const { return m_info; }

private:
    int readByKind(uint32_t* target, int32_t width, int32_t height);
    // The image kit's format code of the chosen reader; -1 for the own
    // codecs.
    int kitFormat() const;
    // ReadScaled of a PNG whose rows come in order (-1 for one whose rows
    // come in passes: nothing read), and of a JPEG.
    int scaleStreamedRows(uint32_t* target, int32_t width, int32_t height, int32_t pictureWidth, int32_t pictureHeight);
    int scaleReduced(uint32_t* target, int32_t width, int32_t height);

    int m_kind = qm::kImageKindNone;
    std::string m_path;
    qm::ImageInfo m_info{};
    int m_quality = qm::kDefaultJpegQuality;
    std::string m_error;
};
