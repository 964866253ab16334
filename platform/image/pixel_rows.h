#pragma once
// Row converters shared by the BMP and TGA codecs and the image kit: stored
// 3-byte pixels to the 32-bit BGRA words of a picture and back, and the
// kit's colour rows joined with its alpha plane. Large decoded pictures are
// written past the cache (streaming stores), since the decoder never reads
// them back and they would only push everything else out of the cache.

#include <cstddef>
#include <cstdint>

namespace qm {

// Whether a decoder should stream the rows of a picture of this many bytes.
bool streamPictureRows(size_t pictureBytes);

// width 3-byte blue, green, red pixels to opaque BGRA words. With stream set
// the words bypass the cache; finishStreamedRows must run before the picture
// is handed on.
void bgrRowToBgra(const uint8_t* src, uint32_t* dst, int64_t width, bool stream);

// width BGRA words to 3-byte blue, green, red pixels (alpha dropped). A
// caller walking its rows backwards (a top-down picture into a bottom-up
// file) names the row it converts next as prefetch, which is then asked for
// alongside: the processor's own prefetchers follow rows forwards only.
void bgraRowToBgr(const uint32_t* src, uint8_t* dst, int64_t width, const uint32_t* prefetch = nullptr);

// width 3-byte blue, green, red pixels and width alpha bytes to 4-byte
// blue, green, red, alpha pixels. The three spans must not overlap.
void bgrAlphaRowToBgra(const uint8_t* bgr, const uint8_t* alpha, uint8_t* dst, int64_t width);

// Orders the streamed writes of this thread before any later write, so that
// another thread that is handed the picture sees every row.
void finishStreamedRows();

} // namespace qm
