/*
 * Checks turning and scaling of pixel buffers and byte masks, comparing whole results with source
 * pixels looked up by hand-written mappings. Sources come from a helper that gives each pixel its
 * own value, so a wrong row, column or direction shows up at once. The results sit round the
 * origin inside an empty border, and the tests cover that rectangle as well as the contents.
 * Degenerate input must yield a tiny empty result, while oversized input must report an error and
 * leave the destination alone.
 */
#include "render/brushes/image_transform.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/error_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// w x h pixels, each telling its own column and row apart.
CPixelBuffer numbered(int w, int h)
{
    // The rectangle is centred on the origin, and an odd side puts its extra pixel at the right or
    // bottom: a width of 3 spans -1 to 2.
    CPixelBuffer p(qm::Rect{-w / 2, -h / 2, w - w / 2, h - h / 2});
    // Numbering starts at 1, so pixel (0, 0) is 0xc0000101. The alpha of 0xc0 keeps each source
    // pixel different from the empty border.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.Data()[y * w + x] = 0xc0000000u | static_cast<uint32_t>(x + 1) << 8 | static_cast<uint32_t>(y + 1);
    return p;
}

uint32_t at(const CPixelBuffer& p, int x, int y)
{
    return p.Data()[y * p.Width() + x];
}

// Collects what the program reports instead of showing it.
struct ReportCatcher
{
    ReportCatcher()
    {
        // The sink holds a pointer to this object, so the catcher must stay where it is while
        // installed. The destructor removes the sink before the message list is destroyed.
        qm::SetErrorSink([this](const std::string& m) { messages.push_back(m); });
    }
    ~ReportCatcher() { qm::SetErrorSink(nullptr); }
    std::vector<std::string> messages;
};

} // namespace

TEST(ImageTransform, TurnsAndScalesPixelExactly)
{
    // Expected pixel at content column x, row y of the result, in terms of
    // the w x h source.
    struct Case
    {
        const char* name;
        int w, h;
        float angle, scale;
        qm::Rect rect;
        // Maps a position in the result back to the source pixel that must appear there, with the
        // border already subtracted.
        std::function<uint32_t(const CPixelBuffer&, int, int)> expect;
    };
    // A quarter turn makes 4 x 2 into 2 x 4, and the border makes that 4 x 6, hence {-2, -3, 2,
    // 3}. Its top-left pixel comes from source (0, 1), the bottom-left, so positive angles turn
    // clockwise with y pointing down.
    const Case cases[] = {
        {"straight", 4, 2, 0.0f, 1.0f, {-3, -2, 3, 2}, [](const CPixelBuffer& s, int x, int y) { return at(s, x, y); }},
        {"quarter",
         4,
         2,
         90.0f,
         1.0f,
         {-2, -3, 2, 3},
         [](const CPixelBuffer& s, int x, int y) { return at(s, y, 1 - x); }},
        {"half",
         4,
         2,
         180.0f,
         1.0f,
         {-3, -2, 3, 2},
         [](const CPixelBuffer& s, int x, int y) { return at(s, 3 - x, 1 - y); }},
        {"three quarters",
         4,
         2,
         -90.0f,
         1.0f,
         {-2, -3, 2, 3},
         [](const CPixelBuffer& s, int x, int y) { return at(s, 3 - y, x); }},
        {"doubled",
         2,
         2,
         0.0f,
         2.0f,
         {-3, -3, 3, 3},
         [](const CPixelBuffer& s, int x, int y) { return at(s, x / 2, y / 2); }},
    };
    for (const Case& c : cases) {
        const CPixelBuffer src = numbered(c.w, c.h);
        // The destination starts as a single pixel, so the call has to give it the new size
        // itself.
        CPixelBuffer dst(qm::Rect{0, 0, 1, 1});
        TransformImage(src, dst, c.angle, 1.0f, c.scale);
        // A wrong rectangle ends the test here, before the lookups below would index the source
        // with positions outside it.
        ASSERT_EQ(dst.m_rect, c.rect) << c.name;
        // The content fills the rectangle but its one-pixel frame.
        for (int y = 0; y < dst.Height(); ++y)
            for (int x = 0; x < dst.Width(); ++x) {
                const bool frame = x == 0 || y == 0 || x == dst.Width() - 1 || y == dst.Height() - 1;
                EXPECT_EQ(at(dst, x, y), frame ? 0u : c.expect(src, x - 1, y - 1)) << c.name << " " << x << "," << y;
            }
    }
}

TEST(ImageTransform, AlphaFactorAndOddSizes)
{
    const CPixelBuffer src = numbered(3, 3);
    CPixelBuffer dst;
    TransformImage(src, dst, 0.0f, 0.5f, 1.0f);
    // Half-pixel corners truncate towards the origin: the 3 x 3 lands at the
    // top-left of its 5 x 5 rectangle, every pixel kept.
    ASSERT_EQ(dst.m_rect, (qm::Rect{-2, -2, 3, 3}));
    // Half of alpha 0xc0 (192) is 96, or 0x60, and the colour bytes stay unscaled. There is no
    // offset of one here because the content begins in column and row 0.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(at(dst, x, y), (at(src, x, y) & 0xffffff) | 0x60000000u) << x << "," << y;
    EXPECT_EQ(at(dst, 3, 3), 0u);

    // Factors outside 0..1 stay within a byte.
    TransformImage(src, dst, 0.0f, 3.0f, 1.0f);
    // 192 x 3 = 576 has to stop at 255 instead of wrapping round, and a negative factor has to
    // stop at 0.
    EXPECT_EQ(at(dst, 1, 1) >> 24, 255u);
    TransformImage(src, dst, 0.0f, -1.0f, 1.0f);
    EXPECT_EQ(at(dst, 1, 1) >> 24, 0u);
}

TEST(ImageTransform, TurnedQuadCoversItsArea)
{
    // A 45-degree turn of an opaque 20 x 20 covers about its own area, in
    // whole source pixels, and leaves the far frame empty.
    CPixelBuffer src(qm::Rect{-10, -10, 10, 10});
    src.Fill(0xff00ff00);
    CPixelBuffer dst;
    TransformImage(src, dst, 45.0f, 1.0f, 1.0f);
    // Half the diagonal of the square is 14.14. The low edge is cut to -14 and the high edge goes
    // up to 15, and a pixel of border on each side gives -15 and 16.
    ASSERT_EQ(dst.m_rect, (qm::Rect{-15, -15, 16, 16}));
    int covered = 0;
    for (int y = 0; y < dst.Height(); ++y)
        for (int x = 0; x < dst.Width(); ++x) {
            const uint32_t p = at(dst, x, y);
            // Each pixel is either empty or exactly the source colour, so blending along the
            // slanted edges would fail.
            EXPECT_TRUE(p == 0 || p == 0xff00ff00) << x << "," << y;
            if (x == dst.Width() - 1 || y == dst.Height() - 1) {
                EXPECT_EQ(p, 0u) << x << "," << y;
            }
            covered += p != 0;
        }
    // The turned square keeps its area of 20 x 20 = 400 pixels, with a tenth allowed for the
    // stepped edges.
    EXPECT_NEAR(covered, 400, 40);
}

TEST(ImageTransform, CollapsedOrBrokenTransformsLeaveAnEmptyDab)
{
    const CPixelBuffer src = numbered(4, 4);
    for (auto [angle, scale] :
         {std::pair{0.0f, 0.0f}, std::pair{std::nanf(""), 1.0f}, std::pair{30.0f, INFINITY}, std::pair{0.0f, -0.0f}}) {
        CPixelBuffer dst(qm::Rect{0, 0, 9, 9});
        // White pixels and a larger rectangle make it visible if any old content survives. The
        // expected result is 2 x 2, the border round nothing, hence the four pixels checked.
        dst.Fill(0xffffffff);
        TransformImage(src, dst, angle, 1.0f, scale);
        ASSERT_EQ(dst.m_rect, (qm::Rect{-1, -1, 1, 1})) << angle << " " << scale;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(dst.Data()[k], 0u);
    }
    // An empty source gives the same.
    CPixelBuffer dst;
    TransformImage(CPixelBuffer(), dst, 10.0f, 1.0f, 1.0f);
    EXPECT_EQ(dst.m_rect, (qm::Rect{-1, -1, 1, 1}));
}

TEST(ImageTransform, TooLargeReportsErrorAndKeepsTheDestination)
{
    ReportCatcher catcher;
    const CPixelBuffer src = numbered(4, 4);
    CPixelBuffer dst(qm::Rect{0, 0, 2, 1});
    dst.Fill(0x11223344);
    // The sides would be 4,000,000 pixels long. One report must arrive, and both the rectangle and
    // the pixels must stay as they were.
    TransformImage(src, dst, 0.0f, 1.0f, 1.0e6f);
    ASSERT_EQ(catcher.messages, std::vector<std::string>{"error"});
    EXPECT_EQ(dst.m_rect, (qm::Rect{0, 0, 2, 1}));
    EXPECT_EQ(dst.Data()[1], 0x11223344u);

    CMaskBuffer mask(3, 3);
    CMaskBuffer out(1, 1);
    out.Fill(7);
    TransformMask(mask, out, 0.0f, 1.0e5f);
    // The catcher keeps the report from the image call, so the mask call brings the total to two.
    EXPECT_EQ(catcher.messages.size(), 2u);
    EXPECT_EQ(out.m_width, 1);
    EXPECT_EQ(out.Data()[0], 7);
}

TEST(ImageTransform, MaskTwinTurnsBytes)
{
    CMaskBuffer src(4, 2);
    for (int k = 0; k < 8; ++k)
        src.Data()[k] = static_cast<uint8_t>(10 + k);
    CMaskBuffer dst;
    TransformMask(src, dst, 90.0f, 1.0f);
    ASSERT_EQ(dst.m_width, 4);
    ASSERT_EQ(dst.m_height, 6);
    EXPECT_EQ(dst.m_x, -2);
    EXPECT_EQ(dst.m_y, -3);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool frame = x == 0 || y == 0 || x == 3 || y == 5;
            // This is the quarter-turn mapping of the pixel version with the border subtracted.
            // Result (1, 1) reads source row 1, column 0, which is byte 4 with the value 14.
            const int expected = frame ? 0 : src.Data()[(1 - (x - 1)) * 4 + (y - 1)];
            EXPECT_EQ(dst.Data()[y * 4 + x], expected) << x << "," << y;
        }
}
