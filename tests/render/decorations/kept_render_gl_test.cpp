// Renders that start from the walk kept from the render before must give the
// bytes of a whole render, whatever the Decoration window or the transform
// page changed on the object; and they must actually start late where nothing
// in front changed. A star with the full stack: a cast shadow, an outer edge, a face,
// a "3D Style" face and an inner edge with a "Concave Convex" bevel.
#include "render/decorations/styled_shape.h"

#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "render/decorations/gl_render_device.h"
#include "render/decorations/render_memo.h"
#include "render/effects/texture_effects.h"
#include "render/shading/effect_params.h"

#include "scene/objects/graph_object.h"
#include "tests/support/headless_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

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
