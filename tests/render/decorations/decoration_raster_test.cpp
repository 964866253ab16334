/*
 * Checks the pixel arithmetic behind decorations against values worked out by hand: stacking
 * layers, making and shading reliefs, applying textures, blurring masks and lighting a tube round
 * an outline. Most tests fill tiny buffers with one value, so that a table row is a single
 * calculation, and start the accumulated buffer at zero, so that what arrives there is the shaded
 * decoration itself. Pixels are 32-bit with alpha in the top byte. The texture loading tests share
 * a fixture that points the program folder at a temporary directory, writes small images with
 * predictable red values, and puts the global state back afterwards.
 */
#include "render/decorations/decoration_raster.h"

#include "geometry/raster/blur.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/outline_polygon.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/segment_cell_grid.h"
#include "platform/data_folder.h"
#include "platform/image_path.h"
#include "render/images/image_file.h"
#include "render/images/image_read_report.h"
#include "render/material/decoration_texture.h"
#include "render/shading/effect_params.h"
#include "tests/support/image_reader_scope.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using qm::test::TempDir;

namespace {

CMaskBuffer maskOf(int w, int h, uint8_t v)
{
    CMaskBuffer m(w, h);
    m.Fill(v);
    return m;
}

CPixelBuffer pixelsOf(int w, int h, uint32_t v)
{
    CPixelBuffer p(qm::Rect{0, 0, w, h});
    p.Fill(v);
    return p;
}

} // namespace

// The accumulated layer stays on top and the decoration fills in beneath it. Where both show, the
// accumulated colour counts w / 256 and the decoration the rest. In the last row w = 170 gives red
// 255 * 170 >> 8 = 169 (a9) and blue 255 * 86 >> 8 = 85 (55).
TEST(DecorationRaster, StackingRuleTable)
{
    struct Case
    {
        const char* name;
        uint8_t mask;
        uint32_t decoration, accumulated, result;
    };
    const Case cases[] = {
        {"mask 0 skips", 0, 0xff0000ffu, 0x00000000u, 0x00000000u},
        {"empty below takes the decoration", 255, 0xff0000ffu, 0x00ff0000u, 0xff0000ffu},
        {"mask scales an opaque decoration", 128, 0xff0000ffu, 0x00000000u, 0x800000ffu},
        {"mask scales a translucent one", 128, 0x800000ffu, 0x00000000u, 0x400000ffu},
        {"opaque above stays", 255, 0xff0000ffu, 0xffff0000u, 0xffff0000u},
        // Opaque decoration under half-covered red: w = 128.
        {"opaque under half", 255, 0xff0000ffu, 0x80ff0000u, 0xff7f007fu},
        // Half decoration under half red: alpha 255 - (127 * 127 >> 8) = 192,
        // w = 128 * 256 / 192 = 170.
        {"half under half", 255, 0x800000ffu, 0x80ff0000u, 0xc0a90055u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMaskBuffer mask = maskOf(1, 1, c.mask);
        CPixelBuffer d = pixelsOf(1, 1, c.decoration);
        CPixelBuffer a = pixelsOf(1, 1, c.accumulated);
        // The result is written back into the accumulated buffer, which is why it is rebuilt for
        // each case.
        CompositeUnder(mask, d, a);
        EXPECT_EQ(a.Data()[0], c.result);
    }
}

TEST(DecorationRaster, ReliefMapTable)
{
    // A filled square in a larger rectangle, light from the left.
    const int w = 20, h = 20;
    CMaskBuffer mask(w, h);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            mask.Data()[y * w + x] = 255;
    const qm::Rect rect{0, 0, w, h};
    struct Case
    {
        const char* name;
        int kind, height, softness, bright;
        bool none;
        int inside, leftEdge, rightEdge; // values at (10,10), (5,10), (14,10)
    };
    // Flat areas sit at 127, where both samples agree. At x = 5 the samples fall on 3 (outside, 0)
    // and 7 (inside, 255), which raises the value to 254; at x = 14 they fall on 12 and 16, which
    // lowers it to 0. The bright variant starts from 0 and gives 255 at both edges, whichever way
    // the slope faces.
    const Case cases[] = {
        {"kind 0", 0, 4, 0, 0, true, 0, 0, 0},
        {"height 0", 1, 0, 0, 0, true, 0, 0, 0},
        {"negative height clears", 1, -3, 0, 0, false, 0, 0, 0},
        // dx = 4, dy = 0: c samples x - 2, n samples x + 2.
        {"relief", 1, 4, 0, 0, false, 127, 127 + 127, 0},
        {"bright", 1, 4, 0, 1, false, 0, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBevelParams bevel(c.kind);
        bevel.m_height = c.height;
        bevel.m_direction = 0;
        bevel.m_softness = c.softness;
        bevel.m_bright = c.bright;
        std::unique_ptr<uint8_t[]> map = MakeReliefMap(bevel, mask.Data(), rect);
        // Kind 0 and height 0 give no map at all, while a negative height gives a map filled with
        // zeros. Callers have to tell the two apart before reading any byte.
        if (c.none) {
            EXPECT_FALSE(map);
            continue;
        }
        ASSERT_TRUE(map);
        // 255 marks a pixel outside the mask. The plain relief row peaks at 254, so the marker
        // stays distinct there; in the bright row 255 is also an ordinary edge value.
        EXPECT_EQ(map[0], c.height < 0 ? 0 : 255); // outside the mask
        EXPECT_EQ(map[10 * w + 10], c.inside);
        EXPECT_EQ(map[10 * w + 5], c.leftEdge);
        EXPECT_EQ(map[10 * w + 14], c.rightEdge);
    }
}

// A relief made from the part of the mask round its coverage holds the
// bytes of the relief of the whole mask, wherever that part lies (touching
// an edge or a corner of the mask, or in larger bounds) and for any light,
// softness and shading: a mask moved within grown bounds finds its relief.
TEST(DecorationRaster, AReliefFromTheMasksWindowHasTheWholeReliefsBytes)
{
    // A soft, uneven blob: a disc with a ragged rim and a hole.
    auto blobAt = [](int w, int h, int cx, int cy) {
        CMaskBuffer mask(w, h);
        // The loop below writes only the ring between the hole and the rim, so everything else has
        // to be zero first.
        std::fill_n(mask.Data(), mask.ByteCount(), uint8_t{0});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // In the blob's own frame, so that it is the same wherever it lies.
                const int u = x - cx + 64;
                const int v = y - cy + 64;
                const double d = std::hypot(u - 64, v - 64);
                // The rim wanders between 34 and 46 pixels from the centre. Coverage climbs by 40
                // per pixel inwards and reaches 255 after at most 6.4 pixels, so the uneven steps
                // of 0, 17, 34 or 51 show only close to the rim.
                const double rim = 40.0 + 6.0 * std::sin(0.3 * u) * std::cos(0.2 * v);
                if (d < rim && d > 9.0)
                    mask.Data()[static_cast<size_t>(y) * w + x] =
                        static_cast<uint8_t>(std::min(255.0, (rim - d) * 40.0 + 17.0 * ((u ^ v) & 3)));
            }
        return mask;
    };
    // The blob reaches at most 46 pixels from its centre, so it lies whole in the first and fourth
    // bounds. The others cut it off at one side, at a corner, or at both the left and right sides.
    const struct
    {
        const char* where;
        int w, h, cx, cy;
    } places[] = {
        {"in the middle", 200, 160, 100, 80},
        {"past the left edge", 200, 160, 20, 80},
        {"past a corner", 160, 200, 150, 190},
        {"in larger bounds", 330, 300, 180, 120},
        {"in narrow bounds", 70, 300, 35, 150},
    };
    const struct
    {
        int height, direction, softness, bright;
    } bevels[] = {{3, 0, 0, 0}, {12, 45, 5, 0}, {7, 135, 32, 1}, {20, 270, 9, 0}};
    for (const auto& b : bevels) {
        CBevelParams bevel(1);
        bevel.m_height = b.height;
        bevel.m_direction = b.direction;
        bevel.m_softness = b.softness;
        bevel.m_bright = b.bright;
        // Starts empty for every bevel, because maps can be compared only when height, direction,
        // softness and shading are the same.
        std::vector<uint8_t> firstWindowMap;
        for (const auto& p : places) {
            SCOPED_TRACE(testing::Message() << p.where << ", height " << b.height << ", direction " << b.direction
                                            << ", softness " << b.softness << ", bright " << b.bright);
            const CMaskBuffer mask = blobAt(p.w, p.h, p.cx, p.cy);
            ASSERT_TRUE(qm::ReliefWindowFits(p.w, p.h));
            const std::unique_ptr<uint8_t[]> whole = MakeReliefMap(bevel, mask.Data(), qm::Rect{0, 0, p.w, p.h});
            qm::ReliefWindow window;
            ASSERT_TRUE(qm::MakeReliefWindow(mask.Data(), p.w, p.h, window));
            // The relief is computed in the window's own coordinates, starting at 0, 0.
            // ReliefFromWindow then needs window.rect to put the bytes back at their place in the
            // full bounds.
            const std::unique_ptr<uint8_t[]> part =
                MakeReliefMap(bevel, window.bytes.get(), qm::Rect{0, 0, window.width(), window.height()});
            const std::unique_ptr<uint8_t[]> fromWindow = qm::ReliefFromWindow(part.get(), window.rect, p.w, p.h);
            const size_t count = static_cast<size_t>(p.w) * p.h;
            // Compares every byte of the full bounds, so the area outside the window has to match
            // too, not only the blob.
            EXPECT_TRUE(std::equal(whole.get(), whole.get() + count, fromWindow.get()));
            // The blob whole in its bounds: the same window, the same map.
            const size_t windowBytes = static_cast<size_t>(window.width()) * window.height();
            // A blob cut off by its bounds has a different shape, so its map is not comparable
            // with the first one.
            if (std::string(p.where) == "in the middle" || std::string(p.where) == "in larger bounds") {
                if (firstWindowMap.empty())
                    firstWindowMap.assign(part.get(), part.get() + windowBytes);
                else
                    EXPECT_TRUE(std::equal(firstWindowMap.begin(), firstWindowMap.end(), part.get()));
            }
        }
    }
    // Bounds narrower than the widest blur's taps are made whole.
    EXPECT_FALSE(qm::ReliefWindowFits(32, 300));
    // One side that is too short is enough to rule the window out, whichever side it is.
    EXPECT_FALSE(qm::ReliefWindowFits(300, 32));
    qm::ReliefWindow none;
    const CMaskBuffer empty = maskOf(40, 40, 0);
    // A mask without any coverage has nothing to put a window round, so the call reports failure.
    EXPECT_FALSE(qm::MakeReliefWindow(empty.Data(), 40, 40, none));
}

TEST(DecorationRaster, ShadeReliefLightensDarkensAndStacks)
{
    // Colour white over pixel 0xff808080: k = floor((4h - 508) / 3) lightens
    // above 127 and darkens below; 127 and 255 leave the pixel.
    struct Case
    {
        uint8_t relief;
    };
    // At 200, k = 292 / 3 = 97 and 255 * 97 >> 8 = 96, so 128 becomes 224. At 0, k = 169 would
    // take off 168, so the channel stops at 0. At 126 and 128, k is 1 and 255 >> 8 is 0, so the
    // pixel does not change.
    const Case cases[] = {{127}, {255}, {128}, {200}, {126}, {50}, {0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.relief));
        CMaskBuffer mask = maskOf(1, 1, 255);
        CPixelBuffer d = pixelsOf(1, 1, 0xff808080u);
        CPixelBuffer a = pixelsOf(1, 1, 0);
        const uint8_t relief = c.relief;
        // With a full mask and an empty accumulated buffer, the stacked result equals the shaded
        // pixel.
        ShadeRelief(d, mask, &relief, 0xffffffffu, a);
        const int h = c.relief;
        uint32_t expected = 0xff808080u;
        if (h > 127 && h != 255) {
            const int k = (4 * h - 508) / 3;
            const uint32_t v = std::min(255, 128 + ((255 * k) >> 8));
            expected = 0xff000000u | v << 16 | v << 8 | v;
        } else if (h < 127) {
            // The subtraction is turned round to keep the numerator positive, so that the integer
            // division rounds the same way as in the lightening branch.
            const int k = (508 - 4 * h) / 3;
            const uint32_t v = std::max(0, 128 - ((255 * k) >> 8));
            expected = 0xff000000u | v << 16 | v << 8 | v;
        }
        EXPECT_EQ(a.Data()[0], expected);
    }
    // Bright: channel + colour * g / 256, only for g > 0.
    CMaskBuffer mask = maskOf(2, 1, 255);
    CPixelBuffer d = pixelsOf(2, 1, 0xff101010u);
    CPixelBuffer a = pixelsOf(2, 1, 0);
    const uint8_t relief[2] = {0, 128};
    // The first pixel has relief 0 and stays as it is. The second gains 255 * 128 / 256 = 127 in
    // blue, 16 + 127 = 143 (8f), while red and green gain nothing from a pure blue colour.
    ShadeReliefBright(d, mask, relief, 0xff0000ffu, a);
    EXPECT_EQ(a.Data()[0], 0xff101010u);
    EXPECT_EQ(a.Data()[1], 0xff10108fu);
}

TEST(DecorationRaster, ModulateAndMaskTextureTable)
{
    struct Case
    {
        uint8_t texture;
        uint32_t modulated;
        uint32_t masked;
    };
    // Texture value 128 is neutral for modulation, and alpha is never modulated. Above it a
    // channel c gains (255 - c) * (t - 128) >> 8: for t = 192 and c = 64 that is 191 * 64 >> 8 =
    // 47, giving 111 (6f). A value of 0 halves each channel. Masking touches alpha alone: 128 *
    // 192 >> 8 = 96 (60).
    const Case cases[] = {
        {128, 0x80804020u, 0x40804020u},
        {255, 0x80bf9e8eu, 0x7f804020u},
        {0, 0x80402010u, 0x00804020u},
        {192, 0x809f6f57u, 0x60804020u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.texture));
        CMaskBuffer texture = maskOf(3, 2, c.texture);
        CPixelBuffer px = pixelsOf(5, 4, 0x80804020u);
        // The texture is 3 x 2 and the pixels 5 x 4, so it is stretched here; being one flat
        // value, it must give every pixel the same result.
        EXPECT_EQ(ModulateByTexture(px, texture), 1);
        for (size_t i = 0; i < px.PixelCount(); ++i)
            ASSERT_EQ(px.Data()[i], c.modulated);
        CPixelBuffer alpha = pixelsOf(5, 4, 0x80804020u);
        EXPECT_EQ(ApplyMaskTexture(alpha, texture, nullptr, 0), 1);
        // Index 19 is the last pixel of the 5 x 4 buffer, the one furthest along the stretched
        // texture.
        EXPECT_EQ(alpha.Data()[19], c.masked);
    }
}

TEST(DecorationRaster, TexturesStretchByNearestSampling)
{
    CMaskBuffer texture(2, 1);
    texture.Data()[0] = 0;
    texture.Data()[1] = 255;
    CPixelBuffer px = pixelsOf(4, 1, 0xff808080u);
    ApplyMaskTexture(px, texture, nullptr, 0);
    // Four pixels share two texels, so pixels 0 and 1 read the first and pixels 2 and 3 the
    // second. Even a full texel turns 255 into 255 * 255 >> 8 = 254.
    EXPECT_EQ(px.Data()[1] >> 24, 0u);
    EXPECT_EQ(px.Data()[2] >> 24, 254u);

    // With a mask a larger texture is cut out of its centre.
    CMaskBuffer big(6, 1);
    for (int i = 0; i < 6; ++i)
        big.Data()[i] = static_cast<uint8_t>(i * 50);
    CMaskBuffer mask = maskOf(2, 1, 255);
    CPixelBuffer two = pixelsOf(2, 1, 0xff000000u);
    ApplyMaskTexture(two, big, &mask, 0);
    // Two of six texels are used, starting at (6 - 2) / 2 = 2, which are 100 and 150. Stretching
    // would have picked others.
    EXPECT_EQ(two.Data()[0] >> 24, (255u * 100) >> 8);
    EXPECT_EQ(two.Data()[1] >> 24, (255u * 150) >> 8);
}

TEST(DecorationRaster, SmoothAndBoxBlurInPlace)
{
    std::vector<uint8_t> m(5 * 4, 0);
    m[1 * 5 + 1] = 90;
    SmoothMask3x3(m.data(), 5, 4);
    // The mean over nine pixels is 90 / 9 = 10. The pixel at (2, 2) must get 10 as well, so the
    // filter has to average the original 90 and not the value already written at (1, 1).
    EXPECT_EQ(m[1 * 5 + 1], 10);
    EXPECT_EQ(m[2 * 5 + 2], 10);
    EXPECT_EQ(m[0], 0); // border untouched

    std::vector<uint8_t> a(9 * 7), expected(9 * 7);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<uint8_t>(i * 37);
    // The two-buffer version has to run first, since the in-place one overwrites its input.
    BoxBlurMask(a.data(), 9, 7, 2, 1, expected.data());
    BoxBlurMaskInPlace(a.data(), 9, 7, 2, 1);
    EXPECT_EQ(a, expected);
    const std::vector<uint8_t> before = a;
    // A blur of zero in both directions must leave the bytes alone.
    BoxBlurMaskInPlace(a.data(), 9, 7, 0, 0);
    EXPECT_EQ(a, before);
}

// Redirects the lookup of moved textures to m_app, while m_elsewhere holds files reached by their
// own full path. The program folder, the report sink and the record of reported images are shared
// by the whole process, so they are reset around each test to keep one from affecting the next.
class DecorationTexture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qm::SetAppDirOverride(m_app.path());
        qm::resetImageReadReports();
    }
    void TearDown() override
    {
        qm::test::restoreOwnProgramFolder();
        // A test may have installed a lambda that refers to its local variables, which are gone by
        // now.
        qm::setImageReportSink(nullptr);
        qm::resetImageReadReports();
    }
    // w x h image whose red byte is (x * 40 + y * 10), green 7.
    static std::string write(const std::string& path, int w, int h)
    {
        // Keep the sizes small: red has to fit in a byte or it spills into alpha. The largest
        // value used is 3 * 40 + 2 * 10 = 140.
        std::vector<uint32_t> px(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[y * w + x] = 0xff000700u | static_cast<uint32_t>(x * 40 + y * 10) << 16;
        // The folder for a texture kind does not exist in a new temporary directory until a test
        // writes to it.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        CImageFile file;
        EXPECT_EQ(file.Save(path, 0, 0, w, h, px.data()), 1);
        return path;
    }
    qm::test::ImageReaderScope m_images;
    TempDir m_app;
    TempDir m_elsewhere;
};

TEST_F(DecorationTexture, RedChannelScaleInvertAndContrast)
{
    const std::string path = write(m_elsewhere.file("t.tga"), 4, 3);
    auto plain = LoadDecorationTexture(path, 0.0f, kTextureKindMaterial, 1.0f, 0);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->m_width, 4);
    // Pixel (3, 2) holds 3 * 40 + 2 * 10 = 140, and not 7, which shows that red is read and not
    // green.
    EXPECT_EQ(plain->Data()[2 * 4 + 3], 140);

    auto half = LoadDecorationTexture(path, 0.0f, kTextureKindMaterial, 0.5f, 0);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->m_width, 2);
    // 3 * 0.5 = 1.5 is cut down to one row. The second pixel then comes from x = 2 of the
    // original, hence 80.
    EXPECT_EQ(half->m_height, 1);
    EXPECT_EQ(half->Data()[1], 80);

    auto inverted = LoadDecorationTexture(path, 0.0f, kTextureKindPattern, 1.0f, 1);
    EXPECT_EQ(inverted->Data()[0], 255);
    auto notInverted = LoadDecorationTexture(path, 0.0f, 3, 1.0f, 1); // only patterns invert
    EXPECT_EQ(notInverted->Data()[0], 0);

    struct Case
    {
        int kind;
        float contrast;
        uint8_t in, out;
    };
    // Contrast 1 doubles and -1 halves. Material textures do so to the distance from 128: 140
    // becomes 128 + 2 * 12 = 152, and 0 becomes 128 - 64 = 64 at -1. Kind 3 scales the value
    // itself: 100 becomes 200. Results are held to 0 to 255, as with 2 * 140 = 280.
    const Case cases[] = {
        {kTextureKindMaterial, 1.0f, 120, 112},
        {kTextureKindMaterial, 1.0f, 140, 152},
        {kTextureKindMaterial, -1.0f, 0, 64},
        {kTextureKindMaterial, 1.0f, 0, 0},
        {3, 1.0f, 100, 200},
        {3, 1.0f, 140, 255},
        {3, -1.0f, 100, 50},
    };
    for (const Case& c : cases) {
        uint8_t v = c.in;
        qm::applyTextureContrast(&v, 1, c.contrast, c.kind);
        EXPECT_EQ(v, c.out) << c.kind << " " << c.contrast << " " << int(c.in);
    }
}

TEST_F(DecorationTexture, MovedFileIsFoundInTheKindsFolder)
{
    struct Case
    {
        int kind;
        const char* folder;
    };
    const Case cases[] = {{kTextureKindPattern, "Pattern/"},
                          {kTextureKindBrush, "BrushTexture/"},
                          {kTextureKindBrush, "Material/"}, // brush falls back to materials
                          {kTextureKindMaterial, "Material/"},
                          {5, "Mask/"}};
    int n = 0;
    for (const Case& c : cases) {
        // A fresh name for each case, so that a file written for an earlier one cannot satisfy the
        // lookup.
        const std::string name = "moved" + std::to_string(n++) + ".tga";
        write(m_app.path() + "/" + c.folder + name, 2, 2);
        // The stored path uses backslashes, so the file name has to be split off at those on any
        // platform before the folder is searched.
        auto t = LoadDecorationTexture("C:\\old\\place\\" + name, 0.0f, c.kind, 1.0f, 0);
        EXPECT_TRUE(t) << c.folder;
    }
    EXPECT_FALSE(LoadDecorationTexture("C:\\old\\nowhere.tga", 0.0f, kTextureKindMaterial, 1.0f, 0));
    EXPECT_FALSE(LoadDecorationTexture("", 0.0f, kTextureKindMaterial, 1.0f, 0));
}

// A decoration set's mask texture that has moved is found in the mask
// folder, where reading the set looks for it too, not among the materials;
// its contrast keeps the material curve round 128.
TEST_F(DecorationTexture, MovedMaskTextureIsFoundInTheMaskFolder)
{
    // Both folders hold a file of the same name; the widths, 4 and 2, tell which one was loaded.
    write(m_app.path() + "/Material/cut.tga", 4, 1);
    write(m_app.path() + "/Mask/cut.tga", 2, 1);
    auto mask = LoadMaskTexture("C:\\old\\place\\cut.tga", 0.0f);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->m_width, 2);

    // This path exists as given, so no folder lookup is needed and only the contrast is under
    // test.
    auto curved = LoadMaskTexture(m_app.path() + "/Mask/cut.tga", 1.0f);
    ASSERT_TRUE(curved);
    // Red 40 at x = 1: 128 - 2 x (128 - 40) as for a material texture, not 2 x 40.
    EXPECT_EQ(curved->Data()[1], 0);
    EXPECT_FALSE(LoadMaskTexture("", 0.0f));
    EXPECT_FALSE(LoadMaskTexture("C:\\old\\nowhere.tga", 0.0f));
}

TEST_F(DecorationTexture, UnreadableTextureReportsOnce)
{
    const std::string path = m_elsewhere.file("bad.png");
    // Four bytes that form no image: the file exists, so the failure comes from reading it and not
    // from finding it.
    qm::test::writeFileBytes(path, {1, 2, 3, 4});
    std::vector<std::string> shown;
    qm::setImageReportSink([&](const std::string& m) { shown.push_back(m); });
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(LoadDecorationTexture(path, 0.0f, kTextureKindMaterial, 1.0f, 0));
    // Every one of the four attempts fails, but only the first may reach the sink.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], path + "cound not read!");
}

TEST(DecorationRaster, TubeLightShadesByDistanceToTheOutline)
{
    // A straight piece along row 6 of a 12 x 16 rectangle, listed in the
    // cells within 4 pixels of it.
    COutlinePolygon poly;
    // The ends lie far outside the rectangle, so the nearest point of the outline is always
    // straight above or below a pixel and the distance is |y - 6|.
    poly.AddContour(qm::ContourBuilder(CPointF(-50, 6)).lineTo({60, 6}).build());
    if (!poly.HasSegmentTable())
        poly.BuildSegmentTable();
    SegmentCellGrid grid;
    grid.Reset({0, 0, 12, 16});
    // The margin equals the tube's reach set below, so every pixel the tube can curve over has the
    // segment in its cell.
    poly.RasterizeSegmentCells(grid, 4);

    CEffectParams7 tube;
    tube.m_reach = 4.0f;
    CMaskBuffer mask = maskOf(12, 16, 255);
    mask.Data()[8 * 12 + 1] = 0; // skipped
    mask.Data()[8 * 12 + 2] = 128;
    CPixelBuffer decoration = pixelsOf(12, 16, 0xff808080u);
    CPixelBuffer accumulated = pixelsOf(12, 16, 0);
    ShadeRoundLight(tube, poly, grid, mask, decoration, accumulated);

    struct Probe
    {
        int x, y;
        float l, uy; // normal (0, l * uy, sqrt(1 - l * l))
        int alpha;
    };
    // l is the distance divided by the reach of 4, held at 1: row 8 gives 2 / 4 = 0.5, and row 0,
    // six pixels away, gives 1. Beyond the reach uy is 0 and z is 0, so the expected normal is a
    // zero vector. The last probe sits on the half-covered mask pixel.
    const Probe probes[] = {{5, 6, 0.0f, 0.0f, 255}, {5, 8, 0.5f, 1.0f, 255},  {5, 4, 0.5f, -1.0f, 255},
                            {5, 0, 1.0f, 0.0f, 255}, {5, 13, 1.0f, 0.0f, 255}, {2, 8, 0.5f, 1.0f, 128}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const float z = std::sqrt(1.0f - p.l * p.l);
        // The point is measured from the centre of the rectangle, (6, 8), and raised to the tube's
        // surface, z times the reach.
        const CVector3 point(static_cast<float>(p.x - 6), static_cast<float>(p.y - 8), z * 4.0f);
        const uint32_t shaded = tube.m_light.Shade(point, CVector3(0.0f, p.l * p.uy, z), 0xff808080u);
        // Only the colour comes from the light. Alpha is the mask value, because the decoration is
        // opaque and nothing was accumulated before.
        const uint32_t expected = (shaded & 0x00FFFFFFu) | static_cast<uint32_t>(p.alpha) << 24;
        EXPECT_EQ(accumulated.Data()[p.y * 12 + p.x], expected);
    }
    EXPECT_EQ(accumulated.Data()[8 * 12 + 1], 0u);
    // Has to come after the shading, which reads the grid.
    FreeCoverageCells(grid);
}
