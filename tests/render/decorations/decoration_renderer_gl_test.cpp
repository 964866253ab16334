// Reference pictures of the decoration renderer: one small star per border
// style (effect kinds 1 to 7, the tube light on a border band and on a face),
// per edge type, a pipe, both clipped brush modes, a drop shadow, Cast
// shadows behind a face and a frame, each rendered whole through
// CStyledShape::Render on the headless back-end and compared with a PNG under
// tests/data/decorations within one level per channel. The routines have
// tests of their own; these catch a fault in how the renderer combines them.
//
// The references were looked at by eye before they were kept. To rewrite
// them after a deliberate change of the look, run the test program with
// QM_UPDATE_GOLDENS=1 (as the other golden tests), look at the new pictures
// again, and commit them with the reason. A mismatch writes the rendered
// picture to <build>/decoration_goldens/ for a look.
#include "render/decorations/styled_shape.h"

#include "bench/render/decorations/decoration_scene.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "render/decorations/decoration.h"
#include "render/decorations/gl_render_device.h"
#include "render/shading/effect_params.h"
#include "render/shading/vary_color.h"

#include "tests/support/headless_renderer.h"
#include "tests/support/reference_png.h"
#include "tests/support/shape_gradient.h"
#include "tests/support/viewed_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBlue = 0xff3a6fc8u;
constexpr uint32_t kGold = 0xffe0a82eu;
constexpr uint32_t kDark = 0xff28303cu;

// A five-pointed star about 100 pixels across (the demo's star, smaller):
// sharp tips and concave corners, where bands, blurs and lights go wrong
// first.
std::unique_ptr<CCompoundShape> makeStar()
{
    return qm::bench::makeStar(60.0f, 60.0f, 50.0f, 24.0f, 5);
}

std::unique_ptr<CFaceDecoration> face(uint32_t color, int softness = 0)
{
    auto d = std::make_unique<CFaceDecoration>();
    d->m_material.m_color = color;
    d->m_softness = softness;
    return d;
}

// A face with the border style of the given effect kind.
void litFace(CDecorationSet& set, std::unique_ptr<CEffectParams> effect, int softness)
{
    auto d = face(kBlue, softness);
    d->m_effect = std::move(effect);
    set.Add(std::move(d));
}

// A face behind an edge band of the given type (front-most last).
void faceAndEdge(CDecorationSet& set, int edgeType, float width, int softness, const CMaterial* material)
{
    auto edge = std::make_unique<CEdgeDecoration>();
    edge->m_edgeType = edgeType;
    edge->m_width = width;
    edge->m_softness = softness;
    edge->m_material.m_color = kDark;
    if (material)
        edge->m_material = *material;
    if (edgeType == kEdgeFill) {
        // The fill band lies under the face: only its rim shows.
        set.Add(std::move(edge));
        set.Add(face(kBlue));
    } else {
        set.Add(face(kBlue));
        set.Add(std::move(edge));
    }
}

void faceAndBrush(CDecorationSet& set, int mode)
{
    set.Add(face(kBlue));
    auto brush = std::make_unique<CBrushDecoration>();
    brush->m_brushMode = mode;
    brush->m_brush.m_size = 12.0f;
    brush->m_brush.m_material.m_color = kGold;
    set.Add(std::move(brush));
}

// A Cast shadow through one cast point: it falls below the star, to the left.
std::unique_ptr<CShadowDecoration> castShadow(int softness)
{
    auto cast = std::make_unique<CShadowDecoration>();
    cast->m_shadowType = kShadowCast;
    cast->m_castPoint = CVector3(1.5f, 3.0f, 10.0f);
    cast->m_softness = softness;
    cast->m_material.m_color = 0xc0202020u;
    return cast;
}

// A Cast shadow at the back, a face (with softness, lit, and with a drop
// shadow in front of it) and an inner edge at the front.
void castBehindFace(CDecorationSet& set, int faceSoftness, bool dropInFront, bool lit = false)
{
    set.Add(castShadow(2));
    if (lit)
        litFace(set, std::make_unique<CLightSetup>(kEffect3DStyle), faceSoftness);
    else
        set.Add(face(kBlue, faceSoftness));
    if (dropInFront) {
        auto drop = std::make_unique<CShadowDecoration>();
        drop->m_distance = 10.0f;
        drop->m_material.m_color = 0x80402020u;
        set.Add(std::move(drop));
    }
    auto edge = std::make_unique<CEdgeDecoration>();
    edge->m_edgeType = kEdgeInner;
    edge->m_width = 5.0f;
    edge->m_material.m_color = kGold;
    set.Add(std::move(edge));
}

struct Look
{
    const char* name;
    void (*build)(CDecorationSet&);
};

const Look kLooks[] = {
    {"effect1_concave_convex",
     [](CDecorationSet& s) {
         auto bevel = std::make_unique<CBevelParams>(kEffectConcaveConvex);
         litFace(s, std::move(bevel), 3);
     }},
    {"effect2_3d_style", [](CDecorationSet& s) { litFace(s, std::make_unique<CLightSetup>(kEffect3DStyle), 0); }},
    {"effect3_drill", [](CDecorationSet& s) { litFace(s, std::make_unique<CLightSetup>(kEffectDrill), 0); }},
    {"effect4_emboss", [](CDecorationSet& s) { litFace(s, std::make_unique<CLightSetup>(kEffectEmboss), 0); }},
    {"effect5_gradient_profile", [](CDecorationSet& s) { litFace(s, std::make_unique<CEffectParams5>(), 0); }},
    {"effect6_bright_bevel",
     [](CDecorationSet& s) {
         auto bevel = std::make_unique<CBevelParams>(kEffectBevel6);
         bevel->m_bright = 1;
         litFace(s, std::move(bevel), 0);
     }},
    {"effect7_tube_light",
     [](CDecorationSet& s) {
         // The tube lies along the outline: on the first border band, as
         // wide as the band reaches to either side.
         s.Add(face(kBlue));
         auto border = std::make_unique<CEdgeDecoration>();
         border->m_edgeType = kEdgeBorder;
         border->m_width = 9.0f;
         border->m_material.m_color = kGold;
         auto tube = std::make_unique<CEffectParams7>();
         tube->m_reach = 9.0f;
         border->m_effect = std::move(tube);
         s.Add(std::move(border));
     }},
    {"effect7_tube_light_face",
     [](CDecorationSet& s) {
         // On a face the tube rounds the rim; deeper inside than the reach
         // the surface stands on edge to the light and stays dark.
         auto tube = std::make_unique<CEffectParams7>();
         tube->m_reach = 16.0f;
         litFace(s, std::move(tube), 0);
     }},
    {"edge_inner", [](CDecorationSet& s) { faceAndEdge(s, kEdgeInner, 6.0f, 0, nullptr); }},
    {"edge_outer", [](CDecorationSet& s) { faceAndEdge(s, kEdgeOuter, 5.0f, 2, nullptr); }},
    {"edge_border", [](CDecorationSet& s) { faceAndEdge(s, kEdgeBorder, 8.0f, 0, nullptr); }},
    {"edge_fill",
     [](CDecorationSet& s) {
         const CMaterial gradient = qm::test::ShapeGradient(kGold, kDark);
         faceAndEdge(s, kEdgeFill, 7.0f, 0, &gradient);
     }},
    {"pipe",
     [](CDecorationSet& s) {
         auto pipe = std::make_unique<CPipeDecoration>();
         pipe->m_width = 12.0f;
         pipe->m_material = qm::test::ShapeGradient(kGold, kBlue);
         pipe->m_effect = std::make_unique<CLightSetup>(kEffect3DStyle);
         s.Add(std::move(pipe));
     }},
    {"brush_inner", [](CDecorationSet& s) { faceAndBrush(s, kBrushModeInner); }},
    {"brush_outer", [](CDecorationSet& s) { faceAndBrush(s, kBrushModeOuter); }},
    {"shadow_drop",
     [](CDecorationSet& s) {
         auto shadow = std::make_unique<CShadowDecoration>();
         shadow->m_distance = 8.0f;
         shadow->m_softness = 3;
         shadow->m_material.m_color = 0xc0202020u;
         s.Add(std::move(shadow));
         s.Add(face(kBlue));
     }},
    // A Cast shadow behind a face and an inner edge; behind a face with
    // softness; behind a face that a drop shadow in front of it shifts;
    // behind a lit face.
    {"shadow_cast", [](CDecorationSet& s) { castBehindFace(s, 0, false); }},
    {"shadow_cast_soft_face", [](CDecorationSet& s) { castBehindFace(s, 4, false); }},
    {"shadow_cast_drop_in_front", [](CDecorationSet& s) { castBehindFace(s, 0, true); }},
    {"shadow_cast_lit_face", [](CDecorationSet& s) { castBehindFace(s, 0, false, true); }},
    {"frame",
     [](CDecorationSet& s) {
         s.Add(face(kBlue));
         auto frame = std::make_unique<CFrameDecoration>();
         frame->m_material.m_color = kGold;
         frame->m_width = 5;
         frame->m_cornerRadius = 12;
         s.Add(std::move(frame));
     }},
};

// Failure messages name the look instead of dumping its bytes.
void PrintTo(const Look& look, std::ostream* os)
{
    *os << look.name;
}

std::string goldenPath(const std::string& name)
{
    return std::string(QM_TEST_DATA_DIR) + "/decorations/" + name + ".png";
}

// Within one level per channel; the colour only where both are visible.
bool closeEnough(uint32_t a, uint32_t b)
{
    auto channel = [](uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
    if (std::abs(channel(a, 24) - channel(b, 24)) > 1)
        return false;
    if (channel(a, 24) == 0 || channel(b, 24) == 0)
        return true;
    for (int shift : {0, 8, 16})
        if (std::abs(channel(a, shift) - channel(b, shift)) > 1)
            return false;
    return true;
}

class DecorationRendererGl : public qm::test::BrushGlTest, public testing::WithParamInterface<Look>
{
protected:
    qm::GlRenderDevice m_device{m_renderer};
};

TEST_P(DecorationRendererGl, StarMatchesItsReferencePicture)
{
    const Look& look = GetParam();
    qm::test::ViewedShape shape;
    shape.m_device = &m_device;
    shape.m_outline = makeStar();
    look.build(*shape.m_decorations);
    ASSERT_EQ(shape.Render(), 1);
    ASSERT_TRUE(shape.m_rendered);
    const CPixelBuffer& out = *shape.m_rendered;
    const std::vector<uint32_t> pixels = qm::test::canonicalPixels(out);
    const std::string path = goldenPath(look.name);

    if (std::getenv("QM_UPDATE_GOLDENS")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(qm::test::writeReferencePng(path, out.Width(), out.Height(), pixels)) << path;
    }
    int width = 0, height = 0;
    std::vector<uint32_t> want;
    ASSERT_TRUE(qm::test::readReferencePng(path, width, height, want)) << "no reference picture " << path;
    ASSERT_EQ(width, out.Width());
    ASSERT_EQ(height, out.Height());
    int wrong = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            if (!closeEnough(pixels[i], want[i]) && wrong++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    if (wrong) {
        const std::string dir = std::string(QM_TEST_OUTPUT_DIR) + "/decoration_goldens";
        std::filesystem::create_directories(dir);
        qm::test::writeReferencePng(dir + "/" + look.name + ".png", width, height, pixels);
    }
    EXPECT_EQ(wrong, 0) << look.name << ": first difference at " << firstX << "," << firstY << ", rendered " << std::hex
                        << pixels[static_cast<size_t>(firstY) * width + firstX] << ", reference "
                        << want[static_cast<size_t>(firstY) * width + firstX];
}

// A Cast shadow is cast from the mask of the decoration just in front of
// it (here an outer edge, a ring round the star), whether or not that
// decoration is drawn: an edge of a colour that is not seen gives the bytes
// of the same edge switched off.
TEST_F(DecorationRendererGl, ACastShadowIsCastFromTheMaskInFrontOfIt)
{
    std::vector<std::vector<uint32_t>> renders;
    for (const int enabled : {1, 0}) {
        qm::test::ViewedShape shape;
        shape.m_device = &m_device;
        shape.m_outline = makeStar();
        shape.m_decorations->Add(castShadow(0));
        auto edge = std::make_unique<CEdgeDecoration>();
        edge->m_edgeType = kEdgeOuter;
        edge->m_width = 8.0f;
        edge->m_material.m_color = kDark & 0x00FFFFFFu;
        edge->m_enabled = enabled;
        shape.m_decorations->Add(std::move(edge));
        ASSERT_EQ(shape.Render(), 1);
        ASSERT_TRUE(shape.m_rendered);
        renders.push_back(qm::test::canonicalPixels(*shape.m_rendered));
    }
    EXPECT_TRUE(std::any_of(renders[0].begin(), renders[0].end(), [](uint32_t p) { return p >> 24 != 0; }));
    EXPECT_EQ(renders[0], renders[1]);
}

INSTANTIATE_TEST_SUITE_P(Looks, DecorationRendererGl, testing::ValuesIn(kLooks),
                         [](const testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });

} // namespace
