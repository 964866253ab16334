#include "filters/pixels/deriche_blur.h"
#include "filters/pixels/pixel_filters.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/image/ximage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<uint32_t>;

qm::PixelBlock block(Pixels& p, int w, int h)
{
    return qm::PixelBlock{w, h, w, reinterpret_cast<uint8_t*>(p.data())};
}

int channel(uint32_t p, int c)
{
    return static_cast<int>((p >> (8 * c)) & 0xFF);
}

// Noise with every kind of alpha: clear, opaque and partial.
Pixels noisyPicture(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    Pixels p(static_cast<size_t>(w) * h);
    for (auto& v : p) {
        const uint32_t a = std::array<uint32_t, 4>{0u, 255u, 255u, static_cast<uint32_t>(rng() & 0xFF)}[rng() % 4];
        v = (a << 24) | (rng() & 0xFFFFFF);
    }
    return p;
}

// A smooth opaque picture, like a photo without hard edges.
Pixels smoothPicture(int w, int h)
{
    Pixels p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int r = static_cast<int>(127 + 100 * std::sin(x * 0.05) * std::cos(y * 0.04));
            const int g = x * 255 / w, b = y * 255 / h;
            p[static_cast<size_t>(y) * w + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    return p;
}

Pixels plainBlur(const Pixels& src, int w, int h, qm::BlurRequest request)
{
    Pixels in = src, out(src.size(), 0xDEADBEEF);
    EXPECT_EQ(qm::dericheGaussianBlurPlain(block(in, w, h), block(out, w, h), request), 1);
    return out;
}

} // namespace

TEST(DericheBlur, SigmaFallsTo1Over255AtRadiusPlusOne)
{
    EXPECT_NEAR(qm::dericheSigmaForRadius(1), 0.6008, 1e-4);
    EXPECT_NEAR(qm::dericheSigmaForRadius(10), 3.3043, 1e-4);
    EXPECT_NEAR(qm::dericheSigmaForRadius(50), 15.3197, 1e-4);
    // The recursion's impulse response sums to 1: a constant line stays put.
    qm::DericheCoefficients c;
    ComputeDericheCoefficients(qm::dericheSigmaForRadius(10), c);
    double np = 0, nm = 0, d = 0;
    for (int i = 0; i < 5; ++i) {
        np += c.n_p[i];
        nm += c.n_m[i];
        d += c.d_p[i];
    }
    EXPECT_NEAR((np + nm) / (1 + d), 1.0, 1e-3);
    EXPECT_EQ(c.n_p[4], 0.0);
    EXPECT_EQ(c.n_m[0], 0.0);
}

TEST(DericheBlur, FastFormsGiveThePlainFormsBytes)
{
    // Sizes around the groups of sixteen and eight lines and the four start-up steps;
    // each direction alone and both; both kernels; one and several threads.
    struct Case
    {
        int w, h;
        qm::BlurRequest request;
    };
    const Case cases[] = {
        {1, 1, {1, 1, 1}},   {3, 2, {2, 1, 1}},     {17, 9, {5, 1, 1}},    {64, 33, {10, 1, 1}}, {45, 70, {3, 1, 0}},
        {70, 45, {7, 0, 1}}, {123, 77, {50, 1, 1}}, {9, 300, {1.5, 1, 1}}, {300, 5, {4, 1, 1}},  {257, 129, {10, 1, 1}},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " r" << c.request.radius);
        const Pixels src = noisyPicture(c.w, c.h, seed++);
        const Pixels expected = plainBlur(src, c.w, c.h, c.request);
        for (qm::BlurKernel kernel : {qm::BlurKernel::Widest, qm::BlurKernel::Portable})
            for (int threads : {1, 3}) {
                Pixels in = src, out(src.size(), 0xDEADBEEF);
                ASSERT_EQ(
                    qm::dericheGaussianBlur(block(in, c.w, c.h), block(out, c.w, c.h), c.request, threads, kernel), 1);
                EXPECT_EQ(out, expected) << "kernel " << static_cast<int>(kernel) << " threads " << threads;
                EXPECT_EQ(in, src);
                // In place gives the same.
                Pixels same = src;
                qm::dericheGaussianBlur(block(same, c.w, c.h), block(same, c.w, c.h), c.request, threads, kernel);
                EXPECT_EQ(same, expected);
            }
    }
}

TEST(DericheBlur, OutputLeftAloneBelowRadiusOneOrWithoutDirections)
{
    Pixels src = noisyPicture(20, 10, 3), out(src.size(), 7);
    for (qm::BlurRequest r : {qm::BlurRequest{0.5, 1, 1}, qm::BlurRequest{-3, 1, 1}, qm::BlurRequest{5, 0, 0}}) {
        EXPECT_EQ(DericheGaussianBlur(block(src, 20, 10), block(out, 20, 10), r), 0);
        EXPECT_EQ(qm::dericheGaussianBlurPlain(block(src, 20, 10), block(out, 20, 10), r), 0);
        EXPECT_EQ(out, Pixels(src.size(), 7));
    }
    // BlurPixelBuffer runs the routine on a scratch copy into the pixels.
    Pixels viaBuffer = src;
    EXPECT_EQ(BlurPixelBuffer(viaBuffer.data(), 20, 10, {4, 1, 1}, DericheGaussianBlur), 1);
    EXPECT_EQ(viaBuffer, plainBlur(src, 20, 10, {4, 1, 1}));
    EXPECT_EQ(BlurPixelBuffer(viaBuffer.data(), 0, 10, {4, 1, 1}, DericheGaussianBlur), 0);
}

TEST(DericheBlur, FlatColourStaysFlatToTheBorders)
{
    // The edge pixels start each recursion, so nothing darkens towards the
    // borders; an opaque flat colour comes back as it was.
    for (uint32_t colour : {0xFF336699u, 0xFFFFFFFFu, 0xFF010203u}) {
        for (int degree : {1, 10, 50}) {
            CPixelBuffer src(qm::Rect{0, 0, 61, 37}), result;
            src.Fill(colour);
            qm::processBlur(src, result, degree);
            for (size_t i = 0; i < result.PixelCount(); ++i)
                ASSERT_EQ(result.Data()[i], colour) << "degree " << degree << " pixel " << i;
        }
    }
}

TEST(DericheBlur, MatchesADirectGaussianWithinOneLevel)
{
    // The reference: the exact 2-D Gaussian of the same sigma with the edge
    // pixels repeated, truncated as the filter truncates its bytes.
    const int w = 120, h = 90;
    const Pixels src = smoothPicture(w, h);
    for (int degree : {1, 3, 10, 25}) {
        SCOPED_TRACE(degree);
        Pixels in = src, out(src.size());
        ASSERT_EQ(DericheGaussianBlur(block(in, w, h), block(out, w, h), {static_cast<double>(degree), 1, 1}), 1);
        const double sigma = qm::dericheSigmaForRadius(degree);
        const int reach = static_cast<int>(std::ceil(6 * sigma));
        std::vector<double> k(2 * reach + 1);
        double sum = 0;
        for (int i = -reach; i <= reach; ++i)
            sum += k[i + reach] = std::exp(-i * i / (2 * sigma * sigma));
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    double v = 0;
                    for (int dy = -reach; dy <= reach; ++dy)
                        for (int dx = -reach; dx <= reach; ++dx) {
                            const int sx = std::clamp(x + dx, 0, w - 1), sy = std::clamp(y + dy, 0, h - 1);
                            v += k[dx + reach] * k[dy + reach] * channel(src[sy * w + sx], c);
                        }
                    const int reference = static_cast<int>(std::floor(v / (sum * sum)));
                    worst = std::max(worst, std::abs(channel(out[y * w + x], c) - reference));
                }
        EXPECT_LE(worst, 1);
    }
}

TEST(DericheBlur, ClearPixelsDoNotDarkenTheirNeighbours)
{
    // Opaque red beside fully transparent black: colour is blurred
    // premultiplied, so the blurred red keeps its full strength wherever it
    // is not fully transparent, while alpha itself spreads.
    const int w = 40, h = 3;
    Pixels src(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src[y * w + x] = x < w / 2 ? 0xFFFF0000u : 0x00000000u;
    Pixels out(src.size());
    ASSERT_EQ(DericheGaussianBlur(block(src, w, h), block(out, w, h), {5, 1, 0}), 1);
    bool sawPartial = false;
    for (int x = 0; x < w; ++x) {
        const uint32_t p = out[w + x];
        const int a = static_cast<int>(p >> 24);
        if (a > 0 && a < 255)
            sawPartial = true;
        if (a > 8) {
            EXPECT_GE(channel(p, 2), 250) << "x " << x << " alpha " << a;
        }
        if (a == 0) {
            EXPECT_EQ(p & 0xFFFFFFu, 0u) << "x " << x; // nothing to divide back
        }
    }
    EXPECT_TRUE(sawPartial);
}

TEST(DericheBlur, PremultiplyAndBackFollowTheirFormulas)
{
    uint8_t line[] = {200, 100, 50, 128, 10, 20, 30, 0, 1, 2, 3, 255};
    PremultiplyAlpha(line, 3);
    EXPECT_EQ(line[0], static_cast<int>((128 / 255.0) * 200));
    EXPECT_EQ(line[3], 128);
    EXPECT_EQ(line[4], 0);
    EXPECT_EQ(line[9], 2); // opaque pixels keep their colours
    uint8_t back[] = {100, 200, 64, 128, 9, 9, 9, 0, 7, 7, 7, 255};
    UnpremultiplyAlphaClamped(back, 3);
    EXPECT_EQ(back[0], 199); // trunc(255 / 128 x 100)
    EXPECT_EQ(back[1], 255); // clamped
    EXPECT_EQ(back[4], 9);   // alpha 0: left alone
    EXPECT_EQ(back[8], 7);   // alpha 255: left alone
    const double causal[] = {-3.5, 100.9, 300, 12.2};
    const double anti[] = {1, 0.2, 0, 0.9};
    uint8_t sums[4];
    AddClampRows(causal, anti, sums, 4);
    EXPECT_EQ(std::vector<int>(sums, sums + 4), (std::vector<int>{0, 101, 255, 13}));
}

namespace {

// An opaque copy of a picture file from the tests' reference pictures.
Pixels opaqueFile(const std::string& name, int& w, int& h)
{
    CxImage image;
    if (!image.Load((std::string(QM_TEST_DATA_DIR) + "/" + name).c_str(), qm::kImageFormatUnknown)) {
        ADD_FAILURE() << name << ": " << image.GetLastError();
        return {};
    }
    w = image.GetWidth();
    h = image.GetHeight();
    Pixels p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const qm::RgbQuad c = image.GetPixelColor(x, h - 1 - y);
            p[static_cast<size_t>(y) * w + x] =
                0xFF000000u | (uint32_t(c.rgbRed) << 16) | (uint32_t(c.rgbGreen) << 8) | c.rgbBlue;
        }
    return p;
}

// The largest difference of any byte.
int largestDifference(const Pixels& a, const Pixels& b)
{
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(channel(a[i], c) - channel(b[i], c)));
    return worst;
}

} // namespace

// Opaque pictures take single precision: every byte within 1 of the double
// form (the plain routine) at every size, radius and direction, on noise, a
// smooth picture and the reference pictures; the same bytes on any thread
// count and in place. A picture with any other alpha keeps the exact bytes.
TEST(DericheBlur, SinglePrecisionStaysWithinOneLevelOfTheDoubleForm)
{
    struct Case
    {
        const char* what;
        int w, h;
        qm::BlurRequest request;
        std::string file;
    };
    const Case cases[] = {
        {"noise", 1, 1, {1, 1, 1}, ""},
        {"noise", 17, 9, {5, 1, 1}, ""},
        {"noise", 64, 33, {10, 1, 1}, ""},
        {"noise", 45, 70, {3, 1, 0}, ""},
        {"noise", 70, 45, {7, 0, 1}, ""},
        {"noise", 257, 129, {10, 1, 1}, ""},
        {"noise", 123, 77, {20, 1, 1}, ""},
        {"smooth", 301, 203, {10, 1, 1}, ""},
        {"smooth", 160, 120, {2, 1, 1}, ""},
        {"file", 0, 0, {10, 1, 1}, "decorations/edge_fill.png"},
        {"file", 0, 0, {4, 1, 1}, "decorations/effect4_emboss.png"},
        {"file", 0, 0, {10, 1, 1}, "images/jpeg_baseline.jpg"},
    };
    unsigned seed = 40;
    int worst = 0;
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        Pixels src;
        if (!c.file.empty()) {
            src = opaqueFile(c.file, w, h);
        } else if (std::string(c.what) == "smooth") {
            src = smoothPicture(w, h);
        } else {
            src = noisyPicture(w, h, seed++);
            for (auto& p : src)
                p |= 0xFF000000u;
        }
        ASSERT_FALSE(src.empty());
        SCOPED_TRACE(testing::Message() << c.what << " " << c.file << " " << w << "x" << h << " r" << c.request.radius);
        const Pixels expected = plainBlur(src, w, h, c.request);
        Pixels first;
        for (int threads : {1, 3}) {
            Pixels in = src, out(src.size(), 0xDEADBEEF);
            ASSERT_EQ(
                qm::dericheGaussianBlur(block(in, w, h), block(out, w, h), c.request, threads, qm::BlurKernel::Single),
                1);
            const int difference = largestDifference(out, expected);
            EXPECT_LE(difference, 1);
            worst = std::max(worst, difference);
            if (first.empty())
                first = out;
            EXPECT_EQ(out, first) << "threads " << threads;
            Pixels same = src;
            qm::dericheGaussianBlur(block(same, w, h), block(same, w, h), c.request, threads, qm::BlurKernel::Single);
            EXPECT_EQ(same, first) << "in place";
        }
    }
    std::printf("largest difference from the double form: %d\n", worst);
    // One pixel not quite opaque, or a radius past single precision's
    // reach: the exact bytes.
    Pixels src = smoothPicture(67, 41);
    Pixels in = src, out(src.size());
    ASSERT_EQ(qm::dericheGaussianBlur(block(in, 67, 41), block(out, 67, 41), {21, 1, 1}, 2, qm::BlurKernel::Single), 1);
    EXPECT_EQ(out, plainBlur(src, 67, 41, {21, 1, 1}));
    // The alpha is checked as the first pass reads: the pixel that is not
    // opaque may lie in the first group of lines, a later one, the lines
    // left over past the last group, or be the last pixel; on one thread or
    // several, from a separate source or in place.
    for (const int at : {0, 1000, 14 * 67 + 65, 67 * 41 - 1}) {
        Pixels clear = smoothPicture(67, 41);
        clear[static_cast<size_t>(at)] &= 0xFEFFFFFFu;
        const Pixels expected = plainBlur(clear, 67, 41, {6, 1, 1});
        for (int threads : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "pixel " << at << ", threads " << threads);
            in = clear;
            ASSERT_EQ(qm::dericheGaussianBlur(block(in, 67, 41), block(out, 67, 41), {6, 1, 1}, threads,
                                              qm::BlurKernel::Single),
                      1);
            EXPECT_EQ(out, expected);
            EXPECT_EQ(in, clear) << "the source is left alone";
            qm::dericheGaussianBlur(block(in, 67, 41), block(in, 67, 41), {6, 1, 1}, threads, qm::BlurKernel::Single);
            EXPECT_EQ(in, expected) << "in place";
        }
    }
}
