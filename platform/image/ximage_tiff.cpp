// TIFF through libtiff, over memory. libtiff picks the decompressor (LZW,
// CCITT G3/G4, PackBits, JPEG, Deflate, ...) and its RGBA interface turns
// every photometric kind into colours; errors come back as return codes,
// routed to a handler of ours instead of stderr.

#include "platform/image/ximage_codecs.h"
#include "platform/image_limits.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace qm::kit {
namespace {

// Largest single allocation libtiff may make for one strip or tile.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t(256) * 1024 * 1024;

// Backs one libtiff handle with memory. A reader sets readData or source, a writer sets writeData,
// and the callbacks below tell the modes apart by which pointer is non-null. It owns none of them,
// so they and this struct must outlive the handle.
struct MemoryFile
{
    const uint8_t* readData = nullptr;
    // Reading from an image source instead (header probes).
    ImageSource* source = nullptr;
    std::vector<uint8_t>* writeData = nullptr;
    // When reading, the full length, set before the open; when writing, the furthest byte written
    // so far, raised by memWrite.
    size_t size = 0;
    // Shared by the callbacks and readAt. In write mode a seek may leave it past size.
    size_t pos = 0;
};

// Gives what is left when fewer than n bytes remain: at pos 90 of 100, a request for 20 copies 10
// and moves pos to 100. At the end it returns 0.
tmsize_t memRead(thandle_t h, void* buf, tmsize_t n)
{
    auto* f = static_cast<MemoryFile*>(h);
    if (n < 0 || (!f->readData && !f->source) || f->pos >= f->size)
        return 0;
    size_t count = std::min(static_cast<size_t>(n), f->size - f->pos);
    if (f->source) {
        std::vector<uint8_t> scratch;
        // view gets scratch to work with, so its pointer is used only while scratch is alive.
        const uint8_t* p = f->source->view(f->pos, count, scratch, count);
        std::memcpy(buf, p, count);
    } else {
        std::memcpy(buf, f->readData + f->pos, count);
    }
    f->pos += count;
    return static_cast<tmsize_t>(count);
}

// Writes at pos and not simply at the end, because libtiff goes back to earlier offsets to patch
// directory links.
tmsize_t memWrite(thandle_t h, void* buf, tmsize_t n)
{
    auto* f = static_cast<MemoryFile*>(h);
    if (n < 0 || !f->writeData)
        return -1;
    // An exception must not travel through libtiff's C frames, so a failed resize becomes -1, with
    // pos and size unchanged.
    try {
        const size_t end = f->pos + static_cast<size_t>(n);
        // resize fills a gap left by an earlier seek with zeros.
        if (end > f->writeData->size())
            f->writeData->resize(end);
        std::memcpy(f->writeData->data() + f->pos, buf, static_cast<size_t>(n));
        f->pos = end;
        f->size = std::max(f->size, end);
    } catch (...) {
        return -1;
    }
    return n;
}

// SEEK_SET is the case that leaves base at 0. A refused seek returns -1 and keeps the old pos.
toff_t memSeek(thandle_t h, toff_t offset, int whence)
{
    auto* f = static_cast<MemoryFile*>(h);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = f->pos;
    else if (whence == SEEK_END)
        base = f->size;
    const uint64_t target = base + offset;
    // Reads never go past the data; writes may leave a gap that grows later.
    if ((f->readData || f->source) && target > f->size)
        return static_cast<toff_t>(-1);
    // Limits positions to 1 TiB, which bounds the buffer a seek followed by a write can ask for.
    if (target > (uint64_t(1) << 40))
        return static_cast<toff_t>(-1);
    f->pos = static_cast<size_t>(target);
    return target;
}

// Nothing to release: the buffers belong to the caller, who still needs the written one after the
// handle is closed.
int memClose(thandle_t)
{
    return 0;
}
toff_t memSize(thandle_t h)
{
    return static_cast<MemoryFile*>(h)->size;
}
// 0 means that no mapping is available, so libtiff goes through memRead, which serves readData and
// source alike.
int memMap(thandle_t, void**, toff_t*)
{
    return 0;
}
void memUnmap(thandle_t, void*, toff_t) {}

// A non-zero return tells libtiff the message has been dealt with, so its global handlers are not
// called as well.
int quietHandler(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// The handle keeps the address of file, so file must stay in place until TIFFClose. The options
// are needed only during the open and are freed whether or not it succeeds.
TIFF* openMemory(MemoryFile& file, const char* mode)
{
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kMaxTiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(opts, quietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, quietHandler, nullptr);
    TIFF* tif =
        TIFFClientOpenExt("memory", mode, &file, memRead, memWrite, memSeek, memClose, memSize, memMap, memUnmap, opts);
    TIFFOpenOptionsFree(opts);
    return tif;
}

// 8-bit RGB(A) strips in top-down order: read as stored. The RGBA interface
// would premultiply unassociated alpha, losing colour under low alpha.
bool readPlainRgb(TIFF* tif, CxImage& image, uint32_t width, uint32_t height, int samples, bool alpha)
{
    std::vector<uint8_t> row;
    try {
        // Sized by libtiff's own scanline size, since TIFFReadScanline fills that many bytes
        // whatever width and samples say.
        row.resize(static_cast<size_t>(TIFFScanlineSize64(tif)));
    } catch (...) {
        return false;
    }
    // Without this the pixel loop could run past the end of a row shorter than width * samples.
    if (row.size() < static_cast<size_t>(width) * static_cast<size_t>(samples))
        return false;
    // Rows are asked for in rising order because compressed strips decode sequentially; going back
    // would restart the strip.
    for (uint32_t r = 0; r < height; ++r) {
        if (TIFFReadScanline(tif, row.data(), r, 0) != 1)
            return false;
        // Image rows count from the bottom: with height 4, file row 0 goes to y 3 and file row 3
        // to y 0.
        const int y = static_cast<int>(height - 1 - r);
        uint8_t* dst = image.GetBits(y);
        uint8_t* a = image.AlphaGetPointer(y);
        const uint8_t* src = row.data();
        for (uint32_t x = 0; x < width; ++x, src += samples) {
            // The file holds red first, the image blue first.
            dst[3 * x] = src[2];
            dst[3 * x + 1] = src[1];
            dst[3 * x + 2] = src[0];
            if (alpha)
                a[x] = src[3];
        }
    }
    return true;
}

// Largest number of decoded bytes one stored byte can give, by compression.
uint64_t maxRatio(uint16_t compression, uint64_t rowBytes)
{
    // These must be upper bounds: too low a value makes checkTiff refuse a good picture, while too
    // high a one only lets more short files through to the decoder.
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return 64; // two bytes for a run of 128
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
        // A bilevel row of 1728 pixels has 216 bytes; eight such rows from the bits of one stored
        // byte give 216 * 8 = 1728.
        return std::max<uint64_t>(1, rowBytes * 8); // a row can cost as little as one bit
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return 1032;
    default:
        return 4096; // LZW strings of up to 4096 bytes, JPEG blocks of one bit
    }
}

// n bytes at offset, libtiff's own read position left where it was.
bool readAt(MemoryFile& file, uint64_t offset, void* out, size_t n)
{
    const size_t saved = file.pos;
    // All n bytes or failure: a short read compares unequal to n.
    const bool ok = offset <= file.size && memSeek(&file, offset, SEEK_SET) == offset &&
                    memRead(&file, out, static_cast<tmsize_t>(n)) == static_cast<tmsize_t>(n);
    file.pos = saved;
    return ok;
}

// Whether the data of every entry of the current directory lies inside the
// file. libtiff drops an entry whose data is cut off with a warning, and
// for a palette picture without its colour map reads the indices as grey:
// a cut file must be refused instead.
bool directoryDataInsideFile(TIFF* tif, MemoryFile& file)
{
    // The directory is walked from its raw bytes, since the parsed fields do not show which
    // entries libtiff dropped.
    const bool big = TIFFIsBigTIFF(tif) != 0;
    const bool swapped = TIFFIsByteSwapped(tif) != 0;
    // An entry is a 2-byte tag, a 2-byte type, a count and a value. The last two take 4 bytes each
    // in classic TIFF and 8 each in BigTIFF, hence 12 and 20.
    const size_t countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12, inlineBytes = big ? 8 : 4;
    const uint64_t dir = TIFFCurrentDirOffset(tif);
    uint64_t entries = 0;
    if (big) {
        if (!readAt(file, dir, &entries, 8))
            return false;
        if (swapped)
            TIFFSwabLong8(&entries);
    } else {
        uint16_t n = 0;
        if (!readAt(file, dir, &n, 2))
            return false;
        if (swapped)
            TIFFSwabShort(&n);
        entries = n;
    }
    // Bounds the loop by the room after the count: a classic directory at offset 8 of a 200-byte
    // file leaves 190 bytes, so at most 15 entries. The min keeps the subtraction from wrapping.
    if (entries > (file.size - std::min<uint64_t>(file.size, dir + countBytes)) / entryBytes)
        return false;
    for (uint64_t i = 0; i < entries; ++i) {
        uint8_t entry[20];
        if (!readAt(file, dir + countBytes + i * entryBytes, entry, entryBytes))
            return false;
        uint16_t type = 0;
        std::memcpy(&type, entry + 2, 2);
        uint64_t count = 0, offset = 0;
        if (big) {
            std::memcpy(&count, entry + 4, 8);
            std::memcpy(&offset, entry + 12, 8);
        } else {
            uint32_t c = 0, o = 0;
            std::memcpy(&c, entry + 4, 4);
            std::memcpy(&o, entry + 8, 4);
            // Swapped while still 32 bits wide; swapping after the widening to 64 bits would put
            // the bytes in the wrong half.
            if (swapped) {
                TIFFSwabLong(&c);
                TIFFSwabLong(&o);
            }
            count = c;
            offset = o;
        }
        if (swapped) {
            TIFFSwabShort(&type);
            if (big) {
                TIFFSwabLong8(&count);
                TIFFSwabLong8(&offset);
            }
        }
        const uint64_t width = static_cast<uint64_t>(std::max(0, TIFFDataWidth(static_cast<TIFFDataType>(type))));
        // Comparing by division also keeps count * width below from overflowing.
        if (width == 0 || count > file.size / width)
            continue; // an unknown type, or a count libtiff itself refuses
        const uint64_t bytes = count * width;
        // Small values sit in the entry itself and have no offset to check: in a classic file two
        // 2-byte values fit the 4 inline bytes, while three take 6 and must lie inside the file.
        if (bytes > inlineBytes && (offset > file.size || bytes > file.size - offset))
            return false;
    }
    return true;
}

// Filled by checkTiff for both the probe and the decoder. The sides are as stored, before any turn
// to upright.
struct TiffFacts
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t orientation = ORIENTATION_TOPLEFT;
};

// Checks an open TIFF's first picture without decoding it: its size, its
// colour map when it needs one, and that every strip or tile lies inside
// the file and together they can hold the picture.
bool checkTiff(TIFF* tif, MemoryFile& file, uint64_t fileSize, TiffFacts& facts, const char*& reason)
{
    // Comes before the fields are used, since a dropped entry would read as missing or as its
    // default.
    if (!directoryDataInsideFile(tif, file)) {
        reason = "truncated TIFF data";
        return false;
    }
    uint16_t photometric = 0, compression = COMPRESSION_NONE;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &facts.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &facts.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &facts.orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    // An undefined orientation is taken as upright, not refused.
    if (facts.orientation < ORIENTATION_TOPLEFT || facts.orientation > ORIENTATION_LEFTBOT)
        facts.orientation = ORIENTATION_TOPLEFT;
    // A missing size tag fails here too, because TIFFGetField then leaves the side at 0.
    if (!imageSizeAllowed(facts.width, facts.height)) {
        reason = "TIFF size out of range";
        return false;
    }
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) && photometric == PHOTOMETRIC_PALETTE &&
        !TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) {
        reason = "TIFF palette picture without its colour map";
        return false;
    }
    const uint32_t pieces = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    uint64_t stored = 0;
    for (uint32_t i = 0; i < pieces; ++i) {
        const uint64_t offset = TIFFGetStrileOffset(tif, i);
        const uint64_t bytes = TIFFGetStrileByteCount(tif, i);
        // Subtracting from fileSize avoids offset + bytes, which could wrap round and pass.
        if (offset > fileSize || bytes > fileSize - offset) {
            reason = "truncated TIFF data";
            return false;
        }
        stored += bytes;
    }
    const uint64_t rowBytes = static_cast<uint64_t>(std::max<tmsize_t>(TIFFScanlineSize64(tif), 0));
    uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    // With separate planes a scanline covers one sample, so the planes multiply it. A contiguous
    // 8-bit RGB picture of 1000 x 1000 needs 3000 * 1000 = 3,000,000 bytes, and Deflate at 1032 to
    // one then asks for at least 2907 stored bytes.
    const uint64_t raw = rowBytes * facts.height * (planar == PLANARCONFIG_SEPARATE ? samples : 1);
    if (pieces == 0 || !imageDataCanHold(stored, raw, maxRatio(compression, rowBytes))) {
        reason = "TIFF data too short for its size";
        return false;
    }
    return true;
}

} // namespace

// Runs the same checks as decodeTiff but allocates no picture. On failure header is left as it was
// and reason is set; reason points to string literals, so it outlives the handle.
bool probeTiff(ImageSource& source, ImageHeader& header, const char*& reason)
{
    MemoryFile file;
    file.source = &source;
    file.size = static_cast<size_t>(source.size());
    TIFF* tif = openMemory(file, "rm");
    if (!tif) {
        reason = "not a TIFF file";
        return false;
    }
    TiffFacts facts;
    const bool ok = checkTiff(tif, file, source.size(), facts, reason);
    TIFFClose(tif);
    if (!ok)
        return false;
    // A picture stored as 600 x 400 whose orientation swaps the sides is reported as 400 x 600,
    // the size it has once upright.
    const bool swap = orientationSwapsSides(facts.orientation);
    header.width = static_cast<int>(swap ? facts.height : facts.width);
    header.height = static_cast<int>(swap ? facts.width : facts.height);
    return true;
}

// Opens, checks, creates the image, decodes and then turns it upright. Once the open succeeds,
// each return is preceded by TIFFClose.
bool decodeTiff(CxImage& image, const uint8_t* data, size_t size)
{
    MemoryFile file;
    file.readData = data;
    file.size = size;
    TIFF* tif = openMemory(file, "rm");
    if (!tif)
        return fail(image, "not a TIFF file");
    uint32_t width = 0, height = 0;
    uint16_t samples = 1, bits = 1, planar = PLANARCONFIG_CONTIG, photometric = 0, orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    const bool hasAlpha = extraCount > 0;
    TiffFacts facts;
    const char* reason = nullptr;
    // Runs before Create, so a short file that declares a large picture costs no pixel buffer.
    if (!checkTiff(tif, file, size, facts, reason)) {
        TIFFClose(tif);
        return fail(image, reason);
    }
    // Replaces the raw tag value read above with the one checkTiff has brought into range.
    orientation = facts.orientation;
    if (!image.Create(static_cast<int>(width), static_cast<int>(height), 24) || (hasAlpha && !image.AlphaCreate())) {
        TIFFClose(tif);
        return fail(image, "out of memory");
    }
    // Other layouts, such as tiles, palettes or 16-bit samples, take the RGBA route below.
    // Top-left orientation is required because this path returns without applyOrientation.
    const bool plain = photometric == PHOTOMETRIC_RGB && bits == 8 && planar == PLANARCONFIG_CONTIG &&
                       !TIFFIsTiled(tif) && orientation == ORIENTATION_TOPLEFT &&
                       (samples == 3 || (samples == 4 && hasAlpha));
    if (plain) {
        const bool ok = readPlainRgb(tif, image, width, height, samples, hasAlpha);
        TIFFClose(tif);
        return ok || fail(image, "corrupt TIFF data");
    }
    // Takes four bytes per pixel on top of the image's own rows. A failed allocation goes through
    // ok, so the handle is still closed.
    std::vector<uint32_t> raster;
    bool ok = true;
    try {
        raster.resize(static_cast<size_t>(width) * height);
    } catch (...) {
        ok = false;
    }
    // Asking for the file's own orientation gives the rows as stored, top
    // first; the turn to upright is ours (libtiff does not transpose).
    ok = ok && TIFFReadRGBAImageOriented(tif, width, height, raster.data(), orientation, 1) != 0;
    TIFFClose(tif);
    if (!ok)
        return fail(image, "corrupt or unsupported TIFF data");
    for (uint32_t r = 0; r < height; ++r) {
        const uint32_t* src = raster.data() + static_cast<size_t>(r) * width;
        const int y = static_cast<int>(height - 1 - r);
        uint8_t* dst = image.GetBits(y);
        uint8_t* alpha = image.AlphaGetPointer(y);
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t v = src[x];
            // The macros take each channel from the packed value by shifting, so the machine's
            // byte order does not matter.
            dst[3 * x] = static_cast<uint8_t>(TIFFGetB(v));
            dst[3 * x + 1] = static_cast<uint8_t>(TIFFGetG(v));
            dst[3 * x + 2] = static_cast<uint8_t>(TIFFGetR(v));
            if (alpha)
                alpha[x] = static_cast<uint8_t>(TIFFGetA(v));
        }
    }
    // Must follow the row loop, which indexes the image by the stored width and height that a turn
    // may exchange.
    if (!applyOrientation(image, orientation))
        return fail(image, "out of memory");
    return true;
}

// Picks a layout from the image and its compression, sets the tags, then writes the rows top
// first. After a false result out may hold part of a file.
bool encodeTiff(const CxImage& image, std::vector<uint8_t>& out)
{
    const int compression = image.GetCompression();
    const bool ccitt = compression == kTiffCompressionCcittG3 || compression == kTiffCompressionCcittG4;
    // This test and the next come before the open, so a refused request leaves out untouched.
    if (!TIFFIsCODECConfigured(static_cast<uint16_t>(compression)))
        return false;
    if (ccitt && image.GetBpp() != 1)
        return false; // fax coding is for bilevel pictures only
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const bool hasAlpha = image.AlphaIsValid() && !ccitt;
    const bool gray = image.IsGrayScale() && !hasAlpha;
    // JPEG is kept away from palettes because lossy coding would change indices into unrelated
    // colours.
    const bool palette = !gray && !ccitt && !hasAlpha && image.GetBpp() <= 8 && compression != kTiffCompressionJpeg;
    // A palette image with alpha is therefore written as four colour samples, not as indices.
    const int samples = ccitt || gray || palette ? 1 : (hasAlpha ? 4 : 3);
    const int bits = ccitt ? 1 : 8;

    MemoryFile file;
    file.writeData = &out;
    TIFF* tif = openMemory(file, "w");
    if (!tif)
        return false;
    bool ok = true;
    // From here a failure only clears ok: later steps are skipped, but control still reaches
    // TIFFClose.
    ok = ok && TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    ok = ok && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    ok = ok && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(samples));
    ok = ok && TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bits));
    ok = ok && TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    ok = ok && TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    ok = ok && TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<uint16_t>(compression));
    uint16_t photometric = PHOTOMETRIC_RGB;
    // For fax coding this makes a set bit white, which the threshold in the row loop relies on.
    if (ccitt || gray)
        photometric = PHOTOMETRIC_MINISBLACK;
    else if (palette)
        photometric = PHOTOMETRIC_PALETTE;
    ok = ok && TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    if (hasAlpha) {
        // Declares the colours as not multiplied by alpha, matching the bytes written below.
        // decodeTiff reads such a file back through readPlainRgb.
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        ok = ok && TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // The quality tag belongs to the JPEG codec, so it can be set only after TIFFTAG_COMPRESSION
    // has chosen that codec.
    if (compression == kTiffCompressionJpeg)
        ok = ok && TIFFSetField(tif, TIFFTAG_JPEGQUALITY, std::max(1, image.GetJpegQuality()));
    std::vector<uint16_t> red, green, blue;
    std::vector<uint8_t> row, bgr;
    try {
        if (palette) {
            // libtiff takes 256 entries from each array for 8-bit samples, however few colours the
            // image has; the rest stay black.
            red.assign(256, 0);
            green.assign(256, 0);
            blue.assign(256, 0);
            for (int i = 0; i < image.GetNumColors(); ++i) {
                const RgbQuad c = image.GetPaletteColor(i);
                // Spreads 8 bits over the full 16-bit range: 0 stays 0, 128 becomes 32896 and 255
                // becomes 65535.
                red[static_cast<size_t>(i)] = static_cast<uint16_t>(c.rgbRed * 257);
                green[static_cast<size_t>(i)] = static_cast<uint16_t>(c.rgbGreen * 257);
                blue[static_cast<size_t>(i)] = static_cast<uint16_t>(c.rgbBlue * 257);
            }
        }
        // Wide enough for the largest layout, four samples per pixel, and reused for each row.
        row.resize(static_cast<size_t>(width) * 4);
        bgr.resize(static_cast<size_t>(width) * 3);
    } catch (...) {
        ok = false;
    }
    if (palette)
        ok = ok && TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    // The suggested strip height depends on the row size and the codec, so the tags above must be
    // set first.
    ok = ok && TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    for (int r = 0; ok && r < height; ++r) {
        const int y = height - 1 - r;
        if (ccitt) {
            // Bits are only ORed in below, so those of the previous row must be cleared.
            std::fill(row.begin(), row.end(), 0);
            rowToBgr(image, y, bgr.data());
            for (int x = 0; x < width; ++x) {
                // The weights add up to 100, so white stays 255. Pure green gives 150 and becomes
                // white, pure red gives 76 and stays black. A white pixel at x = 10 sets bit 0x20
                // of byte 1.
                const int level = (bgr[3 * x] * 11 + bgr[3 * x + 1] * 59 + bgr[3 * x + 2] * 30) / 100;
                if (level >= 128)
                    row[static_cast<size_t>(x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
            }
        } else if (gray || palette) {
            // Indices go out unchanged: as positions in the colour map for a palette, as
            // brightness for grey.
            for (int x = 0; x < width; ++x)
                row[static_cast<size_t>(x)] = image.GetPixelIndex(x, y);
        } else {
            rowToBgr(image, y, bgr.data());
            const uint8_t* alpha = image.AlphaGetPointer(y);
            for (int x = 0; x < width; ++x) {
                // The step is 3 or 4 bytes, so pixels without alpha are packed with no gap.
                uint8_t* p = row.data() + static_cast<size_t>(x) * samples;
                p[0] = bgr[3 * x + 2];
                p[1] = bgr[3 * x + 1];
                p[2] = bgr[3 * x];
                if (hasAlpha)
                    p[3] = alpha[x];
            }
        }
        ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(r), 0) == 1;
    }
    // Written explicitly because TIFFClose returns nothing, and a failure there would be lost.
    ok = ok && TIFFWriteDirectory(tif) != 0;
    TIFFClose(tif);
    return ok;
}

} // namespace qm::kit
