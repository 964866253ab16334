// JPEG through libjpeg(-turbo). Fatal errors longjmp back to the entry
// point; objects with destructors are all created before the setjmp.

#include "platform/image/ximage_codecs.h"
#include "platform/image_limits.h"

#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <functional>
#include <vector>

namespace qm::kit {
namespace {

constexpr size_t kOutputChunk = 64 * 1024;
// Rows handed to libjpeg at once: one band of 4:2:0 blocks.
constexpr int kBandRows = 16;

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool truncated;
};

void errorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

void emitMessage(j_common_ptr cinfo, int level)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // A file that ends early decodes its missing part as grey ("premature end
    // of JPEG file", or "premature end of data segment" where the end comes
    // inside the coded data): we count it as unreadable.
    if (level < 0 && (err->pub.msg_code == JWRN_JPEG_EOF || err->pub.msg_code == JWRN_HIT_MARKER))
        err->truncated = true;
}

// Huffman coding spends at least one bit on every 8 x 8 block; arithmetic
// coding of an empty block can cost far less.
constexpr uint64_t kHuffmanBlocksPerByte = 8;
constexpr uint64_t kArithmeticBlocksPerByte = 512;
constexpr unsigned kExifMarker = JPEG_APP0 + 1;
constexpr unsigned kMaxMarkerBytes = 0xFFFF;
constexpr uint16_t kOrientationTag = 0x0112;

// The orientation of an Exif block ("Exif\0\0" and a TIFF structure), 1
// when it has none.
int exifOrientation(const uint8_t* p, size_t n)
{
    if (n < 14 || std::memcmp(p, "Exif\0\0", 6) != 0)
        return 1;
    p += 6;
    n -= 6;
    const bool little = p[0] == 'I' && p[1] == 'I';
    if (!little && !(p[0] == 'M' && p[1] == 'M'))
        return 1;
    auto u16 = [&](size_t at) -> uint32_t {
        return little ? uint32_t(p[at] | (p[at + 1] << 8)) : uint32_t((p[at] << 8) | p[at + 1]);
    };
    auto u32 = [&](size_t at) -> uint32_t {
        return little ? u16(at) | (u16(at + 2) << 16) : (u16(at) << 16) | u16(at + 2);
    };
    const uint32_t ifd = u32(4);
    if (ifd > n || n - ifd < 2)
        return 1;
    const uint32_t count = u16(ifd);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = ifd + 2 + 12 * size_t(i);
        if (entry + 12 > n)
            break;
        if (u16(entry) == kOrientationTag) {
            const uint32_t value = u16(entry + 8);
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

int savedOrientation(j_decompress_ptr cinfo)
{
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
        if (m->marker == kExifMarker)
            return exifOrientation(m->data, m->data_length);
    return 1;
}

// The start of a JPEG file.
bool isJpeg(const uint8_t* data, size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8;
}

// Whether the data can hold the coded blocks of the picture at all.
bool enoughCodedData(j_decompress_ptr cinfo, uint64_t bytes)
{
    const uint64_t blocks = ((uint64_t(cinfo->image_width) + 7) / 8) * ((uint64_t(cinfo->image_height) + 7) / 8);
    return imageDataCanHold(bytes, blocks, cinfo->arith_code ? kArithmeticBlocksPerByte : kHuffmanBlocksPerByte);
}

// A libjpeg source over an image source, read in pieces.
struct SourceManager
{
    jpeg_source_mgr pub;
    ImageSource* source;
    uint64_t pos;
    std::vector<uint8_t>* scratch;
};

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo)
{
    static const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};
    auto* src = reinterpret_cast<SourceManager*>(cinfo->src);
    size_t got = 0;
    const uint8_t* p = src->source->view(src->pos, kImageChunkBytes, *src->scratch, got);
    if (got == 0) {
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->pub.next_input_byte = kEndOfImage;
        src->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    src->pos += got;
    src->pub.next_input_byte = p;
    src->pub.bytes_in_buffer = got;
    return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count)
{
    auto* src = reinterpret_cast<SourceManager*>(cinfo->src);
    if (count <= 0)
        return;
    const size_t n = static_cast<size_t>(count);
    if (n <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += n;
        src->pub.bytes_in_buffer -= n;
        return;
    }
    src->pos += n - src->pub.bytes_in_buffer;
    src->pub.bytes_in_buffer = 0;
}

void termSource(j_decompress_ptr) {}

// The manager reads the source from its start, in pieces through scratch.
void readFrom(SourceManager& manager, ImageSource& source, std::vector<uint8_t>& scratch)
{
    manager.pub.init_source = initSource;
    manager.pub.fill_input_buffer = fillInput;
    manager.pub.skip_input_data = skipInput;
    manager.pub.resync_to_restart = jpeg_resync_to_restart;
    manager.pub.term_source = termSource;
    manager.pub.bytes_in_buffer = 0;
    manager.pub.next_input_byte = nullptr;
    manager.source = &source;
    manager.pos = 0;
    manager.scratch = &scratch;
}

void outputNothing(j_common_ptr) {}

// Errors jump back to the caller's setjmp, warnings only mark damage, and
// nothing is printed.
jpeg_error_mgr* quietErrors(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.pub.output_message = outputNothing;
    err.truncated = false;
    return &err.pub;
}

struct VectorDestination
{
    jpeg_destination_mgr pub;
    std::vector<uint8_t>* out;
    std::vector<uint8_t> chunk;
};

void initDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    dest->pub.next_output_byte = dest->chunk.data();
    dest->pub.free_in_buffer = dest->chunk.size();
}

boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    bool stored = false;
    try {
        dest->out->insert(dest->out->end(), dest->chunk.begin(), dest->chunk.end());
        stored = true;
    } catch (...) {
    }
    if (!stored)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->pub.next_output_byte = dest->chunk.data();
    dest->pub.free_in_buffer = dest->chunk.size();
    return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    const size_t used = dest->chunk.size() - dest->pub.free_in_buffer;
    bool stored = false;
    try {
        dest->out->insert(dest->out->end(), dest->chunk.begin(), dest->chunk.begin() + static_cast<ptrdiff_t>(used));
        stored = true;
    } catch (...) {
    }
    if (!stored)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

// Adobe CMYK JPEGs store inverted ink values.
void cmykToBgr(const uint8_t* cmyk, uint8_t* bgr, int width, bool inverted)
{
    for (int x = 0; x < width; ++x) {
        int c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[3 * x] = static_cast<uint8_t>(y * k / 255);
        bgr[3 * x + 1] = static_cast<uint8_t>(m * k / 255);
        bgr[3 * x + 2] = static_cast<uint8_t>(c * k / 255);
    }
}

} // namespace

bool probeJpeg(ImageSource& source, ImageHeader& header, const char*& reason)
{
    std::vector<uint8_t> scratch;
    size_t got = 0;
    const uint8_t* start = source.view(0, 3, scratch, got);
    if (!isJpeg(start, got)) {
        reason = "not a JPEG file";
        return false;
    }
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = quietErrors(err);
    SourceManager manager;
    volatile bool created = false;
    if (setjmp(err.jump) != 0) {
        if (created)
            jpeg_destroy_decompress(&cinfo);
        reason = "corrupt JPEG header";
        return false;
    }
    jpeg_create_decompress(&cinfo);
    created = true;
    readFrom(manager, source, scratch);
    cinfo.src = &manager.pub;
    jpeg_save_markers(&cinfo, kExifMarker, kMaxMarkerBytes);
    jpeg_read_header(&cinfo, TRUE);
    const bool sane = imageSizeAllowed(cinfo.image_width, cinfo.image_height);
    const bool enough = sane && enoughCodedData(&cinfo, source.size());
    const int orientation = savedOrientation(&cinfo);
    const bool swap = orientationSwapsSides(orientation);
    header.width = static_cast<int>(swap ? cinfo.image_height : cinfo.image_width);
    header.height = static_cast<int>(swap ? cinfo.image_width : cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    if (!sane || !enough || err.truncated) {
        reason = !sane ? "JPEG size out of range" : "JPEG data too short for its size";
        return false;
    }
    return true;
}

namespace {

// The largest of libjpeg's reductions (1/8, 1/4, 1/2) that keeps the stored
// picture at least minWidth x minHeight once upright; 1 for none (and for no
// size asked for).
unsigned reductionFor(j_decompress_ptr cinfo, int orientation, int minWidth, int minHeight)
{
    if (minWidth <= 0 || minHeight <= 0)
        return 1;
    const bool swap = orientationSwapsSides(orientation);
    const uint64_t needWidth = static_cast<uint64_t>(swap ? minHeight : minWidth);
    const uint64_t needHeight = static_cast<uint64_t>(swap ? minWidth : minHeight);
    for (unsigned denominator : {8u, 4u, 2u}) {
        const uint64_t w = (uint64_t(cinfo->image_width) + denominator - 1) / denominator;
        const uint64_t h = (uint64_t(cinfo->image_height) + denominator - 1) / denominator;
        if (w >= needWidth && h >= needHeight)
            return denominator;
    }
    return 1;
}

// Where a decode's rows go: the kit's picture (any JPEG: grey, CMYK, turned
// by its Exif orientation), and what is left to do once the rows are in.
class KitRows
{
public:
    explicit KitRows(CxImage& image) : m_image(image) {}

    bool takes(j_decompress_ptr, int) const { return true; }
    void chooseColours(j_decompress_ptr cinfo)
    {
        m_gray = cinfo->jpeg_color_space == JCS_GRAYSCALE;
        m_cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
        cinfo->out_color_space = m_gray ? JCS_GRAYSCALE : (m_cmyk ? JCS_CMYK : JCS_EXT_BGR);
    }
    // Nothing that throws: this runs between libjpeg's setjmp and longjmp.
    bool begin(j_decompress_ptr cinfo)
    {
        m_width = static_cast<int>(cinfo->output_width);
        m_height = static_cast<int>(cinfo->output_height);
        if (!m_image.Create(m_width, m_height, m_gray ? 8 : 24))
            return false;
        if (m_gray)
            m_image.SetGrayPalette();
        if (!m_cmyk)
            return true;
        try {
            m_scratch.resize(static_cast<size_t>(m_width) * 4);
            return true;
        } catch (...) {
            return false;
        }
    }
    JSAMPROW row(int scanline) { return m_cmyk ? m_scratch.data() : m_image.GetBits(m_height - 1 - scanline); }
    void rowDone(j_decompress_ptr cinfo, int scanline)
    {
        if (m_cmyk)
            cmykToBgr(m_scratch.data(), m_image.GetBits(m_height - 1 - scanline), m_width, cinfo->saw_Adobe_marker);
    }
    bool failed(const char* reason) { return fail(m_image, reason); }
    bool finish(int orientation)
    {
        // Cameras store photos as the sensor saw them and say in Exif which
        // way is up.
        return applyOrientation(m_image, orientation) || fail(m_image, "out of memory");
    }

private:
    CxImage& m_image;
    std::vector<uint8_t> m_scratch;
    int m_width = 0;
    int m_height = 0;
    bool m_gray = false;
    bool m_cmyk = false;
};

// The program's 32-bit pixels, rows top-down, decoded straight into the
// caller's width x height block: colour and grey JPEGs stored upright.
class PixelRows
{
public:
    PixelRows(uint32_t* target, int width, int height) : m_target(target), m_width(width), m_height(height) {}

    bool takes(j_decompress_ptr cinfo, int orientation) const
    {
        return orientation == 1 && cinfo->jpeg_color_space != JCS_CMYK && cinfo->jpeg_color_space != JCS_YCCK;
    }
    // libjpeg-turbo widens grey to B = G = R, as the kit's grey palette does.
    void chooseColours(j_decompress_ptr cinfo) { cinfo->out_color_space = JCS_EXT_BGRA; }
    bool begin(j_decompress_ptr cinfo) const
    {
        return cinfo->output_width == JDIMENSION(m_width) && cinfo->output_height == JDIMENSION(m_height) &&
               cinfo->output_components == 4;
    }
    JSAMPROW row(int scanline) { return reinterpret_cast<JSAMPROW>(m_target + size_t(scanline) * size_t(m_width)); }
    void rowDone(j_decompress_ptr, int) {}
    bool failed(const char*) { return false; }
    bool finish(int) { return true; }

private:
    uint32_t* m_target;
    int m_width;
    int m_height;
};

enum class JpegDecode
{
    Done,
    Failed,
    NotTaken // rows declined the file after its header (nothing decoded)
};

// The decode from whatever source attach gives libjpeg (dataBytes long),
// reduced as far as minWidth x minHeight allows (0 x 0: whole), into rows.
template <class Rows>
JpegDecode decodeJpegInto(Rows& rows, const std::function<void(j_decompress_ptr)>& attach, uint64_t dataBytes,
                          int minWidth, int minHeight)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = quietErrors(err);
    volatile bool created = false;
    if (setjmp(err.jump) != 0) {
        if (created)
            jpeg_destroy_decompress(&cinfo);
        rows.failed("corrupt JPEG data");
        return JpegDecode::Failed;
    }
    jpeg_create_decompress(&cinfo);
    created = true;
    attach(&cinfo);
    jpeg_save_markers(&cinfo, kExifMarker, kMaxMarkerBytes);
    jpeg_read_header(&cinfo, TRUE);
    if (!imageSizeAllowed(cinfo.image_width, cinfo.image_height) || !enoughCodedData(&cinfo, dataBytes))
        ERREXIT(&cinfo, JERR_IMAGE_TOO_BIG);
    const int orientation = savedOrientation(&cinfo);
    if (!rows.takes(&cinfo, orientation)) {
        jpeg_destroy_decompress(&cinfo);
        return JpegDecode::NotTaken;
    }
    rows.chooseColours(&cinfo);
    cinfo.scale_num = 1;
    cinfo.scale_denom = reductionFor(&cinfo, orientation, minWidth, minHeight);
    jpeg_start_decompress(&cinfo);
    if (!rows.begin(&cinfo))
        ERREXIT(&cinfo, JERR_OUT_OF_MEMORY);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int scanline = static_cast<int>(cinfo.output_scanline);
        JSAMPROW row = rows.row(scanline);
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            ERREXIT(&cinfo, JERR_INPUT_EOF);
        rows.rowDone(&cinfo, scanline);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (err.truncated) {
        rows.failed("truncated JPEG data");
        return JpegDecode::Failed;
    }
    return rows.finish(orientation) ? JpegDecode::Done : JpegDecode::Failed;
}

void fromMemory(j_decompress_ptr cinfo, const uint8_t* data, size_t size)
{
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
}

} // namespace

bool decodeJpeg(CxImage& image, const uint8_t* data, size_t size)
{
    if (!isJpeg(data, size))
        return fail(image, "not a JPEG file");
    KitRows rows(image);
    return decodeJpegInto(
               rows, [&](j_decompress_ptr cinfo) { fromMemory(cinfo, data, size); }, size, 0, 0) == JpegDecode::Done;
}

int decodeJpegPixels(const uint8_t* data, size_t size, uint32_t* target, int width, int height)
{
    if (!isJpeg(data, size))
        return 0;
    PixelRows rows(target, width, height);
    switch (decodeJpegInto(
        rows, [&](j_decompress_ptr cinfo) { fromMemory(cinfo, data, size); }, size, 0, 0)) {
    case JpegDecode::Done:
        return 1;
    case JpegDecode::NotTaken:
        return -1;
    default:
        return 0;
    }
}

bool decodeJpegReduced(CxImage& image, ImageSource& source, int minWidth, int minHeight)
{
    std::vector<uint8_t> scratch;
    size_t got = 0;
    const uint8_t* start = source.view(0, 3, scratch, got);
    if (!isJpeg(start, got))
        return fail(image, "not a JPEG file");
    SourceManager manager;
    readFrom(manager, source, scratch);
    KitRows rows(image);
    return decodeJpegInto(
               rows, [&](j_decompress_ptr cinfo) { cinfo->src = &manager.pub; }, source.size(), minWidth, minHeight) ==
           JpegDecode::Done;
}

bool encodeJpeg(const CxImage& image, std::vector<uint8_t>& out)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const bool gray = image.IsGrayScale();
    const bool direct = image.GetBpp() == 24 || gray;
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = quietErrors(err);
    VectorDestination dest;
    dest.out = &out;
    std::vector<uint8_t> scratch;
    const size_t stride = direct ? image.GetEffWidth() : static_cast<size_t>(width) * 3;
    const int bandRows = std::min(height, kBandRows);
    try {
        dest.chunk.resize(kOutputChunk);
        scratch.resize(stride * static_cast<size_t>(bandRows));
    } catch (...) {
        return false;
    }
    volatile bool created = false;
    if (setjmp(err.jump) != 0) {
        if (created)
            jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    created = true;
    dest.pub.init_destination = initDestination;
    dest.pub.empty_output_buffer = emptyOutputBuffer;
    dest.pub.term_destination = termDestination;
    cinfo.dest = &dest.pub;
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = gray ? 1 : 3;
    cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, image.GetJpegQuality(), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPROW rows[kBandRows];
    while (cinfo.next_scanline < cinfo.image_height) {
        const int top = height - 1 - static_cast<int>(cinfo.next_scanline);
        const int count = std::min(bandRows, top + 1);
        const int bottom = top - count + 1;
        if (direct) {
            // The picture is stored bottom-up, so the file's rows walk it
            // backwards, which the processor's prefetchers do not follow:
            // the band's rows lie together and are copied forwards in one
            // go, and libjpeg reads them from the cache.
            std::memcpy(scratch.data(), image.GetBits(bottom), stride * static_cast<size_t>(count));
        } else {
            for (int i = 0; i < count; ++i)
                rowToBgr(image, bottom + i, scratch.data() + stride * static_cast<size_t>(i));
        }
        for (int i = 0; i < count; ++i)
            rows[i] = scratch.data() + stride * static_cast<size_t>(count - 1 - i);
        jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace qm::kit
