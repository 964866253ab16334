/*
 * Checks what FillWithMaterial leaves in a pixel buffer for flat colours, gradients and images,
 * and tests the area scaler on its own. The fill tests build a material, fill a buffer preset to a
 * marker value and compare it with pixels worked out separately, from RenderVaryColor,
 * BuildTileIndexMaps or the source pattern. Image tests first write that pattern to a temporary
 * file, so the fill goes through file reading. The picture cache, file watcher and image report
 * sink outlive a single fill, so the tests that depend on their state reset them before and after.
 */
#include "render/material/material_fill.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/file_watcher.h"
#include "render/effects/texture_effect.h"
#include "render/effects/texture_effect_registry.h"
#include "render/images/dib_pixels.h"
#include "render/images/image_file.h"
#include "render/images/image_read_report.h"
#include "render/images/picture_cache.h"
#include "render/material/material.h"
#include "tests/support/image_reader_scope.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using qm::test::TempDir;

namespace {

// An effect that marks every pixel it saw, so a test can tell whether the
// fill ran it.
class MarkEffect : public CTextureEffect
{
public:
    void Serialize(qm::Archive&) override {}
    void CopyFrom(const CTextureEffect&) override {}
    // The effect has no state, so two of them are equal as soon as the types match.
    int IsEqual(const CTextureEffect& o) const override { return dynamic_cast<const MarkEffect*>(&o) ? 1 : 0; }
    void Apply(CPixelBuffer& pixels) override
    {
        // XOR flips the low bit and leaves the other 31 alone, so the expected value is the plain
        // fill ^ 1. A second run would flip the bit back, so an effect applied twice fails the
        // tests too.
        for (size_t i = 0; i < pixels.PixelCount(); ++i)
            pixels.Data()[i] ^= 0x00000001u;
    }
    const char* GetKindName() const override { return "TestMark"; }
};

// The lambda runs during static initialisation, before gtest starts a test body, so the kind name
// is registered by the time a test attaches the effect.
const bool kMarkRegistered = [] {
    GetTextureEffectRegistry().Register("TestMark", [] { return std::unique_ptr<CTextureEffect>(new MarkEffect); });
    return true;
}();

// The MarkEffect here is a temporary that dies with this statement, so the holder cannot rely on
// the object passed in.
void withMark(CMaterial& m)
{
    m.m_effect = CTextureEffectHolder(MarkEffect());
}

// 4 x 2 image: pixel (x, y) = 0xff000000 | y << 8 | x * 16 (+ marker bits in red).
std::vector<uint32_t> sourcePixels(int w, int h)
{
    // The column goes to bits 16-23 and the row to bits 8-15, both times 16: pixel (3, 1) is
    // 0xff301040. In the 30 x 30 images the products outgrow a byte: column 16 carries into bit
    // 24, which alpha has already set, and row 16 carries into bit 16, which the column leaves
    // free. Columns 0 and 16 of a row are therefore equal, but rows stay distinct.
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] =
                0xff000000u | (static_cast<uint32_t>(x * 16) << 16) | (static_cast<uint32_t>(y * 16) << 8) | 0x40u;
    return px;
}

// A failed save is reported with EXPECT because the ASSERT macros return without a value and
// cannot be used in a function that returns a string.
std::string writeImage(const TempDir& dir, const std::string& name, int w, int h)
{
    const std::string path = dir.file(name);
    std::vector<uint32_t> px = sourcePixels(w, h);
    CImageFile file;
    EXPECT_EQ(file.Save(path, 0, 0, w, h, px.data()), 1);
    return path;
}

// SetImagePath has to come before ImagePart() is dereferenced: a new material has no extra part,
// and setting the path creates the image part. Mode 0 stretches the image, 1 to 6 tile it.
CMaterial imageMaterial(const std::string& path, int mode)
{
    CMaterial m;
    m.m_kind = kMaterialImage;
    m.SetImagePath(path);
    m.ImagePart()->m_adjustment.tilingMode = mode;
    return m;
}

// The preset value differs from the colours the tests expect of a finished fill, so pixels the
// fill skipped stand out, and a fill that gave up can be recognised by it.
CPixelBuffer target(int w, int h)
{
    CPixelBuffer t(qm::Rect{0, 0, w, h});
    t.Fill(0x12345678u);
    return t;
}

} // namespace

// The kind is left at its default, which is the flat colour. The effect turns 0xff204060 into
// 0xff204061 in each pixel.
TEST(MaterialFill, ColourRunsTheEffectOnTheFlatColour)
{
    CMaterial m;
    m.m_color = 0xff204060u;
    withMark(m);
    CPixelBuffer t = target(3, 2);
    FillWithMaterial(m, t, 0, nullptr, nullptr);
    for (size_t i = 0; i < t.PixelCount(); ++i)
        EXPECT_EQ(t.Data()[i], 0xff204061u);
}

TEST(MaterialFill, GradientOfPlainTypesMatchesRenderVaryColor)
{
    CMaterial m;
    m.m_kind = kMaterialGradient;
    CVaryColor g;
    g.m_type = kGradientCircle;
    m.SetVaryColor(g);
    // The width and height differ, so swapping them would show. Both blocks are row by row without
    // padding, which lets them be compared as one run.
    CPixelBuffer t = target(17, 9);
    FillWithMaterial(m, t, 0, nullptr, nullptr);
    std::unique_ptr<uint32_t[]> expected = RenderVaryColor(17, 9, g);
    EXPECT_TRUE(std::equal(t.Data(), t.Data() + t.PixelCount(), expected.get()));

    // No gradient part: the default gradient.
    CMaterial bare;
    bare.m_kind = kMaterialGradient;
    FillWithMaterial(bare, t, 0, nullptr, nullptr);
    expected = RenderVaryColor(17, 9, CVaryColor());
    EXPECT_TRUE(std::equal(t.Data(), t.Data() + t.PixelCount(), expected.get()));
}

// Type 4 is filled here with both trailing pointers null, and the result must still cover the
// target instead of coming out empty.
TEST(MaterialFill, ShapeGradientWithoutMaskFillsTheWholeTarget)
{
    CMaterial m;
    m.m_kind = kMaterialGradient;
    CVaryColor g;
    g.m_type = 4;
    m.SetVaryColor(g);
    withMark(m);
    CPixelBuffer t = target(40, 30);
    FillWithMaterial(m, t, 0, nullptr, nullptr);
    std::unique_ptr<uint32_t[]> expected = RenderVaryColor(40, 30, g);
    // Equality alone would also pass if both sides were blank, as they are for an unknown type, so
    // alpha is checked as well. The effect touches only bit 0 and cannot disturb that check.
    for (size_t i = 0; i < t.PixelCount(); ++i) {
        ASSERT_EQ(t.Data()[i], expected[i] ^ 1u) << i;
        ASSERT_NE(t.Data()[i] >> 24, 0u) << i; // every pixel drawn
    }
}

TEST(MaterialFill, RenderVaryColorOfUnknownTypeIsTransparent)
{
    CVaryColor g;
    g.m_type = 9;
    // An unknown type still yields a block of full size, 5 x 4 = 20 pixels, set to zero; callers
    // get neither null nor leftover memory.
    std::unique_ptr<uint32_t[]> block = RenderVaryColor(5, 4, g);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(block[i], 0u);
}

TEST(MaterialFill, MissingImageIsTransparentAndStillGetsTheEffect)
{
    qm::test::ImageReaderScope images;
    TempDir dir;
    for (const std::string& name : {dir.file("gone.tga"), dir.file("text.txt")}) {
        // The .tga is deliberately never written, while the .txt exists with three bytes. Both end
        // as transparent 0, which the effect turns into 1. A damaged .png behaves differently:
        // there the old pixels stay, see UnreadableImageIsReportedOnceUntilItChanges.
        if (name.ends_with(".txt"))
            qm::test::writeFileBytes(name, {1, 2, 3});
        CMaterial m = imageMaterial(name, 0);
        withMark(m);
        CPixelBuffer t = target(4, 4);
        FillWithMaterial(m, t, 0, nullptr, nullptr);
        for (size_t i = 0; i < t.PixelCount(); ++i)
            EXPECT_EQ(t.Data()[i], 1u) << name;
    }
}

TEST(MaterialFill, ImageStretchFlipsAndAdjusts)
{
    qm::test::ImageReaderScope images;
    TempDir dir;
    const std::string path = writeImage(dir, "a.tga", 4, 2);
    const std::vector<uint32_t> src = sourcePixels(4, 2);
    for (int smooth : {0, 1}) {
        SCOPED_TRACE(smooth);
        CMaterial m = imageMaterial(path, 0);
        CPixelBuffer t = target(4, 2);
        FillWithMaterial(m, t, smooth, nullptr, nullptr);
        EXPECT_TRUE(std::equal(src.begin(), src.end(), t.Data())); // same size: a copy

        // Both flips together send pixel i of the eight to 7 - i, so the first and last pixels
        // change places.
        m.ImagePart()->m_adjustment.verticalFlip = 1;
        m.ImagePart()->m_adjustment.horizontalFlip = 1;
        FillWithMaterial(m, t, smooth, nullptr, nullptr);
        EXPECT_EQ(t.Data()[0], src[7]);
        EXPECT_EQ(t.Data()[7], src[0]);

        // The flips stay set, which does not matter to a test for grey. The material counts in
        // percent, while the same full desaturation is -1.0 when AdjustImageColors is called
        // directly.
        m.ImagePart()->m_adjustment.saturation = -100.0f; // percent: all grey
        FillWithMaterial(m, t, smooth, nullptr, nullptr);
        for (size_t i = 0; i < t.PixelCount(); ++i) {
            const uint32_t p = t.Data()[i];
            EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);
            EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
        }
    }
}

TEST(MaterialFill, ImageStretchScalesToTheTarget)
{
    qm::test::ImageReaderScope images;
    TempDir dir;
    const std::string path = writeImage(dir, "b.tga", 4, 2);
    CMaterial m = imageMaterial(path, 0);
    CPixelBuffer t = target(2, 1);
    FillWithMaterial(m, t, 0, nullptr, nullptr);
    // Each target pixel averages a 2 x 2 block.
    EXPECT_EQ(t.Data()[0], 0xff080840u);
    // Columns 2 and 3 hold 0x20 and 0x30, mean 0x28; rows 0 and 1 hold 0x00 and 0x10, mean 0x08.
    // The low byte is 0x40 throughout.
    EXPECT_EQ(t.Data()[1], 0xff280840u);
}

TEST(MaterialFill, EachTilingModeMatchesTheTileMaps)
{
    qm::test::ImageReaderScope images;
    TempDir dir;
    const std::string path = writeImage(dir, "c.tga", 4, 2);
    std::vector<uint32_t> src = sourcePixels(4, 2);
    for (int mode = 1; mode <= 6; ++mode) {
        SCOPED_TRACE(mode);
        CMaterial m = imageMaterial(path, mode);
        m.ImagePart()->m_adjustment.horizontalFlip = 1;
        withMark(m);
        // 11 x 5 is no multiple of the 4 x 2 image, so the last column and row of tiles are cut
        // off: two whole tiles plus 3 pixels across, two plus 1 down.
        CPixelBuffer t = target(11, 5);
        FillWithMaterial(m, t, 0, nullptr, nullptr);
        // The image is flipped before it is laid out.
        std::vector<uint32_t> flipped = src;
        // flipColumns works in place, hence the fresh copy of src for each mode.
        qm::flipColumns(flipped.data(), 4, 2);
        CPixelBuffer expected = target(11, 5);
        BuildTileIndexMaps(mode, flipped.data(), 4, 2, expected);
        for (size_t i = 0; i < t.PixelCount(); ++i)
            ASSERT_EQ(t.Data()[i], expected.Data()[i] ^ 1u) << i;
    }
}

TEST(MaterialFill, SourceRegionIsScaledWithoutFlipOrTiling)
{
    qm::test::ImageReaderScope images;
    TempDir dir;
    const std::string path = writeImage(dir, "d.tga", 30, 30);
    const std::vector<uint32_t> src = sourcePixels(30, 30);
    CMaterial m = imageMaterial(path, 2);
    // The region is left, top, right, bottom with the last two exclusive, so this is 10 x 10
    // pixels and maps one to one onto the target. Once a region is set, the tiling mode, flip and
    // hue given here have no effect.
    m.ImagePart()->m_source = {10, 10, 20, 20};
    m.ImagePart()->m_adjustment.verticalFlip = 1;
    m.ImagePart()->m_adjustment.hue = 50.0f;
    CPixelBuffer t = target(10, 10);
    FillWithMaterial(m, t, 0, nullptr, nullptr);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(t.Data()[y * 10 + x], src[(y + 10) * 30 + x + 10]);

    // A region reaching past the image is clipped to it.
    m.ImagePart()->m_source = {25, 25, 60, 60};
    // Clipping to the 30 x 30 image leaves columns and rows 25 to 29. A 5 x 5 target therefore
    // needs no scaling, and its pixel 24 is source pixel (29, 29).
    CPixelBuffer small = target(5, 5);
    FillWithMaterial(m, small, 0, nullptr, nullptr);
    EXPECT_EQ(small.Data()[0], src[25 * 30 + 25]);
    EXPECT_EQ(small.Data()[24], src[29 * 30 + 29]);
}

TEST(MaterialFill, ACachedPictureFillsAsAReadOneAndStaysAsItWas)
{
    // The fill reads a cached picture where the cache keeps it: flips and
    // colour changes of tiling must fall on a copy, never on the cache.
    qm::test::ImageReaderScope images;
    TempDir dir;
    const std::string path = writeImage(dir, "e.tga", 6, 4);
    struct Case
    {
        const char* name;
        int mode;
        qm::SourceRegion region;
    };
    // An all-zero region means the whole image. {1, 1, 4, 3} takes columns 1 to 3 and rows 1 to 2.
    const Case cases[] = {{"stretch", 0, {}}, {"tiles", 2, {}}, {"mirrored tiles", 5, {}}, {"region", 0, {1, 1, 4, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMaterial m = imageMaterial(path, c.mode);
        m.ImagePart()->m_source = c.region;
        m.ImagePart()->m_adjustment.verticalFlip = 1;
        m.ImagePart()->m_adjustment.horizontalFlip = 1;
        m.ImagePart()->m_adjustment.brightness = 30.0f;
        StopFileWatcher(); // nothing kept: every fill reads the file
        // Without this a picture kept earlier could supply the reference fill, which has to come
        // from the file.
        GetPictureCache().clear();
        CPixelBuffer read = target(9, 7);
        FillWithMaterial(m, read, 0, nullptr, nullptr);

        EnableFileWatch();
        for (int run = 0; run < 3; ++run) { // the first keeps the picture, the others view it
            CPixelBuffer t = target(9, 7);
            FillWithMaterial(m, t, 0, nullptr, nullptr);
            ASSERT_EQ(std::vector<uint32_t>(t.Data(), t.Data() + t.PixelCount()),
                      std::vector<uint32_t>(read.Data(), read.Data() + read.PixelCount()))
                << run;
        }
        int32_t w = 0, h = 0;
        // The pointer leads into the cache's own pixels, so it is compared before the cache is
        // cleared below. A flip or the brightness of 30 applied in place would show up here.
        const uint32_t* cached = GetPictureCache().ViewAndWatch(path, w, h);
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(std::vector<uint32_t>(cached, cached + size_t(w) * h), sourcePixels(6, 4));
        StopFileWatcher();
        GetPictureCache().clear();
    }
}

TEST(MaterialFill, UnreadableImageIsReportedOnceUntilItChanges)
{
    qm::test::ImageReaderScope images;
    TempDir dir;
    const std::string path = dir.file("broken.png");
    qm::test::writeFileBytes(path, {0x89, 'P', 'N', 'G', 0, 0});
    std::vector<std::string> shown;
    qm::resetImageReadReports();
    // The sink holds a reference to shown, so it must be removed before this test returns, as is
    // done at the end.
    qm::setImageReportSink([&](const std::string& message) { shown.push_back(message); });
    CMaterial m = imageMaterial(path, 0);
    withMark(m);
    CPixelBuffer t = target(2, 2);
    for (int i = 0; i < 5; ++i)
        FillWithMaterial(m, t, 0, nullptr, nullptr);
    ASSERT_EQ(shown.size(), 1u);
    // The text follows the path directly, without a separator, and is compared character for
    // character.
    EXPECT_EQ(shown[0], path + "cound not read!");
    // The fill stopped before the effect: the old pixels stay.
    EXPECT_EQ(t.Data()[0], 0x12345678u);

    // A new write time makes the next failure show again, once.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    // The bytes are as broken as before and only the write time has moved, so these three failures
    // add a single report: two in total.
    for (int i = 0; i < 3; ++i)
        FillWithMaterial(m, t, 0, nullptr, nullptr);
    EXPECT_EQ(shown.size(), 2u);
    qm::setImageReportSink(nullptr);
    qm::resetImageReadReports();
}

TEST(MaterialFill, ScaleImageAreaKeepsFlatColoursAndAverages)
{
    std::vector<uint32_t> src(7 * 5, 0x80402010u);
    std::vector<uint32_t> dst(3 * 11);
    // The width shrinks and the height grows, so both directions use fractional weights. They must
    // add up to 1 for a flat colour to survive, alpha included.
    qm::scaleImageArea(src.data(), 7, 5, dst.data(), 3, 11);
    for (uint32_t p : dst)
        EXPECT_EQ(p, 0x80402010u);
    const uint32_t two[2] = {0x00000000u, 0xffffffffu};
    uint32_t one = 0;
    qm::scaleImageArea(two, 2, 1, &one, 1, 1);
    // Each channel averages to 127.5 and rounds up to 128, 0x80. Alpha is averaged like the others
    // and does not weight the colours.
    EXPECT_EQ(one, 0x80808080u);
}

TEST(MaterialFill, ScaleImageAreaGivesTheExactAreaMeans)
{
    // Each target pixel against the area mean done by hand: per channel,
    // columns first (weight x byte added tap by tap), then rows, rounded.
    struct Case
    {
        int sw, sh, dw, dh;
    };
    // The sizes cover shrinking by uneven factors, enlarging, and an unchanged size, where each
    // pixel has one tap of weight 1.
    for (const Case c : {Case{97, 41, 40, 20}, Case{13, 7, 5, 3}, Case{40, 20, 97, 41}, Case{3, 3, 3, 3}}) {
        std::vector<uint32_t> src(static_cast<size_t>(c.sw) * c.sh);
        // A fixed seed makes a failing pixel reproducible. The shift below mixes high bits into
        // the low ones, which repeat quickly in a generator of this kind.
        uint32_t state = 12345;
        for (uint32_t& p : src) {
            state = state * 1103515245u + 12345u;
            p = state ^ (state >> 13);
        }
        std::vector<uint32_t> dst(static_cast<size_t>(c.dw) * c.dh);
        qm::scaleImageArea(src.data(), c.sw, c.sh, dst.data(), c.dw, c.dh);
        // Lists the source cells under target cell i when n cells are squeezed or stretched into
        // m, with the share of each. For 13 into 5 a step is 2.6, and cell 1 spans 2.6 to 5.2:
        // cells 2 to 5 are covered by 0.4, 1, 1 and 0.2, each divided by 2.6.
        auto taps = [](int n, int m, int i) {
            std::vector<std::pair<int, float>> t;
            const double step = static_cast<double>(n) / m;
            const double lo = i * step, hi = std::min<double>(n, (i + 1) * step);
            for (int s = static_cast<int>(lo); s < n && s < hi; ++s) {
                const double cover = std::min<double>(s + 1, hi) - std::max<double>(s, lo);
                if (cover > 0.0)
                    t.push_back({s, static_cast<float>(cover / step)});
            }
            // Rounding may leave no cell with any cover; the nearest valid one then counts in
            // full, so the weights never add up to nothing.
            if (t.empty())
                t.push_back({std::min(n - 1, static_cast<int>(lo)), 1.0f});
            return t;
        };
        for (int j = 0; j < c.dh; ++j)
            for (int i = 0; i < c.dw; ++i) {
                uint32_t expected = 0;
                for (int ch = 0; ch < 4; ++ch) {
                    // Float sums depend on the order of the additions, and the comparison below is
                    // exact, so the loops must keep the order described at the top of the test.
                    float sum = 0;
                    for (const auto& [row, rw] : taps(c.sh, c.dh, j)) {
                        float across = 0;
                        for (const auto& [col, cw] : taps(c.sw, c.dw, i))
                            across += cw * static_cast<float>((src[static_cast<size_t>(row) * c.sw + col] >> (8 * ch)) &
                                                              0xFF);
                        sum += rw * across;
                    }
                    // Adding 0.5 before the cast rounds to nearest. The clamp keeps a sum slightly
                    // above 255 from carrying into the next channel.
                    expected |= static_cast<uint32_t>(std::clamp(static_cast<int>(sum + 0.5f), 0, 255)) << (8 * ch);
                }
                ASSERT_EQ(dst[static_cast<size_t>(j) * c.dw + i], expected)
                    << c.sw << "x" << c.sh << " " << i << "," << j;
            }
    }
}
