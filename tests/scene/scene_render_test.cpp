// The pure side of the scene's render entry points: the geometry status
// text (of the object as it is, not as last drawn) and the brush cursor
// without a paint tool.
#include "scene/scene_render.h"

#include "geometry/raster/pixel_buffer.h"
#include "geometry/scene_form.h"
#include "scene/scene.h"

#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

TEST(SceneRender, GeometryTextIsInCanvasPixelsWhateverTheZoom)
{
    EXPECT_EQ(qm::ObjectGeometryText(qm::Rect{10, 20, 110, 70}), "Lefttop:(10,20),Size(100,50)");
    qm::test::TestScene t;
    CScene& s = t.scene();
    std::string shown;
    qm::SceneServices services = s.GetServices();
    services.showStatusText = [&shown](const std::string& text) { shown = text; };
    s.SetServices(services);
    CGraphObject* object = t.addFixed(60, 45, 100, 50);
    CSceneForm* form = GetSceneForm();
    form->SetZoom(2.5f);
    form->SetPanOffset(CPointF(13.0f, -7.0f));
    s.ShowObjectGeometry(object);
    form->SetZoom(1.0f);
    form->SetPanOffset(CPointF(0.0f, 0.0f));
    EXPECT_EQ(shown, "Lefttop:(10,20),Size(100,50)");
    EXPECT_EQ(form->GetIdentityMode(), 0);
}

TEST(SceneRender, GeometryTextAfterAnEditIsOfTheObjectAsItIsNowAndTheFrameRendersItNoMore)
{
    qm::test::TestScene t;
    CScene& s = t.scene();
    auto* object = t.addFixed(60, 45, 100, 50);
    EXPECT_EQ(s.ObjectGeometryText(*object), "Lefttop:(10,20),Size(100,50)");
    // An edit that changes the object's pixels (a decoration gone, a letter
    // typed), announced before the canvas draws again.
    object->m_width = 40;
    object->Invalidate(1);
    const uint64_t renders = s.GetObjectViews().renderCount();
    EXPECT_EQ(s.ObjectGeometryText(*object), "Lefttop:(40,20),Size(40,50)");
    EXPECT_EQ(s.GetObjectViews().renderCount(), renders + 1);
    // The canvas's frame finds the render made for the text.
    EXPECT_EQ(object->RenderIfChanged(s.GetObjectViews()), 0);
    EXPECT_EQ(s.GetObjectViews().renderCount(), renders + 1);
}

TEST(SceneRender, NoPaintToolNoBrushCursor)
{
    qm::test::TestScene t;
    CScene& s = t.scene();
    EXPECT_EQ(qm::BrushOfTool(s.GetCurrentTool()), nullptr);
    s.m_brushCursorShown = 1;
    // The flag as it was on entry comes back; it is 0 afterwards.
    EXPECT_EQ(s.DrawBrushCursor(1), 1);
    EXPECT_EQ(s.m_brushCursorShown, 0);
    EXPECT_EQ(s.DrawBrushCursor(0), 0);
    // Without a renderer nothing renders.
    CPixelBuffer out(qm::Rect{0, 0, 4, 4});
    EXPECT_EQ(s.Render(&out, 1, 0), 0);
}
