// The object mask tool over the tool harness: a press with nothing selected
// complains and changes nothing; a new mask drawn node by node replaces the
// old one at once (no undo), takes the tool's softness and switches the
// tool to mode 1; a click or two makes no mask; the Shift press that starts
// Shift+double-click draws nothing; a drag of a mask node in mode 1 is one
// undo step and the object follows the path during the drag.
#include "tools/object_mask_tool.h"

#include "geometry/interaction/path_frame.h"
#include "geometry/scene_form.h"
#include "scene/objects/edit_frame.h"
#include "scene/scene.h"
#include "tests/support/tool_harness.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

namespace {

using qm::Point;
using qm::test::ToolHarness;

// A 100 x 100 object centred on (200, 200) under an identity view.
struct MaskSession
{
    CSceneForm savedView = *GetSceneForm();
    ToolHarness h;
    CObjectMaskTool* tool = nullptr;
    CGraphObject* object = nullptr;

    MaskSession()
    {
        CSceneForm* form = GetSceneForm();
        form->SetIdentityMode(0);
        form->SetZoom(1.0f);
        form->SetPanOffset(CPointF(0.0f, 0.0f));
        h.createTools();
        tool = dynamic_cast<CObjectMaskTool*>(h.tools().GetToolById(qm::kToolObjectMask));
        object = h.testScene().addFixed(200.0f, 200.0f, 100, 100);
    }
    ~MaskSession() { *GetSceneForm() = savedView; }

    void select()
    {
        object->SetSelected(1);
        object->PrepareEditFrame();
    }
    // A square mask path of the given half side around the object's origin.
    void giveSquareMask(float half, int softness)
    {
        CPathNodeArray nodes;
        for (const CPointF& p : {CPointF(-half, -half), CPointF(half, -half), CPointF(half, half), CPointF(-half, half)})
            nodes.Add(CPathNode{p, p, p, 0, 0});
        CShapeMask mask;
        mask.m_softness = softness;
        mask.m_path.SetNodes(nodes);
        mask.m_path.SetClosed(1);
        object->SetMask(mask);
        object->GetEditFrame().SyncOutlinePath(0);
    }
    // Clicks after the press at each point, then a double click at the last.
    int draw(Point press, const std::vector<Point>& clicks)
    {
        h.canvas().leftUp(press);
        for (const Point& p : clicks)
            h.canvas().leftDown(p).leftUp(p);
        h.canvas().doubleClick(clicks.back());
        return tool->OnLButtonDown(ToolHarness::press(press));
    }
    std::vector<CPointF> maskAnchors() const
    {
        std::vector<CPointF> out;
        const CPathNodeArray& nodes = object->GetMaskPath().Nodes();
        for (int i = 0; i < nodes.GetSize(); ++i)
            out.push_back(nodes[i].m_anchor);
        return out;
    }
};

} // namespace

TEST(ObjectMaskTool, WithNothingSelectedAPressComplainsAndChangesNothing)
{
    MaskSession s;
    ASSERT_NE(s.tool, nullptr);
    const std::vector<uint8_t> before = s.h.testScene().bytes();
    for (int mode : {0, 1}) {
        s.tool->m_mode = mode;
        s.h.canvas().leftUp({210, 210});
        EXPECT_EQ(s.tool->OnLButtonDown(ToolHarness::press({210, 210})), 0);
    }
    EXPECT_EQ(s.h.messages(), (std::vector<std::string>(2, qm::kNoSelectedObjectMessage)));
    EXPECT_EQ(s.h.testScene().bytes(), before);
    EXPECT_FALSE(s.h.testScene().undo().CanUndo());
    EXPECT_EQ(s.h.canvas().sessionsStarted, 0);
}

TEST(ObjectMaskTool, ANewMaskReplacesTheOldOneAtOnceAndSwitchesToModeOne)
{
    MaskSession s;
    s.giveSquareMask(45.0f, 20);
    s.select();
    s.tool->m_softness = 9;
    EXPECT_EQ(s.draw({170, 170}, {{230, 170}, {230, 230}, {170, 230}}), 1);
    // The object's mask is the new path, in its own coordinates.
    EXPECT_EQ(s.maskAnchors(),
              (std::vector<CPointF>{{-30, -30}, {30, -30}, {30, 30}, {-30, 30}}));
    EXPECT_EQ(s.object->GetMaskRecord().m_softness, 9);
    EXPECT_EQ(s.object->GetMaskPath().GetEditMode(), qm::kEditSelectNodes);
    EXPECT_EQ(s.tool->m_mode, qm::kEditSelectNodes);
    EXPECT_EQ(s.object->m_editing, 0);
    // No step was recorded: the old mask does not come back.
    EXPECT_FALSE(s.h.testScene().undo().CanUndo());
    // The next press edits the new curve.
    const std::vector<CPointF> drawn = s.maskAnchors();
    s.h.canvas().move({240, 160}).leftUp({240, 160});
    EXPECT_EQ(s.tool->OnLButtonDown(ToolHarness::press({230, 170})), 1);
    EXPECT_EQ(s.maskAnchors()[1], CPointF(40, -40));
    EXPECT_EQ(s.maskAnchors().size(), drawn.size());
}

TEST(ObjectMaskTool, AClickOrTwoLeavesNoMaskRatherThanAHiddenObject)
{
    MaskSession s;
    s.giveSquareMask(45.0f, 20);
    s.select();
    EXPECT_EQ(s.draw({170, 170}, {{230, 170}}), 1);
    EXPECT_TRUE(s.object->GetMaskRecord().IsEmpty());
    EXPECT_EQ(s.tool->m_mode, 0);
}

TEST(ObjectMaskTool, AShiftPressInModeZeroKeepsTheMaskForTheDoubleClickThatSwitchesTools)
{
    // Shift+double-click switches to the arrow tool (the canvas window's
    // rule); its first press draws nothing and takes no click.
    MaskSession s;
    s.giveSquareMask(45.0f, 20);
    s.select();
    const std::vector<CPointF> mask = s.maskAnchors();
    s.h.canvas().leftUp({200, 200}).doubleClick({200, 200});
    EXPECT_EQ(s.tool->OnLButtonDown(ToolHarness::press({200, 200}, qm::kMouseShift)), 0);
    EXPECT_EQ(s.maskAnchors(), mask);
    EXPECT_EQ(s.h.canvas().sessionsStarted, 0);
    EXPECT_EQ(s.tool->m_mode, 0);
}

TEST(ObjectMaskTool, AModeOneDragIsOneUndoStepAndTheObjectFollowsIt)
{
    MaskSession s;
    s.giveSquareMask(30.0f, 20);
    s.select();
    s.tool->m_mode = qm::kEditSelectNodes;
    const std::vector<uint8_t> before = s.h.testScene().bytes();
    // The top-left node (170, 170 on the window) dragged to (150, 160);
    // half way the object's own mask has moved with it.
    std::vector<CPointF> seenMidway;
    int moves = 0;
    s.h.canvas().onEvent = [&](const qm::MouseEvent& ev) {
        if (ev.kind == qm::MouseEventKind::Move && ++moves == 2)
            seenMidway = s.maskAnchors();
    };
    s.h.canvas().move({160, 165}).move({150, 160}).leftUp({150, 160});
    EXPECT_EQ(s.tool->OnLButtonDown(ToolHarness::press({170, 170})), 1);
    ASSERT_FALSE(seenMidway.empty());
    EXPECT_EQ(seenMidway[0], CPointF(-40, -35));
    EXPECT_EQ(s.maskAnchors()[0], CPointF(-50, -40));
    EXPECT_EQ(s.object->m_editing, 0);
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(s.h.testScene().bytes(), before);
    EXPECT_FALSE(s.h.testScene().undo().CanUndo());
}
