#include "geometry/contour_list.h"
#include "geometry/raster/outline_polygon.h"
#include "geometry/shapes/compound_shape.h"
#include "platform/archive.h"

#include "tests/support/contour_records.h"

#include "tests/support/archive_round_trip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Flags 'o' on the outline, 'c' control; points numbered along x.
CContour contourOf(const char* flags)
{
    CContour c;
    for (int i = 0; flags[i]; ++i)
        c.Add(CContourPoint(0, flags[i] == 'c' ? 1 : 0, CPointF(10.0f * i, static_cast<float>(i % 3))));
    return c;
}

} // namespace

TEST(ContourSet, RunsSplitIntoLineAndQuadraticRecords)
{
    // on, control, control, on, on: one point on a line, a quadratic run
    // ending on the next on-curve point, then a line record of the last point.
    CContourList list;
    list.Add(contourOf("occoo"));
    EXPECT_EQ(CountContourRecords(list[0]), 3);
    COutlinePolygon poly;
    poly.FromContourSet(list);
    ASSERT_EQ(poly.GetContourCount(), 1);
    const std::vector<qm::test::ContourRec> recs = qm::test::contourRecords(poly.GetContour(0));
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].type, 1);
    EXPECT_EQ(recs[0].points.size(), 1u);
    EXPECT_EQ(recs[1].type, 2);
    ASSERT_EQ(recs[1].points.size(), 3u);
    EXPECT_EQ(recs[1].points[2], list[0][3].m_point);
    EXPECT_EQ(recs[2].type, 1);
    EXPECT_EQ(recs[2].points.size(), 1u);
    // Closed on the last point.
    EXPECT_EQ(qm::contourStart(*poly.GetContour(0).data), list[0][4].m_point);
    EXPECT_EQ(poly.GetContour(0).data->size, 12 + 3 * 4 + 5 * 8);
}

TEST(ContourSet, RecordCountsMatchTheBytesWritten)
{
    struct Case
    {
        const char* flags;
        int records;
    };
    const Case cases[] = {
        {"o", 1},       {"oooo", 1},   {"co", 1},    {"coco", 2}, {"ococo", 3},
        {"occocco", 3}, {"ooccoo", 3}, {"cccco", 1}, {"ocoo", 3}, {"oocccoc", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountContourRecords(contourOf(c.flags)), c.records) << c.flags;
    EXPECT_EQ(CountContourRecords(CContour()), 0);

    // Random contours: the block holds exactly the records counted and every
    // point once (plus the closing point when the contour ends in controls).
    std::mt19937 rng(9);
    for (int round = 0; round < 300; ++round) {
        CContour contour;
        const int n = 1 + static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i)
            contour.Add(
                CContourPoint(0, static_cast<int32_t>(rng() % 3 == 0 ? 0 : rng() % 3),
                              CPointF(static_cast<float>(rng() % 1000) / 8.0f, static_cast<float>(rng() % 500))));
        CContourList list;
        list.Add(contour);
        COutlinePolygon poly;
        poly.FromContourSet(list);
        ASSERT_EQ(poly.GetContourCount(), 1);
        const OutlineContour& oc = poly.GetContour(0);
        const int records = CountContourRecords(contour);
        const int closing = contour[n - 1].IsControl() ? 1 : 0;
        EXPECT_EQ(oc.data->size, 12 + 4 * records + 8 * (n + closing));
        const std::vector<qm::test::ContourRec> recs = qm::test::contourRecords(oc);
        ASSERT_EQ(static_cast<int>(recs.size()), records);
        // Quadratic records end on the curve; the block ends on its start.
        for (const qm::test::ContourRec& r : recs)
            EXPECT_GE(r.points.size(), 1u);
        EXPECT_EQ(recs.back().points.back(), qm::contourStart(*oc.data));

        // Contours ending on the curve come back point for point.
        if (!closing) {
            CContourList back;
            poly.ToContourSet(back);
            ASSERT_EQ(back.GetSize(), 1);
            ASSERT_EQ(back[0].GetSize(), n);
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(back[0][i].m_point, contour[i].m_point);
                EXPECT_EQ(back[0][i].m_offCurve, contour[i].IsControl() ? 1 : 0);
            }
        }
    }
}

TEST(ContourSet, EmptyContoursAreLeftOutAndTrailingControlsClosed)
{
    CContourList list;
    list.Add(CContour());
    list.Add(contourOf("ooocc"));
    list.Add(contourOf("cco"));
    list.Add(contourOf("ccc"));
    COutlinePolygon poly;
    poly.FromContourSet(list);
    ASSERT_EQ(poly.GetContourCount(), 3);

    // The trailing run ends on the first on-curve point, which the block starts from.
    std::vector<qm::test::ContourRec> recs = qm::test::contourRecords(poly.GetContour(0));
    ASSERT_EQ(recs.size(), 2u);
    ASSERT_EQ(recs[1].type, 2);
    ASSERT_EQ(recs[1].points.size(), 3u);
    EXPECT_EQ(recs[1].points[2], list[1][0].m_point);
    EXPECT_EQ(qm::contourStart(*poly.GetContour(0).data), list[1][0].m_point);

    // Control points only: the run closes where its implied on-curve point lies.
    recs = qm::test::contourRecords(poly.GetContour(2));
    ASSERT_EQ(recs.size(), 1u);
    ASSERT_EQ(recs[0].points.size(), 4u);
    const CPointF mid((list[3][2].m_point.x + list[3][0].m_point.x) / 2,
                      (list[3][2].m_point.y + list[3][0].m_point.y) / 2);
    EXPECT_EQ(recs[0].points[3], mid);

    // Bounds cover the points only (the empty contour adds no origin).
    qm::Rect b;
    poly.GetBounds(&b);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, 40);

    // No contours at all: empty bounds, old contours gone.
    poly.FromContourSet(CContourList());
    EXPECT_EQ(poly.GetContourCount(), 0);
    poly.GetBounds(&b);
    EXPECT_EQ(b.right, 0);
}

TEST(ContourSet, PolygonToPointsAndBackIsByteIdentical)
{
    const CPointF run[] = {{40, 10}, {50, 30}, {30, 40}};
    COutlinePolygon poly;
    poly.AddContour(
        qm::ContourBuilder(CPointF(0.5f, 0.25f)).lineTo({10, 0}).lineTo({12, 3}).quadRun(run, 3).close().build());
    poly.AddContour(qm::ContourBuilder(CPointF(1, 1)).quadRun(run, 3).lineTo({1, 1}).build());
    CContourList list;
    poly.ToContourSet(list);
    ASSERT_EQ(list.GetSize(), 2);
    ASSERT_EQ(list[0].GetSize(), 6) << "record points only: the start is not repeated";
    const int flags[] = {0, 0, 1, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list[0][i].m_offCurve, flags[i]) << i;
    EXPECT_EQ(list[0][0].m_selected, 0);

    COutlinePolygon back;
    back.FromContourSet(list);
    ASSERT_EQ(back.GetContourCount(), 2);
    for (int c = 0; c < 2; ++c) {
        const OutlineContourData& a = *poly.GetContour(c).data;
        const OutlineContourData& b = *back.GetContour(c).data;
        ASSERT_EQ(a.size, b.size);
        EXPECT_EQ(std::memcmp(&a, &b, static_cast<size_t>(a.size)), 0) << "contour " << c;
        EXPECT_EQ(poly.GetContour(c).top, back.GetContour(c).top);
        EXPECT_EQ(poly.GetContour(c).bottom, back.GetContour(c).bottom);
    }
}

TEST(ContourSet, PointRecordsRoundTripAndRefuseShortData)
{
    CContour contour = contourOf("occo");
    contour[1].m_selected = 1;
    CContour read;
    std::vector<uint8_t> bytes = qm::test::roundTrip(contour, read);
    EXPECT_EQ(bytes.size(), 4u + 4 * 16);
    ASSERT_EQ(read.GetSize(), 4);
    EXPECT_EQ(read[1].m_selected, 1);
    EXPECT_EQ(read[2].m_offCurve, 1);
    EXPECT_EQ(read[3].m_point, contour[3].m_point);

    // A count beyond the data is refused and the contour kept.
    bytes.erase(bytes.end() - 1, bytes.end());
    EXPECT_THROW(qm::test::loadRecord(read, bytes), qm::ArchiveError);
    EXPECT_EQ(read.GetSize(), 4);

    // A fresh point is an unselected control point at the origin.
    const CContourPoint fresh;
    EXPECT_EQ(fresh.m_selected, 0);
    EXPECT_EQ(fresh.m_offCurve, 1);
    EXPECT_EQ(fresh.m_point, CPointF(0, 0));
}

TEST(CompoundShape, BuildsFromContours)
{
    CContourList list;
    CContour square;
    for (CPointF p : {CPointF(0, 0), CPointF(20, 0), CPointF(20, 10), CPointF(0, 10)})
        square.Add(CContourPoint(0, 0, p));
    list.Add(square);
    list.Add(CContour());
    CCompoundShape shape;
    shape.BuildFromContours(list);
    ASSERT_EQ(shape.GetSubPaths().GetSize(), 1);
    ASSERT_NE(shape.GetOutlinePolygon(), nullptr);
    EXPECT_EQ(shape.GetOutlinePolygon()->GetContourCount(), 1);
    qm::Rect r;
    shape.GetOutlinePolygon()->GetBounds(&r);
    EXPECT_EQ(r, (qm::Rect{0, 0, 20, 10}));
}
