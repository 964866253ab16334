// The figure-edit tool over the tool harness: points hit within their
// 6-pixel squares, the selection frame before the points, presses in every
// mode (select and drag, insert, delete, switch kind, whole contour) with
// Shift and Ctrl, grey bands in every direction, the panel's delete of the
// selected points, and each press one undo step.
#include "tools/figure_edit_tool.h"

#include "geometry/scene_form.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/figure_text_object.h"
#include "scene/objects/text_object.h"
#include "scene/scene.h"
#include "scene/text/text_ids.h"
#include "tests/support/tool_harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qm::Point;
using qm::test::ToolHarness;

// Contour 0: five on-curve points along a box at (100,100)-(200,200);
// contour 1: four points of a box at (300,300)-(340,340). The object sits at
// the origin, so object, canvas and window points are the same.
CContourList twoContours()
{
    CContourList list;
    CContour a;
    for (CPointF p : {CPointF(100, 100), CPointF(150, 100), CPointF(200, 100), CPointF(200, 200), CPointF(100, 200)})
        a.Add(CContourPoint(0, 0, p));
    CContour b;
    for (CPointF p : {CPointF(300, 300), CPointF(340, 300), CPointF(340, 340), CPointF(300, 340)})
        b.Add(CContourPoint(0, 1, p));
    list.Add(a);
    list.Add(b);
    return list;
}

struct FigureSession
{
    CSceneForm savedView = *GetSceneForm();
    ToolHarness h;
    CFigureEditTool* tool = nullptr;
    CFigureTextObject* figure = nullptr;

    FigureSession()
    {
        CSceneForm* form = GetSceneForm();
        form->SetIdentityMode(0);
        form->SetZoom(1.0f);
        form->SetPanOffset(CPointF(0.0f, 0.0f));
        h.createTools();
        tool = dynamic_cast<CFigureEditTool*>(h.tools().GetToolById(qm::kToolFigureEdit));
        auto made = std::make_unique<CFigureTextObject>();
        made->SetContours(twoContours());
        figure = static_cast<CFigureTextObject*>(h.testScene().add(std::move(made)));
        figure->SetSelected(1);
        figure->GetEditFrame().SyncFigureContours();
    }
    ~FigureSession() { *GetSceneForm() = savedView; }

    // A press at `at` that ends at once.
    void click(Point at, unsigned flags = 0)
    {
        h.canvas().leftUp(at);
        tool->OnLButtonDown(ToolHarness::press(at, flags));
    }
    // A press at `from` dragged to `to`.
    void drag(Point from, Point to, unsigned flags = 0)
    {
        h.canvas().move(to).leftUp(to);
        tool->OnLButtonDown(ToolHarness::press(from, flags));
    }
    const CContourList& contours() const { return figure->Contours(); }
    const CContourPoint& point(int c, int i) const { return contours()[c][i]; }
    int selectedCount() const
    {
        int n = 0;
        for (const CContour& c : contours().m_contours)
            for (const CContourPoint& p : c.m_points)
                n += p.m_selected;
        return n;
    }
};

} // namespace

TEST(FigureEditTool, PointsAreHitWithinSixPixelsAndTheFrameComesFirst)
{
    // The left and top edges of a point's square belong to it, the right
    // and bottom ones do not: a miss starts a band, which selects nothing.
    struct Case
    {
        Point at;
        bool selects;
    };
    const Case cases[] = {{{94, 94}, true}, {{100, 100}, true}, {{105, 105}, true}, {{106, 106}, false},
                          {{106, 100}, false}, {{100, 106}, false}, {{93, 100}, false}};
    for (const Case& c : cases) {
        FigureSession s;
        s.click(c.at);
        EXPECT_EQ(s.point(0, 0).m_selected, c.selects ? 1 : 0) << c.at.x << "," << c.at.y;
    }

    // A band puts the frame round the points; a press inside the frame, even
    // on a point, drags the frame with every selected point.
    FigureSession s;
    s.drag({90, 90}, {210, 150});
    EXPECT_EQ(s.selectedCount(), 3);
    ASSERT_TRUE(s.figure->GetEditFrame().m_contours.IsFrameShown());
    s.drag({150, 100}, {160, 130});
    EXPECT_EQ(s.point(0, 0).m_point, CPointF(110, 130));
    EXPECT_EQ(s.point(0, 2).m_point, CPointF(210, 130));
    EXPECT_EQ(s.point(0, 3).m_point, CPointF(200, 200));
    EXPECT_EQ(s.selectedCount(), 3);
}

TEST(FigureEditTool, BandsSelectThePointsInsideInEveryDirection)
{
    struct Case
    {
        Point from, to;
    };
    // The same rectangle round contour 1, dragged from each corner.
    const Case cases[] = {{{290, 290}, {350, 350}}, {{350, 350}, {290, 290}}, {{350, 290}, {290, 350}},
                          {{290, 350}, {350, 290}}};
    for (const Case& c : cases) {
        FigureSession s;
        s.click({100, 100});
        s.drag(c.from, c.to);
        EXPECT_EQ(s.selectedCount(), 4) << c.from.x << "," << c.from.y;
        EXPECT_EQ(s.point(0, 0).m_selected, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s.point(1, i).m_selected, 1);
    }
    // Ctrl keeps what was selected.
    FigureSession s;
    s.click({100, 100});
    s.drag({290, 290}, {350, 350}, qm::kMouseControl);
    EXPECT_EQ(s.selectedCount(), 5);
}

TEST(FigureEditTool, ShiftTakesTheWholeContourCtrlAddsAndADragMovesTheSelection)
{
    FigureSession s;
    s.drag({340, 300}, {350, 310}, qm::kMouseShift);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.point(1, i).m_selected, 1);
    EXPECT_EQ(s.point(1, 0).m_point, CPointF(310, 310));
    EXPECT_EQ(s.point(1, 2).m_point, CPointF(350, 350));
    EXPECT_EQ(s.point(0, 0).m_point, CPointF(100, 100));

    // A plain press replaces the selection, Ctrl adds to it.
    s.click({100, 100});
    EXPECT_EQ(s.selectedCount(), 1);
    s.click({150, 100}, qm::kMouseControl);
    EXPECT_EQ(s.selectedCount(), 2);
    s.drag({200, 100}, {200, 90}, qm::kMouseControl);
    EXPECT_EQ(s.point(0, 0).m_point, CPointF(100, 90));
    EXPECT_EQ(s.point(0, 1).m_point, CPointF(150, 90));
    EXPECT_EQ(s.point(0, 2).m_point, CPointF(200, 90));

    // Mode 4 takes the whole contour without Shift.
    *s.tool->GetFigureEditState() = qm::kFigureModeContour;
    s.click({100, 200});
    EXPECT_EQ(s.selectedCount(), 5);
}

TEST(FigureEditTool, DeleteInsertAndSwitchKeepTheContourClosed)
{
    struct Case
    {
        int mode;
        Point at;
        // The contour 0 afterwards.
        int count;
        bool refused;
    };
    const Case cases[] = {
        {qm::kFigureModeDelete, {100, 100}, 5, true},  // the first point
        {qm::kFigureModeDelete, {100, 200}, 5, true},  // the last point
        {qm::kFigureModeDelete, {200, 100}, 4, false}, // an inner point
        {qm::kFigureModeInsert, {100, 200}, 6, false}, // after the last
    };
    for (const Case& c : cases) {
        FigureSession s;
        const CContourList before = s.contours();
        *s.tool->GetFigureEditState() = c.mode;
        s.click(c.at);
        EXPECT_EQ(s.contours()[0].GetSize(), c.count) << c.at.x << "," << c.at.y;
        const std::vector<std::string> expected =
            c.refused ? std::vector<std::string>{qm::kStartEndPointMessage} : std::vector<std::string>{};
        EXPECT_EQ(s.h.messages(), expected);
        // Each press is one undo step.
        ASSERT_TRUE(s.h.testScene().undo().Undo());
        auto* back = dynamic_cast<CFigureTextObject*>(s.h.scene().GetObjectAt(0));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Contours()[0].GetSize(), 5);
        EXPECT_EQ(back->Contours()[0][2].m_point, before[0][2].m_point);
    }

    // Inserted after the last: between the last and the first, at the end,
    // on the curve.
    FigureSession s;
    *s.tool->GetFigureEditState() = qm::kFigureModeInsert;
    s.click({100, 200});
    EXPECT_EQ(s.point(0, 5).m_point, CPointF(100, 150));
    EXPECT_EQ(s.point(0, 5).m_offCurve, 0);
    EXPECT_EQ(s.point(0, 5).m_selected, 0);

    // Switching a point's kind, but never the last point's.
    *s.tool->GetFigureEditState() = qm::kFigureModeSwitchKind;
    s.click({300, 300});
    EXPECT_EQ(s.point(1, 0).m_offCurve, 0);
    s.click({300, 340});
    EXPECT_EQ(s.point(1, 3).m_offCurve, 1);
}

TEST(FigureEditTool, DeletingTheSelectionKeepsThreePointsAndEndsAsOneStep)
{
    FigureSession s;
    EXPECT_FALSE(s.tool->CanDeleteSelectedPoints());
    s.drag({0, 0}, {400, 400});
    EXPECT_EQ(s.selectedCount(), 9);
    ASSERT_TRUE(s.tool->CanDeleteSelectedPoints());
    s.tool->DeleteSelectedPoints();
    // Each contour keeps its first and last point and stops at three.
    ASSERT_EQ(s.contours()[0].GetSize(), 3);
    EXPECT_EQ(s.point(0, 0).m_point, CPointF(100, 100));
    EXPECT_EQ(s.point(0, 1).m_point, CPointF(200, 200));
    EXPECT_EQ(s.point(0, 2).m_point, CPointF(100, 200));
    ASSERT_EQ(s.contours()[1].GetSize(), 3);
    EXPECT_EQ(s.point(1, 1).m_point, CPointF(340, 340));
    EXPECT_FALSE(s.tool->CanDeleteSelectedPoints());
    ASSERT_TRUE(s.h.testScene().undo().Undo());
    auto* back = dynamic_cast<CFigureTextObject*>(s.h.scene().GetObjectAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Contours()[0].GetSize(), 5);
}

TEST(FigureEditTool, APressThatChangesNothingLeavesNoStep)
{
    FigureSession s;
    // A band over empty canvas with nothing selected before.
    s.drag({500, 500}, {520, 520});
    EXPECT_FALSE(s.h.testScene().undo().CanUndo());
    s.click({100, 100});
    EXPECT_TRUE(s.h.testScene().undo().CanUndo());
}

TEST(FigureEditTool, OtherSelectionsAreRefused)
{
    FigureSession s;
    s.figure->SetSelected(0);
    s.h.scene().RefreshEditFrames();
    s.click({100, 100});
    EXPECT_EQ(s.h.statusTexts, std::vector<std::string>{qm::kNoFigureTextMessage});
    EXPECT_EQ(s.point(0, 0).m_selected, 0);

    // A plain text is offered for conversion; the press does nothing else.
    auto text = std::make_unique<CTextObject>();
    CTextStyle style;
    text->SetTextStyle(style);
    CGraphObject* added = s.h.testScene().add(std::move(text));
    added->SetSelected(1);
    s.click({100, 100});
    EXPECT_EQ(s.h.scene().GetObjectCount(), 2);
    EXPECT_EQ(s.point(0, 0).m_selected, 0);
}
