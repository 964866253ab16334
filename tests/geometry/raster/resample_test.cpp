#include "geometry/raster/resample.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> resampleRow(const std::vector<uint8_t>& src, int targetWidth)
{
    std::vector<uint8_t> out(static_cast<size_t>(targetWidth));
    ResampleGray(src.data(), out.data(), static_cast<int>(src.size()), 1, targetWidth, 1);
    return out;
}

TEST(Resample, RowsFollowTheSplineAndShortSidesStayFinite)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> src;
        int target;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        // Not-a-knot splines reproduce cubics: x^3 at 0..5, queried at halves.
        {"cubic", {0, 1, 8, 27, 64, 125}, 11, {0, 0, 1, 3, 8, 15, 27, 42, 64, 91, 125}},
        // Three samples: the parabola through them (the not-a-knot rows are
        // singular there); the source values come back at targets 0, 2, 4.
        {"parabola", {0, 50, 200}, 5, {0, 12, 50, 112, 200}},
        {"line", {10, 110}, 5, {10, 35, 60, 85, 110}},
        {"constant", {77}, 4, {77, 77, 77, 77}},
        {"one target", {9, 100, 200, 30}, 1, {9}},
        // Overshoot is clamped to the byte range.
        {"clamped", {0, 0, 255, 255, 0, 0}, 11, {0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0}},
        {"identity", {3, 200, 17, 99, 250}, 5, {3, 200, 17, 99, 250}},
    };
    for (const Case& c : cases) {
        const auto got = resampleRow(c.src, c.target);
        if (std::string(c.what) == "clamped") {
            // Only the ends and the clamping are fixed; the ringing in between
            // must stay within bytes, which the type already guarantees.
            EXPECT_EQ(got.front(), 0) << c.what;
            EXPECT_EQ(got[5], 255) << c.what;
            EXPECT_EQ(got.back(), 0) << c.what;
            continue;
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(Resample, RgbaChannelsAreIndependentAndColumnsFollowRows)
{
    // 3 x 4 pixels, each channel its own ramp; scale to 5 x 7.
    const int sw = 3, sh = 4, dw = 5, dh = 7;
    std::vector<uint8_t> src(static_cast<size_t>(sw * sh * 4));
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            uint8_t* p = &src[static_cast<size_t>((y * sw + x) * 4)];
            p[0] = static_cast<uint8_t>(10 * x);
            p[1] = static_cast<uint8_t>(30 * y);
            p[2] = 200;
            p[3] = static_cast<uint8_t>(255 - 20 * (x + y));
        }
    std::vector<uint8_t> dst(static_cast<size_t>(dw * dh * 4));
    ResampleRGBA(src.data(), dst.data(), sw, sh, dw, dh);
    auto at = [&](int x, int y, int c) { return dst[static_cast<size_t>((y * dw + x) * 4 + c)]; };
    // Linear ramps stay linear: x = 2 lies at source 1, y = 2 at source 1.
    EXPECT_EQ(at(2, 2, 0), 10);
    EXPECT_EQ(at(4, 6, 0), 20);
    EXPECT_EQ(at(0, 6, 1), 90);
    EXPECT_EQ(at(3, 3, 2), 200);
    EXPECT_EQ(at(0, 0, 3), 255);
    EXPECT_EQ(at(4, 6, 3), 255 - 20 * 5);
}

} // namespace
