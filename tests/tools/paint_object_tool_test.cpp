// The paint object tool over the tool harness: a dragged band becomes a
// transparent paint object exactly over it at the current zoom and pan,
// selected alone and undone in one step; a narrow band is a click that
// selects (Ctrl adds).
#include "tools/paint_object_tool.h"

#include "geometry/scene_form.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "tests/support/scripted_viewport.h"
#include "tests/support/tool_harness.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using qm::test::ToolHarness;

struct PaintObjectSession
{
    qm::test::SavedView saved;
    ToolHarness h;
    CPaintObjectTool* tool = nullptr;
    CGraphObject* a = nullptr;
    CGraphObject* b = nullptr;

    PaintObjectSession()
    {
        GetSceneForm()->SetZoom(1.0f);
        GetSceneForm()->SetPanOffset(CPointF(0.0f, 0.0f));
        h.createTools();
        tool = dynamic_cast<CPaintObjectTool*>(h.tools().GetToolById(qm::kToolPaintObject));
        a = h.testScene().addFixed(50, 50, 40, 40);
        b = h.testScene().addFixed(150, 60, 40, 40);
    }
    void press(qm::Point pt, unsigned flags = 0) { tool->OnLButtonDown(ToolHarness::press(pt, flags)); }
};

TEST(PaintObjectTool, ABandMakesATransparentPaintObjectExactlyOverItAsOneStep)
{
    PaintObjectSession s;
    ASSERT_NE(s.tool, nullptr);
    EXPECT_EQ(s.tool->m_editFlag, 1);
    s.a->SetSelected(1);
    // Zoom 2 about the origin, panned by (10, 20): window (110, 220) is
    // canvas (50, 100).
    GetSceneForm()->SetZoomCenter(CPointF(0.0f, 0.0f));
    GetSceneForm()->SetZoom(2.0f);
    GetSceneForm()->SetPanOffset(CPointF(10.0f, 20.0f));
    s.tool->SetNewObjectName("Sky");
    // Dragged up and leftwards.
    s.h.canvas().move({200, 300}).move({110, 220}).leftUp({110, 220});
    s.press({250, 380});

    ASSERT_EQ(s.h.scene().GetObjectCount(), 3);
    auto* painter = dynamic_cast<CPainterObject*>(s.h.scene().GetObjectAt(2));
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->GetPixelRect().width(), 70);
    EXPECT_EQ(painter->GetPixelRect().height(), 80);
    EXPECT_EQ(painter->m_transform.m_position, CPointF(85, 140)) << "centred on canvas (50,100)-(120,180)";
    const CPixelBuffer& px = painter->GetPixels();
    EXPECT_TRUE(std::all_of(px.Data(), px.Data() + px.PixelCount(), [](uint32_t v) { return v == 0; }));
    EXPECT_EQ(painter->GetName(), "Sky");
    EXPECT_TRUE(painter->m_selected);
    EXPECT_EQ(s.h.scene().CountSelectedObjects(), 1) << "selected alone";

    ASSERT_EQ(s.h.testScene().undo().Undo(), 1);
    EXPECT_EQ(s.h.testScene().kinds(), (std::vector<std::string>{"Fixed", "Fixed"}));
}

TEST(PaintObjectTool, ANarrowBandSelectsAndCtrlAdds)
{
    PaintObjectSession s;
    s.a->SetSelected(1);
    // One pixel across: a click on the second object selects it alone.
    s.h.canvas().move({161, 80}).leftUp({161, 80});
    s.press({160, 48});
    EXPECT_EQ(s.h.scene().GetObjectCount(), 2);
    EXPECT_FALSE(s.a->m_selected);
    EXPECT_TRUE(s.b->m_selected);

    s.h.canvas().leftUp({62, 40});
    s.press({62, 40}, qm::kMouseControl);
    EXPECT_TRUE(s.a->m_selected);
    EXPECT_TRUE(s.b->m_selected);

    // Empty canvas clears the selection.
    s.h.canvas().leftUp({300, 300});
    s.press({300, 300});
    EXPECT_EQ(s.h.scene().CountSelectedObjects(), 0);
}

TEST(PaintObjectTool, ThePanelsAreaAndNameChangeTheSelectedPaintObject)
{
    PaintObjectSession s;
    EXPECT_FALSE(qm::SetSelectedPaintArea(s.h.scene(), qm::Rect{0, 0, 10, 10})) << "no paint object selected";
    s.h.scene().ClearSelection();
    s.h.canvas().move({60, 50}).leftUp({60, 50});
    s.press({20, 10});
    auto* painter = dynamic_cast<CPainterObject*>(s.h.scene().GetSelectedObject());
    ASSERT_NE(painter, nullptr);
    const qm::Rect before = painter->GetPixelRect();
    painter->GetPixels().Fill(0xFF102030u);

    // A right edge left of left + 4 gives an area 4 wide; one undo step.
    qm::Rect area = before;
    area.right = area.left + 1;
    ASSERT_TRUE(qm::SetSelectedPaintArea(s.h.scene(), area));
    EXPECT_EQ(painter->GetPixelRect().width(), qm::kMinPaintAreaSide);
    EXPECT_EQ(painter->GetPixelRect().height(), before.height());
    EXPECT_EQ(painter->GetPixels().Data()[0], 0xFF102030u) << "the overlapping pixels stay";
    ASSERT_EQ(s.h.testScene().undo().Undo(), 1);
    painter = dynamic_cast<CPainterObject*>(s.h.scene().GetObjectAt(2));
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->GetPixelRect(), before);

    painter->SetSelected(1);
    EXPECT_TRUE(qm::RenameSelectedPaintObject(s.h.scene(), "  Clouds "));
    EXPECT_EQ(painter->GetName(), "Clouds");
}

} // namespace
