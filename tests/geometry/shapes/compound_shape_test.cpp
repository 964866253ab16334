/*
 * Exercises CCompoundShape from its nodes to rendered output: bounds, archive records, conversion
 * to and from contours, mask rendering and the grid of nearby segments. Small helpers build shapes
 * from nodes given in pixels; the shape turns them into an outline polygon in sixteenths of a
 * pixel, and masks and cell lists are produced from that polygon. Rendering moves the polygon,
 * which is why bounds are checked again afterwards. Several tests work out the expected result by
 * a second route, such as filling a COutlinePolygon directly, and compare the bytes.
 */
#include "geometry/interaction/path_frame.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/segment_cell_grid.h"
#include "geometry/shapes/compound_shape.h"
#include "platform/archive.h"
#include "platform/version_record.h"

#include "tests/support/archive_round_trip.h"
#include "tests/support/contour_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

using qm::test::loadRecord;
using qm::test::storeRecord;

// Both controls sit on the anchor, so a segment between two such nodes is straight. Tests that
// need a curve move the controls afterwards.
CPathNode node(float x, float y, int selected = 0)
{
    CPathNode n{};
    n.m_anchor = n.m_inControl = n.m_outControl = CPointF(x, y);
    n.m_selected = selected;
    return n;
}

// Returns a pointer that the shape owns through its sub-path list, valid as long as the sub-path
// stays there. With an empty node list EnsureNodes is not called, which gives the tests a sub-path
// without nodes.
CSubPath* addSubPath(CCompoundShape& shape, const std::vector<CPathNode>& nodes, int closed, float weight = 1.0f)
{
    auto sp = std::make_unique<CSubPath>();
    sp->m_closed = closed;
    sp->m_weight = weight;
    for (const CPathNode& n : nodes)
        sp->EnsureNodes().Add(n);
    // Taken before the move, since sp is null afterwards.
    CSubPath* raw = sp.get();
    shape.GetSubPaths().Add(std::move(sp));
    return raw;
}

// Lists three sides explicitly; the fourth, from (l, b) back to (l, t), exists only because the
// sub-path is closed.
void addRect(CCompoundShape& shape, float l, float t, float r, float b)
{
    addSubPath(shape, {node(l, t), node(r, t), node(r, b), node(l, b)}, 1);
}

std::vector<uint8_t> bytesOf(const CMaskBuffer& m)
{
    return std::vector<uint8_t>(m.Data(), m.Data() + m.ByteCount());
}

// Compares nodes byte for byte, so the selected and smooth flags count as well as the coordinates.
// The size checks are ASSERTs because the indexing after them relies on equal counts; a failure
// leaves this helper but not the calling test.
void expectSameNodes(const CCompoundShape& a, const CCompoundShape& b)
{
    ASSERT_EQ(a.GetSubPaths().GetSize(), b.GetSubPaths().GetSize());
    for (int i = 0; i < a.GetSubPaths().GetSize(); ++i) {
        const CSubPath& x = *a.GetSubPaths()[i];
        const CSubPath& y = *b.GetSubPaths()[i];
        EXPECT_EQ(x.m_closed, y.m_closed);
        EXPECT_EQ(x.m_weight, y.m_weight);
        ASSERT_EQ(x.GetNodeCount(), y.GetNodeCount());
        for (int k = 0; k < x.GetNodeCount(); ++k)
            EXPECT_EQ(std::memcmp(&(*x.m_nodes)[k], &(*y.m_nodes)[k], sizeof(CPathNode)), 0) << i << " " << k;
    }
}

} // namespace

TEST(CompoundShape, BoundsRoundTheNodesAndIgnoreAMovedPolygon)
{
    struct Case
    {
        const char* name;
        std::vector<CPathNode> nodes;
        qm::Rect expected;
    };
    const std::vector<Case> cases = {
        {"all points at one spot", {node(5.4f, 7.6f)}, {2, 5, 8, 10}},
        {"no nodes", {}, {-2, -2, 3, 3}},
        {"negative coordinates", {node(-3.6f, -1.2f), node(-10.5f, 4.5f)}, {-13, -3, -1, 7}},
    };
    for (const Case& c : cases) {
        CCompoundShape shape;
        if (!c.nodes.empty())
            addSubPath(shape, c.nodes, 1);
        EXPECT_EQ(shape.GetBounds(), c.expected) << c.name;
        EXPECT_EQ(shape.GetRect(), c.expected) << c.name;
    }

    // A paint object of 8000 pixels far from the origin: its polygon in
    // sixteenths lies beyond the polygon's empty-bounds sentinel.
    CCompoundShape big;
    // The left edge at 5000 pixels is 80000 in sixteenths. With whole-pixel corners the expected
    // bounds lie 2 pixels outside on each side: 5000 gives 4998 and 13000 gives 13002.
    addRect(big, 5000, 100, 13000, 8100);
    big.BuildOutlinePolygon();
    const qm::Rect expected{4998, 98, 13002, 8102};
    EXPECT_EQ(big.GetBounds(), expected);
    // A render leaves the polygon moved into mask coordinates; the bounds stay.
    CMaskBuffer mask(0, 0, 8, 8);
    big.RenderMask(mask, 1, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(big.GetBounds(), expected);
    SegmentCellGrid grid;
    grid.Reset({5000, 100, 5010, 110});
    big.RenderCoverageCells(grid, 2, 0.0f, 0.0f);
    EXPECT_EQ(big.GetBounds(), expected);
}

TEST(CompoundShape, ArchiveRoundTripKeepsEverythingButRectAndPolygon)
{
    CCompoundShape shape;
    CPathNode curved = node(3, 4, 1);
    curved.m_inControl = CPointF(1.5f, 2.25f);
    curved.m_outControl = CPointF(7, -1);
    curved.m_smooth = 1;
    addSubPath(shape, {curved, node(20, 4), node(20, 30, 1)}, 1);
    addSubPath(shape, {node(0, 0), node(50, 60)}, 0, 3.5f);
    shape.GetTransform().m_position = CPointF(12, 34);
    shape.GetTransform().m_rotation = 30.0f;

    const std::vector<uint8_t> bytes = storeRecord(shape);
    // count, then per sub-path 12 bytes and 32 per node, then 44 of transform.
    EXPECT_EQ(bytes.size(), 4u + (12 + 3 * 32) + (12 + 2 * 32) + 44);

    CCompoundShape loaded;
    // The target starts with a sub-path of its own, so a load that appended instead of replacing
    // would give three sub-paths, not two.
    addRect(loaded, 1, 1, 2, 2);
    loadRecord(loaded, bytes);
    expectSameNodes(shape, loaded);
    EXPECT_EQ(loaded.GetTransform().m_position.x, 12.0f);
    EXPECT_EQ(loaded.GetTransform().m_rotation, 30.0f);

    // Copies take sub-paths and rectangle, not the transform.
    CCompoundShape copy;
    // GetBounds refreshes the rectangle that GetRect returns, so the copy has a computed one to
    // take over.
    shape.GetBounds();
    copy.CopyFrom(shape);
    expectSameNodes(shape, copy);
    EXPECT_EQ(copy.GetRect(), shape.GetRect());
    EXPECT_EQ(copy.GetTransform().m_rotation, 0.0f);
}

TEST(CompoundShape, RecordsBeforeVersion57HaveNoSelectedFlags)
{
    // An old record by hand: one open sub-path of weight 2 with two nodes.
    qm::MemoryStream s;
    {
        qm::Archive ar(s, qm::Archive::Mode::Store);
        ar << int32_t{1} << int32_t{0} << 2.0f << int32_t{2};
        // Each node is 28 bytes here: the smooth flag and three points, without the 4-byte
        // selected flag of the current layout.
        for (float x : {1.0f, 9.0f}) {
            ar << int32_t{1};
            for (int k = 0; k < 3; ++k)
                ar << x << 5.0f;
        }
        CObjectTransform t;
        t.m_position = CPointF(7, 8);
        t.Serialize(ar);
        ar.flush();
    }
    CCompoundShape shape;
    {
        // The old version applies only inside this block, so the second load below goes by the
        // current layout.
        qm::ScopedFormatVersion old(56);
        loadRecord(shape, s.bytes());
    }
    ASSERT_EQ(shape.GetSubPaths().GetSize(), 1);
    const CSubPath& sp = *shape.GetSubPaths()[0];
    EXPECT_EQ(sp.m_closed, 0);
    EXPECT_EQ(sp.m_weight, 2.0f);
    ASSERT_EQ(sp.GetNodeCount(), 2);
    EXPECT_EQ((*sp.m_nodes)[1].m_anchor.x, 9.0f);
    EXPECT_EQ((*sp.m_nodes)[0].m_selected, 0);
    EXPECT_EQ((*sp.m_nodes)[1].m_selected, 0);
    EXPECT_EQ(shape.GetTransform().m_position.y, 8.0f);

    // The same bytes read as a current record run out of data.
    CCompoundShape current;
    // The record has 4 + 12 + 2 * 28 + 44 = 116 bytes, while the current layout needs 4 + 12 + 2 *
    // 32 + 44 = 124 for the same two nodes.
    EXPECT_THROW(loadRecord(current, s.bytes()), qm::ArchiveError);
    EXPECT_EQ(current.GetSubPaths().GetSize(), 0);
}

TEST(CompoundShape, DamagedRecordsAreRefusedAndLeaveTheShape)
{
    CCompoundShape source;
    addSubPath(source, {node(1, 2), node(3, 4)}, 0, 2.0f);
    const std::vector<uint8_t> good = storeRecord(source);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        // The undamaged record is 4 + 12 + 2 * 32 + 44 = 124 bytes long, with the transform
        // starting at 80. So good.size() - 8 is 116, inside the transform, and 52 + 8 + 4 is 64,
        // the y of the first control point stored for node 1.
        size_t offset; // of a float32 or int32 in the record
        float floatValue;
        int32_t intValue;
        bool isFloat;
    };
    // Layout: count 0, closed 4, weight 8, node count 12, node 0 at 16
    // (smooth, anchor x at 20, y 24, ...), node 1 at 48.
    const std::vector<Case> cases = {
        {"NaN anchor", 20, nan, 0, true},
        {"infinite control", 52 + 8 + 4, -inf, 0, true},
        {"NaN weight", 8, nan, 0, true},
        {"NaN transform", good.size() - 8, nan, 0, true},
        {"negative node count", 12, 0, -1, false},
        {"node count beyond the data", 12, 0, 1000000, false},
        {"negative sub-path count", 0, 0, -5, false},
    };
    for (const Case& c : cases) {
        // Starts from a fresh copy, so each row damages exactly one value.
        std::vector<uint8_t> bad = good;
        if (c.isFloat)
            std::memcpy(&bad[c.offset], &c.floatValue, 4);
        else
            std::memcpy(&bad[c.offset], &c.intValue, 4);
        CCompoundShape shape;
        // Four nodes here against two in the record: a load that replaced the sub-paths before
        // finding the damage would change the node count.
        addRect(shape, 0, 0, 10, 10);
        EXPECT_THROW(loadRecord(shape, bad), qm::ArchiveError) << c.name;
        ASSERT_EQ(shape.GetSubPaths().GetSize(), 1) << c.name;
        EXPECT_EQ(shape.GetSubPaths()[0]->GetNodeCount(), 4) << c.name;
    }
}

TEST(CompoundShape, ContoursOfSubPaths)
{
    CCompoundShape shape;
    // Closed, controls on the anchors: one line record per segment, closing one included.
    CSubPath* square = addSubPath(shape, {node(1, 2), node(11, 2), node(11, 12), node(1, 12)}, 1);
    // Contour coordinates are sixteenths of a pixel, so node (1, 2) starts the contour at (16, 32)
    // and 11 becomes 176.
    const qm::ContourDataPtr closed = SubPathToContour(shape, *square);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->startX, 16.0f);
    EXPECT_EQ(closed->startY, 32.0f);
    const std::vector<qm::test::ContourRec> r = qm::test::contourRecords(*closed);
    ASSERT_EQ(r.size(), 4u);
    const CPointF corners[] = {{176, 32}, {176, 192}, {16, 192}, {16, 32}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i].type, 1);
        ASSERT_EQ(r[i].points.size(), 1u);
        EXPECT_EQ(r[i].points[0], corners[i]);
    }
    // 12 bytes of header, then 12 per line record: 4 for the record's own header and 8 for its one
    // point.
    EXPECT_EQ(closed->size, 12 + 4 * 12);

    // Open with two nodes: there and back.
    CSubPath* stroke = addSubPath(shape, {node(0, 0), node(4, 3)}, 0, 2.0f);
    const std::vector<qm::test::ContourRec> o = qm::test::contourRecords(*SubPathToContour(shape, *stroke));
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0].points[0], CPointF(64, 48));
    EXPECT_EQ(o[1].points[0], CPointF(0, 0));

    // An open curve retraces its quadratic pieces control first.
    CPathNode a = node(0, 0), b = node(100, 0);
    a.m_outControl = CPointF(0, 55);
    b.m_inControl = CPointF(100, 55);
    CSubPath* arch = addSubPath(shape, {a, b}, 0);
    const qm::ContourDataPtr archData = SubPathToContour(shape, *arch);
    const std::vector<qm::test::ContourRec> q = qm::test::contourRecords(*archData);
    ASSERT_GE(q.size(), 4u);
    EXPECT_EQ(q.front().type, 2);
    EXPECT_EQ(q.back().type, 2);
    EXPECT_EQ(q.back().points[1], CPointF(0, 0));
    // Every forward record has its mirror: the same control, back to the previous end.
    const size_t half = q.size() / 2;
    // Record i of the way out pairs with record size - 1 - i of the way back. Only the controls
    // can be compared like this, because the end points differ: one record ends where its mirror
    // begins.
    for (size_t i = 0; i < half; ++i)
        EXPECT_EQ(q[i].points[0], q[q.size() - 1 - i].points[0]);
    // A quadratic record with one control and one end point takes 4 + 2 * 8 = 20 bytes. The sum
    // works out only if no piece became a line.
    EXPECT_EQ(archData->size, static_cast<int32_t>(12 + q.size() * 20));

    // The polygon holds one contour per sub-path with nodes.
    addSubPath(shape, {}, 1);
    // Four sub-paths are in the shape by now: square, stroke, arch and the one without nodes,
    // which adds no contour.
    EXPECT_EQ(shape.BuildOutlinePolygon()->GetContourCount(), 3);
}

// The work list is flat: a line takes one entry, a quadratic two, its control followed by its end
// point. CubicToRecords returns the number of pieces, not of entries, and appends nothing for a
// cubic whose four points coincide.
TEST(CompoundShape, CubicsBecomeLinesOrCloseQuadratics)
{
    qm::OutlineWorkList work;
    const CPointF dot[4] = {{3, 3}, {3, 3}, {3, 3}, {3, 3}};
    EXPECT_EQ(CubicToRecords(dot, work), 0);
    EXPECT_TRUE(work.empty());

    // A quarter circle of radius 100 as one cubic.
    const float k = 55.228475f;
    const CPointF quarter[4] = {{100, 0}, {100, k}, {k, 100}, {0, 100}};
    // The start point is pushed by the caller, which is why the loop below begins at index 1 and p
    // begins at quarter[0].
    work.push_back({quarter[0], qm::kWorkStart});
    const int pieces = CubicToRecords(quarter, work);
    EXPECT_GT(pieces, 1);
    CPointF p = quarter[0];
    int counted = 0;
    for (size_t i = 1; i < work.size(); ++i) {
        if (work[i].type == qm::kWorkLine) {
            p = work[i].point;
            ++counted;
            continue;
        }
        ASSERT_EQ(work[i].type, qm::kWorkQuad);
        ASSERT_LT(i + 1, work.size());
        const CPointF c = work[i].point, e = work[i + 1].point;
        // Steps of 0.125 are exact in binary, so t reaches 1 precisely and the end point is
        // sampled too. Each sample evaluates u * u * p + 2 * u * t * c + t * t * e and must lie
        // within 0.6 of the circle.
        for (float t = 0; t <= 1.0f; t += 0.125f) {
            const float u = 1 - t;
            const float x = u * u * p.x + 2 * u * t * c.x + t * t * e.x;
            const float y = u * u * p.y + 2 * u * t * c.y + t * t * e.y;
            EXPECT_NEAR(std::hypot(x, y), 100.0f, 0.6f);
        }
        p = e;
        // Skips the end point entry, which belongs to the quadratic just handled.
        ++i;
        ++counted;
    }
    EXPECT_EQ(counted, pieces);
    EXPECT_EQ(p, quarter[3]);

    // Non-finite control points end in a line instead of endless halving.
    qm::OutlineWorkList damaged;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CPointF bad[4] = {{0, 0}, {nan, 1}, {5, 5}, {9, 9}};
    EXPECT_EQ(CubicToRecords(bad, damaged), 1);
}

TEST(CompoundShape, BuildingFromContoursSkipsEmptyOnes)
{
    auto poly = std::make_unique<COutlinePolygon>();
    const CPointF run[] = {{10, 0}, {10, 10}};
    poly->AddContour(qm::ContourBuilder(CPointF(0, 0)).quadRun(run, 2).close().build());
    poly->AddContour(qm::allocContourData(qm::kContourHeaderSize)); // no records
    poly->AddContour(qm::ContourBuilder(CPointF(20, 20)).lineTo({30, 20}).lineTo({30, 30}).close().build());

    CCompoundShape shape;
    shape.BuildFromOutlinePolygon(std::move(poly));
    ASSERT_EQ(shape.GetSubPaths().GetSize(), 2);
    const CPathNodeArray& q = *shape.GetSubPaths()[0]->m_nodes;
    ASSERT_EQ(q.GetSize(), 2);
    // A quadratic becomes a cubic by moving each end two thirds of the way to the control (10, 0).
    // From (0, 0) that gives x = 6.667, and from (10, 10) it gives y = 10 - 6.667 = 3.333.
    EXPECT_NEAR(q[0].m_outControl.x, 6.666667f, 1e-5f);
    EXPECT_EQ(q[0].m_outControl.y, 0.0f);
    EXPECT_EQ(q[1].m_anchor, CPointF(10, 10));
    EXPECT_NEAR(q[1].m_inControl.y, 3.333333f, 1e-5f);
    // The contour closes with a straight line, so the control on that side stays on the anchor.
    EXPECT_EQ(q[0].m_inControl, CPointF(0, 0));
    EXPECT_EQ(q[0].m_smooth, 1);
    EXPECT_EQ(shape.GetSubPaths()[1]->GetNodeCount(), 3);
    // The nodes span 0 to 30 in both directions, widened by 2 on each side. The rectangle is
    // already up to date without a call to GetBounds.
    EXPECT_EQ(shape.GetRect(), (qm::Rect{-2, -2, 32, 32}));
}

// The four nodes carry the anchors a, b, a, b, with controls exchanged where the path turns. The
// closing segment from n[3] to n[0] leaves by (7, 4) and arrives by (3, 4), which is the curve
// from a to b run backwards.
TEST(CompoundShape, ClosedOutlineRunsThereAndBack)
{
    CCompoundShape shape;
    CPathNode a = node(0, 0), b = node(10, 0);
    a.m_inControl = CPointF(-1, -1);
    a.m_outControl = CPointF(3, 4);
    a.m_smooth = 1;
    b.m_inControl = CPointF(7, 4);
    b.m_outControl = CPointF(11, 1);
    b.m_smooth = 1;
    addSubPath(shape, {a, b}, 0, 6.0f);
    const std::unique_ptr<CCompoundShape> out = shape.MakeClosedOutline();
    const CSubPath& sp = *out->GetSubPaths()[0];
    EXPECT_EQ(sp.m_closed, 1);
    EXPECT_EQ(sp.m_weight, 6.0f);
    ASSERT_EQ(sp.GetNodeCount(), 4);
    const CPathNodeArray& n = *sp.m_nodes;
    EXPECT_EQ(n[0].m_anchor, a.m_anchor);
    EXPECT_EQ(n[0].m_inControl, a.m_outControl);
    EXPECT_EQ(n[0].m_smooth, 0);
    EXPECT_EQ(n[1].m_inControl, b.m_inControl);
    EXPECT_EQ(n[2].m_anchor, a.m_anchor);
    EXPECT_EQ(n[2].m_inControl, a.m_inControl);
    EXPECT_EQ(n[2].m_outControl, a.m_inControl);
    EXPECT_EQ(n[3].m_anchor, b.m_anchor);
    EXPECT_EQ(n[3].m_inControl, b.m_outControl);
    EXPECT_EQ(n[3].m_outControl, b.m_inControl);
    EXPECT_EQ(n[3].m_smooth, 1);
}

TEST(CompoundShape, MaskRendering)
{
    // Nothing to draw: the mask keeps its bytes.
    CCompoundShape empty;
    CMaskBuffer untouched(0, 0, 6, 6);
    untouched.Fill(7);
    empty.RenderMask(untouched, 1, 2.0f, 0, 0);
    EXPECT_EQ(bytesOf(untouched), std::vector<uint8_t>(36, 7));

    // A closed square at whole pixels, moved by (2.9, 1.2) -> whole pixels (2, 1).
    CCompoundShape square;
    addRect(square, 4, 4, 8, 8);
    CMaskBuffer m(0, 0, 16, 16);
    square.RenderMask(m, 1, 0.0f, 2.9f, 1.2f);
    // Indices are y * width + x. The square now covers x 6 to 10 and y 5 to 9, so (8, 7) is inside
    // and (8, 3) above it. (4, 7) belonged to the square before the move and has to be empty now.
    EXPECT_EQ(m.Data()[7 * 16 + 8], 255);
    EXPECT_EQ(m.Data()[3 * 16 + 8], 0);
    EXPECT_EQ(m.Data()[7 * 16 + 4], 0);

    // An open first sub-path is filled with half its weight added to the softness.
    struct Case
    {
        float softness;
        float used;
    };
    // The weight is 4, so half of it adds 2: softness 0 is filled with 2 and 1.5 with 3.5.
    for (const Case c : {Case{0.0f, 2.0f}, Case{1.5f, 3.5f}}) {
        CCompoundShape stroke;
        addSubPath(stroke, {node(5, 10), node(25, 10)}, 0, 4.0f);
        CMaskBuffer got(0, 0, 32, 24);
        stroke.RenderMask(got, 1, c.softness, 0, 0);

        CCompoundShape same;
        addSubPath(same, {node(5, 10), node(25, 10)}, 0, 4.0f);
        COutlinePolygon* poly = same.BuildOutlinePolygon();
        // The polygon is in sixteenths, so 8 is half a pixel. RenderMask applies the same shift,
        // and without it here the bytes would not match.
        poly->Offset(8, 8);
        CMaskBuffer want(0, 0, 32, 24);
        poly->FillMask(want, 1, c.used, 0, 0, 0);
        EXPECT_EQ(bytesOf(got), bytesOf(want)) << c.softness;
        EXPECT_EQ(got.Data()[10 * 32 + 15], 255) << c.softness;
    }
}

TEST(CompoundShape, SoftStrokeAveragesPassesOfFallingSoftness)
{
    CCompoundShape shape;
    addSubPath(shape, {node(6, 6), node(30, 6), node(30, 20), node(6, 20)}, 1);
    const int mode = 1;
    CMaskBuffer got(-2, -3, 40, 30);
    // Leftover bytes show whether the call clears the mask before it adds its passes.
    got.Fill(99);
    shape.RenderSoftStrokeMask(got, &mode, 100, 2.5f, 0, 0);

    CMaskBuffer want(-2, -3, 40, 30);
    // The softness starts at the given 2.5 and drops by 1 while it stays above zero, giving three
    // passes of one third each.
    for (float s : {2.5f, 1.5f, 0.5f}) {
        CMaskBuffer pass(-2, -3, 40, 30);
        shape.MakeClosedOutline()->RenderMask(pass, mode, s, 0, 0);
        want.AddScaled(pass, 1.0f / 3.0f);
    }
    EXPECT_EQ(bytesOf(got), bytesOf(want));
    // The outline itself carries all three passes; the inside none.
    EXPECT_GT(got.Data()[(6 + 3) * 42 + 18 + 2], 150);
    EXPECT_EQ(got.Data()[(13 + 3) * 42 + 18 + 2], 0);

    // No passes: only cleared.
    got.Fill(99);
    shape.RenderSoftStrokeMask(got, &mode, 0, 2.5f, 0, 0);
    EXPECT_EQ(bytesOf(got), std::vector<uint8_t>(got.ByteCount(), 0));
}

namespace {

// Coordinates are cells counted from the grid's corner, not canvas pixels. The set folds several
// entries of one contour in the same cell into one.
std::set<std::pair<int, int>> cellsListing(const SegmentCellGrid& g, int contour)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < g.Height(); ++y)
        for (int x = 0; x < g.Width(); ++x)
            for (const qm::SegmentCellEntry* e = g.Cell(x, y); e; e = e->next)
                if (e->contour == contour)
                    out.insert({x, y});
    return out;
}

// Clamping t to 0..1 makes points beyond an end measure to that end. For (20, 12) and the segment
// (10, 10) to (30, 14), t is 208 / 416 = 0.5 and the distance 0. The segment must have some
// length, since otherwise the division is by zero.
float distanceToSegment(float px, float py, float ax, float ay, float bx, float by)
{
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

} // namespace

TEST(CompoundShape, CoverageCellsListPiecesWithinTheBand)
{
    // A straight stroke from (10, 10) to (30, 14); grid from (2, 0) to (42, 26).
    CCompoundShape shape;
    addSubPath(shape, {node(10, 10), node(30, 14)}, 0);
    SegmentCellGrid grid;
    grid.Reset({2, 0, 42, 26});
    shape.RenderCoverageCells(grid, 4, 0.0f, 0.0f);
    const std::set<std::pair<int, int>> listed = cellsListing(grid, 0);
    for (int y = 0; y < grid.Height(); ++y) {
        for (int x = 0; x < grid.Width(); ++x) {
            // The grid's left edge is at 2, so cell x stands for canvas x + 2. Distances between
            // 3.4 and 5.5 are left unchecked, as the band of 4 has no exact border there.
            const float d = distanceToSegment(static_cast<float>(x + 2), static_cast<float>(y), 10, 10, 30, 14);
            if (d <= 3.4f) {
                EXPECT_TRUE(listed.count({x, y})) << x << "," << y;
            }
            if (d > 5.5f) {
                EXPECT_FALSE(listed.count({x, y})) << x << "," << y;
            }
        }
    }
    // The polygon now answers distances in grid pixels for the listed entries.
    const COutlinePolygon* poly = shape.GetOutlinePolygon();
    ASSERT_TRUE(poly->HasSegmentTable());
    // Cell (18, 12) is canvas point (20, 12), the middle of the stroke, hence the expected
    // distance of 0. The entry is used before FreeCoverageCells empties the grid.
    const qm::SegmentCellEntry* e = grid.Cell(18, 12);
    ASSERT_NE(e, nullptr);
    CPointF nearest;
    EXPECT_NEAR(poly->DistanceToEdge(18, 12, *e, nearest), 0.0f, 0.01f);
    FreeCoverageCells(grid);
    EXPECT_TRUE(grid.heads.empty());

    // A piece 3 pixels left of the grid shows in the cells of its left edge.
    CCompoundShape left;
    addSubPath(left, {node(10, 0), node(10, 20)}, 0);
    SegmentCellGrid edge;
    edge.Reset({13, 0, 30, 20});
    left.RenderCoverageCells(edge, 4, 0.0f, 0.0f);
    // Cell 0 is at x = 13, 3 pixels from the line and within the band of 4. Cell 2 is at x = 15, 5
    // pixels away and outside it.
    EXPECT_NE(edge.Cell(0, 10), nullptr);
    EXPECT_EQ(edge.Cell(2, 10), nullptr);
}

TEST(OutlineSegmentCells, BandFourListsOnlyCellsWithinTheBandAndStaysInTheGrid)
{
    // A straight piece in grid pixels that runs far beyond both sides of a
    // small grid: only the grid's own cells are touched.
    COutlinePolygon poly;
    // Built without close(), so the contour has a single segment and the entries can only name
    // segment 0.
    poly.AddContour(qm::ContourBuilder(CPointF(-50, 6)).lineTo({60, 6}).build());
    SegmentCellGrid grid;
    grid.Reset({0, 0, 12, 16});
    poly.RasterizeSegmentCells(grid, 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 12; ++x) {
            int count = 0;
            for (const qm::SegmentCellEntry* e = grid.Cell(x, y); e; e = e->next) {
                EXPECT_EQ(e->contour, 0);
                EXPECT_EQ(e->segment, 0);
                ++count;
            }
            // Rows 2 to 9: the capsule's edges end before row 10.
            EXPECT_EQ(count > 0, y >= 6 - 4 && y < 6 + 4) << x << "," << y;
        }
    }
}
