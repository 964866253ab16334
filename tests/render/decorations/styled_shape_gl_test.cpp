// The styled shape's passes that draw through the renderer, on the headless
// EGL back-end: drop and cast shadows, brush decorations and brush mode.
#include "render/decorations/styled_shape.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/shapes/compound_shape.h"
#include "platform/gl/gl_surface.h"
#include "render/brushes/paint_brush_gl.h"
#include "render/decorations/gl_render_device.h"
#include "render/decorations/render_memo.h"
#include "render/decorations/shape_texture_cache.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_texture.h"

#include "tests/support/headless_renderer.h"
#include "tests/support/viewed_shape.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace {

std::unique_ptr<CCompoundShape> makeSquare(float left, float top, float side)
{
    CPathFrame path;
    path.AddNode(left, top, nullptr);
    path.AddNode(left + side, top, nullptr);
    path.AddNode(left + side, top + side, nullptr);
    path.AddNode(left, top + side, nullptr);
    path.SetClosed(1);
    auto shape = std::make_unique<CCompoundShape>();
    shape->AddPath(path, 1);
    shape->GetBounds();
    return shape;
}

uint32_t pixelAt(const CPixelBuffer& b, int x, int y)
{
    return b.Data()[static_cast<size_t>(y - b.m_rect.top) * b.Width() + (x - b.m_rect.left)];
}

uint8_t alphaAt(const CPixelBuffer& b, int x, int y)
{
    return static_cast<uint8_t>(pixelAt(b, x, y) >> 24);
}

class StyledShapeGl : public qm::test::BrushGlTest
{
protected:
    // A shape that renders through the GL device.
    std::unique_ptr<qm::test::ViewedShape> makeShape()
    {
        auto shape = std::make_unique<qm::test::ViewedShape>();
        shape->m_device = &m_device;
        return shape;
    }

    qm::GlRenderDevice m_device{m_renderer};
};

TEST_F(StyledShapeGl, DropShadowMovesTheFacesBehindIt)
{
    for (int enabled : {0, 1}) {
        qm::test::ViewedShape shape;
        shape.m_device = &m_device;
        shape.m_outline = makeSquare(50, 50, 40);
        auto face = std::make_unique<CFaceDecoration>();
        face->m_material.m_color = 0xffff0000;
        shape.m_decorations->Add(std::move(face));
        auto shadow = std::make_unique<CShadowDecoration>();
        shadow->m_distance = 10.0f; // (7, 7) whole pixels
        shadow->m_softness = 0;
        shadow->m_enabled = enabled;
        shape.m_decorations->Add(std::move(shadow));
        ASSERT_EQ(shape.Render(), 1);
        const CPixelBuffer& out = *shape.m_rendered;
        ASSERT_EQ(out.m_rect, (qm::Rect{48, 48, 99, 99}));

        // The face lies at the shadow's shift whether or not the shadow draws.
        auto base = shape.BuildWarpedOutline();
        CMaskBuffer moved(out.m_rect.left, out.m_rect.top, out.m_rect.right, out.m_rect.bottom);
        base->RenderMask(moved, 1, 0.0f, 7.0f, 7.0f);
        if (!enabled) {
            for (int y = out.m_rect.top; y < out.m_rect.bottom; ++y)
                for (int x = out.m_rect.left; x < out.m_rect.right; ++x)
                    ASSERT_EQ(alphaAt(out, x, y),
                              moved.Data()[static_cast<size_t>(y - moved.m_y) * moved.m_width + (x - moved.m_x)])
                        << x << "," << y;
            continue;
        }
        // The shadow smears the outline from no shift to the full shift, in
        // front of the moved face.
        EXPECT_GT(alphaAt(out, 52, 52), 0);
        EXPECT_EQ(pixelAt(out, 52, 52) & 0xFFFFFFu, 0u);
        EXPECT_EQ(pixelAt(out, 70, 70), 0xff000000u);
        EXPECT_GT(alphaAt(out, 95, 95), 0);
        EXPECT_EQ(alphaAt(out, 94, 52), 0);
    }
}

TEST_F(StyledShapeGl, CastShadowFallsBelowAndMovesNothing)
{
    qm::test::ViewedShape shape;
    shape.m_device = &m_device;
    shape.m_outline = makeSquare(50, 50, 40);
    auto face = std::make_unique<CFaceDecoration>();
    face->m_material.m_color = 0xffff0000;
    shape.m_decorations->Add(std::move(face));
    auto shadow = std::make_unique<CShadowDecoration>();
    shadow->m_shadowType = kShadowCast;
    shadow->m_softness = 0;
    shadow->m_distance = 0.0f;
    shadow->m_castPoint = CVector3(0.0f, 1.0f, 5.0f);
    shape.m_decorations->Add(std::move(shadow));
    ASSERT_EQ(shape.Render(), 1);
    const CPixelBuffer& out = *shape.m_rendered;
    qm::Rect bounds;
    shape.GetBounds(bounds);
    ASSERT_EQ(out.m_rect, bounds);
    EXPECT_GT(bounds.bottom, 92 + 10);
    // The face keeps its place.
    EXPECT_EQ(pixelAt(out, 55, 55), 0xffff0000u);
    EXPECT_EQ(alphaAt(out, 48, 48), 0);
    // Something lies on the ground below the shape.
    int below = 0;
    for (int y = 95; y < bounds.bottom; ++y)
        for (int x = bounds.left; x < bounds.right; ++x)
            below += alphaAt(out, x, y) > 0;
    EXPECT_GT(below, 100);
}

TEST_F(StyledShapeGl, BrushDecorationStrokesTheOutline)
{
    qm::test::ViewedShape shape;
    shape.m_device = &m_device;
    shape.m_outline = makeSquare(50, 50, 100);
    auto brush = std::make_unique<CBrushDecoration>();
    brush->m_brush.m_size = 10.0f;
    shape.m_decorations->Add(std::move(brush));
    ASSERT_EQ(shape.Render(), 1);
    const CPixelBuffer& out = *shape.m_rendered;
    EXPECT_GT(alphaAt(out, 100, 50), 0);
    EXPECT_GT(alphaAt(out, 50, 100), 0);
    EXPECT_EQ(alphaAt(out, 100, 100), 0);
}

TEST_F(StyledShapeGl, BrushModeIgnoresDecorationsAndMask)
{
    auto render = [this](bool extras) {
        auto shape = makeShape();
        shape->m_outline = makeSquare(50, 50, 100);
        shape->m_renderMode = kRenderBrush;
        shape->m_brush.m_size = 12.0f;
        if (extras) {
            shape->m_decorations->Add(std::make_unique<CFrameDecoration>());
            CShapeMask mask;
            mask.m_softness = 0;
            mask.m_path.AddNode(0, 0, nullptr);
            mask.m_path.AddNode(10, 0, nullptr);
            mask.m_path.AddNode(10, 10, nullptr);
            mask.m_path.SetClosed(1);
            shape->SetMask(mask);
        }
        EXPECT_EQ(shape->Render(), 1);
        return shape;
    };
    auto plain = render(false);
    auto dressed = render(true);
    const CPixelBuffer& a = *plain->m_rendered;
    const CPixelBuffer& b = *dressed->m_rendered;
    qm::Rect bounds;
    plain->GetBounds(bounds);
    EXPECT_EQ(a.m_rect, (qm::Rect{0, 0, bounds.width(), bounds.height()}));
    ASSERT_EQ(a.m_rect, b.m_rect);
    ASSERT_TRUE(a.IsSamePixels(b));
    // The stroke runs along the outline, moved by the bounds' top-left.
    EXPECT_GT(alphaAt(a, 100 - bounds.left, 50 - bounds.top), 0);
    EXPECT_EQ(alphaAt(a, 100 - bounds.left, 100 - bounds.top), 0);
    // The outline is back in place.
    EXPECT_EQ(plain->m_outline->GetBounds(), (qm::Rect{48, 48, 152, 152}));
}

} // namespace

// The shapes' textures live in a cache keyed by the shape, beside the
// renderer: the shape itself holds no GL object.
TEST_F(StyledShapeGl, TextureCacheUploadsPerShape)
{
    auto shape = makeShape();
    shape->m_outline = makeSquare(10, 10, 20);
    shape->m_decorations->Add(std::make_unique<CFaceDecoration>());
    ASSERT_EQ(shape->Render(), 1);

    qm::ShapeTextureCache textures;
    EXPECT_EQ(textures.texture(*shape), nullptr);
    EXPECT_NE(textures.upload(*shape, *shape->m_rendered), 0);
    const CGLTexture* texture = textures.texture(*shape);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->GetName() != qm::kNoTexture || texture->IsTiled());
    qm::Rect imageRect;
    texture->GetImageRect(imageRect);
    EXPECT_EQ(imageRect, shape->m_rendered->m_rect);
    // Made again after an edit, its storage comes from the heap; the first
    // (a picture just opened) is mapped on its own.
    EXPECT_FALSE(texture->StorageInHeap());
    EXPECT_NE(textures.upload(*shape, *shape->m_rendered), 0);
    EXPECT_TRUE(texture->StorageInHeap());

    CStyledShape copy(*shape);
    EXPECT_EQ(textures.texture(copy), nullptr);
    textures.forget(*shape);
    EXPECT_EQ(textures.size(), 0u);
}

// A copy that takes the place of a shape whose texture went (an undone edit)
// gets that texture's storage when its pixels are of the same size, and
// shows its own pixels; a shape of another size gets a texture of its own.
TEST_F(StyledShapeGl, AShapeInTheTexturesPlaceOfOneThatWentTakesItsStorage)
{
    auto shape = makeShape();
    shape->m_outline = makeSquare(10, 10, 20);
    auto face = std::make_unique<CFaceDecoration>();
    face->m_material.m_color = 0xff204080;
    shape->m_decorations->Add(std::move(face));
    ASSERT_EQ(shape->Render(), 1);
    qm::ShapeTextureCache textures;
    ASSERT_NE(textures.upload(*shape, *shape->m_rendered), 0);
    const std::vector<uint32_t> names = textures.texture(*shape)->GetTileNames();
    ASSERT_FALSE(names.empty());

    auto copy = makeShape();
    static_cast<CStyledShape&>(*copy) = *shape;
    copy->m_decorations->GetAt(0)->m_material.m_color = 0xff80c040;
    ASSERT_EQ(copy->Render(), 1);
    textures.forget(*shape);
    ASSERT_NE(textures.upload(*copy, *copy->m_rendered), 0);
    const CGLTexture* taken = textures.texture(*copy);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetTileNames(), names);
    std::vector<uint32_t> texels(static_cast<size_t>(taken->GetTextureSize().width) * taken->GetTextureSize().height);
    glBindTexture(GL_TEXTURE_2D, names[0]);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    const int w = copy->m_rendered->Width();
    EXPECT_EQ(texels[static_cast<size_t>(w / 2) * taken->GetTextureSize().width + w / 2],
              copy->m_rendered->Data()[static_cast<size_t>(w / 2) * w + w / 2]);

    auto larger = makeShape();
    larger->m_outline = makeSquare(10, 10, 30);
    larger->m_decorations->Add(std::make_unique<CFaceDecoration>());
    ASSERT_EQ(larger->Render(), 1);
    textures.forget(*copy);
    ASSERT_NE(textures.upload(*larger, *larger->m_rendered), 0);
    EXPECT_NE(textures.texture(*larger)->GetTileNames(), names);
}

// Renders kept results from (the height field of a lit face, the relief of a
// bevel, the cast shadow) must give the bytes of a render that makes them
// afresh, whichever input the results depend on changes.
TEST_F(StyledShapeGl, MemoRendersEqualFreshRendersAsEveryInputChanges)
{
    qm::test::ViewedShape shape;
    shape.m_device = &m_device;
    CPathFrame path;
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * 0.6283185f;
        const float r = i % 2 ? 30.0f : 70.0f;
        path.AddNode(120.0f + r * std::cos(a), 110.0f + r * std::sin(a), nullptr);
    }
    path.SetClosed(1);
    shape.m_outline = std::make_unique<CCompoundShape>();
    shape.m_outline->AddPath(path, 1);
    shape.m_outline->GetBounds();

    // Back to front: a cast shadow, a lit face, an inner edge with a bevel.
    auto shadow = std::make_unique<CShadowDecoration>();
    shadow->m_shadowType = kShadowCast;
    shadow->m_softness = 2;
    shadow->m_castPoint = CVector3(1.5f, 3.0f, 10.0f);
    auto* cast = shadow.get();
    shape.m_decorations->Add(std::move(shadow));
    auto lit = std::make_unique<CFaceDecoration>();
    lit->m_material.m_color = 0xffe0a020;
    lit->m_softness = 3;
    lit->m_effect = std::make_unique<CLightSetup>(kEffect3DStyle);
    auto* face = lit.get();
    shape.m_decorations->Add(std::move(lit));
    auto inner = std::make_unique<CEdgeDecoration>();
    inner->m_edgeType = kEdgeInner;
    inner->m_width = 6.0f;
    inner->m_softness = 4;
    inner->m_material.m_color = 0xff2a3f8f;
    inner->m_effect = std::make_unique<CBevelParams>(kEffectConcaveConvex);
    auto* edge = inner.get();
    shape.m_decorations->Add(std::move(inner));
    auto light = [&] { return dynamic_cast<CLightSetup*>(face->m_effect.get()); };
    auto bevel = [&] { return dynamic_cast<CBevelParams*>(edge->m_effect.get()); };
    ASSERT_NE(light(), nullptr);
    ASSERT_NE(bevel(), nullptr);
    bevel()->m_height = 4;

    const struct
    {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"nothing", [] {}},
        {"the lit face's softness (its mask)", [&] { face->m_softness = 6; }},
        {"the depth", [&] { light()->m_depth = 40.0f; }},
        {"the profile", [&] { light()->m_profile = 2; }},
        {"Drill (inverted heights)", [&] { light()->m_kind = kEffectDrill; }},
        {"a light only", [&] { light()->m_lights[0].m_vector.x = -6.0f; }},
        {"the bevel's height", [&] { bevel()->m_height = 7; }},
        {"the bevel's direction", [&] { bevel()->m_direction = 200; }},
        {"the bevel's softness", [&] { bevel()->m_softness = 3; }},
        {"a bright bevel", [&] { bevel()->m_bright = 1; }},
        {"the bevel's kind", [&] { bevel()->m_kind = kEffectBevel6; }},
        {"the edge's width (the bevel's mask)", [&] { edge->m_width = 9.0f; }},
        {"the cast point", [&] { cast->m_castPoint = CVector3(-2.0f, 2.0f, 8.0f); }},
        {"the cast point's height", [&] { cast->m_castPoint.z = 14.0f; }},
        {"the outline moved a pixel", [&] { shape.m_outline->Offset(1.0f, 0.0f); }},
        {"the edge's width back", [&] { edge->m_width = 6.0f; }},
        // The face's mask is then the base mask: its heights are made while
        // the edge in front is drawn.
        {"the lit face without softness", [&] { face->m_softness = 0; }},
        {"the depth, the face without softness", [&] { light()->m_depth = 55.0f; }},
    };
    qm::RenderMemo memo;
    uint64_t hitsBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        shape.m_memo = nullptr;
        ASSERT_EQ(shape.Render(), 1);
        const CPixelBuffer fresh = *shape.m_rendered;
        shape.m_memo = &memo;
        size_t heightsKept = 0;
        for (int again = 0; again < 2; ++again) {
            // Without the stack kept from the render before, the render goes
            // through every decoration and asks the memos.
            memo.stacks.Clear();
            ASSERT_EQ(shape.Render(), 1);
            ASSERT_EQ(shape.m_rendered->m_rect, fresh.m_rect);
            ASSERT_EQ(0, std::memcmp(shape.m_rendered->Data(), fresh.Data(), fresh.PixelCount() * 4)) << again;
            // What the second render found it did not make and keep again.
            if (again == 1) {
                EXPECT_EQ(memo.heights.bytes(), heightsKept);
            }
            heightsKept = memo.heights.bytes();
        }
        // The second render took all three from the memo.
        const uint64_t hits = memo.heights.hits() + memo.reliefs.hits() + memo.castShadows.hits();
        EXPECT_GE(hits - hitsBefore, 3u);
        hitsBefore = hits;
    }
}
