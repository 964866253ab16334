/*
 * Exercises the colour quantizer end to end: packed 0xAARRGGBB pixels go in with the top row
 * first, and the outcome is read back as an indexed image, as a GIF loaded from disk or as a
 * filtered pixel buffer. The helpers make a repeatable picture and compare an image with its
 * source, hiding the image class's bottom-up row order. The tests cover exact palettes, bit depth,
 * diffusion on and off, stopping through the hooks, and alpha in the filter.
 */
#include "filters/pixels/filter_params.h"
#include "filters/quantize/quantize_image.h"
#include "geometry/raster/pixel_buffer.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

using qm::RgbQuad;

namespace {

uint32_t rgb(int r, int g, int b, int a = 255)
{
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

// Soft waves with a little noise, like a photograph.
std::vector<uint32_t> photoLike(int w, int h, unsigned seed)
{
    // A std::mt19937 gives the same sequence for the same seed everywhere, so the limits the tests
    // set on this picture do not drift between runs.
    std::mt19937 rng(seed);
    std::vector<uint32_t> p(static_cast<size_t>(w) * h);
    auto c = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double fx = x / static_cast<double>(w), fy = y / static_cast<double>(h);
            // The remainder 0..8 less 4 gives noise from -4 to 4, drawn once per pixel and shared
            // by the three channels.
            const int noise = static_cast<int>(rng() % 9) - 4;
            // Noise is added after the clamp, so the waves must leave room for it. The widest
            // swing is 128 ± 110, or 18..238, and noise makes that 14..242. A larger amplitude
            // could push a channel outside 0..255 and spill into its neighbour when packed.
            p[static_cast<size_t>(y) * w + x] = rgb(c(static_cast<int>(128 + 100 * std::sin(fx * 6 + fy * 2)) + noise),
                                                    c(static_cast<int>(128 + 90 * std::cos(fy * 5 - fx * 3)) - noise),
                                                    c(static_cast<int>(128 + 110 * std::sin((fx + fy) * 4)) + noise));
        }
    return p;
}

// Takes r as a row counted from the top, like the source pixels, and flips it for the image: with
// a height of 120, row 0 is read at y = 119. The top byte is cleared, so callers must mask their
// own pixels with 0xFFFFFF before comparing.
uint32_t colourAt(const CxImage& image, int x, int r)
{
    const RgbQuad c = image.GetPixelColor(x, image.GetHeight() - 1 - r);
    return rgb(c.rgbRed, c.rgbGreen, c.rgbBlue, 0) & 0xFFFFFFu;
}

// Averages the straight-line RGB distance over all pixels. A pixel off by 3, 4 and 0 in its
// channels adds 5. Width and height must not be zero, since their product is the divisor.
double meanError(const std::vector<uint32_t>& pixels, const CxImage& image)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    double sum = 0;
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = pixels[static_cast<size_t>(r) * w + x], b = colourAt(image, x, r);
            double d2 = 0;
            // Bytes 0 to 2 are blue, green and red; alpha stays out of the distance.
            for (int c = 0; c < 3; ++c) {
                const double d =
                    static_cast<double>((a >> (8 * c)) & 0xFF) - static_cast<double>((b >> (8 * c)) & 0xFF);
                d2 += d * d;
            }
            sum += std::sqrt(d2);
        }
    return sum / (static_cast<double>(w) * h);
}

} // namespace

TEST(QuantizeImage, PicturesOfAtMost256ColoursComeBackExact)
{
    // 256 colours spread over the cube (the cut ends at single colours), and
    // 40 colours packed into a small box (no cut at all).
    std::vector<uint32_t> spread(64 * 32), packed(30 * 20);
    for (size_t i = 0; i < spread.size(); ++i) {
        // Odd multipliers permute the values 0..255 modulo 256, so 256 different k give 256
        // different colours, and the 2048 pixels repeat them eight times.
        const int k = static_cast<int>(i % 256);
        spread[i] = rgb((k * 37) % 256, (k * 91) % 256, (k * 13 + 5) % 256);
    }
    // The channel ranges 200..203, 10..14 and 99..100 span a box of 4 * 5 * 2 = 40, which just
    // fits the case allowing 40 colours.
    for (size_t i = 0; i < packed.size(); ++i)
        packed[i] = rgb(200 + static_cast<int>(i % 4), 10 + static_cast<int>(i / 4 % 5), 99 + static_cast<int>(i % 2));
    struct Case
    {
        const std::vector<uint32_t>* pixels;
        int w, h, colours;
    };
    for (const Case& c : {Case{&spread, 64, 32, 256}, Case{&packed, 30, 20, 256}, Case{&packed, 30, 20, 40}}) {
        // An exact palette leaves no error to spread, so full diffusion must give the same pixels
        // as none.
        for (int dither : {0, 100}) {
            const auto image = QuantizeImage(dither, c.colours, c.pixels->data(), c.w, c.h);
            ASSERT_TRUE(image);
            for (int r = 0; r < c.h; ++r)
                for (int x = 0; x < c.w; ++x)
                    ASSERT_EQ(colourAt(*image, x, r), (*c.pixels)[static_cast<size_t>(r) * c.w + x] & 0xFFFFFFu)
                        << x << "," << r << " dither " << dither;
            EXPECT_EQ(image->GetTransIndex(), -1);
            EXPECT_EQ(image->GetOffsetX(), 0);
        }
    }
}

TEST(QuantizeImage, BitDepthFollowsTheColourCount)
{
    std::vector<uint32_t> twoColours(16 * 8);
    // Every third pixel is white, starting with pixel 0, so pixel 1 is black; the two colour
    // checks below rely on that.
    for (size_t i = 0; i < twoColours.size(); ++i)
        twoColours[i] = (i % 3) ? rgb(0, 0, 0) : rgb(255, 255, 255);
    struct Case
    {
        int colours, bits;
    };
    // The depth follows the colours asked for, not those present: the picture has two colours
    // throughout, yet asking for 17 still gives 8 bits. The cases sit on both sides of the steps
    // at 2 and 16.
    for (Case c : {Case{2, 1}, Case{3, 4}, Case{16, 4}, Case{17, 8}, Case{256, 8}}) {
        EXPECT_EQ(qm::quantizeBitsFor(c.colours), c.bits);
        const auto image = QuantizeImage(100, c.colours, twoColours.data(), 16, 8);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetBpp(), c.bits) << c.colours;
        EXPECT_EQ(colourAt(*image, 1, 0), 0u);
        EXPECT_EQ(colourAt(*image, 0, 0), 0xFFFFFFu);
    }
    // One colour still makes a two-entry palette (the second entry black).
    const std::vector<uint32_t> single(9, rgb(10, 20, 30));
    const auto one = QuantizeImage(100, 256, single.data(), 3, 3);
    ASSERT_TRUE(one);
    EXPECT_EQ(colourAt(*one, 2, 2), rgb(10, 20, 30) & 0xFFFFFFu);
}

TEST(QuantizeImage, GifWrittenFromTheResultReadsBack)
{
    const int w = 160, h = 120;
    const std::vector<uint32_t> pixels = photoLike(w, h, 3);
    // Diffusion needs somewhere to carry its error, so a copy is kept to show that the input is
    // not that place.
    const std::vector<uint32_t> before = pixels;
    qm::test::TempDir dir;
    const std::string path = dir.file("export.gif");
    std::string status;
    int pumps = 0;
    qm::QuantizeHooks hooks;
    hooks.setStatusText = [&](const char* text) { status = text; };
    hooks.pumpEvents = [&] { ++pumps; };
    ASSERT_EQ(qm::writeQuantizedGif(path, pixels.data(), w, h, 256, 100, hooks), qm::GifWriteResult::Written);
    EXPECT_EQ(status, "Press [ESC] to Stop!");
    EXPECT_EQ(pumps, h);       // once per row
    EXPECT_EQ(pixels, before); // the diffused error never reaches the caller's pixels

    CxImage read;
    ASSERT_TRUE(read.Load(path.c_str(), qm::kImageFormatGif)) << read.GetLastError();
    ASSERT_EQ(read.GetWidth(), w);
    ASSERT_EQ(read.GetHeight(), h);
    EXPECT_LE(read.GetBpp(), 8);
    std::set<uint32_t> colours;
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            colours.insert(colourAt(read, x, r));
    EXPECT_LE(colours.size(), 256u);
    // A lower bound as well, so that a palette collapsed to a few colours fails even where the
    // upper bound holds.
    EXPECT_GT(colours.size(), 64u);
    // Median cut with full diffusion lands about 10 levels from the picture
    // per pixel on this kind of picture.
    EXPECT_LT(meanError(pixels, read), 14.0);
}

TEST(QuantizeImage, StopLeavesAnExistingFileAndTheResultUntouched)
{
    const int w = 64, h = 48;
    const std::vector<uint32_t> pixels = photoLike(w, h, 5);
    qm::test::TempDir dir;
    const std::string path = dir.file("keep.gif");
    const std::vector<uint8_t> old = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};
    qm::test::writeFileBytes(path, old);
    int rows = 0;
    qm::QuantizeHooks hooks;
    // The counter goes up with each call, so the first ten answers are false and the eleventh is
    // true.
    hooks.stopRequested = [&] { return ++rows > 10; }; // Escape during the 11th row
    EXPECT_EQ(qm::writeQuantizedGif(path, pixels.data(), w, h, 256, 100, hooks), qm::GifWriteResult::Stopped);
    EXPECT_EQ(qm::test::readFileBytes(path), old);
    // Without this reset the count would already be past 10, and the next run would stop at its
    // first question instead of partway through.
    rows = 0;
    EXPECT_EQ(QuantizeImage(100, 256, pixels.data(), w, h, hooks), nullptr);

    // The filter keeps the source's pixels when stopped.
    CPixelBuffer source(qm::Rect{0, 0, w, h}), result;
    std::copy(pixels.begin(), pixels.end(), source.Data());
    rows = 0;
    // The result starts out empty, so equality below shows that the stopped filter still filled it
    // with the source's pixels.
    qm::processColorQuantize(source, result, 8, hooks);
    EXPECT_TRUE(result.IsSamePixels(source));

    // Nothing to write for an empty picture.
    EXPECT_EQ(qm::writeQuantizedGif(path, nullptr, w, h, 256, 100), qm::GifWriteResult::Failed);
    EXPECT_EQ(QuantizeImage(100, 256, pixels.data(), 0, h), nullptr);
    EXPECT_EQ(qm::test::readFileBytes(path), old);
}

TEST(QuantizeImage, WithoutDiffusionEveryPixelTakesItsNearestColour)
{
    const int w = 50, h = 30;
    const std::vector<uint32_t> pixels = photoLike(w, h, 8);
    const auto image = QuantizeImage(0, 12, pixels.data(), w, h);
    ASSERT_TRUE(image);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(r) * w + x];
            // The starting distance, 1 << 30, lies above the largest possible one, 3 * 255 * 255 =
            // 195075, so the first entry is always taken.
            int best = -1, bestDistance = 1 << 30;
            // Just the 12 colours asked for are searched; an image of that depth can index 16.
            for (int i = 0; i < 12; ++i) {
                const RgbQuad e = image->GetPaletteColor(i);
                const int db = static_cast<int>(p & 0xFF) - e.rgbBlue,
                          dg = static_cast<int>(p >> 8 & 0xFF) - e.rgbGreen,
                          dr = static_cast<int>(p >> 16 & 0xFF) - e.rgbRed;
                // The strict comparison keeps the lowest index on a tie, and the index check below
                // holds the quantizer to the same choice.
                if (db * db + dg * dg + dr * dr < bestDistance) {
                    bestDistance = db * db + dg * dg + dr * dr;
                    best = i;
                }
            }
            ASSERT_EQ(image->GetPixelIndex(x, h - 1 - r), best) << x << "," << r;
        }
}

TEST(ColorQuantize, DegreeEightLeavesAtMostEightColoursAndKeepsAlpha)
{
    const int w = 90, h = 70;
    std::vector<uint32_t> pixels = photoLike(w, h, 12);
    // Since 7 is odd, alpha runs through all 256 values before repeating, so a lost or shifted
    // alpha byte shows up.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (pixels[i] & 0xFFFFFFu) | (static_cast<uint32_t>(i * 7 % 256) << 24);
    // The rectangle starts away from the origin, so the comparison of rectangles also catches a
    // result moved to 0, 0.
    CPixelBuffer source(qm::Rect{5, 5, 5 + w, 5 + h}), result;
    std::copy(pixels.begin(), pixels.end(), source.Data());
    qm::processColorQuantize(source, result, qm::kColorQuantizeDegree.defaultValue);
    ASSERT_EQ(result.m_rect, source.m_rect);
    std::set<uint32_t> colours;
    for (size_t i = 0; i < result.PixelCount(); ++i) {
        // Alpha is masked off here; otherwise one palette colour would count once for each alpha
        // it appears with.
        colours.insert(result.Data()[i] & 0xFFFFFFu);
        ASSERT_EQ(result.Data()[i] >> 24, pixels[i] >> 24);
    }
    EXPECT_LE(colours.size(), 8u);
    EXPECT_GE(colours.size(), 6u);
    // Degree outside 2..255 is held to it.
    CPixelBuffer two;
    qm::processColorQuantize(source, two, 1);
    colours.clear();
    for (size_t i = 0; i < two.PixelCount(); ++i)
        colours.insert(two.Data()[i] & 0xFFFFFFu);
    EXPECT_EQ(colours.size(), 2u);
}
