// The object edit frame: its corners under a placement, what it draws for
// each tool, its corner brackets, node deletion with its thresholds and
// undo. The frame drag itself is the arrow tool's (tests/tools/arrow_tool_test.cpp).
#include "scene/objects/edit_frame.h"

#include "geometry/geometry2d.h"
#include "geometry/interaction/path_frame.h"
#include "geometry/path_node.h"
#include "geometry/shapes/compound_shape.h"
#include "scene/objects/curver_object.h"
#include "scene/objects/object_ids.h"
#include "scene/scene.h"

#include "tests/support/gl_recorder.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using qm::test::TestScene;

float distance(const CPointF& a, const CPointF& b)
{
    return (a - b).Length();
}

TEST(EditFrame, CornersOfARotatedScaledObject)
{
    TestScene t;
    CGraphObject* o = t.addFixed(50, 40, 20, 10);
    o->m_transform.m_rotation = 30.0f;
    o->m_transform.m_scale = CPointF(2.0f, 1.5f);
    // The array holds the four corners in order round the frame, with the top edge from 0 to 1 and
    // the right edge from 1 to 2, and then the rotation handle at 4.
    CPointF c[5];
    o->GetEditFrame().GetFrameCorners(c);
    // The sides keep the scaled lengths of the outline's bounds (its
    // 2-pixel margin included: 24 x 14), the frame keeps its centre.
    EXPECT_NEAR(distance(c[0], c[1]), 48.0f, 1e-3f);
    // The margin is scaled along with the object: 14 * 1.5 = 21 here, as 24 * 2 = 48 on the long
    // side.
    EXPECT_NEAR(distance(c[1], c[2]), 21.0f, 1e-3f);
    EXPECT_NEAR(distance(c[2], c[3]), 48.0f, 1e-3f);
    // Corners 0 and 2 are opposite, so halfway between them is the centre, which turning and
    // scaling leave at the object's position.
    const CPointF middle = (c[0] + c[2]).Scaled(0.5f);
    EXPECT_NEAR(middle.x, 50.0f, 1e-3f);
    EXPECT_NEAR(middle.y, 40.0f, 1e-3f);
    // The top edge turns by the rotation.
    const CPointF top = c[1] - c[0];
    // The factor turns the radians of atan2 into degrees.
    EXPECT_NEAR(std::atan2(top.y, top.x) * 57.295784f, 30.0f, 1e-2f);
    // The rotation handle: 15 pixels beyond the right edge's middle, along
    // the top edge.
    const CPointF right = (c[1] + c[2]).Scaled(0.5f);
    // The arm's length stays 15 although the object is scaled by 2 and 1.5, so the scale does not
    // reach it.
    EXPECT_NEAR(distance(c[4], right), 15.0f, 1e-3f);
    const CPointF arm = c[4] - right;
    // A cross product of zero means the arm is parallel to the top edge; the positive dot product
    // after it rules out that it points back into the frame.
    EXPECT_NEAR(arm.x * top.y - arm.y * top.x, 0.0f, 1e-2f);
    EXPECT_GT(arm.x * top.x + arm.y * top.y, 0.0f);
}

TEST(EditFrame, OutlineBracketsAreStubsOnLongEdgesAndWholeOnShortOnes)
{
    // A 40 x 12 frame.
    const CPointF corners[4] = {{0, 0}, {40, 0}, {40, 12}, {0, 12}};
    const auto lines = qm::FrameOutlineLines(corners);
    ASSERT_EQ(lines.size(), 8u);
    // The 40-pixel top edge: 8 pixels from each end.
    EXPECT_EQ(lines[0].from, CPointF(0, 0));
    EXPECT_EQ(lines[0].to, CPointF(8, 0));
    // The second stub starts 8 pixels before the far corner, 40 - 8 = 32, and leaves 24 pixels in
    // the middle open.
    EXPECT_EQ(lines[1].from, CPointF(32, 0));
    EXPECT_EQ(lines[1].to, CPointF(40, 0));
    // The 12-pixel right edge: drawn whole (8 and the rest).
    EXPECT_EQ(lines[2].from, CPointF(40, 0));
    // Two full stubs need 16 pixels and would overlap on an edge of 12. The second line therefore
    // starts at 8, where the first ends; drawn with an inverting blend, a stretch covered twice
    // would turn back to what it was.
    EXPECT_EQ(lines[2].to, CPointF(40, 8));
    EXPECT_EQ(lines[3].from, CPointF(40, 8));
    EXPECT_EQ(lines[3].to, CPointF(40, 12));
}

TEST(EditFrame, FrameAndHandlesDrawInvertingInWindowPixels)
{
    TestScene t;
    CGraphObject* o = t.addFixed(50, 40, 36, 20);
    o->SetSelected(1);
    qm::test::GlRecorder gl;
    o->GetEditFrame().DrawFrameOutline();
    // 40 x 24 with the outline's margin: stubs on the long edges, the short
    // ones whole, each as two lines; all inverting.
    const auto brackets = gl.primitives();
    ASSERT_EQ(brackets.size(), 8u);
    for (const auto& p : brackets) {
        EXPECT_EQ(p.mode, qm::kGlLines);
        ASSERT_EQ(p.vertices.size(), 2u);
    }
    // The object is neither turned nor scaled, so the stub on the top edge is horizontal and its
    // length is the difference in x alone.
    EXPECT_EQ(brackets[0].vertices[1].x - brackets[0].vertices[0].x, 8.0f);
    // With these factors the result is source * (1 - destination), and white lines come out as the
    // inverse of what is under them.
    EXPECT_EQ(gl.callsNamed("blendFunc").front().args, (std::vector<double>{qm::kGlOneMinusDstColor, qm::kGlZero}));

    // The bracket calls are dropped so that only the primitives of the handles are counted below.
    gl.clear();
    o->GetEditFrame().DrawFrameHandles();
    for (const auto& call : gl.callsNamed("blendFunc"))
        EXPECT_EQ(call.args, (std::vector<double>{qm::kGlOneMinusDstColor, qm::kGlZero})) << gl.log();
    // Nine handle squares, the centre's circle, the frame and the arm.
    int strips = 0;
    for (const auto& p : gl.primitives())
        strips += p.mode == qm::kGlLineStrip ? 1 : 0;
    // Nine squares, one circle, the frame and the arm make 9 + 1 + 1 + 1 = 12; it is a lower
    // bound, so a part may be drawn with more than one primitive.
    EXPECT_GE(static_cast<int>(gl.primitives().size()), 12);
    EXPECT_GE(strips, 2);
}

TEST(EditFrame, WhatIsDrawnForEachTool)
{
    using namespace qm;
    struct Case
    {
        const char* name;
        const char* kind;
        int selected;
        int editing;
        // The first two values are the tool group and the tool within it, equal where no sub-tool
        // is chosen. Of the flags, the two arrow cases differ only in the third value, a drag in
        // progress, and the two figure edit cases only in the fifth, the first selected object.
        // Flags that a case leaves out take their defaults.
        FrameDrawState state;
        // A set of bits, since one tool may ask for several things: the object mask wants the
        // outline and the mask path together.
        unsigned expected;
    };
    const Case cases[] = {
        {"arrow, selected", kKindStar, 1, 0, {kToolArrow, kToolArrow, false, false, true}, kPaintHandles},
        {"arrow during a drag", kKindStar, 1, 0, {kToolArrow, kToolArrow, true, false, true}, kPaintNothing},
        {"arrow, not selected", kKindStar, 0, 0, {kToolArrow, kToolArrow, false, false, true}, kPaintNothing},
        {"curve tool on a curve", kKindCurver, 1, 0, {kToolCurveGroup, kToolCurveGroup}, kPaintCurvePath},
        {"curve tool on a star", kKindStar, 1, 0, {kToolCurveGroup, kToolCurveGroup}, kPaintOutline},
        {"curve tool while editing", kKindCurver, 1, 1, {kToolCurveGroup, kToolCurveGroup}, kPaintNothing},
        {"free-hand sub-tool", kKindCurver, 1, 0, {kToolCurveGroup, 312}, kPaintNothing},
        {"text arrange on text", kKindText, 1, 0, {kToolTextGroup, kToolTextArrange}, kPaintTextPath},
        {"text arrange on a star", kKindStar, 1, 0, {kToolTextGroup, kToolTextArrange}, kPaintOutline},
        {"figure edit, first selected",
         kKindFigureText,
         1,
         0,
         {kToolTextGroup, kToolFigureEdit, false, false, true},
         kPaintContours},
        {"figure edit, not first",
         kKindFigureText,
         1,
         0,
         {kToolTextGroup, kToolFigureEdit, false, false, false},
         kPaintOutline},
        {"shape group", kKindElipse, 1, 0, {kToolShapeGroup, kToolShapeGroup}, kPaintOutline},
        {"tool 412", kKindElipse, 1, 0, {kToolFrameOnlyB, kToolFrameOnlyB}, kPaintOutline},
        {"object mask", kKindElipse, 1, 0, {kToolMaskGroup, kToolMaskGroup}, kPaintOutline | kPaintMaskPath},
        {"object mask while editing", kKindElipse, 1, 1, {kToolMaskGroup, kToolMaskGroup}, kPaintOutline},
        {"extract", kKindElipse, 1, 0, {kToolMaskGroup, kToolExtractObject}, kPaintOutline | kPaintExtractOutlines},
        {"other mask sub-tool", kKindElipse, 1, 0, {kToolMaskGroup, 612}, kPaintNothing},
        {"paint tool editing a paint object", kKindPainter, 1, 0, {700, 700, false, true, true}, kPaintOutline},
        {"paint tool on a star", kKindStar, 1, 0, {700, 700, false, false, true}, kPaintHandles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A bare object outside any scene is enough, because the plan is read from the object's
        // kind and flags and the given state.
        CGraphObject o;
        o.m_kind = c.kind;
        o.m_selected = c.selected;
        o.m_editing = c.editing;
        EXPECT_EQ(PlanFrameDraw(o, c.state), c.expected);
        // The canvas skips objects that are not selected without asking
        // (CScene::DrawEditFrames): no tool may draw a frame for one.
        o.m_selected = 0;
        EXPECT_EQ(PlanFrameDraw(o, c.state), kPaintNothing) << "not selected";
    }
}

// A curve through n nodes, placed at (40, 30) in the scene and selected.
CCurverObject* addCurve(TestScene& t, int n)
{
    auto curve = std::make_unique<CCurverObject>();
    // The nodes zigzag, (0, 0), (10, 10), (20, 0), (30, 10) and so on, so no three in a row lie on
    // one line.
    CPathFrame path;
    for (int i = 0; i < n; ++i)
        path.AddNode(static_cast<float>(10 * i), static_cast<float>((i % 2) * 10), nullptr);
    curve->SetPath(path);
    curve->SetClosed(0);
    curve->m_transform.m_position = CPointF(40, 30);
    // The scene takes ownership and the returned pointer is used from here on. The cast needs no
    // check, as the object was made a CCurverObject above.
    auto* raw = static_cast<CCurverObject*>(t.add(std::move(curve)));
    raw->SetSelected(1);
    return raw;
}

// Counts the nodes of the first sub-path only, and a sub-path without a node array as 0. The
// object must have an outline with at least one sub-path.
int outlineNodes(const CGraphObject& o)
{
    const CSubPath& sp = *o.m_outline->GetSubPaths()[0];
    return sp.m_nodes ? sp.m_nodes->GetSize() : 0;
}

TEST(EditFrame, CurvePointDeletionKeepsTwoNodesAndIsOneUndoStep)
{
    TestScene t;
    CCurverObject* curve = addCurve(t, 3);
    CObjectEditFrame& frame = curve->GetEditFrame();
    // The tracker already holds the curve's nodes without an explicit sync, and the deletion below
    // acts on its current node.
    ASSERT_EQ(frame.m_curveTracker.GetNodeCount(), 3);
    const auto before = t.bytes();
    frame.m_curveTracker.SetCurrentNode(1);
    frame.DeleteCurverPoint();
    ASSERT_EQ(outlineNodes(*curve), 2);
    EXPECT_EQ(curve->IsClosed(), 0);
    const auto after = t.bytes();

    // Two nodes left: nothing goes and nothing is recorded.
    curve->SetSelected(1);
    curve->GetEditFrame().m_curveTracker.SetCurrentNode(0);
    // With two nodes left the call must do nothing. The equal bytes show that the scene is
    // unchanged, and the single undo below that no empty step was recorded: it goes straight back
    // to three nodes.
    curve->GetEditFrame().DeleteCurverPoint();
    EXPECT_EQ(outlineNodes(*curve), 2);
    EXPECT_EQ(t.bytes(), after);

    ASSERT_EQ(t.undo().Undo(), 1);
    EXPECT_EQ(t.bytes(), before);
    // The object is looked up in the scene again, so the check does not depend on the old pointer
    // still naming it after the undo.
    EXPECT_EQ(outlineNodes(*t.scene().GetObjectAt(0)), 3);
    ASSERT_EQ(t.undo().Redo(), 1);
    EXPECT_EQ(t.bytes(), after);
    EXPECT_EQ(t.undo().CanRedo(), 0);
}

TEST(EditFrame, MaskOutlineKeepsThreeNodesAndClears)
{
    TestScene t;
    CGraphObject* o = t.addFixed(50, 50, 40, 40);
    CPathFrame mask;
    // Gives the points (-10, -10), (10, -10), (-10, 10) and (10, 10).
    for (int i = 0; i < 4; ++i)
        mask.AddNode(static_cast<float>(i % 2 ? 10 : -10), static_cast<float>(i < 2 ? -10 : 10), nullptr);
    mask.SetClosed(1);
    o->SetMaskPath(mask);
    CObjectEditFrame& frame = o->GetEditFrame();
    // The sync loads the object's mask into the tracker; until then there is no node there to make
    // current.
    frame.SyncOutlinePath(0);
    ASSERT_EQ(frame.m_outlineTracker.GetNodeCount(), 4);
    frame.m_outlineTracker.SetCurrentNode(2);
    // With 0 the call deletes the current node and writes the shorter path back to the object, 4
    // nodes to 3. At three it refuses, since a closed outline needs that many to enclose an area.
    // With 1 it drops the whole path, whatever the count.
    frame.EditOutlinePath(0);
    EXPECT_EQ(o->GetMaskPath().GetNodeCount(), 3);
    frame.m_outlineTracker.SetCurrentNode(0);
    frame.EditOutlinePath(0);
    EXPECT_EQ(o->GetMaskPath().GetNodeCount(), 3) << "three nodes stay";
    frame.EditOutlinePath(1);
    EXPECT_EQ(o->GetMaskPath().GetNodeCount(), 0);
    EXPECT_EQ(t.scene().IsModified(), 1);
}

// A stand-in for the text kinds: an arrangement path and its mode.
class ArrangedText : public CGraphObject
{
public:
    ArrangedText() { m_kind = qm::kKindText; }
    // Hands out the nodes and the mode through its parameters; the return value 1 says that there
    // is a path. The frame reads the path here and writes an edited one back through
    // SetArrangePath.
    int GetArrangePath(CPathNodeArray& nodes, int& arrangeMode) const override
    {
        m_path.GetNodes(nodes);
        arrangeMode = m_mode;
        return 1;
    }
    void SetArrangePath(const CPathFrame& path) override { m_path = path; }
    int UsesArrangePath() const override { return 1; }

    CPathFrame m_path;
    int m_mode = 1;
};

TEST(EditFrame, TextPathNodeGoesWhileMoreThanOneUnselectedNodeStays)
{
    ArrangedText text;
    for (int i = 0; i < 4; ++i)
        text.m_path.AddNode(static_cast<float>(20 * i), 0.0f, nullptr);
    CObjectEditFrame& frame = text.GetEditFrame();
    // Loads the nodes and the mode from the object; mode 1 becomes the type "along", and the path
    // is open.
    frame.SyncTextPath(0);
    EXPECT_EQ(frame.m_textTracker.GetType(), qm::kTextPathTypeAlong);
    EXPECT_EQ(frame.m_textTracker.IsClosed(), 0);
    ASSERT_EQ(frame.m_textTracker.GetNodeCount(), 4);

    // Three of four selected: one unselected node is too few, nothing goes.
    frame.m_textTracker.SelectNodesInRect(qm::Rect{-1, -1, 45, 1});
    // The nodes stand at x = 0, 20, 40 and 60, and the rectangle reaches 45, so it takes the first
    // three. That leaves 4 - 3 = 1 unselected, and deletion needs more than one.
    ASSERT_EQ(frame.m_textTracker.CountSelectedNodes(), 3);
    frame.DeleteTextPathPoint();
    EXPECT_EQ(text.m_path.GetNodeCount(), 4);
    // One selected: the active node goes.
    frame.m_textTracker.SelectNodesInRect(qm::Rect{39, -1, 41, 1});
    // The new rectangle replaces the earlier selection instead of adding to it. It holds only the
    // node at x = 40, which leaves three unselected, so the deletion goes ahead.
    ASSERT_EQ(frame.m_textTracker.CountSelectedNodes(), 1);
    frame.DeleteTextPathPoint();
    ASSERT_EQ(text.m_path.GetNodeCount(), 3);
    // The node at 60 has moved up to index 2, which shows that the one at 40 went and not the
    // last.
    EXPECT_EQ(text.m_path.Nodes()[2].m_anchor, CPointF(60, 0));

    text.m_mode = 0;
    // The mode was changed in the object alone; the sync carries it to the tracker.
    frame.SyncTextPath(0);
    EXPECT_EQ(frame.m_textTracker.GetType(), qm::kTextPathTypeOther);
}

TEST(EditFrame, AppliedCurvePathComesBackInObjectSpace)
{
    TestScene t;
    CCurverObject* curve = addCurve(t, 4);
    curve->m_transform.m_rotation = 90.0f;
    curve->m_transform.m_scale = CPointF(2.0f, 2.0f);
    CObjectEditFrame& frame = curve->GetEditFrame();
    // Loads the path into the tracker under the object's placement, so applying it has to undo the
    // turn, the scale and the position again.
    frame.SyncCurverPath(1);
    const CPathNodeArray& original = *curve->m_outline->GetSubPaths()[0]->m_nodes;
    // The anchors are copied before the path is applied, because original refers into the outline
    // that the call rewrites; for the same reason the array is fetched anew afterwards.
    const CPointF first = original[0].m_anchor;
    const CPointF last = original[3].m_anchor;
    frame.ApplyCurverPath();
    const CPathNodeArray& applied = *curve->m_outline->GetSubPaths()[0]->m_nodes;
    ASSERT_EQ(applied.GetSize(), 4);
    // The way through the placement and back costs some rounding, hence the tolerance. Checking
    // both the first and the last node also shows that their order was kept.
    EXPECT_NEAR(applied[0].m_anchor.x, first.x, 0.02f);
    EXPECT_NEAR(applied[0].m_anchor.y, first.y, 0.02f);
    EXPECT_NEAR(applied[3].m_anchor.x, last.x, 0.02f);
    EXPECT_NEAR(applied[3].m_anchor.y, last.y, 0.02f);
    EXPECT_EQ(curve->IsClosed(), 0);
}

} // namespace
