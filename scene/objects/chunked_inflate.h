#pragma once
// Inflates one deflate stream of known output size on several threads,
// whatever wrote it (zlib's level 9 in older project files): each thread
// starts at a block boundary found near its share of the input and decodes
// without the 32 KiB of output before it, keeping references into that
// unknown window as markers; once every piece is decoded the markers are
// replaced in order. The first piece is inflated by libdeflate. Every
// piece must end exactly where the next one starts, so a boundary found by
// mistake is caught and nothing is guessed.

#include <cstddef>
#include <cstdint>

namespace qm {

// Inflates the raw deflate data (no zlib header or trailer) into out, which
// must come out exactly full, in `pieces` pieces; adler receives the
// Adler-32 of the output. False when the stream cannot be split there
// (boundaries not found, pieces that do not meet) or is damaged: out may
// then be partly written and the caller inflates the stream whole, which
// also names the fault. Never reads or writes outside the given buffers.
bool inflateChunked(const uint8_t* data, size_t size, uint8_t* out, size_t outSize, int pieces, int threads,
                    uint32_t& adler);

} // namespace qm
