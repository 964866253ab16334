#include "scene/objects/painter_codec.h"

#include <libdeflate.h>

#include <memory>
#include <stdexcept>

namespace {

struct CompressorDeleter
{
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorDeleter
{
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

} // namespace

namespace qm {

std::vector<uint8_t> deflatePainterPixels(const uint8_t* raw, size_t size)
{
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> c(libdeflate_alloc_compressor(kPainterDeflateLevel));
    if (!c)
        throw std::bad_alloc();
    std::vector<uint8_t> out(libdeflate_zlib_compress_bound(c.get(), size));
    const size_t n = libdeflate_zlib_compress(c.get(), raw, size, out.data(), out.size());
    if (n == 0)
        throw std::runtime_error("paint object: the pixels could not be compressed");
    out.resize(n);
    return out;
}

bool inflatePainterPixels(const uint8_t* stream, size_t size, uint8_t* out, size_t outSize, std::string& error)
{
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
    if (!d)
        throw std::bad_alloc();
    size_t actual = 0;
    const libdeflate_result r = libdeflate_zlib_decompress(d.get(), stream, size, out, outSize, &actual);
    if (r == LIBDEFLATE_INSUFFICIENT_SPACE) {
        error = "paint object: the stored pixels hold more than the picture's size";
        return false;
    }
    if (r != LIBDEFLATE_SUCCESS) {
        error = "paint object: the stored pixels are damaged";
        return false;
    }
    if (actual != outSize) {
        error = "paint object: the stored pixels end early";
        return false;
    }
    return true;
}

} // namespace qm
