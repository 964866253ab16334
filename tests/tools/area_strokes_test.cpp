// The area strokes: the walk along a segment, each dab's pixel rule on
// small buffers (blur, daub, light, clone, saturation), and one segment on a
// paint object with its undo step and the modified flag.
#include "tools/area_strokes.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "render/brushes/paint_brush.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/pixel_capture.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using qm::Point;
using qm::Rect;
using Points = std::vector<Point>;

uint32_t grey(uint32_t v, uint32_t alpha = 0xFF)
{
    return alpha << 24 | v << 16 | v << 8 | v;
}

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Channels within one step of each other (float HSV round trips).
bool near(uint32_t a, uint32_t b)
{
    for (int s = 0; s < 32; s += 8)
        if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > 1)
            return false;
    return true;
}

std::vector<uint8_t> fullTip(int w, int h)
{
    return std::vector<uint8_t>(static_cast<size_t>(w) * h, 255);
}

} // namespace

TEST(AreaStroke, WalkSpacingAndPendingPoints)
{
    struct Segment
    {
        Point start, end;
        int first;
        Points dabs;
        Points pending;
    };
    const auto xs = [](std::initializer_list<int> v) {
        Points out;
        for (int x : v)
            out.push_back(Point{x, 0});
        return out;
    };
    // One stroke, segment after segment: each measures from the last dab.
    const Segment stroke[] = {
        {{0, 0}, {20, 0}, 1, xs({0, 5, 10, 15}), xs({15, 16, 17, 18, 19})},
        {{20, 0}, {30, 0}, 0, xs({20, 25}), xs({25, 26, 27, 28, 29})},
        {{30, 0}, {32, 0}, 0, xs({30}), xs({30, 31})},
        // No line points of its own and too few pending: nothing, all kept.
        {{32, 0}, {32, 0}, 0, xs({}), xs({30, 31})},
    };
    std::vector<Point> pending;
    for (const Segment& s : stroke) {
        Points dabs;
        qm::walkAreaStroke(s.start, s.end, s.first, pending, 5, [&dabs](Point at, bool) { dabs.push_back(at); });
        EXPECT_EQ(dabs, s.dabs) << s.start.x;
        EXPECT_EQ(pending, s.pending) << s.start.x;
    }
    // A diagonal counts line steps, not distance: 10 points, dabs at 5.
    Points diagonal;
    pending.clear();
    qm::walkAreaStroke({0, 0}, {10, 10}, 0, pending, 5, [&](Point at, bool) { diagonal.push_back(at); });
    EXPECT_EQ(diagonal, (Points{{5, 5}}));
}

TEST(AreaStroke, DabRectanglesAndAverages)
{
    EXPECT_EQ(qm::dabRectAt(10, 10, 5, 4), (Rect{8, 8, 13, 12}));
    EXPECT_EQ(qm::dabRectAt(0, 0, 1, 1), (Rect{0, 0, 1, 1}));
    struct Case
    {
        uint32_t a, b, avg;
    };
    const Case cases[] = {
        {0x01020304u, 0x02020304u, 0x02020304u},
        {0xFF00FF00u, 0x00FF0000u, 0x80808000u},
        {0x0000000Fu, 0x00000010u, 0x00000010u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AverageColor(c.a, c.b), c.avg) << std::hex << c.a;
}

TEST(AreaStroke, BlurDabTable)
{
    // One pixel inside the ring (3 x 3 tip at (2, 2) of 5 x 5): n = 1, the
    // pixel weighs 4, its row neighbours come from the buffer and the
    // column neighbours from the source copy.
    struct Case
    {
        uint8_t mask;
        uint8_t tip;
        uint32_t expected; // grey level
    };
    const Case cases[] = {
        {255, 255, 75}, // (4*100 + 20 + 40 + 60 + 80) / 8
        {128, 255, 87}, // (127*100 + 128*75) / 255
        {0, 255, 100},  // protected
        {255, 0, 100},  // outside the tip
        {255, 128, 71}, // B = 128/255 + 3 = 3: (300 + 200) / 7
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> dest(25, grey(0));
        std::vector<uint32_t> source(25, grey(0));
        dest[12] = grey(100);
        dest[11] = grey(20);
        dest[13] = grey(40);
        source[7] = grey(60);
        source[17] = grey(80);
        std::vector<uint8_t> mask(25, c.mask);
        std::vector<uint8_t> tip(9, c.tip);
        BlurDab(tip.data(), dest.data(), mask.data(), 5, 5, qm::dabRectAt(2, 2, 3, 3), source.data());
        EXPECT_EQ(dest[12], grey(c.expected)) << int(c.mask) << " " << int(c.tip);
        EXPECT_EQ(dest[11], grey(20));
        EXPECT_EQ(dest[7], grey(0));
    }
}

TEST(AreaStroke, BlurAndCloneLeaveTheBufferBorder)
{
    std::vector<uint32_t> pixels(36);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = grey(static_cast<uint32_t>(i * 7));
    const std::vector<uint32_t> original = pixels;
    const std::vector<uint8_t> tip = fullTip(3, 3);
    // At the corner: clipped to 2 x 2, less the ring nothing is left.
    EXPECT_FALSE(BlurDab(tip.data(), pixels.data(), nullptr, 6, 6, qm::dabRectAt(0, 0, 3, 3), original.data()));
    EXPECT_EQ(pixels, original);
    // A tile of four colours over the whole buffer: all but the border ring.
    CPixelBuffer texture(Rect{0, 0, 2, 2});
    const uint32_t tiles[4] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(9, 9, 9)};
    std::copy(tiles, tiles + 4, texture.Data());
    const std::vector<uint8_t> big = fullTip(6, 6);
    EXPECT_TRUE(CloneDab(big.data(), pixels.data(), nullptr, 6, 6, qm::dabRectAt(3, 3, 6, 6), texture));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool border = x == 0 || y == 0 || x == 5 || y == 5;
            EXPECT_EQ(pixels[y * 6 + x], border ? original[y * 6 + x] : tiles[(y % 2) * 2 + x % 2]) << x << "," << y;
        }
    // Transparent texels paint nothing; a half tip lays half the texel.
    texture.Fill(0x00FF0000u);
    std::vector<uint32_t> kept = original;
    CloneDab(big.data(), kept.data(), nullptr, 6, 6, qm::dabRectAt(3, 3, 6, 6), texture);
    EXPECT_EQ(kept, original);
    texture.Fill(rgb(255, 255, 255));
    std::vector<uint32_t> half(36, grey(0));
    const std::vector<uint8_t> soft(36, 128);
    CloneDab(soft.data(), half.data(), nullptr, 6, 6, qm::dabRectAt(3, 3, 6, 6), texture);
    EXPECT_EQ(half[14], grey((255 * 127) >> 8));
}

TEST(AreaStroke, SmudgeCarriesTheColourByDegree)
{
    struct Case
    {
        float degree;
        uint32_t second; // pixel 1 after the second dab
    };
    const uint32_t a = rgb(200, 0, 0);
    const uint32_t b = rgb(0, 0, 100);
    const Case cases[] = {
        {1.0f, a},                  // carried unchanged
        {0.0f, b},                  // takes the canvas at once
        {0.5f, AverageColor(a, b)}, // averaged, rounding up
        {0.75f, rgb(150, 0, 25)},   // LerpColor(a, b, 0.25)
    };
    const std::vector<uint8_t> tip = fullTip(1, 1);
    for (const Case& c : cases) {
        std::vector<uint32_t> row = {a, b, b};
        qm::SmudgeCells cells;
        cells.Allocate(1);
        SmudgeDab(tip.data(), row.data(), nullptr, 3, 1, Rect{0, 0, 1, 1}, cells, 1, c.degree);
        EXPECT_EQ(row[0], a);
        SmudgeDab(tip.data(), row.data(), nullptr, 3, 1, Rect{1, 0, 2, 1}, cells, 0, c.degree);
        EXPECT_EQ(row[1], c.second) << c.degree;
    }
    // Under a protected pixel the colour is picked up, nothing laid down.
    std::vector<uint32_t> row = {a, b, grey(7)};
    const std::vector<uint8_t> mask = {255, 0, 255};
    qm::SmudgeCells cells;
    for (int x = 0; x < 3; ++x)
        SmudgeDab(tip.data(), row.data(), mask.data(), 3, 1, Rect{x, 0, x + 1, 1}, cells, x == 0, 0.0f);
    EXPECT_EQ(row, (std::vector<uint32_t>{a, b, grey(7)}));
}

TEST(AreaStroke, LightDabTable)
{
    int darken[256];
    int brighten[256];
    for (int c = 0; c < 256; ++c) {
        darken[c] = c / 2;
        brighten[c] = std::min(255, c + 100);
    }
    struct Case
    {
        const int* table;
        int bright;
        uint8_t mask;
        uint8_t tip;
        uint32_t in, out;
    };
    const Case cases[] = {
        {darken, 0, 255, 255, grey(200, 0x80), grey(100, 0x80)}, // the table, alpha kept
        {darken, 0, 128, 255, grey(200), grey(150)},             // half way: 200 - 128*100/255
        {darken, 0, 128, 10, grey(200), grey(150)},              // the tip is no weight
        {brighten, 1, 128, 255, grey(100), grey(150)},           // 100 + 100*128/255
        {darken, 0, 0, 255, grey(200), grey(200)},               // protected
        {darken, 0, 255, 0, grey(200), grey(200)},               // outside the tip
    };
    for (const Case& c : cases) {
        uint32_t px = c.in;
        const uint8_t mask = c.mask;
        const uint8_t tip = c.tip;
        LightDab(&tip, &px, &mask, 1, 1, Rect{0, 0, 1, 1}, c.table, c.bright);
        EXPECT_EQ(px, c.out) << int(c.mask) << " " << int(c.tip) << " " << c.bright;
    }
    // Light reaches the buffer's border.
    std::vector<uint32_t> pixels(9, grey(200));
    const std::vector<uint8_t> tip = fullTip(3, 3);
    LightDab(tip.data(), pixels.data(), nullptr, 3, 3, qm::dabRectAt(0, 0, 3, 3), darken, 0);
    EXPECT_EQ(pixels[0], grey(100));
    EXPECT_EQ(pixels[2], grey(200));
}

TEST(AreaStroke, SaturationDabTable)
{
    struct Case
    {
        int increase;
        uint8_t mask;
        uint32_t in, out;
    };
    const Case cases[] = {
        {1, 255, rgb(255, 51, 51), rgb(255, 0, 0)},       // s 0.8 + 0.25, clamped at 1
        {1, 255, rgb(250, 25, 25), rgb(250, 0, 0)},       // s 0.9 ends at 1
        {1, 255, rgb(255, 0, 0), rgb(255, 0, 0)},         // saturated stays
        {0, 255, rgb(200, 160, 160), rgb(200, 200, 200)}, // s 0.2 - 0.25: grey
        {1, 128, rgb(200, 160, 160), rgb(200, 134, 134)}, // s 0.2 + 0.25*128/255
        {1, 0, rgb(200, 160, 160), rgb(200, 160, 160)},   // protected
        // Greys have no hue: white, grey and black stay as they are.
        {1, 255, rgb(255, 255, 255), rgb(255, 255, 255)},
        {1, 255, rgb(90, 90, 90), rgb(90, 90, 90)},
        {1, 255, rgb(0, 0, 0), rgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        uint32_t px = c.in;
        const uint8_t mask = c.mask;
        const uint8_t tip = 255;
        SaturationDab(&tip, &px, &mask, 1, 1, Rect{0, 0, 1, 1}, 0.5f, c.increase);
        EXPECT_TRUE(near(px, c.out)) << std::hex << c.in << " -> " << px;
    }
}

TEST(AreaStroke, ASegmentOnAPaintObjectIsOneUndoStep)
{
    qm::test::TestScene t;
    CPixelBuffer px(Rect{0, 0, 32, 32});
    px.Fill(grey(200));
    auto made = std::make_unique<CPainterObject>();
    made->CreateFromPixels(std::move(px));
    auto* painter = static_cast<CPainterObject*>(t.add(std::move(made)));
    t.scene().SetModified(0);
    CPaintBrush brush;
    brush.m_size = 4.0f;
    int darken[256];
    for (int c = 0; c < 256; ++c)
        darken[c] = c / 2;
    const std::vector<uint32_t> before(painter->GetPixels().Data(),
                                       painter->GetPixels().Data() + painter->GetPixels().PixelCount());
    Rect changed;
    {
        qm::UndoStep step = qm::UndoStep::Pixels(*painter, qm::PixelStepMode::Strokes);
        std::vector<Point> pending;
        changed = LightSegment(*painter, brush, {4, 16}, {28, 16}, 1, pending, darken, 0);
    }
    // Client (x, y) is buffer (x, y): the object sits at (16, 16). Every
    // dab darkens again where the tips overlap.
    EXPECT_LT(painter->GetPixels().Data()[16 * 32 + 4] & 0xFF, 100u);
    EXPECT_EQ(painter->GetPixels().Data()[2 * 32 + 4], grey(200));
    const CMaskBuffer* tip = brush.GetTipMask();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(changed, qm::inflateRect(Rect{4, 16, 28, 16}, tip->m_width / 2 + 2, tip->m_height / 2 + 2));
    EXPECT_EQ(t.scene().IsModified(), 1);
    ASSERT_TRUE(t.undo().Undo());
    auto* now = dynamic_cast<CPainterObject*>(t.scene().GetObjectAt(0));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), now->GetPixels().Data()));
}
