/*
 * Reduces a picture to a small palette and maps its pixels to it, either into an indexed image
 * that can be saved as GIF or back into a pixel buffer. Both routes run the median cut, pass its
 * palette to CreateIndexedImage, and let DitherToPalette pick an index per pixel while spreading
 * the error. The indexed image counts rows from the bottom and the pixel arrays from the top, so
 * each crossing between them flips the row number. A stop request surfaces as a null image, just
 * as a failure does.
 */
#include "filters/quantize/quantize_image.h"

#include "filters/quantize/median_cut.h"
#include "geometry/raster/pixel_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

using qm::QuantizeHooks;
using qm::RgbQuad;

namespace {

constexpr int kPaletteSize = 256;
constexpr int kIndexCacheBuckets = 257;

// The shares of the error: 7/16 ahead in the row, 3/16, 5/16 and 1/16 to the
// row visited next (behind, below, ahead).
struct DiffusionTables
{
    int ahead[256];
    int behind[256];
    int below[256];
    int belowAhead[256];

    // The shares are truncated, so part of an error is lost: with factor 1, an error of 10 gives
    // 4, 1, 3 and 0, or 8 in total. Factor 0 makes every share 0, which turns dithering into plain
    // nearest-colour mapping.
    explicit DiffusionTables(float factor)
    {
        const double f = factor;
        for (int e = 0; e < 256; ++e) {
            ahead[e] = static_cast<int>(f * 0.4375 * e);
            behind[e] = static_cast<int>(e * (f * 0.1875));
            below[e] = static_cast<int>(e * (f * 0.3125));
            belowAhead[e] = static_cast<int>(e * (f * 0.0625));
        }
    }
};

// The channel moved by its share of the error e (the share of |e|, with e's
// sign), clamped to 0..255.
inline uint32_t spreadChannel(uint32_t pixel, int shift, int e, const int* share)
{
    // Looking up the share by magnitude makes positive and negative errors round alike. The clamp
    // keeps a channel from spilling into its neighbour: 250 plus a share of 8 stays at 255.
    const int c = static_cast<int>((pixel >> shift) & 0xFF);
    const int v = std::clamp(e >= 0 ? c + share[e] : c - share[-e], 0, 255);
    return (pixel & ~(0xFFu << shift)) | (static_cast<uint32_t>(v) << shift);
}

inline void spread(uint32_t& pixel, const int error[3], const int* share)
{
    // The errors come in the order blue, green, red to match shifts 0, 8 and 16; the top byte is
    // left as it was.
    pixel = spreadChannel(pixel, 0, error[0], share);
    pixel = spreadChannel(pixel, 8, error[1], share);
    pixel = spreadChannel(pixel, 16, error[2], share);
}

bool stopped(const QuantizeHooks& hooks)
{
    return hooks.stopRequested && hooks.stopRequested();
}

} // namespace

namespace qm {

int quantizeBitsFor(int colors)
{
    // The depth must have room for every colour wanted: 2 entries at 1 bit, 16 at 4, 256 at 8. So
    // 16 colours fit 4 bits and 17 need 8.
    return colors < 3 ? 1 : (colors < 17 ? 4 : 8);
}

GifWriteResult writeQuantizedGif(const std::string& path, const uint32_t* pixels, int width, int height, int maxColors,
                                 int ditherPercent, const QuantizeHooks& hooks)
{
    if (!pixels || width <= 0 || height <= 0)
        return GifWriteResult::Failed;
    const std::unique_ptr<CxImage> image = QuantizeImage(ditherPercent, maxColors, pixels, width, height, hooks);
    // The null image does not tell a stop from a failure, so the hook is asked again; it must keep
    // answering true once it has stopped the work.
    if (!image)
        return stopped(hooks) ? GifWriteResult::Stopped : GifWriteResult::Failed;
    // The kit encodes the whole file before it opens the path, so a failed
    // encoding leaves an existing file as it was.
    return image->Save(path.c_str(), kImageFormatGif) ? GifWriteResult::Written : GifWriteResult::Failed;
}

void processColorQuantize(const CPixelBuffer& source, CPixelBuffer& result, int degree, const QuantizeHooks& hooks)
{
    // Source and result may be the same buffer, since the indexed image is complete before any
    // pixel is rewritten.
    if (&source != &result)
        result = source;
    const int w = result.Width(), h = result.Height();
    if (!result.Data() || w <= 0 || h <= 0)
        return;
    const int colors = std::clamp(degree, 2, 255);
    CMedianCut cut(colors);
    cut.BuildBoxes(result.Data(), w, h);
    RgbQuad palette[kPaletteSize] = {};
    const int n = cut.BuildPalette(palette);
    // The palette starts zeroed, so a picture of one colour gets black as its second entry. Its
    // pixels still match their own colour exactly.
    const std::unique_ptr<CxImage> image =
        CreateIndexedImage(result.Data(), w, h, quantizeBitsFor(colors), std::max(n, 2), palette, 0.0f, hooks);
    if (!image)
        return; // stopped: the result stays the source's copy
    for (int r = 0; r < h; ++r) {
        uint32_t* row = result.Data() + static_cast<size_t>(r) * w;
        for (int x = 0; x < w; ++x) {
            // Row 0 of the image is the bottom one: with a height of 4, buffer row 0 reads image
            // row 3. The pixel's own alpha is kept.
            const RgbQuad c = image->GetPixelColor(x, h - 1 - r);
            row[x] = (row[x] & 0xFF000000u) | (static_cast<uint32_t>(c.rgbRed) << 16) |
                     (static_cast<uint32_t>(c.rgbGreen) << 8) | c.rgbBlue;
        }
    }
}

} // namespace qm

int DitherToPalette(CxImage& image, const uint32_t* pixels, float factor, const QuantizeHooks& hooks)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    if (!pixels || !image.IsValid() || image.GetBpp() > 8)
        return 0;
    const DiffusionTables shares(factor);
    image.InitIndexCache(kIndexCacheBuckets);
    // The row being mapped and the row visited next, each a copy of its
    // picture row with the error diffused into it so far.
    std::vector<uint32_t> current(pixels + static_cast<size_t>(h - 1) * w, pixels + static_cast<size_t>(h) * w);
    std::vector<uint32_t> next(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        // Stopping is checked once per row, before events are pumped, so a request raised while
        // pumping takes effect at the next row. The image is then only partly mapped, and the
        // caller has to discard it.
        if (stopped(hooks))
            return 0;
        if (hooks.pumpEvents)
            hooks.pumpEvents();
        const bool lastRow = y + 1 == h;
        if (!lastRow) {
            const uint32_t* below = pixels + static_cast<size_t>(h - 2 - y) * w;
            // The copy must come before the row is mapped, because the errors are added on top of
            // it; it also overwrites what the swap left in the buffer.
            std::copy(below, below + w, next.begin());
        }
        // Even rows run left to right and odd rows right to left. Ahead and behind follow the
        // step, so the error pattern mirrors with the direction.
        const int step = (y % 2 == 0) ? 1 : -1;
        int x = step > 0 ? 0 : w - 1;
        for (int visited = 0; visited < w; ++visited, x += step) {
            const uint32_t p = current[static_cast<size_t>(x)];
            const RgbQuad colour{static_cast<uint8_t>(p & 0xFF), static_cast<uint8_t>((p >> 8) & 0xFF),
                                 static_cast<uint8_t>((p >> 16) & 0xFF), static_cast<uint8_t>(p >> 24)};
            const uint8_t index = image.GetNearestIndexCached(colour);
            const RgbQuad chosen = image.SetPixelIndexGetColor(x, y, index);
            // The error is measured from the pixel with earlier errors already added, so what one
            // pixel could not show keeps travelling to its neighbours.
            const int error[3] = {colour.rgbBlue - chosen.rgbBlue, colour.rgbGreen - chosen.rgbGreen,
                                  colour.rgbRed - chosen.rgbRed};
            if (visited + 1 < w)
                spread(current[static_cast<size_t>(x + step)], error, shares.ahead);
            if (!lastRow) {
                // Shares that would land outside the row are dropped, not handed to another pixel.
                const int behindX = x - step, aheadX = x + step;
                if (behindX >= 0 && behindX < w)
                    spread(next[static_cast<size_t>(behindX)], error, shares.behind);
                spread(next[static_cast<size_t>(x)], error, shares.below);
                if (aheadX >= 0 && aheadX < w)
                    spread(next[static_cast<size_t>(aheadX)], error, shares.belowAhead);
            }
        }
        std::swap(current, next);
    }
    return 1;
}

std::unique_ptr<CxImage> CreateIndexedImage(const uint32_t* pixels, int width, int height, int bitsPerPixel,
                                            int colorCount, const RgbQuad* palette, float dither,
                                            const QuantizeHooks& hooks)
{
    if (!pixels || !palette || width <= 0 || height <= 0 ||
        (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8))
        return nullptr;
    auto image = std::make_unique<CxImage>();
    if (!image->Create(width, height, bitsPerPixel))
        return nullptr;
    // Only the entries the palette holds take part; the rest of the image's
    // palette (black) must not draw a pixel to a colour the cut never chose.
    const int colors = std::clamp(colorCount, 1, image->GetNumColors());
    // The palette must hold at least this many entries. The search limit has to be set before the
    // dithering, which does the searching.
    image->SetPalette(palette, colors);
    image->SetNearestSearchLimit(colors);
    if (!DitherToPalette(*image, pixels, dither, hooks))
        return nullptr;
    return image;
}

std::unique_ptr<CxImage> QuantizeImage(int ditherPercent, int maxColors, const uint32_t* pixels, int width, int height,
                                       const QuantizeHooks& hooks)
{
    if (!pixels || width <= 0 || height <= 0)
        return nullptr;
    if (hooks.setStatusText)
        hooks.setStatusText(qm::kQuantizeStopHint);
    CMedianCut cut(maxColors);
    cut.BuildBoxes(pixels, width, height);
    RgbQuad palette[kPaletteSize] = {};
    const int n = cut.BuildPalette(palette);
    // The percentage becomes a factor of 0 to 1, so 75 passes on 0.75 of each error before it is
    // divided among the neighbours.
    const float dither = static_cast<float>(std::clamp(ditherPercent, 0, 100) * 0.01);
    // The depth follows the clamped maximum, not the number of colours found: two colours under a
    // maximum of 16 still give a 4-bit image. The cut never returns more entries than that
    // maximum, so the palette fits.
    std::unique_ptr<CxImage> image = CreateIndexedImage(pixels, width, height, qm::quantizeBitsFor(cut.GetMaxColors()),
                                                        std::max(n, 2), palette, dither, hooks);
    if (image) {
        // Index -1 means that no palette entry is transparent.
        image->SetTransIndex(-1);
        image->SetOffset(0, 0);
    }
    return image;
}
