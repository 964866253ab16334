/*
 * Exercises an editable path of cubic nodes: building preset shapes, editing nodes and controls,
 * hit testing, storing and drawing. Most tests build a small path, apply one operation and compare
 * the nodes with values worked out by hand. Bounds are usually the anchor and control extent grown
 * by 2, which explains many of the expected rectangles; arcs use their circle instead. The
 * selection modifier query and the archive format version are state outside the path, so tests
 * that change them restore them before finishing. Drawing is checked through recorded GL
 * primitives, not pixels.
 */
#include "geometry/interaction/path_frame.h"

#include "platform/archive.h"
#include "platform/gl_api.h"
#include "platform/version_record.h"
#include "tests/support/archive_round_trip.h"
#include "tests/support/gl_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using qm::test::loadRecord;
using qm::test::storeRecord;

void expectPoint(const CPointF& p, float x, float y, float tol = 1e-4f)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

void addNode(CPathFrame& f, CPointF in, CPointF anchor, CPointF out)
{
    // AddNode takes the controls in the order in, out; MoveControlPoint and the hit selector use
    // the same order, 0 for in and 1 for out.
    const CPointF c[2] = {in, out};
    f.AddNode(anchor.x, anchor.y, c);
}

// Three nodes along y = 0 with vertical controls; node 2's controls lie on it.
void buildWave(CPathFrame& f)
{
    addNode(f, {0, -30}, {0, 0}, {0, 30});
    addNode(f, {100, -30}, {100, 0}, {100, 30});
    addNode(f, {200, 0}, {200, 0}, {200, 0});
}

void buildPolygon(CPathFrame& f, std::initializer_list<CPointF> pts, int closed)
{
    // A null control pointer leaves both controls on the anchor, so the segments are straight.
    for (const CPointF& p : pts)
        f.AddNode(p.x, p.y, nullptr);
    f.SetClosed(closed);
}

} // namespace

TEST(PathFrame, RectangleShapeGivesCornersAndGrownBounds)
{
    CPathFrame f;
    f.SetClosed(1);
    const qm::Rect r{10, 20, 110, 70};
    f.BuildShape(qm::kShapeRectangle, &r, 0.0f);
    ASSERT_EQ(f.GetNodeCount(), 4);
    const CPointF corners[4] = {{10, 20}, {110, 20}, {110, 70}, {10, 70}};
    for (int i = 0; i < 4; ++i) {
        const CPathNode& n = f.Nodes()[i];
        expectPoint(n.m_anchor, corners[i].x, corners[i].y);
        EXPECT_EQ(n.m_inControl, n.m_anchor);
        EXPECT_EQ(n.m_outControl, n.m_anchor);
        EXPECT_EQ(n.m_smooth, 0);
        EXPECT_EQ(n.m_selected, 0);
    }
    // The corners span (10, 20) to (110, 70), and each side moves outwards by 2.
    EXPECT_EQ(f.GetBounds(), (qm::Rect{8, 18, 112, 72}));
    EXPECT_EQ(f.IsClosed(), 1);
    EXPECT_EQ(f.GetType(), qm::kShapeRectangle);
}

TEST(PathFrame, ShapeTable)
{
    struct Case
    {
        int type;
        qm::Rect rect;
        float param;
        std::vector<CPointF> anchors;
    };
    // Bar runs between two opposite corners with the parameter as half its thickness: from (0, 0)
    // to (30, 40) the direction is (0.6, 0.8), so the sideways offset is 5 * (0.8, -0.6) = (4,
    // -3). Arc halves its width in integers, so 41 puts the top node at x = 20. Arrow heads take
    // half the length and shafts half the breadth.
    const std::vector<Case> cases = {
        {qm::kShapeTriangleRight, {0, 0, 40, 20}, 0, {{0, 0}, {0, 20}, {40, 10}}},
        {qm::kShapeArrowLeft, {0, 0, 40, 20}, 0, {{0, 10}, {20, 20}, {20, 15}, {40, 15}, {40, 5}, {20, 5}, {20, 0}}},
        {qm::kShapeArrowUp, {0, 0, 40, 20}, 0, {{20, 0}, {40, 10}, {30, 10}, {30, 20}, {10, 20}, {10, 10}, {0, 10}}},
        {qm::kShapeRoundRect,
         {0, 0, 40, 20},
         4,
         {{4, 0}, {36, 0}, {40, 4}, {40, 16}, {36, 20}, {4, 20}, {0, 16}, {0, 4}}},
        {qm::kShapeBar, {0, 0, 30, 40}, 5, {{-4, 3}, {4, -3}, {34, 37}, {26, 43}}},
        // Corners that coincide give no direction: all four nodes on the corner.
        {qm::kShapeBar, {7, 9, 7, 9}, 5, {{7, 9}, {7, 9}, {7, 9}, {7, 9}}},
        {qm::kShapeArc, {0, 0, 41, 20}, 0, {{20, 0}, {41, 20}, {0, 20}}},
        {qm::kShapeEllipse, {0, 0, 48, 24}, 0, {{24, 0}, {48, 12}, {24, 24}, {0, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        CPathFrame f;
        f.BuildShape(c.type, &c.rect, c.param);
        // Stops before the loop can index past the nodes when the count is wrong.
        ASSERT_EQ(f.GetNodeCount(), static_cast<int>(c.anchors.size()));
        for (size_t i = 0; i < c.anchors.size(); ++i)
            expectPoint(f.Nodes()[static_cast<int>(i)].m_anchor, c.anchors[i].x, c.anchors[i].y);
    }
}

TEST(PathFrame, EllipseAndRoundedCornerControls)
{
    CPathFrame f;
    const qm::Rect r{0, 0, 48, 24};
    f.BuildShape(qm::kShapeEllipse, &r, 0.0f);
    // The controls lie 13/24 of the half axis from the anchor: 24 - 13 = 11 and 24 + 13 = 37
    // across, 12 - 6.5 down the side.
    expectPoint(f.Nodes()[0].m_inControl, 11, 0);
    expectPoint(f.Nodes()[0].m_outControl, 37, 0);
    expectPoint(f.Nodes()[1].m_inControl, 48, 12 - 6.5f);
    expectPoint(f.Nodes()[3].m_outControl, 0, 12 - 6.5f);

    const qm::Rect rr{0, 0, 40, 20};
    f.BuildShape(qm::kShapeRoundRect, &rr, 4.0f);
    // On a rounded corner the control lies halfway from the anchor to the sharp corner, here from
    // x = 4 to 2. The control facing the straight edge stays on the anchor.
    expectPoint(f.Nodes()[0].m_inControl, 2, 0);
    expectPoint(f.Nodes()[0].m_outControl, 4, 0);
    expectPoint(f.Nodes()[1].m_outControl, 38, 0);
}

TEST(PathFrame, RightAndDownArrowsAreTheOthersTurnedAboutTheIntegerCentre)
{
    const qm::Rect r{3, 5, 44, 26}; // odd extents: the integer centre (23, 15) is not the float one
    for (auto [base, turned] :
         {std::pair{qm::kShapeArrowLeft, qm::kShapeArrowRight}, std::pair{qm::kShapeArrowUp, qm::kShapeArrowDown}}) {
        CPathFrame a;
        CPathFrame b;
        a.BuildShape(base, &r, 0.0f);
        b.BuildShape(turned, &r, 0.0f);
        ASSERT_EQ(a.GetNodeCount(), 7);
        ASSERT_EQ(b.GetNodeCount(), 7);
        for (int i = 0; i < 7; ++i) {
            const CPointF& p = a.Nodes()[i].m_anchor;
            // A half turn about c sends p to 2c - p. The left arrow's tip at x = 3 lands at 43,
            // one short of the right edge at 44, because the centre was rounded down.
            expectPoint(b.Nodes()[i].m_anchor, 2 * 23 - p.x, 2 * 15 - p.y, 1e-3f);
        }
    }
}

TEST(PathFrame, BuildShapeWithoutRectangleOrForFreeTypesKeepsNodes)
{
    CPathFrame f;
    buildWave(f);
    // Without a rectangle the call changes nothing, not even the type.
    f.BuildShape(qm::kShapeRectangle, nullptr, 0.0f);
    EXPECT_EQ(f.GetType(), qm::kShapeFreeCurve);
    EXPECT_EQ(f.GetNodeCount(), 3);
    const qm::Rect r{0, 0, 10, 10};
    // A control path has no preset geometry, so only the type changes and the wave's nodes
    // survive.
    f.BuildShape(qm::kShapeControlPath, &r, 0.0f);
    EXPECT_EQ(f.GetType(), qm::kShapeControlPath);
    EXPECT_EQ(f.GetNodeCount(), 3);
}

TEST(PathFrame, ArcBoundsComeFromTheCircleOrFallBackToTheBox)
{
    CPathFrame f;
    const qm::Rect r{0, 0, 100, 50};
    f.BuildShape(qm::kShapeArc, &r, 0.0f);
    // (50, 0), (100, 50), (0, 50): centre (50, 50), radius 50.
    EXPECT_EQ(f.GetBounds(), (qm::Rect{0, 0, 100, 100}));

    CPathFrame line;
    line.BuildShape(qm::kShapeArc, &r, 0.0f);
    // Nodes() is used for reading; edits go through a copy that SetNodes writes back.
    CPathNodeArray nodes;
    line.GetNodes(nodes);
    nodes[0].m_anchor = nodes[0].m_inControl = nodes[0].m_outControl = CPointF(50, 50);
    line.SetNodes(nodes);
    // All three anchors now lie on y = 50, so no circle exists and the bounds are the box from (0,
    // 50) to (100, 50) grown by 2.
    EXPECT_EQ(line.GetBounds(), (qm::Rect{-2, 48, 102, 52}));
}

TEST(PathFrame, ArcNodeMoveStopsWhereTheCircleStillExists)
{
    CPathFrame f;
    const qm::Rect r{0, 0, 100, 100};
    f.BuildShape(qm::kShapeArc, &r, 0.0f); // (50, 0), (100, 100), (0, 100)
    f.MoveNode(0, 50.0f, 100.0f);          // onto the line through the other two
    const CPointF p = f.Nodes()[0].m_anchor;
    EXPECT_FLOAT_EQ(p.x, 50.0f);
    // The node moves towards the target but halts short of y = 100, where the three points would
    // be collinear.
    EXPECT_LT(p.y, 100.0f);
    const CPointF& b = f.Nodes()[1].m_anchor;
    const CPointF& c = f.Nodes()[2].m_anchor;
    // CircleThroughPoints reports a missing circle by a rectangle whose left equals its right, so
    // differing sides prove that one exists.
    EXPECT_NE(CircleThroughPoints(p, b, c, nullptr, nullptr).left,
              CircleThroughPoints(p, b, c, nullptr, nullptr).right);
    // Two more units towards the target and the circle is gone.
    const qm::Rect beyond = CircleThroughPoints(CPointF(p.x, p.y + 2.0f), b, c, nullptr, nullptr);
    EXPECT_EQ(beyond.left, beyond.right);
    // Other types move the anchor with its controls.
    CPathFrame wave;
    buildWave(wave);
    wave.MoveNode(1, 110.0f, 5.0f);
    // Node 1 moved by (10, 5), and its controls at (100, -30) and (100, 30) moved by the same
    // amount.
    expectPoint(wave.Nodes()[1].m_inControl, 110, -25);
    expectPoint(wave.Nodes()[1].m_outControl, 110, 35);
}

TEST(PathFrame, SmoothNodeTurnsTheOppositeControl)
{
    CPathFrame f;
    addNode(f, {-10, 0}, {0, 0}, {20, 0});
    f.SetNodeSmooth(0, 1);
    f.MoveControlPoint(0, 1, 0.0f, 30.0f); // a quarter turn
    expectPoint(f.Nodes()[0].m_outControl, 0, 30);
    // The in-control takes the direction opposite the dragged one but keeps its own length of 10,
    // so it goes from (-10, 0) to (0, -10).
    expectPoint(f.Nodes()[0].m_inControl, 0, -10); // keeps its length
    EXPECT_EQ(f.IsNodeSmooth(0), 1);

    // A corner node leaves the other control alone.
    f.SetNodeSmooth(0, 0);
    f.MoveControlPoint(0, 1, 30.0f, 0.0f);
    expectPoint(f.Nodes()[0].m_inControl, 0, -10);

    // Dragging a control onto the anchor clears the smooth flag instead.
    f.SetNodeSmooth(0, 1);
    f.MoveControlPoint(0, 0, 0.5f, 0.0f);
    EXPECT_EQ(f.IsNodeSmooth(0), 0);
    // With the control practically on the anchor there is no direction to mirror, so the
    // out-control stays at (30, 0).
    expectPoint(f.Nodes()[0].m_outControl, 30, 0);
}

TEST(PathFrame, ControlPathKeepsTheOppositeControlOpposite)
{
    CPathFrame f;
    const qm::Rect r{0, 0, 10, 10};
    addNode(f, {-10, 0}, {0, 0}, {20, 0});
    // The node is added first because this type keeps existing nodes.
    f.BuildShape(qm::kShapeControlPath, &r, 0.0f);
    f.MoveControlPoint(0, 0, 0.0f, -5.0f);
    expectPoint(f.Nodes()[0].m_inControl, 0, -5);
    // The smooth flag was not set here; the type alone keeps the controls opposite. The
    // out-control keeps its length of 20 and points away from (0, -5).
    expectPoint(f.Nodes()[0].m_outControl, 0, 20);
}

TEST(PathFrame, DeleteTable)
{
    struct Case
    {
        const char* name;
        int type;
        int closed;
        int count;
        // Indices of nodes whose selected flag is set before deletion.
        std::vector<int> selected;
        int canDelete;
        // Read only for arcs; other types delete the selected nodes and ignore it.
        int deleteIndex;
        int result;
        int left;
        // Current node afterwards. Deleting an arc node makes its predecessor current, but not
        // below 0: index 2 gives 1, index 0 gives 0.
        int current;
    };
    // CanDeleteSelectedNodes wants a selection that leaves at least three nodes on a closed path
    // or two on an open one, and refuses arcs. Closed four minus one leaves three and passes;
    // closed three minus one leaves two and fails.
    const std::vector<Case> cases = {
        {"closed three, one selected", qm::kShapeFreeCurve, 1, 3, {1}, 0, 0, -1, 2, -1},
        {"open three, one selected", qm::kShapeFreeCurve, 0, 3, {1}, 1, 0, -1, 2, -1},
        {"closed four, one selected", qm::kShapeFreeCurve, 1, 4, {0}, 1, 3, -1, 3, -1},
        {"open two, one selected", qm::kShapeFreeCurve, 0, 2, {0}, 0, 0, -1, 1, -1},
        {"nothing selected", qm::kShapeFreeCurve, 0, 4, {}, 0, 2, -1, 4, -1},
        {"arc, last node", qm::kShapeArc, 0, 3, {0, 1}, 0, 2, 0, 2, 1},
        {"arc, first node", qm::kShapeArc, 0, 3, {}, 0, 0, 0, 2, 0},
        {"arc, bad index", qm::kShapeArc, 0, 3, {}, 0, 5, -1, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPathFrame f;
        for (int i = 0; i < c.count; ++i)
            f.AddNode(static_cast<float>(10 * i), static_cast<float>(i * i), nullptr);
        const qm::Rect r{0, 0, 1, 1};
        f.BuildShape(c.type, &r, 0.0f);
        if (c.type == qm::kShapeArc) { // keep the nodes above rather than the built arc
            CPathNodeArray nodes;
            nodes.SetSize(c.count);
            for (int i = 0; i < c.count; ++i)
                nodes[i].m_anchor = nodes[i].m_inControl = nodes[i].m_outControl =
                    CPointF(static_cast<float>(10 * i), static_cast<float>(i * i));
            f.SetNodes(nodes);
        }
        f.SetClosed(c.closed);
        // Flags are set on a copy because SelectNode without a modifier restarts the selection and
        // could not select several nodes.
        for (int i : c.selected) {
            CPathNodeArray nodes;
            f.GetNodes(nodes);
            nodes[i].m_selected = 1;
            f.SetNodes(nodes);
        }
        EXPECT_EQ(f.CanDeleteSelectedNodes(), c.canDelete);
        // DeleteNodes does not repeat the check above: closed three still drops to two nodes.
        // Callers have to ask CanDeleteSelectedNodes first.
        EXPECT_EQ(f.DeleteNodes(c.deleteIndex), c.result);
        EXPECT_EQ(f.GetNodeCount(), c.left);
        EXPECT_EQ(f.GetCurrentNode(), c.current);
    }
}

TEST(PathFrame, DeletingSelectedNodesDropsACurrentNodePastTheEnd)
{
    CPathFrame f;
    buildPolygon(f, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0);
    f.SetCurrentNode(3);
    f.SelectNode(2);
    f.SelectNode(3); // no modifier query installed: the selection restarts
    EXPECT_EQ(f.CountSelectedNodes(), 1);
    // The query stands in for a held modifier key, so the next SelectNode adds to the selection.
    // It is shared by every path and must be removed again.
    qm::SetSelectionModifierQuery([] { return true; });
    f.SelectNode(2);
    qm::SetSelectionModifierQuery(nullptr);
    EXPECT_EQ(f.CountSelectedNodes(), 2);
    f.DeleteNodes(-1);
    EXPECT_EQ(f.GetNodeCount(), 2);
    // Nodes 2 and 3 are gone, so index 3 no longer exists and the current node is reset to none.
    EXPECT_EQ(f.GetCurrentNode(), -1);
}

TEST(PathFrame, InsertOnTheClosingSegmentBecomesNodeZero)
{
    CPathFrame f;
    buildPolygon(f, {{0, 0}, {100, 0}, {100, 100}}, 1);
    // Segment 2 runs from the last node (100, 100) back to node 0. Halving it with retracted
    // controls gives 75 and 25 as the new controls and 50 as the new anchor. The new node takes
    // index 0, so the old nodes each move up by one.
    f.InsertNodeOnSegment(2, 0.5f);
    ASSERT_EQ(f.GetNodeCount(), 4);
    expectPoint(f.Nodes()[0].m_anchor, 50, 50);
    expectPoint(f.Nodes()[1].m_anchor, 0, 0);
    // Splitting a straight segment keeps it straight: controls on the chord.
    expectPoint(f.Nodes()[0].m_inControl, 75, 75);
    expectPoint(f.Nodes()[0].m_outControl, 25, 25);
}

TEST(PathFrame, ScaleByCornerHandleScalesAboutTheOppositeCorner)
{
    CPathFrame f;
    buildPolygon(f, {{2, 2}, {22, 2}, {22, 12}}, 1); // bounds (0, 0, 24, 14)
    f.ScaleByFrameHandle(5, 48, 28);
    // Handle 5 is the bottom-right corner. Moving it from (24, 14) to (48, 28) doubles both axes
    // about (0, 0).
    expectPoint(f.Nodes()[0].m_anchor, 4, 4);
    expectPoint(f.Nodes()[2].m_anchor, 44, 24);
    // The bounds are recomputed from the scaled anchors, not set to the dragged frame: 4 - 2 = 2
    // and 44 + 2 = 46.
    EXPECT_EQ(f.GetBounds(), (qm::Rect{2, 2, 46, 26}));

    // An edge dragged onto the fixed one lands one unit past it; a negative
    // factor leaves that axis unscaled and the bounds stay mirrored.
    CPathFrame g;
    buildPolygon(g, {{2, 2}, {22, 2}, {22, 12}}, 1);
    g.ScaleByFrameHandle(5, 0, 28);
    expectPoint(g.Nodes()[2].m_anchor, 22, 24);
    // On the mirrored axis left comes from the larger x, 22 - 2 = 20, and right from the smaller,
    // 2 + 2 = 4. Code using these bounds cannot assume left is below right.
    EXPECT_EQ(g.GetBounds(), (qm::Rect{20, 2, 4, 26}));
}

TEST(PathFrame, RecordRoundTrip)
{
    CPathFrame f;
    const qm::Rect r{0, 0, 48, 24};
    f.BuildShape(qm::kShapeEllipse, &r, 0.0f);
    f.SetClosed(1);
    // Flags and origin get values other than zero, so a field lost in the record would show up
    // after loading.
    f.SetNodeSmooth(2, 1);
    f.SelectNode(1);
    f.SetOrigin(qm::Point{5, -7});
    const std::vector<uint8_t> bytes = storeRecord(f);
    // Type and count, then 32 bytes per node (smooth flag, three points, selected flag), then the
    // origin and the closed flag: 148 bytes in all. The bounds are not stored and have to be
    // rebuilt on loading.
    EXPECT_EQ(bytes.size(), 4u + 4u + 4u * 32u + 8u + 4u);

    CPathFrame g;
    loadRecord(g, bytes);
    EXPECT_EQ(g.Equals(f), 1);
    EXPECT_EQ(g.Nodes()[1].m_selected, 1);
    EXPECT_EQ(g.IsNodeSmooth(2), 1);
    EXPECT_EQ(g.GetBounds(), f.GetBounds());
}

TEST(PathFrame, RecordsBeforeVersion57HaveNoSelectedFlags)
{
    // The older record: every node without its trailing selected flag.
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        ar << int32_t{qm::kShapeFreeCurve} << int32_t{2};
        for (int i = 0; i < 2; ++i) {
            ar << int32_t{1};
            // Both controls and the anchor get the same point, so their order in the record does
            // not matter here.
            for (int k = 0; k < 3; ++k)
                ar << float(10 * i) << float(20 * i);
        }
        ar << int32_t{3} << int32_t{4} << int32_t{1};
    }
    const std::vector<uint8_t> bytes = stream.takeBytes();
    {
        // Lowers the format version for this block only; the load after it runs with the current
        // version again.
        qm::ScopedFormatVersion old(56);
        CPathFrame f;
        loadRecord(f, bytes);
        ASSERT_EQ(f.GetNodeCount(), 2);
        EXPECT_EQ(f.Nodes()[1].m_selected, 0);
        EXPECT_EQ(f.Nodes()[1].m_smooth, 1);
        expectPoint(f.Nodes()[1].m_anchor, 10, 20);
        EXPECT_EQ(f.GetOrigin(), (qm::Point{3, 4}));
        EXPECT_EQ(f.IsClosed(), 1);
    }
    // Read as a current record the same bytes run short.
    CPathFrame g;
    // Two nodes without the flag make 76 bytes, while the current layout needs 84, so the read
    // ends 8 bytes short.
    EXPECT_THROW(loadRecord(g, bytes), qm::ArchiveError);
}

TEST(PathFrame, DamagedRecordsThrow)
{
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        // A negative node count has to be rejected as a damaged record.
        ar << int32_t{0} << int32_t{-1};
    }
    CPathFrame f;
    EXPECT_THROW(loadRecord(f, stream.takeBytes()), qm::ArchiveError);
    qm::MemoryStream huge;
    {
        qm::Archive ar(huge, qm::Archive::Mode::Store);
        // The largest count would ask for about 64 GiB of node data, so it must end in an
        // ArchiveError and not in an attempt to allocate it.
        ar << int32_t{0} << int32_t{0x7FFFFFFF};
    }
    EXPECT_THROW(loadRecord(f, huge.takeBytes()), qm::ArchiveError);
}

TEST(PathFrame, HitCodesPerEditMode)
{
    struct Case
    {
        const char* name;
        int editMode;
        int handleMode;
        qm::Point pt;
        int code;
        // Node index for anchors and controls, starting node for segments, handle number for the
        // frame; -1 when there is none.
        int index;
        // 0 for an in-control, 1 for an out-control, -1 for other hits.
        int selector;
    };
    // The wave's grown bounds are (-2, -32) to (202, 32), which puts x = 210 outside and frame
    // handle 1 on the top-left corner. Segment 0 passes through (50, 0) at its middle, one unit
    // from the tested point.
    const std::vector<Case> cases = {
        {"outside the grown bounds", 0, 1, {210, 0}, qm::kHitOutside, -1, -1},
        {"current node's out-control", 0, 1, {0, 30}, qm::kHitControl, 0, 1},
        {"next node's in-control", 0, 1, {100, -30}, qm::kHitControl, 1, 0},
        {"first node of an open path has no in-control", 0, 1, {0, -30}, qm::kHitNothing, -1, -1},
        {"controls of other nodes are not offered", 0, 1, {100, 30}, qm::kHitNothing, -1, -1},
        {"every control in mode 1", 1, 1, {100, 30}, qm::kHitControl, 1, 1},
        {"every control in mode 2", 2, 1, {0, -30}, qm::kHitControl, 0, 0},
        {"retracted node gives its anchor in mode 1", 1, 1, {200, 0}, qm::kHitAnchor, 2, -1},
        {"retracted node gives its control in mode 2", 2, 1, {200, 0}, qm::kHitControl, 2, 0},
        {"anchor", 0, 1, {101, 2}, qm::kHitAnchor, 1, -1},
        {"segment", 1, 1, {50, 1}, qm::kHitSegment, 0, -1},
        {"frame handle", 1, 0, {-2, -32}, qm::kHitFrameHandle, 1, -1},
        {"frame mode ignores anchors", 1, 0, {100, 0}, qm::kHitNothing, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPathFrame f;
        buildWave(f);
        f.SetEditMode(c.editMode);
        f.SetHandleMode(c.handleMode);
        // In mode 0 the current node decides which controls are offered: its own out-control and
        // the next node's in-control.
        f.SetCurrentNode(0);
        qm::PathHit hit;
        EXPECT_EQ(f.HitTest(c.pt, hit), c.code);
        EXPECT_EQ(hit.m_index, c.index);
        EXPECT_EQ(hit.m_selector, c.selector);
        if (c.code == qm::kHitSegment) {
            EXPECT_FLOAT_EQ(hit.m_param, 0.5f);
        }
    }
}

TEST(PathFrame, ClosingSegmentIsHitOnlyOnClosedPaths)
{
    for (int closed : {0, 1}) {
        CPathFrame f;
        buildPolygon(f, {{0, 0}, {100, 0}, {50, 80}}, closed);
        f.SetEditMode(qm::kEditSelectNodes);
        qm::PathHit hit;
        // (25, 40) is the middle of the edge from (50, 80) back to (0, 0), which exists only when
        // the path is closed.
        EXPECT_EQ(f.HitTest(qm::Point{25, 40}, hit), closed ? qm::kHitSegment : qm::kHitNothing);
        if (closed) {
            EXPECT_EQ(hit.m_index, 2);
        }
        CPointF q[4];
        int segment = -1;
        float t = -1.0f;
        EXPECT_EQ(FindSegmentHit(f.Nodes(), closed, qm::Point{25, 40}, q, &segment, &t), closed);
        // An end of a segment is not inside it.
        EXPECT_EQ(FindSegmentHit(f.Nodes(), closed, qm::Point{100, 0}, q, &segment, &t), 0);
    }
}

TEST(PathFrame, TransformModeAsksTheTransformFrame)
{
    CPathFrame f;
    buildWave(f);
    f.SetEditMode(qm::kEditTransform);
    qm::PathHit hit;
    // The code is 1 both inside the frame and on a handle; only the index tells them apart.
    // Handles count from 0 at the top-left here, whereas the plain frame's top-left handle is 1.
    EXPECT_EQ(f.HitTest(qm::Point{100, 20}, hit), 1);
    EXPECT_EQ(hit.m_index, -1);
    const qm::Rect hr = f.GetHitRect();
    EXPECT_EQ(f.HitTest(qm::Point{hr.left, hr.top}, hit), 1);
    EXPECT_EQ(hit.m_index, 0);
}

TEST(PathFrame, NearestParamEndsOnDamagedCurves)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CPointF q[4] = {{0, 0}, {nan, 0}, {10, nan}, {20, 0}};
    // Comparisons with NaN are false, so a search that waits for a distance to shrink might not
    // stop. It must end and return a negative parameter, meaning no hit.
    EXPECT_LT(NearestBezierParam(CPointF(50, 50), q, 4.0f, 0.0f, 1.0f), 0.0f);
    const CPointF line[4] = {{0, 0}, {33, 0}, {66, 0}, {100, 0}};
    // The result is a split point and not the exact nearest parameter: the curve reaches x = 30
    // near 0.30, yet 0.25 is returned.
    EXPECT_NEAR(NearestBezierParam(CPointF(30, 3), line, 4.0f, 0.0f, 1.0f), 0.25f, 1e-6f);
    EXPECT_LT(NearestBezierParam(CPointF(30, 30), line, 4.0f, 0.0f, 1.0f), 0.0f);
}

TEST(PathFrame, NodeControlsHelpers)
{
    CPathFrame f;
    buildPolygon(f, {{0, 0}, {100, 0}, {100, 100}}, 1);
    EXPECT_EQ(f.IsNodeRetracted(1), 1);
    f.ExtendControls(1); // previous (0, 0), next (100, 100)
    // The controls go 20 units each way along the line from the previous to the next node. That
    // line is diagonal here, so each coordinate changes by 20 / √2, about 14.14.
    const float s = 20.0f / std::sqrt(2.0f);
    expectPoint(f.Nodes()[1].m_inControl, 100 - s, -s);
    expectPoint(f.Nodes()[1].m_outControl, 100 + s, s);
    EXPECT_NEAR(f.GetControlLength(1, 0), 20.0f, 1e-4f);
    f.MoveControlPoint(1, 1, 130.0f, 0.0f);
    f.AlignOppositeControl(1, 1);
    // Aligning keeps the in-control's length of 20 and turns it to face away from (130, 0), giving
    // (100 - 20, 0).
    expectPoint(f.Nodes()[1].m_inControl, 80, 0);
    f.RetractControls(1);
    EXPECT_EQ(f.IsNodeRetracted(1), 1);

    std::unique_ptr<CPointF[]> none;
    int count = -1;
    CPathNodeArray empty;
    EXPECT_EQ(BuildControlPolygon(empty, 1, &count), nullptr);
    // The count is written even when no polygon is returned.
    EXPECT_EQ(count, 0);
    const auto poly = BuildControlPolygon(f.Nodes(), 1, &count);
    // Three segments of three points each plus the starting anchor make 10; a closed path ends on
    // node 0 again.
    ASSERT_EQ(count, 10);
    EXPECT_EQ(poly[9], f.Nodes()[0].m_anchor);
}

TEST(PathFrame, FlattenToPointsSkipsTheClosingSegment)
{
    CPathFrame f;
    CPointFArray out;
    f.FlattenToPoints(out);
    EXPECT_EQ(out.GetSize(), 0);
    f.AddNode(3, 4, nullptr);
    f.FlattenToPoints(out);
    ASSERT_EQ(out.GetSize(), 1);
    f.AddNode(13, 4, nullptr);
    f.AddNode(13, 14, nullptr);
    f.SetClosed(1);
    out.RemoveAll();
    f.FlattenToPoints(out);
    EXPECT_EQ(out[0], CPointF(3, 4));
    // The output ends at the last node even though the path is closed; a caller wanting a closed
    // outline has to join the ends itself.
    EXPECT_EQ(out[out.GetSize() - 1], CPointF(13, 14));
}

TEST(PathFrameDraw, SegmentCountFollowsClosedFlagAndEditMode)
{
    struct Case
    {
        int editMode;
        int closed;
        size_t strips;
    };
    // Three nodes have two open segments and one closing segment. Mode 0 leaves out the closing
    // one even when the closed flag is set, so the first case expects 2.
    for (const Case& c : {Case{0, 1, 2}, Case{1, 1, 3}, Case{2, 0, 2}, Case{3, 1, 3}}) {
        SCOPED_TRACE(testing::Message() << "edit mode " << c.editMode << " closed " << c.closed);
        CPathFrame f;
        buildPolygon(f, {{0, 0}, {100, 0}, {50, 80}}, c.closed);
        f.SetEditMode(c.editMode);
        qm::test::GlRecorder gl;
        f.Draw(nullptr, 0);
        size_t strips = 0;
        for (const auto& p : gl.primitives()) {
            // The transform frame draws its own strip and handle squares in white.
            if (p.mode == qm::kGlLineStrip && !p.vertices.empty() && p.vertices[0].rgba[2] == 0xFF &&
                p.vertices[0].rgba[0] == 0)
                ++strips;
        }
        EXPECT_EQ(strips, c.strips) << gl.log();
    }
}

TEST(PathFrameDraw, ArcDrawsInvertingOrNothingWhenCollinear)
{
    CPathFrame f;
    const qm::Rect r{0, 0, 100, 50};
    f.BuildShape(qm::kShapeArc, &r, 0.0f);
    f.SetEditMode(qm::kEditSelectNodes);
    {
        qm::test::GlRecorder gl;
        f.Draw(nullptr, 0);
        const auto prims = gl.primitives();
        ASSERT_EQ(prims.size(), 1u);
        EXPECT_EQ(prims[0].mode, qm::kGlLines);
        // This blend yields source * (1 - destination), so a white source inverts what is already
        // on the screen.
        EXPECT_EQ(gl.callsNamed("blendFunc").back().args, (std::vector<double>{qm::kGlOneMinusDstColor, qm::kGlZero}));
    }
    CPathNodeArray nodes;
    f.GetNodes(nodes);
    // Moving the top anchor to y = 50 puts it in line with the other two, so there is no circle to
    // draw.
    nodes[0].m_anchor = CPointF(50, 50);
    f.SetNodes(nodes);
    qm::test::GlRecorder gl;
    f.Draw(nullptr, 0);
    EXPECT_TRUE(gl.primitives().empty()) << gl.log();
}

TEST(PathFrameDraw, SelectedNodesShareControlSquaresOnce)
{
    CPathFrame f;
    buildWave(f);
    f.SetEditMode(qm::kEditSelectNodes);
    qm::SetSelectionModifierQuery([] { return true; });
    f.SelectNode(0);
    f.SelectNode(1);
    qm::SetSelectionModifierQuery(nullptr);
    qm::test::GlRecorder gl;
    f.Draw(nullptr, 1);
    // Node 0: prev out (node 2), in, out, next in (node 1); node 1 adds its
    // out and node 2's in: six control squares and one line per control.
    int lines = 0;
    int squares = 0;
    for (const auto& p : gl.primitives()) {
        // Separate lines use two vertices each, so half the vertex count is the number of lines.
        if (p.mode == qm::kGlLines)
            lines += static_cast<int>(p.vertices.size()) / 2;
        if (p.mode == qm::kGlLineStrip && p.vertices.size() == 5 && p.vertices[0].x + 4 == p.vertices[1].x)
            ++squares; // the shrunk 4-wide control frames
    }
    // Two selected nodes with four controls each would give eight, but node 0's out-control and
    // node 1's in-control belong to both and are drawn once.
    EXPECT_EQ(lines, 6);
    EXPECT_EQ(squares, 6);
}
