// The text tool over the tool harness: a dragged box makes a straight text
// whose top-left corner is the box's, as one undo step; "Area Limit" fits
// the font to the box; small fonts get the small-text anti-aliasing; a
// click selects instead.
#include "tools/text_tool.h"

#include "geometry/scene_form.h"
#include "geometry/shapes/compound_shape.h"
#include "render/decorations/decoration_set.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/text_object.h"
#include "scene/scene.h"
#include "scene/text/text_ids.h"
#include "tests/support/tool_harness.h"
#include "tools/tool_ids.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qm::Point;
using qm::test::ToolHarness;

struct TextSession
{
    CSceneForm savedView = *GetSceneForm();
    ToolHarness h;
    CTextTool* tool = nullptr;

    TextSession()
    {
        CSceneForm* form = GetSceneForm();
        form->SetIdentityMode(0);
        form->SetZoom(1.0f);
        form->SetPanOffset(CPointF(0.0f, 0.0f));
        h.createTools();
        tool = dynamic_cast<CTextTool*>(h.tools().GetToolById(qm::kToolText));
    }
    ~TextSession() { *GetSceneForm() = savedView; }

    CTextObject* drag(Point from, Point to)
    {
        h.canvas().move(to).leftUp(to);
        tool->OnLButtonDown(ToolHarness::press(from));
        return h.scene().GetObjectCount() == 1 ? dynamic_cast<CTextObject*>(h.scene().GetObjectAt(0)) : nullptr;
    }
};

CTextStyle motionStyle(const char* text = "Motion")
{
    CTextStyle style;
    style.m_text = text;
    style.m_pitch = 5.0f;
    style.m_font.m_width = 144;
    style.m_font.m_height = 144;
    return style;
}

// The top-left corner of the object's laid-out text on the canvas.
Point textTopLeft(CTextObject& text)
{
    const qm::Rect b = text.m_outline->GetBounds();
    return Point{static_cast<int>(std::lround(b.left + text.m_transform.m_position.x)),
                 static_cast<int>(std::lround(b.top + text.m_transform.m_position.y))};
}

} // namespace

TEST(TextTool, TheFontIsScaledToFillTheBox)
{
    struct Case
    {
        int orientation;
        int lines;
        float distance;
        qm::Rect laid;
        qm::Rect box;
        int width, height;
    };
    const Case cases[] = {
        // One line of six characters, pitch 5: (200 - 25) x 144 / (400 - 25), 50 x 144 / 150.
        {qm::kTextHorizontal, 1, 0.0f, {0, 0, 400, 150}, {0, 0, 200, 50}, 67, 48},
        // Vertical text fills the box turned.
        {1, 1, 0.0f, {0, 0, 150, 400}, {0, 0, 50, 200}, 67, 48},
        // Two lines 10 apart: the line gap is kept out of the scaling.
        {qm::kTextHorizontal, 2, 10.9f, {0, 0, 400, 310}, {0, 0, 200, 110}, 67, 48},
        // A laid extent equal to the gap divides by 1; tiny boxes give 4.
        {qm::kTextHorizontal, 1, 0.0f, {0, 0, 25, 150}, {0, 0, 26, 2}, 144, 4},
    };
    for (const Case& c : cases) {
        CTextStyle style = motionStyle();
        style.m_orientation = c.orientation;
        style.m_lineDistance = c.distance;
        const qm::FittedFont f = qm::FitFontToBox(style, c.lines, 6, c.laid, c.box);
        EXPECT_EQ(f.width, c.width) << c.box.width() << "x" << c.box.height();
        EXPECT_EQ(f.height, c.height) << c.box.width() << "x" << c.box.height();
    }
}

TEST(TextTool, ADraggedBoxMakesAStraightTextAtItsCornerAsOneUndoStep)
{
    TextSession s;
    ASSERT_NE(s.tool, nullptr);
    CTextStyle style = motionStyle();
    style.m_arrangeMode = qm::kArrangeStraight + 1;
    s.tool->SetTextStyle(style);
    s.tool->m_areaLimit = 0;
    CTextObject* text = s.drag({300, 200}, {40, 60});
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetKindName(), qm::kKindText);
    EXPECT_EQ(text->TextStyle().m_text, "Motion");
    EXPECT_EQ(text->TextStyle().m_arrangeMode, qm::kArrangeStraight);
    // Without "Area Limit" the font is the page's, whatever the box.
    EXPECT_EQ(text->TextStyle().m_font.m_width, 144);
    EXPECT_EQ(text->GetDecorationSet().GetEdgeFlag(), 1);
    EXPECT_EQ(textTopLeft(*text), (Point{40, 60}));
    EXPECT_EQ(text->m_selected, 1);
    // The page gets the style back with the arrangement cleared.
    EXPECT_EQ(s.tool->GetTextStyle().m_arrangeMode, qm::kArrangeStraight);
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    EXPECT_EQ(s.h.scene().GetObjectCount(), 0);
}

TEST(TextTool, AreaLimitFitsTheFontAndSmallFontsGetSmallTextAntiAliasing)
{
    TextSession s;
    s.tool->SetTextStyle(motionStyle());
    s.tool->m_areaLimit = 1;
    CTextObject* text = s.drag({20, 20}, {220, 50});
    ASSERT_NE(text, nullptr);
    const CTextStyle& made = text->TextStyle();
    EXPECT_LT(made.m_font.m_width, 144);
    EXPECT_LT(made.m_font.m_height, 48);
    EXPECT_EQ(s.tool->GetTextStyle().m_font.m_height, made.m_font.m_height);
    EXPECT_EQ(text->GetDecorationSet().GetEdgeFlag(), 0);
    // The laid-out text now about fills the box.
    const qm::Rect b = text->m_outline->GetBounds();
    EXPECT_NEAR(b.width(), 200, 12);
    EXPECT_NEAR(b.height(), 30, 6);
    EXPECT_EQ(textTopLeft(*text), (Point{20, 20}));
}

TEST(TextTool, AnEmptyTextIsMadeUnfittedAndAClickSelects)
{
    TextSession s;
    s.tool->SetTextStyle(motionStyle(""));
    s.tool->m_areaLimit = 1;
    CTextObject* text = s.drag({20, 20}, {60, 30});
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->TextStyle().m_font.m_width, 144);
    EXPECT_EQ(text->TextStyle().m_font.m_height, 144);

    // A box one pixel wide is a click: on empty canvas the selection goes.
    s.h.canvas().move({301, 340}).leftUp({301, 340});
    s.tool->OnLButtonDown(ToolHarness::press({300, 300}));
    EXPECT_EQ(s.h.scene().GetObjectCount(), 1);
    EXPECT_EQ(s.h.scene().CountSelectedObjects(), 0);
}
