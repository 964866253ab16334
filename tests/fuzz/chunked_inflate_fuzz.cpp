// libFuzzer entry for the inflate in pieces of older files' paint-object
// streams: it never reads or writes outside its buffers, and any stream it
// accepts inflates to the same bytes with libdeflate.
#include "scene/objects/chunked_inflate.h"

#include <libdeflate.h>

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Four bytes choose the pieces and the output size (below 1 MiB).
    if (size < 4)
        return 0;
    const int pieces = 2 + data[0] % 7;
    const size_t outSize = size_t(data[1]) | size_t(data[2]) << 8 | size_t(data[3] & 0x0F) << 16;
    data += 4;
    size -= 4;
    std::vector<uint8_t> out(outSize);
    uint32_t adler = 0;
    if (!qm::inflateChunked(data, size, out.data(), outSize, pieces, 2, adler))
        return 0;
    std::vector<uint8_t> whole(outSize);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    size_t n = 0;
    const bool same = d && libdeflate_deflate_decompress(d, data, size, whole.data(), outSize, &n) == LIBDEFLATE_SUCCESS &&
                      n == outSize && whole == out && libdeflate_adler32(1, out.data(), outSize) == adler;
    libdeflate_free_decompressor(d);
    if (!same)
        std::abort();
    return 0;
}
