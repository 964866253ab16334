#pragma once
// Row converters shared by the BMP and TGA decoders: stored 3-byte pixels to
// the 32-bit BGRA words of a picture. Large pictures are written past the
// cache (streaming stores), since the decoder never reads them back and the
// picture would only push everything else out of the cache.

#include <cstddef>
#include <cstdint>

namespace qm {

// Whether a decoder should stream the rows of a picture of this many bytes.
bool streamPictureRows(size_t pictureBytes);

// width 3-byte blue, green, red pixels to opaque BGRA words. With stream set
// the words bypass the cache; finishStreamedRows must run before the picture
// is handed on.
void bgrRowToBgra(const uint8_t* src, uint32_t* dst, int64_t width, bool stream);

// Orders the streamed writes of this thread before any later write, so that
// another thread that is handed the picture sees every row.
void finishStreamedRows();

} // namespace qm
