// The pure side of the scene's render entry points: the geometry status
// text and the brush cursor without a paint tool.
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
