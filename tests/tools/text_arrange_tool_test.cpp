// The text-arrange tool over the tool harness: a drag on a node of the
// selected text's arrangement path reshapes the text as one undo step; a
// straight text is left alone.
#include "tools/text_arrange_tool.h"

#include "geometry/interaction/path_tracker.h"
#include "geometry/scene_form.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/text_object.h"
#include "scene/scene.h"
#include "scene/text/text_ids.h"
#include "tests/support/tool_harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qm::Point;
using qm::test::ToolHarness;

// The view is set to zoom 1 and pan 0, so a distance on the canvas is the same distance in the
// scene and the tests can compare mouse pixels with node coordinates directly.
struct ArrangeSession
{
    // The scene form is shared by the whole program. This copy is made before the constructor body
    // changes the form, and the destructor writes it back for the next test.
    CSceneForm savedView = *GetSceneForm();
    ToolHarness h;
    CTextArrangeTool* tool = nullptr;
    CTextObject* text = nullptr;

    explicit ArrangeSession(int arrangeMode)
    {
        CSceneForm* form = GetSceneForm();
        form->SetIdentityMode(0);
        form->SetZoom(1.0f);
        form->SetPanOffset(CPointF(0.0f, 0.0f));
        h.createTools();
        tool = dynamic_cast<CTextArrangeTool*>(h.tools().GetToolById(qm::kToolTextArrange));
        CTextStyle style;
        style.m_text = "Motion";
        style.m_font.m_width = 48;
        style.m_font.m_height = 48;
        style.m_arrangeMode = arrangeMode;
        auto made = std::make_unique<CTextObject>();
        made->SetTextStyle(style);
        made->m_transform.m_position = CPointF(200.0f, 150.0f);
        text = static_cast<CTextObject*>(h.testScene().add(std::move(made)));
        text->SetSelected(1);
        tool->Activate();
    }
    ~ArrangeSession() { *GetSceneForm() = savedView; }
};

// Mouse positions are whole pixels while anchors are floats, so a press can miss the node's exact
// place by up to half a pixel on each axis.
Point roundPoint(const CPointF& p)
{
    return Point{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

} // namespace

TEST(TextArrangeTool, DraggingAPathNodeReshapesTheTextAsOneUndoStep)
{
    ArrangeSession s(qm::kArrangeAlongPath);
    ASSERT_NE(s.tool, nullptr);
    const std::vector<uint8_t> before = s.h.testScene().bytes();
    const CPathTracker& path = s.text->GetEditFrame().m_textTracker;
    ASSERT_GT(path.GetNodeCount(), 1);
    const Point node = roundPoint(path.Nodes()[0].m_anchor);
    CPathNodeArray oldNodes;
    int mode = 0;
    s.text->GetArrangePath(oldNodes, mode);

    // The moves and the release are queued before the press because OnLButtonDown runs the whole
    // drag itself, reading them from the canvas until the button is up.
    s.h.canvas().move({node.x, node.y + 10}).move({node.x, node.y + 30}).leftUp({node.x, node.y + 30});
    EXPECT_EQ(s.tool->OnLButtonDown(ToolHarness::press(node)), 1);
    CPathNodeArray newNodes;
    s.text->GetArrangePath(newNodes, mode);
    ASSERT_EQ(newNodes.GetSize(), oldNodes.GetSize());
    // The release is 30 pixels below the press. The tolerance is the half pixel that rounding the
    // node may cost.
    EXPECT_NEAR(newNodes[0].m_anchor.y - oldNodes[0].m_anchor.y, 30.0f, 0.5f);
    EXPECT_EQ(mode, qm::kArrangeAlongPath);
    EXPECT_EQ(s.text->m_editing, 0);
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(s.h.testScene().bytes(), before);
}

TEST(TextArrangeTool, AStraightTextIsLeftAlone)
{
    ArrangeSession s(qm::kArrangeStraight);
    // These two events are bait: a press that started a drag would consume them, so both must
    // still be pending at the end.
    s.h.canvas().move({210, 160}).leftUp({210, 160});
    EXPECT_EQ(s.tool->OnLButtonDown(ToolHarness::press({200, 150})), 0);
    EXPECT_FALSE(s.h.testScene().undo().CanUndo());
    EXPECT_EQ(s.tool->SetCursor(s.h.canvas(), {200, 150}), 0);
    EXPECT_EQ(s.h.canvas().pending(), 2u) << "no drag ran";
}
