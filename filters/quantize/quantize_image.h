#pragma once
// A 32-bit picture reduced to an indexed image of the kit (1, 4 or 8 bits) of
// at most 256 colours: the median cut chooses the palette, every pixel takes
// its nearest palette colour, with serpentine error diffusion when asked.
// The GIF export and the "Color Quantize" filter use it.
//
// Pixels are 32-bit values 0xAARRGGBB, rows top-down; the kit's rows run
// bottom-up (kit row y is picture row height - 1 - y). The picture passed in
// is never changed: the diffused error lives in private working rows.

#include "platform/image/ximage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CPixelBuffer;

namespace qm {

// Shown in the status bar while a picture is quantised.
inline constexpr const char kQuantizeStopHint[] = "Press [ESC] to Stop!";

// What a long quantisation asks of its caller. Each may be empty. The shell
// shows the hint in the status bar, pumps the UI thread's pending events once
// per row and reports whether Escape was pressed since the start; the filter
// on its worker thread passes only a stop test (or nothing).
struct QuantizeHooks
{
    std::function<void(const char* text)> setStatusText;
    std::function<void()> pumpEvents;
    std::function<bool()> stopRequested;
};

// Bits per pixel for a colour count: 1 below 3, 4 below 17, else 8.
int quantizeBitsFor(int colors);

// Outcome of writing a quantised GIF.
enum class GifWriteResult
{
    Written,
    Stopped, // the user stopped it; any existing file is untouched
    Failed,  // empty picture, encoder or write failure; any existing file is untouched
};

// QuantizeImage, then the GIF encoder of the kit, written to a temporary file
// beside path that replaces path only once complete.
GifWriteResult writeQuantizedGif(const std::string& path, const uint32_t* pixels, int width, int height, int maxColors,
                                 int ditherPercent, const QuantizeHooks& hooks = {});

// "Color Quantize" (Degree = number of colours, held to 2..255): the result's
// colours replaced by their palette colours without diffusion; alpha kept.
// When the stop test fires the result stays a copy of the source.
void processColorQuantize(const CPixelBuffer& source, CPixelBuffer& result, int degree,
                          const QuantizeHooks& hooks = {});

} // namespace qm

// Serpentine error diffusion onto the image's palette (factor 1 diffuses the
// whole error, 0 none), from the picture's last row up. pixels is the
// image's width x height picture, top-down. 1 when done, 0 when stopped (the
// image is then half written).
int DitherToPalette(CxImage& image, const uint32_t* pixels, float factor, const qm::QuantizeHooks& hooks = {});

// A new indexed image of width x height at the depth (1, 4 or 8 bits) with
// the first colorCount entries of palette, its pixels from DitherToPalette.
// Null when the picture is empty, the image cannot be made or it was stopped.
std::unique_ptr<CxImage> CreateIndexedImage(const uint32_t* pixels, int width, int height, int bitsPerPixel,
                                            int colorCount, const qm::RgbQuad* palette, float dither,
                                            const qm::QuantizeHooks& hooks = {});

// Median cut to maxColors (held to 2..256) and diffusion of ditherPercent
// (0..100) percent of the error. The image has no transparent index and its
// frame offset is 0, 0. Null for an empty picture or when stopped.
std::unique_ptr<CxImage> QuantizeImage(int ditherPercent, int maxColors, const uint32_t* pixels, int width, int height,
                                       const qm::QuantizeHooks& hooks = {});
