/*
 * Checks the 3 x 3 convolutions for soften, sharpen, emboss and edge on 32-bit pixels in three
 * ways: against values worked out by hand, against a plain form of the same routine, and against
 * the image kit's own filter. Soften and sharpen run causally, overwriting the buffer they read,
 * so the scan order shapes their results. Emboss and edge are compared with the kit through
 * throughKit, which reads the kit's bottom-up rows back top-down. Random pictures come from fixed
 * seeds, so a failure repeats.
 */
#include "filters/pixels/convolve.h"
#include "filters/pixels/pixel_filters.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/image/ximage.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Pixels = std::vector<uint32_t>;

uint32_t grey(int alpha, int v)
{
    // The multiplier repeats v in the three colour bytes: 80 is 0x50 and gives 0x505050. v has to
    // stay within 0 to 255, or it carries into the next byte.
    return (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(v) * 0x010101u);
}

// A 5 x 5 block of grey 80 with a different alpha in every pixel.
CPixelBuffer flatFive()
{
    // The alphas run from 0 to 240 in steps of 10, so they fit a byte and a pixel that lost or
    // swapped its alpha stands out.
    CPixelBuffer b(qm::Rect{0, 0, 5, 5});
    for (int i = 0; i < 25; ++i)
        b.Data()[i] = grey(i * 10, 80);
    return b;
}

void expectGreys(const CPixelBuffer& b, const std::vector<int>& values)
{
    // The loop ends with values, so a test may list just the first rows, but never more values
    // than the buffer has pixels. The alpha rule, ten times the index, ties this to flatFive.
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(b.Data()[i] & 0xFFFFFFu, static_cast<uint32_t>(values[i]) * 0x010101u) << "pixel " << i;
        EXPECT_EQ(b.Data()[i] >> 24, i * 10) << "alpha of pixel " << i;
    }
}

Pixels randomPixels(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    Pixels p(static_cast<size_t>(w) * h);
    for (auto& v : p)
        v = rng();
    return p;
}

// What the image kit gives for a kit kernel: the kit's own convolution on
// its bottom-up rows, read back into a top-down buffer keeping alpha.
Pixels throughKit(const Pixels& src, int w, int h, const int kitKernel[9], int factor, int offset)
{
    CxImage image;
    // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which a function with a
    // result cannot do.
    EXPECT_TRUE(image.CreateFromBgra32(w, h, reinterpret_cast<const uint8_t*>(src.data())));
    EXPECT_TRUE(image.Filter(kitKernel, 3, factor, offset));
    Pixels out(src.size());
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            // With h = 3, buffer row 0 is read from kit row 2.
            const qm::RgbQuad c = image.GetPixelColor(x, h - 1 - r);
            out[r * w + x] = (src[r * w + x] & 0xFF000000u) | (c.rgbRed << 16) | (c.rgbGreen << 8) | c.rgbBlue;
        }
    return out;
}

} // namespace

TEST(Convolve, SoftenOnAHandComputedBlock)
{
    // Causal: the left and upper neighbours are already softened; outside
    // is black, so the rim darkens.
    CPixelBuffer result;
    qm::processSoften(flatFive(), result, 1);
    // First pixel: (8 x 80 + 3 x 80) / 16 = 55. The second takes that 55 as its left neighbour:
    // (640 + 55 + 4 x 80) / 16 = 1015 / 16, cut to 63.
    expectGreys(result, {55, 63, 63, 63, 53, //
                         62, 75, 76, 75, 61, //
                         63, 77, 78, 78, 63, //
                         63, 77, 79, 78, 63, //
                         53, 62, 63, 62, 52});
}

TEST(Convolve, SharpenOnAHandComputedBlock)
{
    // 15 x the pixel minus its neighbours, / 7: a bright rim where the
    // neighbours are missing, damped by the already sharpened ones.
    CPixelBuffer result;
    qm::processSharpen(flatFive(), result, 1);
    // First pixel: (1200 - 240) / 7 = 137. Second: (1200 - 137 - 320) / 7 = 743 / 7, cut to 106.
    // The second row already subtracts the sharpened values above it.
    expectGreys(result, {137, 106, 110, 110, 132, //
                         102, 60, 70, 65, 104});
}

TEST(Convolve, DegreeCountsPassesAndZeroCopies)
{
    CPixelBuffer once, twice, none, manual = flatFive();
    qm::processSoften(flatFive(), once, 1);
    qm::processSoften(flatFive(), twice, 2);
    qm::processSharpen(flatFive(), none, 0);
    ConvolveKernel(manual.Data(), 5, 5, qm::kSoftenKernel, 3, qm::kSoftenDivisor, 0);
    // manual holds one pass here and the next call carries on from it, so this comparison has to
    // come first.
    EXPECT_TRUE(manual.IsSamePixels(once));
    ConvolveKernel(manual.Data(), 5, 5, qm::kSoftenKernel, 3, qm::kSoftenDivisor, 0);
    EXPECT_TRUE(manual.IsSamePixels(twice));
    EXPECT_TRUE(none.IsSamePixels(flatFive()));
}

TEST(Convolve, FastCausalFormGivesThePlainFormsBytes)
{
    const int soft[9] = {1, 1, 1, 1, 8, 1, 1, 1, 1};
    const int sharp[9] = {-1, -1, -1, -1, 15, -1, -1, -1, -1};
    // These weights have no symmetry, so a form that swapped rows, columns or directions would
    // give other bytes.
    const int odd[9] = {2, -3, 1, 0, 5, 4, -1, 2, 3};
    unsigned seed = 1;
    for (int w : {1, 2, 3, 7, 33})
        for (int h : {1, 2, 5, 17}) {
            const Pixels src = randomPixels(w, h, seed++);
            for (const int* k : {soft, sharp, odd})
                for (int divisor : {16, 7, 3, -5, 0}) {
                    Pixels fast = src, plain = src;
                    const int offset = divisor == 3 ? 10 : 0;
                    qm::convolveCausal(fast.data(), w, h, k, 3, divisor, offset);
                    qm::convolveCausalPlain(plain.data(), w, h, k, 3, divisor, offset);
                    ASSERT_EQ(fast, plain) << w << "x" << h << " divisor " << divisor;
                }
        }
    // Larger kernels take the plain form.
    std::vector<int> five(25, 1);
    Pixels a = randomPixels(9, 8, 5), b = a;
    qm::convolveCausal(a.data(), 9, 8, five.data(), 5, 25, 0);
    qm::convolveCausalPlain(b.data(), 9, 8, five.data(), 5, 25, 0);
    EXPECT_EQ(a, b);
}

TEST(Convolve, KitKernelsOnTheBufferMatchTheImageKit)
{
    unsigned seed = 40;
    for (int w : {1, 2, 3, 6, 31})
        for (int h : {1, 2, 3, 11}) {
            const Pixels src = randomPixels(w, h, seed++);
            struct Kernel
            {
                const int* kit;
                int offset;
            };
            for (Kernel k : {Kernel{qm::kEmbossKernel, qm::kEmbossOffset}, Kernel{qm::kEdgeKernel, 0}}) {
                int rows[9];
                qm::kitKernelToBufferRows(k.kit, rows);
                Pixels out(src.size());
                qm::convolve3x3(src.data(), out.data(), w, h, rows, 0, k.offset);
                // Whole pixels are compared and throughKit takes alpha from src, so convolve3x3
                // has to carry the source's alpha over too.
                ASSERT_EQ(out, throughKit(src, w, h, k.kit, 0, k.offset)) << w << "x" << h;
            }
        }
    // Weights beyond 16-bit lanes, and a division, go pixel by pixel.
    const int heavy[9] = {100, 100, 90, 100, 100, 100, 100, 100, 100};
    // The weights add up to 890, so a white area sums to 890 x 255 = 226950, far past 65535. The
    // single 90 sits in a corner, which makes a wrong row order show.
    const Pixels src = randomPixels(12, 9, 3);
    int rows[9];
    qm::kitKernelToBufferRows(heavy, rows);
    for (int factor : {0, 900}) {
        Pixels out(src.size());
        qm::convolve3x3(src.data(), out.data(), 12, 9, rows, factor, 3);
        EXPECT_EQ(out, throughKit(src, 12, 9, heavy, factor, 3)) << factor;
    }
}

TEST(Convolve, EmbossAndEdgeOnAUniformBlock)
{
    CPixelBuffer flat(qm::Rect{0, 0, 5, 5});
    flat.Fill(grey(200, 100));
    CPixelBuffer emboss, edge;
    qm::processEmboss(flat, emboss);
    qm::processEdge(flat, edge);
    auto at = [](const CPixelBuffer& b, int x, int y) { return b.Data()[y * 5 + x]; };
    // Away from the rim the neighbours cancel out: 127 + 100 - 100 = 127 for emboss, 8 x 100 - 8 x
    // 100 = 0 for edge.
    EXPECT_EQ(at(emboss, 2, 2), grey(200, 127));
    EXPECT_EQ(at(edge, 2, 2), grey(200, 0));
    // 127 + the upper-left neighbour - the lower-right one; missing ones are black.
    EXPECT_EQ(at(emboss, 0, 0), grey(200, 27));
    // (4, 4) has no lower-right neighbour: 127 + 100 = 227. (4, 0) lacks both, so the offset
    // stands alone.
    EXPECT_EQ(at(emboss, 4, 4), grey(200, 227));
    EXPECT_EQ(at(emboss, 4, 0), grey(200, 127));
    // 8 x the pixel minus its neighbours, clamped.
    EXPECT_EQ(at(edge, 0, 0), grey(200, 255));
    // Five neighbours are present: 800 - 500 = 300, held at 255.
    EXPECT_EQ(at(edge, 2, 0), grey(200, 255));
    // In place on one buffer too.
    CPixelBuffer same = flat;
    // Writing over pixels still to be read would change later sums, so equality with emboss shows
    // that the old neighbours were used.
    qm::processEmboss(same, same);
    EXPECT_TRUE(same.IsSamePixels(emboss));
}
