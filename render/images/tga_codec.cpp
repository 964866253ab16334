/*
 * Decodes TGA files into a caller's pixel buffer and writes 32-bit ones. Both decoding routes end
 * in decodeWithRules, which parses the layout, compares its size with the caller's and only then
 * decodes; they differ in the TgaFiles value passed. Both writing routes take their header from
 * fillTgaHeader, so memory and disk output have the same bytes. No state is kept between calls, so
 * a caller probes with ReadTgaHeader, allocates, then reads.
 */
#include "render/images/tga_codec.h"

#include "platform/heap_policy.h"
#include "platform/streaming_stores.h"

#include <algorithm>
#include <cstring>

namespace qm {
namespace {

// Stores the low byte first whatever the host's byte order, as TGA requires: 300 (0x012C) becomes
// 2C 01.
void putWord(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

bool decodeWithRules(ImageSource& source, TgaFiles files, uint32_t* target, int32_t width, int32_t height)
{
    TgaLayout layout;
    const char* reason = nullptr;
    if (!target || !readTgaLayout(source, files, layout, reason))
        return false;
    // The decoder is not told the size of target, so a differing layout must be turned away here
    // or the rows would not fit the buffer.
    if (layout.header.width != width || layout.header.height != height)
        return false;
    return decodeTgaPixels(source, layout, target, reason);
}

} // namespace

bool decodeTga(std::span<const uint8_t> file, uint32_t* target, int32_t width, int32_t height)
{
    MemoryImageSource source(file.data(), file.size());
    return decodeTga(source, target, width, height);
}

bool decodeTga(ImageSource& source, uint32_t* target, int32_t width, int32_t height)
{
    return decodeWithRules(source, TgaFiles::Uncompressed, target, width, height);
}

namespace {

bool fillTgaHeader(int32_t xOrigin, int32_t yOrigin, int32_t width, int32_t height, uint8_t* p)
{
    if (!imageSizeAllowed(width, height))
        return false;
    // The zeros also declare no ID field and no colour map, so the pixels start right after the
    // header.
    std::memset(p, 0, kTgaHeaderSize);
    p[2] = kTgaTypeTrueColour;
    // Origins are 16-bit fields; a value outside keeps its low 16 bits.
    putWord(p + 8, static_cast<uint16_t>(xOrigin));
    putWord(p + 10, static_cast<uint16_t>(yOrigin));
    putWord(p + 12, static_cast<uint16_t>(width));
    putWord(p + 14, static_cast<uint16_t>(height));
    p[16] = kTgaWriterDepth;
    p[17] = kTgaWriterDescriptor;
    return true;
}

} // namespace

bool encodeTga(int32_t xOrigin, int32_t yOrigin, int32_t width, int32_t height, const uint32_t* pixels,
               std::vector<uint8_t>& out)
{
    uint8_t header[kTgaHeaderSize];
    if (!pixels || !fillTgaHeader(xOrigin, yOrigin, width, height, header))
        return false;
    // Widened before multiplying: 30000 x 30000 x 4 is 3,600,000,000, too much for int32_t.
    const size_t pixelBytes = size_t(width) * size_t(height) * 4;
    resizeForWriting(out, kTgaHeaderSize + pixelBytes);
    std::memcpy(out.data(), header, kTgaHeaderSize);
    if (streamWrites(pixelBytes)) {
        streamCopy(out.data() + kTgaHeaderSize, pixels, pixelBytes);
        finishStreamedWrites();
    } else {
        std::memcpy(out.data() + kTgaHeaderSize, pixels, pixelBytes);
    }
    return true;
}

} // namespace qm

int ReadTgaHeader(const std::string& path, qm::ImageInfo& info)
{
    qm::FileImageSource source;
    qm::TgaLayout layout;
    const char* reason = nullptr;
    // Accepts run-length files too, so a successful probe does not promise that ReadTga will take
    // the file; ReadTgaAnyKind uses the same rules as here.
    if (!source.open(path) || !qm::readTgaLayout(source, qm::TgaFiles::All, layout, reason))
        return 0;
    const qm::TgaHeader& h = layout.header;
    info = {h.xOrigin, h.yOrigin, h.width, h.height, h.depth, 0, 0};
    return 1;
}

int ReadTga(const std::string& path, uint32_t* target, int32_t width, int32_t height)
{
    qm::FileImageSource source;
    if (!source.open(path))
        return 0;
    return qm::decodeTga(source, target, width, height) ? 1 : 0;
}

int ReadTgaAnyKind(const std::string& path, uint32_t* target, int32_t width, int32_t height)
{
    qm::FileImageSource source;
    if (!source.open(path))
        return 0;
    return qm::decodeWithRules(source, qm::TgaFiles::All, target, width, height) ? 1 : 0;
}

int WriteTga(const std::string& path, int32_t xOrigin, int32_t yOrigin, int32_t width, int32_t height,
             const uint32_t* pixels)
{
    uint8_t header[qm::kTgaHeaderSize];
    // Checked before the file is opened, so refused arguments leave an existing file as it was.
    if (!pixels || !qm::fillTgaHeader(xOrigin, yOrigin, width, height, header))
        return 0;
    qm::OutputFile file;
    if (!file.open(path))
        return 0;
    file.write(header, sizeof header);
    file.write(pixels, size_t(width) * size_t(height) * 4);
    // The writes are not tested one by one; the result rests on close().
    return file.close() ? 1 : 0;
}
