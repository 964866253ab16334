#include "geometry/raster/blur.h"

#include "platform/int_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

uint64_t sumOf(const std::vector<uint8_t>& v)
{
    return std::accumulate(v.begin(), v.end(), uint64_t(0));
}

std::vector<uint8_t> randomBlock(int w, int h, unsigned seed, int zeroPercent)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(static_cast<size_t>(w) * h);
    for (auto& b : v)
        b = static_cast<int>(rng() % 100) < zeroPercent ? 0 : static_cast<uint8_t>(rng());
    return v;
}

// The blur as defined: the convolution over the whole block at once, then
// every byte scaled by the mass before over the mass after, truncated,
// capped at 255.
std::vector<uint8_t> definedBlur(std::vector<uint8_t> block, int w, int h, int radius)
{
    const uint64_t before = sumOf(block);
    int taps[kGaussianTapCount];
    const int n = MakeGaussianKernel(taps, radius);
    ConvolveMaskSeparable(block.data(), w, h, taps, n);
    const double ratio = static_cast<double>(before) / static_cast<double>(sumOf(block));
    for (uint8_t& v : block)
        v = static_cast<uint8_t>(std::min(255.0, std::trunc(ratio * v)));
    return block;
}

// The convolution as first written: every non-zero byte scatters its taps to
// both sides in 32-bit sums, row pass then column pass.
std::vector<uint8_t> scatterConvolve(std::vector<uint8_t> block, int w, int h, const int* taps, int n)
{
    if (2 * w < n)
        n = w / 2;
    if (n == 0)
        return block;
    const int last = n - 1;
    std::vector<uint32_t> a(block.size(), 0), b(block.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int j = 0; j < w; ++j) {
            const uint32_t v = block[y * w + j];
            if (!v)
                continue;
            a[y * w + j] += v * taps[0];
            for (int k = 1; k <= last; ++k) {
                if (j - k >= 0)
                    a[y * w + j - k] += v * taps[k];
                if (j + k < w)
                    a[y * w + j + k] += v * taps[k];
            }
        }
    for (int x = 0; x < w; ++x)
        for (int i = 0; i < h; ++i) {
            const uint32_t v = a[i * w + x];
            if (!v)
                continue;
            b[i * w + x] += v * taps[0];
            for (int k = 1; k <= last; ++k) {
                if (i - k >= 0)
                    b[(i - k) * w + x] += v * taps[k];
                if (i + k < h)
                    b[(i + k) * w + x] += v * taps[k];
            }
        }
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(std::min<uint32_t>(255, b[i] >> 16));
    return block;
}

// Box blur straight from its definition: windows summed one by one.
std::vector<uint8_t> naiveBox(const std::vector<uint8_t>& src, int w, int h, int rx, int ry)
{
    std::vector<uint8_t> tmp = src;
    if (rx > 0)
        for (int y = 0; y < h; ++y)
            for (int j = 0; j < w; ++j) {
                int s = 0;
                for (int c = j - rx; c < j + rx; ++c)
                    if (c >= 0 && c < w)
                        s += src[y * w + c];
                tmp[y * w + j] = static_cast<uint8_t>(s / (2 * rx));
            }
    std::vector<uint8_t> out = tmp;
    if (ry > 0)
        for (int x = 0; x < w; ++x)
            for (int i = 0; i < h; ++i) {
                int s = 0;
                for (int r = i - ry; r < i + ry; ++r)
                    if (r >= 0 && r < h)
                        s += tmp[r * w + x];
                out[i * w + x] = static_cast<uint8_t>(s / (2 * ry));
            }
    return out;
}

} // namespace

TEST(GaussianKernel, TapsForRadius0And10)
{
    int taps[kGaussianTapCount];
    ASSERT_EQ(MakeGaussianKernel(taps, 0), 4);
    EXPECT_EQ(std::vector<int>(taps, taps + 4), (std::vector<int>{102, 61, 13, 1}));
    EXPECT_EQ(taps[4], 0);

    ASSERT_EQ(MakeGaussianKernel(taps, 10), 11);
    EXPECT_EQ(std::vector<int>(taps, taps + 8), (std::vector<int>{24, 23, 21, 18, 15, 12, 8, 6}));

    // A negative radius must not divide by zero: it is radius 0.
    int negative[kGaussianTapCount];
    ASSERT_EQ(MakeGaussianKernel(negative, -10), 4);
    EXPECT_EQ(negative[0], 102);
}

TEST(GaussianBlur, ConvolutionMatchesTheScatterSumByteForByte)
{
    struct Case
    {
        int w, h, radius, zeroPercent;
    };
    const Case cases[] = {{37, 23, 0, 50}, {64, 40, 5, 30}, {50, 70, 32, 80},
                          {9, 120, 10, 0}, {3, 2, 32, 0},   {203, 97, 20, 10}};
    for (const Case& c : cases) {
        int taps[kGaussianTapCount];
        const int n = MakeGaussianKernel(taps, c.radius);
        std::vector<uint8_t> block = randomBlock(c.w, c.h, c.w * 131 + c.radius, c.zeroPercent);
        const std::vector<uint8_t> expected = scatterConvolve(block, c.w, c.h, taps, n);
        ConvolveMaskSeparable(block.data(), c.w, c.h, taps, n);
        EXPECT_EQ(block, expected) << c.w << "x" << c.h << " r" << c.radius;
    }
    // Taps too large for 16-bit row sums take the 32-bit path, same results.
    const int big[] = {9000, 4000, 100};
    std::vector<uint8_t> block = randomBlock(30, 20, 7, 20);
    const std::vector<uint8_t> expected = scatterConvolve(block, 30, 20, big, 3);
    ConvolveMaskSeparable(block.data(), 30, 20, big, 3);
    EXPECT_EQ(block, expected);
}

// The blur is worked only round what a mask covers: the bytes must be those
// of the blur as defined over the whole block (the convolution, then every
// byte scaled by the sums' ratio), whether the coverage is a speck in the
// middle, touches a side or a corner, or nearly fills a block that is
// narrower than the kernel.
TEST(GaussianBlur, SparseMasksGiveTheBytesOfTheWholeBlocksBlur)
{
    struct Case
    {
        const char* name;
        int w, h, radius;
        qm::Rect covered;
    };
    const Case cases[] = {
        {"speck in the middle", 300, 200, 10, {140, 90, 150, 97}},
        {"band at the left side", 200, 150, 6, {0, 20, 9, 130}},
        {"corner", 120, 90, 32, {100, 70, 120, 90}},
        {"two specks far apart", 400, 300, 4, {20, 20, 380, 280}},
        {"narrower than the kernel", 30, 200, 32, {3, 50, 27, 60}},
        {"one row", 500, 1, 2, {200, 0, 210, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> block(static_cast<size_t>(c.w) * c.h, 0);
        const std::vector<uint8_t> noise = randomBlock(c.w, c.h, static_cast<unsigned>(c.w + c.radius), 40);
        const bool specks = std::string(c.name) == "two specks far apart";
        for (int y = c.covered.top; y < c.covered.bottom; ++y)
            for (int x = c.covered.left; x < c.covered.right; ++x) {
                const bool inSpeck = !specks || (std::abs(x - 25) < 4 && std::abs(y - 25) < 4) ||
                                     (std::abs(x - 370) < 6 && std::abs(y - 270) < 3);
                if (inSpeck)
                    block[static_cast<size_t>(y) * c.w + x] = noise[static_cast<size_t>(y) * c.w + x];
            }
        int taps[kGaussianTapCount];
        int n = MakeGaussianKernel(taps, c.radius);
        if (2 * c.w < n)
            n = c.w / 2;
        std::vector<uint8_t> expected = scatterConvolve(block, c.w, c.h, taps, n);
        const double ratio = static_cast<double>(sumOf(block)) / static_cast<double>(sumOf(expected));
        for (uint8_t& v : expected)
            v = static_cast<uint8_t>(std::min(255.0, std::trunc(ratio * v)));
        GaussianBlurMask(block.data(), c.w, c.h, c.radius);
        EXPECT_EQ(block, expected);
    }
}

TEST(GaussianBlur, KeepsZeroAndSpreadsAPointKeepingItsMass)
{
    std::vector<uint8_t> zero(40 * 40, 0);
    GaussianBlurMask(zero.data(), 40, 40, 8);
    EXPECT_EQ(sumOf(zero), 0u);

    const int w = 101;
    std::vector<uint8_t> point(w * w, 0);
    point[50 * w + 50] = 255;
    GaussianBlurMask(point.data(), w, w, 3);
    EXPECT_LT(point[50 * w + 50], 255);
    EXPECT_GT(point[50 * w + 51], 0);
    EXPECT_NEAR(static_cast<double>(sumOf(point)), 255.0, 40.0);
}

TEST(GaussianBlur, RescalesEveryByteToKeepTheMass)
{
    // Hard-edged shapes (mostly 0 and 255, as masks are) and noise, in sizes
    // that leave partial blocks: every byte of the convolution is scaled by
    // the mass before over the mass after, truncated, capped at 255.
    struct Case
    {
        int w, h, radius;
        bool noise;
    };
    for (const Case c :
         {Case{97, 61, 2, false}, Case{130, 70, 10, false}, Case{33, 9, 1, true}, Case{200, 3, 4, true}}) {
        std::vector<uint8_t> src(static_cast<size_t>(c.w) * c.h, 0);
        if (c.noise) {
            src = randomBlock(c.w, c.h, 5, 30);
        } else {
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    if ((x - c.w / 2) * (x - c.w / 2) + (y - c.h / 2) * (y - c.h / 2) < c.h * c.h / 5)
                        src[static_cast<size_t>(y) * c.w + x] = 255;
        }
        const std::vector<uint8_t> expected = definedBlur(src, c.w, c.h, c.radius);
        std::vector<uint8_t> blurred = src;
        GaussianBlurMask(blurred.data(), c.w, c.h, c.radius);
        EXPECT_EQ(blurred, expected) << c.w << "x" << c.h;
    }
}

// A block large enough to be blurred in bands of rows on the row workers
// gives the bytes of the convolution run over the whole block at once, at
// every level: heights odd and even, a last band shorter than the others,
// the widest kernel, masks covering the whole block.
TEST(GaussianBlur, ALargeBlockBlurredInBandsGivesTheBytesOfOneRun)
{
    struct Case
    {
        int w, h, radius;
    };
    for (const Case c : {Case{1100, 1001, 10}, Case{1500, 700, 32}, Case{2100, 301, 0}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " r" << c.radius);
        // Every byte above 0, so that the blur's window is the whole block.
        std::vector<uint8_t> src = randomBlock(c.w, c.h, static_cast<unsigned>(c.w + c.radius), 0);
        for (uint8_t& v : src)
            v = std::max<uint8_t>(v, 1);
        const std::vector<uint8_t> expected = definedBlur(src, c.w, c.h, c.radius);
        for (int level = 0; level <= static_cast<int>(qm::widestSimdLevel()); ++level) {
            std::vector<uint8_t> blurred = src;
            GaussianBlurMask(blurred.data(), c.w, c.h, c.radius, static_cast<qm::SimdLevel>(level));
            ASSERT_EQ(blurred, expected) << "level " << level;
        }
    }
}

TEST(GaussianBlur, RadiusAbove32BlursAs32AndNegativeAs0)
{
    const std::vector<uint8_t> src = randomBlock(90, 80, 3, 60);
    struct Case
    {
        int radius, sameAs;
    };
    for (const Case c : {Case{100, 32}, Case{-7, 0}}) {
        std::vector<uint8_t> a = src, b = src;
        GaussianBlurMask(a.data(), 90, 80, c.radius);
        GaussianBlurMask(b.data(), 90, 80, c.sameAs);
        EXPECT_EQ(a, b) << c.radius;
    }
}

TEST(GaussianBlur, KeepsTheMassOfMasksWhoseSumPasses32Bits)
{
    // 255 * 4200 * 4100 > 2^32: a 32-bit sum would wrap and darken everything.
    const int w = 4200, h = 4100;
    std::vector<uint8_t> block(static_cast<size_t>(w) * h, 255);
    const uint64_t before = sumOf(block);
    ASSERT_GT(before, uint64_t(1) << 32);
    GaussianBlurMask(block.data(), w, h, 0);
    EXPECT_EQ(block[static_cast<size_t>(h / 2) * w + w / 2], 255);
    EXPECT_GT(static_cast<double>(sumOf(block)), 0.999 * static_cast<double>(before));
}

TEST(BoxBlur, MatchesItsDefinition)
{
    // rx = 1: each byte averaged with its left neighbour; column 0 gets half.
    std::vector<uint8_t> row(8, 100), out(8);
    BoxBlurMask(row.data(), 8, 1, 1, 0, out.data());
    EXPECT_EQ(out, (std::vector<uint8_t>{50, 100, 100, 100, 100, 100, 100, 100}));

    struct Case
    {
        int w, h, rx, ry;
    };
    // Windows of up to 256 bytes sum in 16 bits and divide by a multiply-high,
    // except a few sizes near 256 that have no 16-bit multiplier (186, 254);
    // longer windows take the wide path. Widths leave partial vector blocks.
    // The last cases pass the documented limits: windows are clipped, never read outside.
    const Case cases[] = {{31, 17, 3, 2},   {40, 25, 0, 5},     {40, 25, 7, 0},    {16, 16, 8, 8},
                          {300, 40, 93, 0}, {257, 300, 0, 128}, {261, 70, 127, 3}, {600, 9, 129, 130},
                          {1000, 5, 10, 2}, {17, 400, 3, 100},  {0, 0, 1, 1},      {10, 6, 0, 0},
                          {5, 4, 9, 7},     {1, 1, 3, 3}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> src = randomBlock(c.w, c.h, 11 + c.rx, 20);
        std::vector<uint8_t> dst(src.size(), 0);
        BoxBlurMask(src.data(), c.w, c.h, c.rx, c.ry, dst.data());
        EXPECT_EQ(dst, naiveBox(src, c.w, c.h, c.rx, c.ry)) << c.w << "x" << c.h << " " << c.rx << "," << c.ry;
    }
}

// The kernels built for each instruction set the processor has give the
// baseline's bytes: widths that end strips anywhere (and blocks narrower than
// one vector or than the kernel), odd and even heights, each Gaussian radius
// class, and box windows of both the 16-bit and the wide path.
TEST(MaskBlurKernels, EveryLevelGivesTheBaselinesBytes)
{
    struct Case
    {
        int w, h;
    };
    const Case sizes[] = {{1, 1},   {2, 3},   {7, 5},   {15, 16}, {16, 9},  {17, 33},  {31, 2},
                          {33, 40}, {63, 17}, {65, 64}, {97, 61}, {129, 7}, {250, 31}, {1000, 12}};
    const int radii[] = {0, 1, 2, 5, 10, 32};
    struct Box
    {
        int rx, ry;
    };
    const Box boxes[] = {{1, 1}, {3, 0}, {0, 4}, {10, 10}, {93, 2}, {127, 128}, {129, 3}};
    const int widest = static_cast<int>(qm::widestSimdLevel());
    for (int level = 0; level <= widest; ++level) {
        const auto simd = static_cast<qm::SimdLevel>(level);
        for (const Case& c : sizes) {
            const std::vector<uint8_t> src = randomBlock(c.w, c.h, static_cast<unsigned>(c.w * 7 + c.h), 35);
            for (const int r : radii) {
                std::vector<uint8_t> base = src, ours = src;
                GaussianBlurMask(base.data(), c.w, c.h, r, qm::SimdLevel::Baseline);
                GaussianBlurMask(ours.data(), c.w, c.h, r, simd);
                ASSERT_EQ(ours, base) << "Gaussian level " << level << ", " << c.w << "x" << c.h << " r" << r;
            }
            for (const Box& b : boxes) {
                std::vector<uint8_t> base(src.size()), ours(src.size());
                BoxBlurMask(src.data(), c.w, c.h, b.rx, b.ry, base.data(), qm::SimdLevel::Baseline);
                BoxBlurMask(src.data(), c.w, c.h, b.rx, b.ry, ours.data(), simd);
                ASSERT_EQ(ours, base) << "box level " << level << ", " << c.w << "x" << c.h << " " << b.rx << ","
                                      << b.ry;
            }
        }
    }
}
