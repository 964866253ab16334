// JPEG through libjpeg(-turbo). Fatal errors longjmp back to the entry
// point; objects with destructors are all created before the setjmp.

#include "platform/image/ximage_codecs.h"
#include "platform/image_limits.h"

#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <vector>

namespace qm::kit {
namespace {

constexpr size_t kOutputChunk = 64 * 1024;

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
    // A file that ends early decodes as grey; we count it as unreadable.
    if (level < 0 && err->pub.msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
}

void outputNothing(j_common_ptr) {}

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

bool decodeJpeg(CxImage& image, const uint8_t* data, size_t size)
{
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8)
        return fail(image, "not a JPEG file");
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.pub.output_message = outputNothing;
    err.truncated = false;
    std::vector<uint8_t> scratch;
    volatile bool created = false;
    if (setjmp(err.jump) != 0) {
        if (created)
            jpeg_destroy_decompress(&cinfo);
        return fail(image, "corrupt JPEG data");
    }
    jpeg_create_decompress(&cinfo);
    created = true;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!imageSizeAllowed(cinfo.image_width, cinfo.image_height))
        ERREXIT(&cinfo, JERR_IMAGE_TOO_BIG);
    const bool gray = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = gray ? JCS_GRAYSCALE : (cmyk ? JCS_CMYK : JCS_EXT_BGR);
    jpeg_start_decompress(&cinfo);
    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    if (!image.Create(width, height, gray ? 8 : 24))
        ERREXIT(&cinfo, JERR_OUT_OF_MEMORY);
    if (gray)
        image.SetGrayPalette();
    if (cmyk) {
        bool allocated = false;
        try {
            scratch.resize(static_cast<size_t>(width) * 4);
            allocated = true;
        } catch (...) {
        }
        if (!allocated)
            ERREXIT(&cinfo, JERR_OUT_OF_MEMORY);
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = height - 1 - static_cast<int>(cinfo.output_scanline);
        JSAMPROW row = cmyk ? scratch.data() : image.GetBits(y);
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            ERREXIT(&cinfo, JERR_INPUT_EOF);
        if (cmyk)
            cmykToBgr(scratch.data(), image.GetBits(y), width, cinfo.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (err.truncated)
        return fail(image, "truncated JPEG data");
    return true;
}

bool encodeJpeg(const CxImage& image, std::vector<uint8_t>& out)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const bool gray = image.IsGrayScale();
    const bool direct = image.GetBpp() == 24 || gray;
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.pub.output_message = outputNothing;
    err.truncated = false;
    VectorDestination dest;
    dest.out = &out;
    std::vector<uint8_t> scratch;
    try {
        dest.chunk.resize(kOutputChunk);
        if (!direct)
            scratch.resize(static_cast<size_t>(width) * 3);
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
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = height - 1 - static_cast<int>(cinfo.next_scanline);
        JSAMPROW row;
        if (direct) {
            row = const_cast<JSAMPROW>(image.GetBits(y));
        } else {
            rowToBgr(image, y, scratch.data());
            row = scratch.data();
        }
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace qm::kit
