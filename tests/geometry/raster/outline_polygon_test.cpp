/*
 * Contours are built record by record into one packed byte block, handed to COutlinePolygon, and
 * then checked from both sides: the raw bytes of the block and the values the polygon derives from
 * it, such as bounds, rows and segments. Many tests share one mixed contour whose start has
 * fractional coordinates, so rounding and closing show up in the expected numbers. Edits such as
 * reversing or offsetting rewrite the points in the block, while the segment table exists only
 * between BuildSegmentTable and FreeSegmentTable. The last tests leave the polygon class aside and
 * check the offsetting of pieces and the piece walk directly on contour data.
 */
#include "geometry/matrix3.h"
#include "geometry/outline_warp.h"
#include "geometry/point_f_array.h"
#include "geometry/raster/outline_polygon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The size field counts the header as well as the records, so the copy covers the whole block and
// two blocks can be compared byte for byte.
std::vector<uint8_t> blockBytes(const OutlineContourData& d)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&d);
    return std::vector<uint8_t>(p, p + d.size);
}

// Start, one line record of two points, a quadratic run, closed by a line.
qm::ContourDataPtr mixedContour()
{
    // The run ends at (30, 40), away from the start, so close() has to append a one-point line
    // record back to (0.5, 0.25).
    const CPointF run[] = {{40, 10}, {50, 30}, {30, 40}};
    return qm::ContourBuilder(CPointF(0.5f, 0.25f)).lineTo({10, 0}).lineTo({20, 5}).quadRun(run, 3).close().build();
}

struct Shift : qm::OutlineWarp
{
    CPointF MapPoint(const CPointF& p) const override { return CPointF(p.x * 2 + 1, p.y - 3); }
};

} // namespace

TEST(OutlinePolygon, BlockLayoutIsRecordsOfTypeCountAndPoints)
{
    const qm::ContourDataPtr d = mixedContour();
    // header 12, line record 4 + 16, quad record 4 + 24, closing line 4 + 8
    ASSERT_EQ(d->size, 12 + 20 + 28 + 12);
    // Records follow each other without gaps: the first begins at 12, right after the header, and
    // the second at 12 + 20 = 32. Each begins with a two-byte type and a two-byte count. memcpy
    // reads them without aliasing or alignment trouble.
    const std::vector<uint8_t> b = blockBytes(*d);
    int16_t type;
    uint16_t count;
    std::memcpy(&type, &b[12], 2);
    std::memcpy(&count, &b[14], 2);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(count, 2);
    std::memcpy(&type, &b[32], 2);
    std::memcpy(&count, &b[34], 2);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(count, 3);
    float last[2];
    std::memcpy(last, &b[b.size() - 8], 8);
    EXPECT_EQ(last[0], 0.5f);
    EXPECT_EQ(last[1], 0.25f);
    // Already closed: no second closing record.
    const CPointF back[] = {{5, 5}, {0.5f, 0.25f}};
    // The run already ends exactly on the start point, so close() adds nothing and the block holds
    // just the header and one record of 4 + 16 bytes.
    EXPECT_EQ(qm::ContourBuilder(CPointF(0.5f, 0.25f)).quadRun(back, 2).close().build()->size, 12 + 20);
}

TEST(OutlinePolygon, BoundsAndRowsFollowRoundedPoints)
{
    COutlinePolygon poly;
    // Filled with non-zero values so the check proves that a polygon without contours overwrites
    // the rectangle instead of leaving it alone.
    qm::Rect r{1, 2, 3, 4};
    EXPECT_EQ(*poly.GetBounds(&r), qm::Rect{});
    poly.AddContour(mixedContour());
    poly.GetBounds(&r);
    // The left edge is 1 because 0.5 rounds up, while the start's y of 0.25 rounds down to 0.
    // Control points count towards the extents, which is where the right edge of 50 comes from.
    EXPECT_EQ(r, (qm::Rect{1, 0, 50, 40}));
    EXPECT_EQ(poly.GetContour(0).top, 0);
    EXPECT_EQ(poly.GetContour(0).bottom, 40);
    EXPECT_EQ(poly.GetContour(0).middle, 20);

    // Negative coordinates round away from zero.
    const CPointF tri[] = {{-2.5f, -1.5f}, {3, 4}};
    COutlinePolygon neg;
    neg.AddContour(qm::ContourBuilder(CPointF(0, 0)).lineTo(tri[0]).lineTo(tri[1]).close().build());
    neg.GetBounds(&r);
    EXPECT_EQ(r, (qm::Rect{-3, -2, 3, 4}));

    // Transform and warps recompute the extents from the moved points.
    CMatrix3 m;
    m.SetTranslation(CPointF(100, 200));
    neg.Transform(m);
    neg.GetBounds(&r);
    // The stored points keep their fractions: -2.5 + 100 = 97.5 rounds to 98, and -1.5 + 200 =
    // 198.5 rounds to 199.
    EXPECT_EQ(r, (qm::Rect{98, 199, 103, 204}));
    neg.WarpPoints(Shift());
    neg.GetBounds(&r);
    // The warp works on the unrounded points: 97.5 * 2 + 1 = 196, whereas starting from the
    // rounded 98 would give 197.
    EXPECT_EQ(r, (qm::Rect{196, 196, 207, 201}));
    EXPECT_EQ(neg.GetContour(0).top, 196);
}

TEST(OutlinePolygon, OffsetKeepsCachedRowsConservative)
{
    COutlinePolygon poly;
    poly.AddContour(mixedContour());
    const std::vector<uint8_t> before = blockBytes(*poly.GetContour(0).data);
    // A zero offset must be a true no-op. If it widened the rows as a real move does, top would
    // become -1 here.
    poly.Offset(0, 0);
    EXPECT_EQ(blockBytes(*poly.GetContour(0).data), before);
    EXPECT_EQ(poly.GetContour(0).top, 0);

    poly.Offset(0, 2.7f);
    const OutlineContour& c = poly.GetContour(0);
    // The rows move by the whole part of 2.7 and then widen by one on each side. The result, 1 to
    // 43, still encloses the points, which now span 2.7 to 42.7, without walking them again.
    EXPECT_EQ(c.top, 0 + 2 - 1);
    EXPECT_EQ(c.bottom, 40 + 2 + 1);
    EXPECT_EQ(c.middle, 22);
    EXPECT_FLOAT_EQ(qm::contourStart(*c.data).y, 0.25f + 2.7f);
    qm::Rect r;
    poly.GetBounds(&r);
    // The bounds also move by the whole part, 2, but are not widened.
    EXPECT_EQ(r, (qm::Rect{1, 2, 50, 42}));
}

TEST(OutlinePolygon, ReverseContourMirrorsRecords)
{
    COutlinePolygon poly;
    poly.AddContour(mixedContour());
    const std::vector<uint8_t> before = blockBytes(*poly.GetContour(0).data);
    poly.ReverseContour(0);
    std::vector<CPointF> pts;
    std::vector<int> types;
    qm::ContourRecordReader reader(poly.GetContour(0).data.get());
    qm::ContourRecord rec;
    while (reader.next(rec)) {
        // Type and count are packed into one number, so 23 means a quadratic record with three
        // points.
        types.push_back(rec.type * 10 + rec.count);
        for (int i = 0; i < rec.count; ++i)
            pts.push_back(rec.point(i));
    }
    // The closing line first, then the run backwards, then the two lines.
    EXPECT_EQ(types, (std::vector<int>{11, 23, 12}));
    const std::vector<CPointF> want = {{30, 40}, {50, 30}, {40, 10}, {20, 5}, {10, 0}, {0.5f, 0.25f}};
    EXPECT_EQ(pts, want);
    // Reversing twice has to restore the block exactly, record boundaries included, not just the
    // same points.
    poly.ReverseAllContours();
    EXPECT_EQ(blockBytes(*poly.GetContour(0).data), before);

    // One quadratic run back to the start: c1, c2, s becomes c2, c1, s.
    const CPointF run[] = {{10, 0}, {10, 10}, {0, 0}};
    COutlinePolygon q;
    q.AddContour(qm::ContourBuilder(CPointF(0, 0)).quadRun(run, 3).build());
    q.ReverseContour(0);
    qm::ContourRecordReader r2(q.GetContour(0).data.get());
    ASSERT_TRUE(r2.next(rec));
    EXPECT_EQ(rec.type, 2);
    EXPECT_EQ(rec.point(0), CPointF(10, 10));
    EXPECT_EQ(rec.point(1), CPointF(10, 0));
    EXPECT_EQ(rec.point(2), CPointF(0, 0));
}

TEST(OutlinePolygon, CopyIsDeepAndSkipsTheSegmentTable)
{
    COutlinePolygon poly;
    poly.AddContour(mixedContour());
    // Set after the contour was added, so the orientation check on the clone's contour also covers
    // a value passed on to contours already present.
    poly.SetOrientation(2);
    poly.BuildSegmentTable();
    const auto copy = poly.Clone();
    EXPECT_FALSE(copy->HasSegmentTable());
    EXPECT_EQ(copy->GetOrientation(), 2);
    EXPECT_EQ(copy->GetContour(0).orientation, 2);
    // Different addresses with equal bytes show that the clone owns its own block.
    EXPECT_NE(copy->GetContour(0).data.get(), poly.GetContour(0).data.get());
    EXPECT_EQ(blockBytes(*copy->GetContour(0).data), blockBytes(*poly.GetContour(0).data));
}

TEST(OutlinePolygon, SegmentTableAndDistance)
{
    COutlinePolygon poly;
    poly.AddContour(mixedContour());
    poly.BuildSegmentTable();
    const std::vector<OutlineSegment>& segs = poly.GetSegments(0);
    // Two lines, two quadratic pieces of the three-point run, the closing line.
    ASSERT_EQ(segs.size(), 5u);
    // Two neighbouring control points meet at their midpoint: (40, 10) and (50, 30) give (45, 20),
    // which ends the first piece and starts the second.
    EXPECT_EQ(segs[2].type, 2);
    EXPECT_EQ(segs[2].p0, CPointF(20, 5));
    EXPECT_EQ(segs[2].p2, CPointF(45, 20));
    EXPECT_EQ(segs[3].p0, CPointF(45, 20));
    EXPECT_EQ(segs[3].p2, CPointF(30, 40));

    CPointF nearest(-1, -1);
    const qm::SegmentCellEntry onLine{0, 0, nullptr};
    EXPECT_FLOAT_EQ(poly.DistanceToEdge(10, 0, onLine, nearest), 0.0f);
    EXPECT_EQ(nearest, CPointF(10, 0));
    // Index 9 lies past the five segments, so the lookup answers -1 instead of reading beyond the
    // table.
    const qm::SegmentCellEntry stale{0, 9, nullptr};
    EXPECT_EQ(poly.DistanceToEdge(10, 0, stale, nearest), -1.0f);
    poly.FreeSegmentTable();
    // The entry that gave distance 0 above is refused once the table is gone.
    EXPECT_EQ(poly.DistanceToEdge(10, 0, onLine, nearest), -1.0f);
}

TEST(OutlinePolygon, DamagedBlocksStopAtTheirSize)
{
    // A record whose count runs past the block: the walk ends before it.
    qm::ContourDataPtr d = qm::allocContourData(12 + 4 + 8);
    const int16_t type = 1;
    // The block has room for a single 8-byte point, while 500 points would need 4000 bytes.
    const uint16_t count = 500;
    std::memcpy(reinterpret_cast<uint8_t*>(d.get()) + 12, &type, 2);
    std::memcpy(reinterpret_cast<uint8_t*>(d.get()) + 14, &count, 2);
    COutlinePolygon poly;
    poly.AddContour(std::move(d));
    // Reversing walks the records too, so it has to stop at the block's end just as building the
    // table does.
    poly.ReverseContour(0);
    poly.BuildSegmentTable();
    EXPECT_TRUE(poly.GetSegments(0).empty());
}

TEST(OutlinePolygon, OffsetPointsBridgeDegeneratePieces)
{
    // A square with a repeated corner and a repeated start: every piece gets
    // an offset copy, degenerate ones join their neighbours.
    OutlineContour c;
    c.orientation = 2;
    c.data = qm::ContourBuilder(CPointF(0, 0))
                 .lineTo({0, 0})
                 .lineTo({10, 0})
                 .lineTo({10, 0})
                 .lineTo({10, 0})
                 .lineTo({10, 10})
                 .lineTo({0, 10})
                 .lineTo({0, 0})
                 .build();
    CPointFArray starts, ends;
    // With orientation 2 and this point order, a distance of 2 moves the edges outwards: the top
    // edge goes up to y = -2 and the right edge out to x = 12.
    OffsetContourPoints(c, 2, starts, ends);
    ASSERT_EQ(starts.GetSize(), 7);
    ASSERT_EQ(ends.GetSize(), 7);
    // The leading degenerate piece runs from the last end to the first start.
    EXPECT_EQ(starts[0], ends[6]);
    EXPECT_EQ(ends[0], starts[1]);
    EXPECT_EQ(starts[1], CPointF(0, -2));
    // Two degenerate pieces at (10, 0): the first bridges, the second is a point.
    EXPECT_EQ(starts[2], ends[1]);
    EXPECT_EQ(ends[2], starts[4]);
    EXPECT_EQ(starts[3], starts[4]);
    EXPECT_EQ(ends[3], starts[4]);
    EXPECT_EQ(starts[4], CPointF(12, 0));
}

// The one walk over a contour's pieces: quadratic runs of two or more points
// joined at control midpoints, everything else straight, a one-point run too.
TEST(ContourPieces, RunsSplitAtControlMidpointsAndLonePointsAreStraight)
{
    const CPointF run[] = {{40, 10}, {50, 30}, {30, 40}};
    const CPointF lone[] = {{60, 60}};
    const qm::ContourDataPtr data =
        qm::ContourBuilder(CPointF(0, 0)).lineTo({10, 0}).quadRun(run, 3).quadRun(lone, 1).build();
    struct Seen
    {
        bool quad;
        int type;
        CPointF from, control, end;
    };
    std::vector<Seen> seen;
    // The callback returns nothing here, and the walk runs through to the end.
    qm::walkContourPieces(*data, [&](const qm::ContourPiece& p) {
        seen.push_back({p.quadratic, p.recordType, p.from, p.control, p.end});
    });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[0].quad);
    EXPECT_EQ(seen[0].end, CPointF(10, 0));
    EXPECT_TRUE(seen[1].quad);
    EXPECT_EQ(seen[1].from, CPointF(10, 0));
    EXPECT_EQ(seen[1].control, CPointF(40, 10));
    EXPECT_EQ(seen[1].end, CPointF(45, 20));
    EXPECT_TRUE(seen[2].quad);
    EXPECT_EQ(seen[2].control, CPointF(50, 30));
    EXPECT_EQ(seen[2].end, CPointF(30, 40));
    EXPECT_FALSE(seen[3].quad);
    // The lone point is drawn straight, yet the piece still reports the type of the record it came
    // from.
    EXPECT_EQ(seen[3].type, qm::kOutlineQuadRecord);
    EXPECT_EQ(seen[3].from, CPointF(30, 40));
    EXPECT_EQ(seen[3].end, CPointF(60, 60));

    int visits = 0;
    // A callback that returns bool can end the walk: the line returns true, the first quadratic
    // piece returns false, so two of the four pieces are visited.
    qm::walkContourPieces(*data, [&](const qm::ContourPiece& p) {
        ++visits;
        return !p.quadratic;
    });
    EXPECT_EQ(visits, 2);
}
