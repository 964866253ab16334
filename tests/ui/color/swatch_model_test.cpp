// The colour swatch's decisions: kind by style, tips, which records and
// drops it takes, the corner box, the files its styles show and the
// preview over the checkerboard.
#include "ui/color/swatch_model.h"

#include "platform/image/ximage.h"
#include "render/material/material.h"
#include "tests/support/image_reader_scope.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"
#include "ui/color/color_ids.h"
#include "ui/color/material_record.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(SwatchModel, KindFollowsTheStyle)
{
    EXPECT_EQ(qm::SwatchKindForStyle(0), kMaterialColor);
    EXPECT_EQ(qm::SwatchKindForStyle(0x18), kMaterialColor);
    EXPECT_EQ(qm::SwatchKindForStyle(0x10), kMaterialGradient);
    EXPECT_EQ(qm::SwatchKindForStyle(0x0C), kMaterialImage);
    EXPECT_EQ(qm::SwatchKindForStyle(0x84), kMaterialImage);
    EXPECT_TRUE(qm::SwatchIsRemovable(0x84));
    EXPECT_FALSE(qm::SwatchIsRemovable(0x104));
    EXPECT_TRUE(qm::SwatchHasCornerBox(0x1000));
    EXPECT_FALSE(qm::SwatchHasCornerBox(0x104));
}

TEST(SwatchModel, DefaultSwatchTipShowsItsColourBytes)
{
    CMaterial material;
    const std::string tip = qm::SwatchTipText(material, 0, false);
    EXPECT_EQ(tip.rfind("Alpha = 255,R = 175,G = 143,B = 0   Edit: first click", 0), 0u) << tip;
    CMaterial image;
    image.m_kind = kMaterialImage;
    image.SetImagePath("/pics/a.png");
    EXPECT_EQ(qm::SwatchTipText(image, 0x84, false),
              "/pics/a.png\r\nClick left Mouse button to set the file,click right Mouse button to remove the file ");
    EXPECT_EQ(qm::SwatchTipText(image, 0x84, true),
              "Click left Mouse button to set the file,click right Mouse button to remove the file ");
    EXPECT_EQ(qm::SwatchTipText(image, 0x4, false),
              "/pics/a.png\r\nClick right Mouse button to set the texture attributes");
    EXPECT_EQ(qm::SwatchTipText(image, 0xC, false), "/pics/a.png");
    CMaterial gradient;
    gradient.m_kind = kMaterialGradient;
    EXPECT_EQ(qm::SwatchTipText(gradient, 0, false), "");
}

TEST(SwatchModel, RecordsOfAnotherKindReachOnlyFreeSwatches)
{
    qm::MaterialRecord image;
    image.subKind = qm::kMaterialRecordImage;
    image.path = "/pics/b.png";
    EXPECT_FALSE(qm::SwatchTakesRecord(0x1, kMaterialColor, image.subKind));
    EXPECT_TRUE(qm::SwatchTakesRecord(0x0, kMaterialColor, image.subKind));
    EXPECT_TRUE(qm::SwatchTakesRecord(0x1000, kMaterialColor, image.subKind));
    CMaterial material;
    qm::ApplyRecordToSwatch(material, image);
    EXPECT_EQ(material.m_kind, kMaterialImage);
    EXPECT_TRUE(material.GetImagePathIfImage("/pics/b.png"));

    qm::MaterialRecord color;
    color.color = 0x80112233;
    qm::ApplyRecordToSwatch(material, color);
    EXPECT_EQ(material.m_kind, kMaterialColor);
    EXPECT_EQ(material.m_color, 0x80112233u);
}

TEST(SwatchModel, DropsMatchTheStylesKind)
{
    struct Case
    {
        long style;
        int kind;
        bool accepted;
    };
    const Case cases[] = {
        {0x0, kMaterialImage, true},     {0x44, kMaterialColor, false},     {0x44, kMaterialImage, true},
        {0x2, kMaterialGradient, true},  {0x2, kMaterialColor, false},      {0x8, kMaterialColor, true},
        {0x8, kMaterialGradient, false}, {0x1000, kMaterialGradient, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::SwatchAcceptsDrop(c.style, c.kind), c.accepted) << std::hex << c.style << " " << c.kind;
}

TEST(SwatchModel, CornerBoxSitsOnePixelInsideTheTopRight)
{
    EXPECT_TRUE(qm::SwatchHitCorner(0x1000, 40, 30, 27, 1));
    EXPECT_TRUE(qm::SwatchHitCorner(0x1000, 40, 30, 38, 12));
    EXPECT_FALSE(qm::SwatchHitCorner(0x1000, 40, 30, 39, 5));
    EXPECT_FALSE(qm::SwatchHitCorner(0x1000, 40, 30, 26, 5));
    EXPECT_FALSE(qm::SwatchHitCorner(0x1000, 40, 30, 30, 13));
    EXPECT_FALSE(qm::SwatchHitCorner(0x0, 40, 30, 30, 5));
}

TEST(SwatchModel, PreviewLaysTheColourOverTheCheckerboard)
{
    // 16 x 16: cells of 2 x 2, dark at the top left.
    const std::vector<uint32_t> board = qm::SwatchCheckerboard(16, 16);
    EXPECT_EQ(board[0], qm::kCheckerDark);
    EXPECT_EQ(board[2], qm::kCheckerLight);
    EXPECT_EQ(board[2 * 16], qm::kCheckerLight);
    EXPECT_EQ(board[2 * 16 + 2], qm::kCheckerDark);

    CMaterial material;
    const std::vector<uint32_t> opaque = qm::RenderSwatchPreview(material, 0, false, 16, 16);
    EXPECT_EQ(opaque[0], kDefaultMaterialColor);
    EXPECT_EQ(opaque[255], kDefaultMaterialColor);

    // Half-transparent red over dark and light cells: cell + ((red - cell) * 128 >> 8).
    material.m_color = 0x80FF0000;
    const std::vector<uint32_t> half = qm::RenderSwatchPreview(material, 0, false, 16, 16);
    EXPECT_EQ(half[0], 0xFF810202u);
    EXPECT_EQ(half[2], 0xFFFC7D7Du);

    // Transparent, cleared, or a colour on a swatch kept to gradients: the
    // plain checkerboard.
    material.m_color = 0;
    EXPECT_EQ(qm::RenderSwatchPreview(material, 0, false, 16, 16), board);
    material.m_color = 0xFF00FF00;
    EXPECT_EQ(qm::RenderSwatchPreview(material, 0, true, 16, 16), board);
    EXPECT_TRUE(qm::RenderSwatchPreview(material, 0, false, 0, 16).empty());
}

TEST(SwatchModel, GradientSwatchShowsItsColoursLeftToRight)
{
    CMaterial material;
    material.m_kind = kMaterialGradient;
    CVaryColor gradient;
    gradient.m_count = 2;
    gradient.m_colors[0] = 0xFF0000FF;
    gradient.m_colors[1] = 0xFFFF0000;
    gradient.m_positions[0] = 0.0f;
    gradient.m_positions[1] = 1.0f;
    gradient.m_midpoints[0] = 0.5f;
    gradient.m_angle = 90.0f;
    material.SetVaryColor(gradient);
    const std::vector<uint32_t> pixels = qm::RenderSwatchPreview(material, 0x2, false, 32, 8);
    // Blue at the left end, red at the right, the same down a column.
    EXPECT_GT(pixels[0] & 0xFF, 0xE0u);
    EXPECT_GT((pixels[31] >> 16) & 0xFF, 0xE0u);
    EXPECT_EQ(pixels[0], pixels[7 * 32]);
    // A swatch kept to images shows no gradient.
    EXPECT_EQ(qm::RenderSwatchPreview(material, 0x4, false, 32, 8), qm::SwatchCheckerboard(32, 8));
}

namespace {

// A small PNG of the pixels (0xAARRGGBB, rows top-down) at path.
void writePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    CxImage image;
    ASSERT_TRUE(image.CreateFromBgra32(width, height, reinterpret_cast<const uint8_t*>(pixels.data())));
    ASSERT_TRUE(image.Save(path.c_str(), qm::kImageFormatPng)) << image.GetLastError();
}

CMaterial imageMaterial(const std::string& path)
{
    CMaterial m;
    m.m_kind = kMaterialImage;
    m.SetImagePath(path);
    return m;
}

} // namespace

TEST(SwatchModel, FileStylesFindTheirFilesWhereTheStyleSays)
{
    qm::test::TempDir dir;
    qm::test::AppDirScope appDir(dir.path());
    qm::test::ImageReaderScope reader;
    const std::vector<uint32_t> red(16, 0xFFFF0000);
    writePng(dir.file("Mask/m.png"), 4, 4, red);
    writePng(dir.file("Material/t.png"), 4, 4, red);
    // A grey stripe for the grey-texture swatch: two columns, repeated.
    writePng(dir.file("Material/g.png"), 2, 1, {0xFF606060, 0xFFA0A0A0});

    struct Case
    {
        std::string path;
        long style;
        uint32_t topLeft; // the preview's pixel (0, 0): a dark cell when nothing shows
        uint32_t third;   // pixel (2, 0): a light cell when nothing shows
    };
    const Case cases[] = {
        // A moved mask is found by its name in "Mask/".
        {"/gone/m.png", 0x84, 0xFFFF0000, 0xFFFF0000},
        // ... but not by a texture swatch, which looks in "Material/".
        {"/gone/m.png", 0x104, qm::kCheckerDark, qm::kCheckerLight},
        // A brush texture falls back from "BrushTexture/" to "Material/",
        // a bare name taken beside the program.
        {"t.png", 0x404, 0xFFFF0000, 0xFFFF0000},
        // A grey texture: the loader's grey picture (the degree doubles the
        // contrast round 128), repeated from the top left.
        {"g.png", 0x44, 0xFF404040, 0xFF404040},
        // A plain image swatch looks in the image folders only.
        {"/gone/m.png", 0x4, qm::kCheckerDark, qm::kCheckerLight},
        // The kind bits of a colour swatch show no image at all.
        {dir.path() + "/Mask/m.png", 0x8, qm::kCheckerDark, qm::kCheckerLight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.style));
        const std::vector<uint32_t> preview = qm::RenderSwatchPreview(imageMaterial(c.path), c.style, false, 16, 16);
        EXPECT_EQ(preview[0], c.topLeft);
        EXPECT_EQ(preview[2], c.third);
    }
    const std::vector<uint32_t> grey = qm::RenderSwatchPreview(imageMaterial("g.png"), 0x44, false, 16, 16);
    EXPECT_EQ(grey[1], 0xFFC0C0C0u);
    EXPECT_EQ(qm::SwatchImageFile("/gone/m.png", 0x84), dir.file("Mask/m.png"));
    EXPECT_EQ(qm::SwatchImageFile("/gone/m.png", 0x104), "");
}

TEST(SwatchModel, EditingWindowStandsBesideTheSwatchWhollyOnTheWorkArea)
{
    // A 1280 x 1024 screen whose work area starts under a 30-pixel panel.
    const qm::Rect area{0, 30, 1280, 1024};
    struct Case
    {
        const char* what;
        qm::Rect swatch;
        int32_t width, height, gap;
        qm::Point expected;
    };
    const Case cases[] = {
        {"room at the right: at the swatch's right edge", {400, 300, 500, 324}, 266, 403, 0, {500, 300}},
        {"room at the right, with a gap", {400, 300, 500, 324}, 266, 403, 8, {508, 300}},
        // The "Color And Texture" window from a swatch 90 pixels from the
        // screen's right edge: 176 of its 266 pixels went off the screen.
        {"no room at the right: at its left", {1090, 300, 1190, 324}, 266, 403, 0, {824, 300}},
        {"no room at the right, with a gap", {1090, 300, 1190, 324}, 266, 403, 8, {816, 300}},
        {"just room at the right", {914, 300, 1014, 324}, 266, 403, 0, {1014, 300}},
        {"no room on either side: at the work area's left", {100, 300, 1200, 324}, 266, 403, 8, {0, 300}},
        {"near the bottom: moved up onto the work area", {400, 900, 500, 924}, 266, 403, 0, {500, 621}},
        {"above the work area: moved down onto it", {400, 10, 500, 34}, 266, 403, 0, {500, 30}},
        {"taller than the work area: at its top", {400, 300, 500, 324}, 266, 1200, 0, {500, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::PlaceBesideSwatch(c.swatch, c.width, c.height, area, c.gap), c.expected) << c.what;
}
