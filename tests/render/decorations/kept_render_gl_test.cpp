// Renders that start from the stack kept from the render before must give
// the bytes of a whole render, whatever the Decoration window or the
// transform page changed on the object; and they must actually start late
// where nothing in front changed. A star with the full stack: a cast shadow, an outer edge, a face,
// a "3D Style" face and an inner edge with a "Concave Convex" bevel; then
// the shadow as a drop and an offset shadow with a face behind it (drawn
// with their shift), a frame clipping what lies behind it, a brush stroke,
// a pipe lit by its light, a gradient that follows the face's shape and the
// set's material texture over everything but shadows.
#include "render/decorations/styled_shape.h"

#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "render/decorations/gl_render_device.h"
#include "render/decorations/render_memo.h"
#include "render/effects/texture_effects.h"
#include "render/shading/effect_params.h"
#include "render/shading/vary_color.h"

#include "render/images/tga_codec.h"

#include "scene/objects/graph_object.h"
#include "tests/support/headless_renderer.h"
#include "tests/support/image_reader_scope.h"
#include "tests/support/shape_gradient.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CCompoundShape> keptRenderStar()
{
    CPathFrame path;
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * 0.6283185f - 1.5707963f;
        const float r = i % 2 ? 28.0f : 64.0f;
        path.AddNode(110.0f + r * std::cos(a), 100.0f + r * std::sin(a), nullptr);
    }
    path.SetClosed(1);
    auto shape = std::make_unique<CCompoundShape>();
    shape->AddPath(path, 1);
    shape->GetBounds();
    return shape;
}

class KeptRenderGl : public qm::test::BrushGlTest
{
protected:
    qm::GlRenderDevice m_device{m_renderer};
};

// The star as the canvas holds it: an object, with the transparency the
// transform page edits, rendered as the views render it.
class ViewedStar : public CGraphObject
{
public:
    int Render()
    {
        qm::RenderContext ctx;
        ctx.device = m_device;
        ctx.memo = m_memo;
        return CStyledShape::Render(ctx, m_rendered);
    }

    qm::RenderDevice* m_device = nullptr;
    qm::RenderMemo* m_memo = nullptr;
    std::unique_ptr<CPixelBuffer> m_rendered;
};

} // namespace

TEST_F(KeptRenderGl, EveryEditGivesTheBytesOfAWholeRender)
{
    qm::test::ImageReaderScope images;
    qm::test::TempDir dir;
    // A grey ramp for the set's material texture.
    const std::string ramp = dir.file("ramp.tga");
    std::vector<uint32_t> grey(64);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = 0xff000000u | static_cast<uint32_t>(i * 4) * 0x010101u;
    ASSERT_EQ(WriteTga(ramp, 0, 0, 8, 8, grey.data()), 1);

    ViewedStar shape;
    shape.m_device = &m_device;
    shape.m_outline = keptRenderStar();
    shape.m_decorations = std::make_unique<CDecorationSet>();
    CDecorationSet& set = *shape.m_decorations;
    auto cast = std::make_unique<CShadowDecoration>();
    cast->m_shadowType = kShadowCast;
    cast->m_softness = 2;
    cast->m_castPoint = CVector3(1.5f, 3.0f, 10.0f);
    set.Add(std::move(cast));
    auto outer = std::make_unique<CEdgeDecoration>();
    outer->m_edgeType = kEdgeOuter;
    outer->m_width = 6.0f;
    outer->m_softness = 4;
    outer->m_material.m_color = 0xff2a3f8f;
    set.Add(std::move(outer));
    auto plain = std::make_unique<CFaceDecoration>();
    plain->m_softness = 3;
    plain->m_material.m_color = 0xffb02020;
    set.Add(std::move(plain));
    auto lit = std::make_unique<CFaceDecoration>();
    lit->m_softness = 3;
    lit->m_material.m_color = 0xffe0a020;
    lit->m_effect = std::make_unique<CLightSetup>(kEffect3DStyle);
    set.Add(std::move(lit));
    auto inner = std::make_unique<CEdgeDecoration>();
    inner->m_edgeType = kEdgeInner;
    inner->m_width = 5.0f;
    inner->m_softness = 4;
    inner->m_material.m_color = 0x80ffffff;
    auto bevel = std::make_unique<CBevelParams>(kEffectConcaveConvex);
    bevel->m_height = 4;
    inner->m_effect = std::move(bevel);
    set.Add(std::move(inner));
    // The set's indices, back to front; the render order runs the other way.
    auto at = [&](int i) { return set.GetAt(i); };
    auto light = [&] { return dynamic_cast<CLightSetup*>(at(3)->m_effect.get()); };
    auto shadow = [&] { return dynamic_cast<CShadowDecoration*>(at(1)); };
    // The set's index of the front-most decoration of a kind.
    auto front = [&](int kind) {
        for (int i = set.GetCount() - 1; i >= 0; --i)
            if (at(i)->GetKind() == kind)
                return i;
        return -1;
    };
    auto lightOf = [&](int i) { return dynamic_cast<CLightSetup*>(at(i)->m_effect.get()); };

    constexpr size_t kAll = 5; // nothing to draw again
    const struct
    {
        const char* edit;
        std::function<void()> apply;
        size_t start;     // render position drawn from
        size_t masksKept; // of the decorations drawn
    } cases[] = {
        {"nothing", [] {}, kAll, 0},
        {"a page value: the face's softness (the bounds grow)", [&] { at(2)->m_softness = 6; }, 0, 0},
        {"the face's colour", [&] { at(2)->m_material.m_color = 0xff30c030; }, 2, 3},
        {"the face's texture effect", [&] { at(2)->m_material.m_effect = CTextureEffectHolder(CMarbleEffect()); }, 2,
         3},
        {"an effect value: the bevel's height",
         [&] { dynamic_cast<CBevelParams*>(at(4)->m_effect.get())->m_height = 6; }, 0, 5},
        {"a light of the lit face", [&] { light()->m_lights[0].m_vector.x = -6.0f; }, 1, 4},
        {"the lit face's border style", [&] { at(3)->m_effect = std::make_unique<CLightSetup>(kEffectEmboss); }, 1, 4},
        {"the outer edge switched off", [&] { at(1)->m_enabled = 0; }, 3, 2},
        {"and on again", [&] { at(1)->m_enabled = 1; }, 3, 2},
        // Back in the frame of the first render: its masks serve.
        {"the face's softness back", [&] { at(2)->m_softness = 3; }, 0, 5},
        // A face grows the bounds reached so far, an edge the outline's:
        // swapped, they reach other bounds.
        {"move back: the face behind the outer edge", [&] { set.MoveUp(2); }, 0, 0},
        {"move front: the face in front again (as it was a moment ago)", [&] { set.MoveDown(1); }, kAll, 0},
        {"move back: the lit face behind the face (same shapes)", [&] { set.MoveUp(3); }, 1, 4},
        {"move front again", [&] { set.MoveDown(2); }, 1, 4},
        {"the inner edge as a border", [&] { dynamic_cast<CEdgeDecoration*>(at(4))->m_edgeType = kEdgeBorder; }, 0, 0},
        {"a pipe added at the front", [&] { set.Add(std::make_unique<CPipeDecoration>()); }, 0, 0},
        {"the pipe deleted", [&] { set.RemoveAt(set.GetCount() - 1); }, 0, 0},
        {"a face added at the back", [&] { set.InsertAt(0, std::make_unique<CFaceDecoration>()); }, 5, 0},
        {"the back face deleted", [&] { set.RemoveAt(0); }, kAll, 0},
        {"the edge flag", [&] { set.SetEdgeFlag(0); }, 0, 0},
        {"a skew", [&] { shape.m_skew.x = 15.0f; }, 0, 0},
        // As the transform page sets it: drawn with the texture, the shape
        // stays as it was.
        {"the object's transparency",
         [&] {
             shape.m_opacity = 0.5f;
             shape.SetFrame(0, 1);
         },
         kAll, 0},
        // Shadows that shift what lies behind them: a face behind, then
        // edits in front of and at the shadow.
        {"the cast shadow as a drop shadow",
         [&] { dynamic_cast<CShadowDecoration*>(at(0))->m_shadowType = kShadowDrop; }, 0, 0},
        {"a plain face added behind the drop shadow",
         [&] {
             auto back = std::make_unique<CFaceDecoration>();
             back->m_material.m_color = 0xff4080c0;
             set.InsertAt(0, std::move(back));
         },
         5, 0},
        {"a light of the lit face, the face behind drawn shifted", [&] { lightOf(4)->m_lights[1].m_vector.y = 0.2f; },
         1, 5},
        {"the drop shadow as an offset shadow", [&] { shadow()->m_shadowType = kShadowOffset; }, 4, 0},
        {"the offset shadow's colour", [&] { shadow()->m_material.m_color = 0xc0302060; }, 4, 2},
        // A frame in front clipping everything behind it.
        {"a clipping frame added in front",
         [&] {
             auto frame = std::make_unique<CFrameDecoration>();
             frame->m_width = 6;
             frame->m_cornerRadius = 12;
             frame->m_clipToFrame = 1;
             frame->m_softness = 2;
             frame->m_material.m_color = 0xff206020;
             set.Add(std::move(frame));
         },
         0, 0},
        {"the face's colour inside the frame's clip", [&] { at(3)->m_material.m_color = 0xff3060a0; }, 3, 4},
        {"the frame's width", [&] { dynamic_cast<CFrameDecoration*>(at(front(kDecorationFrame)))->m_width = 9; }, 0, 0},
        // A brush stroke along the outline inside the shape: its dabs are
        // drawn anew in every render, and so are the masks behind it.
        {"a brush stroke added behind the lit face",
         [&] {
             auto brush = std::make_unique<CBrushDecoration>();
             brush->m_brushMode = kBrushModeInner;
             brush->m_brush.m_size = 9.0f;
             brush->m_brush.m_material.m_color = 0xff802020;
             set.InsertAt(front(kDecorationFace), std::move(brush));
         },
         3, 0},
        {"the lit face's light in front of the brush stroke", [&] { lightOf(5)->m_lights[0].m_vector.x = 0.3f; }, 2, 1},
        {"the brush stroke deleted", [&] { set.RemoveAt(front(kDecorationBrush)); }, 3, 0},
        // A pipe in front, lit by its own light.
        {"a pipe added in front", [&] { set.Add(std::make_unique<CPipeDecoration>()); }, 0, 0},
        {"the pipe's border \"3D Style\"",
         [&] { at(front(kDecorationPipe))->m_effect = std::make_unique<CLightSetup>(kEffect3DStyle); }, 0, 8},
        {"a light of the pipe", [&] { lightOf(front(kDecorationPipe))->m_lights[0].m_vector.x = 0.8f; }, 0, 8},
        // A fill that follows the shape waits for the mask and leaves the
        // rest of the shared pixels as they were: the walk starts at the
        // decoration before it.
        {"the face's fill a gradient that follows its shape",
         [&] { at(3)->m_material = qm::test::ShapeGradient(0xffffe080, 0xff802000); }, 3, 5},
        {"the gradient's colours", [&] { at(3)->m_material = qm::test::ShapeGradient(0xff80ffe0, 0xff002080); }, 3, 5},
        // The set's material texture shades every decoration but shadows.
        {"the set's material texture", [&] { set.GetMaterialTexture().m_path = ramp; }, 0, 0},
        {"a light of the lit face under the material texture", [&] { lightOf(4)->m_lights[1].m_vector.x = 0.7f; }, 3,
         5},
        {"the material texture's strength", [&] { set.GetMaterialTexture().m_contrast = 0.4f; }, 0, 0},
    };
    qm::RenderMemo memo;
    shape.m_memo = &memo;
    ASSERT_EQ(shape.Render(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        c.apply();
        shape.m_memo = nullptr;
        ASSERT_EQ(shape.Render(), 1);
        const CPixelBuffer whole = *shape.m_rendered;
        shape.m_memo = &memo;
        ASSERT_EQ(shape.Render(), 1);
        ASSERT_EQ(shape.m_rendered->m_rect, whole.m_rect);
        ASSERT_EQ(0, std::memcmp(shape.m_rendered->Data(), whole.Data(), whole.PixelCount() * 4));
        EXPECT_EQ(memo.stacks.LastUse().start, std::min<size_t>(c.start, static_cast<size_t>(set.GetCount())));
        EXPECT_EQ(memo.stacks.LastUse().masksKept, c.masksKept);
    }
}
