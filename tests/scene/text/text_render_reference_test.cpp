// Reference pictures of decorated text: glyph outlines laid along a spiral
// and rendered whole with a face, a hard outer edge and a soft border band,
// compared with PNGs under tests/data/text_render within one level per
// channel (the tolerance the glyph fills and soft edges are allowed; the
// masks they come from are filled on the cores, in bands, as in the
// program). The text covers the cases where the fills go wrong first: many
// small contours with holes, overlapping grown outlines, curves.
//
// The references were rendered before the fills were reworked for speed.
// QM_UPDATE_GOLDENS=1 rewrites them (look at them before committing); a
// mismatch writes the rendered picture to <build>/text_render_goldens/.
#include "bench/scene/text/text_scene.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "render/decorations/decoration.h"
#include "render/decorations/styled_shape.h"
#include "scene/text/art_text_shape.h"
#include "scene/text/text_ids.h"
#include "tests/support/reference_png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CCompoundShape> spiralText(size_t characters, int pixels)
{
    CTextStyle s;
    s.m_text = qm::bench::runningText(characters);
    s.m_font.m_height = pixels;
    s.m_font.m_width = pixels;
    s.m_pitch = 1.0f;
    s.m_arrangeMode = qm::kArrangeAlongPath;
    s.m_arrangePath = qm::bench::spiralPath(260.0f, 260.0f, 60.0f, 48.0f, 16);
    CArtTextShape shape;
    shape.SetStyle(s);
    shape.Layout();
    auto outline = std::make_unique<CCompoundShape>();
    outline->CopyFrom(shape);
    return outline;
}

std::unique_ptr<CEdgeDecoration> edge(int type, float width, int softness, uint32_t color)
{
    auto d = std::make_unique<CEdgeDecoration>();
    d->m_edgeType = type;
    d->m_width = width;
    d->m_softness = softness;
    d->m_material.m_color = color;
    return d;
}

std::unique_ptr<CFaceDecoration> face(uint32_t color, int softness)
{
    auto d = std::make_unique<CFaceDecoration>();
    d->m_material.m_color = color;
    d->m_softness = softness;
    return d;
}

struct Look
{
    const char* name;
    int pixels;
    void (*build)(CDecorationSet&);
};

const Look kLooks[] = {
    // The benchmark's look: a face and a hard outer edge.
    {"spiral_face_outer_edge", 36,
     [](CDecorationSet& s) {
         s.Add(face(0xffe0a020u, 0));
         s.Add(edge(kEdgeOuter, 3.0f, 0, 0xff2a3f8fu));
     }},
    // Soft everywhere: a blurred face, an inner band, a soft outer edge.
    {"spiral_soft_bands", 24,
     [](CDecorationSet& s) {
         s.Add(face(0xff3a6fc8u, 2));
         s.Add(edge(kEdgeBorder, 2.0f, 3, 0xffe0a82eu));
         s.Add(edge(kEdgeOuter, 4.0f, 6, 0xff28303cu));
     }},
};

void PrintTo(const Look& look, std::ostream* os)
{
    *os << look.name;
}

std::string goldenPath(const std::string& name)
{
    return std::string(QM_TEST_DATA_DIR) + "/text_render/" + name + ".png";
}

// The largest difference of a channel between two pixels; the colour counts
// only where both are visible.
int difference(uint32_t a, uint32_t b)
{
    auto channel = [](uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
    int d = std::abs(channel(a, 24) - channel(b, 24));
    if (channel(a, 24) == 0 || channel(b, 24) == 0)
        return d;
    for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(channel(a, shift) - channel(b, shift)));
    return d;
}

class TextRenderReference : public testing::TestWithParam<Look>
{};

TEST_P(TextRenderReference, MatchesItsReferencePictureWithinOneLevel)
{
    const Look& look = GetParam();
    CStyledShape shape;
    shape.m_outline = spiralText(140, look.pixels);
    look.build(*shape.m_decorations);
    qm::RenderContext ctx;
    std::unique_ptr<CPixelBuffer> out;
    ASSERT_EQ(shape.Render(ctx, out), 1);
    ASSERT_TRUE(out);
    const std::vector<uint32_t> pixels = qm::test::canonicalPixels(*out);
    const std::string path = goldenPath(look.name);
    if (std::getenv("QM_UPDATE_GOLDENS")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(qm::test::writeReferencePng(path, out->Width(), out->Height(), pixels)) << path;
    }
    int width = 0, height = 0;
    std::vector<uint32_t> want;
    ASSERT_TRUE(qm::test::readReferencePng(path, width, height, want)) << "no reference picture " << path;
    ASSERT_EQ(width, out->Width());
    ASSERT_EQ(height, out->Height());
    int wrong = 0, largest = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            const int d = difference(pixels[i], want[i]);
            largest = std::max(largest, d);
            if (d > 1 && wrong++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    RecordProperty("largest_difference", largest);
    if (std::getenv("QM_PRINT_DIFFERENCES"))
        std::printf("%s: largest difference %d\n", look.name, largest);
    if (wrong) {
        const std::string dir = std::string(QM_TEST_OUTPUT_DIR) + "/text_render_goldens";
        std::filesystem::create_directories(dir);
        qm::test::writeReferencePng(dir + "/" + look.name + ".png", width, height, pixels);
    }
    EXPECT_EQ(wrong, 0) << look.name << ": first difference at " << firstX << "," << firstY << ", largest "
                        << largest;
}

INSTANTIATE_TEST_SUITE_P(Looks, TextRenderReference, testing::ValuesIn(kLooks),
                         [](const testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });

} // namespace
