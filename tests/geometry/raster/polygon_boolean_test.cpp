/*
 * Tests polygon nodes, then the union and subtraction of whole lists of them. Each boolean
 * operation takes its list as input and leaves its result in the same list, which owns the nodes.
 * The resulting rings are not compared point by point; the tests check how many there are, their
 * area and, where holes matter, the mask they fill. Coordinates have y pointing down, so clockwise
 * means clockwise on screen.
 */
#include "geometry/raster/polygon_boolean.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/outline_trace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Lists the corners from (x0, y0) along the top edge first, which is clockwise with y down;
// reversing the list gives the other winding over the same area.
std::unique_ptr<CPolygonNode> square(float x0, float y0, float x1, float y1, bool clockwise = true)
{
    std::vector<CPointF> pts{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (!clockwise)
        std::reverse(pts.begin(), pts.end());
    return std::make_unique<CPolygonNode>(std::move(pts));
}

// Takes ownership of the raw pointers, which is why callers pass release() or new. An
// initializer_list hands out its elements as const, so unique_ptr elements could not be moved out
// of one.
qm::PolygonList listOf(std::initializer_list<CPolygonNode*> nodes)
{
    qm::PolygonList list;
    for (CPolygonNode* n : nodes)
        list.emplace_back(n);
    return list;
}

// Signed area (positive for clockwise on screen, y down).
double areaOf(const CPolygonNode& n)
{
    // Sums the cross products of neighbouring points, the modulus joining the last point to the
    // first. A clockwise 4 x 4 square at the origin gives 0 + 16 + 16 + 0 = 32, halved to 16. The
    // products are taken in double to keep float rounding out of the comparisons.
    double a = 0;
    for (int i = 0; i < n.Count(); ++i) {
        const CPointF& p = n.m_points[i];
        const CPointF& q = n.m_points[(i + 1) % n.Count()];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a / 2;
}

} // namespace

TEST(PolygonNode, OrientationTellsTheTwoWindingsApart)
{
    EXPECT_EQ(square(0, 0, 4, 4, true)->GetOrientation(), 2);
    EXPECT_EQ(square(0, 0, 4, 4, false)->GetOrientation(), 1);
    // Fewer than 3 points: no turn to read, and no modulus by zero.
    EXPECT_EQ(CPolygonNode().GetOrientation(), 1);
    EXPECT_EQ(CPolygonNode({{1, 1}, {2, 2}}).GetOrientation(), 1);
}

TEST(PolygonNode, CleanUpDropsNearAndCollinearPoints)
{
    // Of the seven points, indices 0, 1 and 4 equal the point before them in the input and go,
    // leaving four. The links are created first so that the later size check can show they shrink
    // together with the points.
    CPolygonNode near({{0, 0}, {0, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}, {0, 0}});
    near.CreateLinks();
    near.RemoveNearPoints(0);
    // The first point equals its input predecessor (the closing point), so
    // it is the one that goes.
    EXPECT_EQ(near.m_points, (std::vector<CPointF>{{4, 0}, {4, 4}, {0, 4}, {0, 0}}));
    CPolygonNode closing({{0, 0}, {4, 0}, {4, 4}, {0, 0}, {0, 0}});
    closing.RemoveNearPoints(0);
    EXPECT_EQ(closing.m_points, (std::vector<CPointF>{{4, 0}, {4, 4}, {0, 0}}));
    EXPECT_EQ(near.m_links.size(), 4u);

    // Each point is compared with its predecessor in the input, not with the last one kept, so
    // equal points all remove each other and none is left.
    CPolygonNode all({{1, 1}, {1, 1}, {1, 1}});
    all.RemoveNearPoints(0.5f);
    EXPECT_EQ(all.Count(), 0);

    // The point (2, 0.1) lies 0.1 from the line between its neighbours, inside the 0.2 tolerance.
    // The second call finds nothing more to drop and returns 0.
    CPolygonNode side({{0, 0}, {2, 0.1f}, {4, 0}, {4, 4}, {0, 4}});
    EXPECT_EQ(side.RemoveCollinearPoints(0.2f), 1);
    EXPECT_EQ(side.m_points, (std::vector<CPointF>{{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    EXPECT_EQ(side.RemoveCollinearPoints(0.2f), 0);

    EXPECT_FLOAT_EQ(PointToLineDistance({3, 5}, {0, 1}, {10, 1}), 4.0f);
    EXPECT_FLOAT_EQ(PointToLineDistance({3, 5}, {0, 1}, {0, 1}), 5.0f); // a point, not a NaN
}

TEST(PolygonNode, ReverseCarriesTheLinkRecords)
{
    CPolygonNode n({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    n.CreateLinks();
    // Distinct numbers in each field make it possible to tell where every value ends up.
    for (int i = 0; i < 4; ++i)
        n.m_links[i] = {10 * i, 10 * i + 1, 100 + i, 200 + i};
    n.Reverse();
    EXPECT_EQ(n.m_points, (std::vector<CPointF>{{0, 1}, {1, 1}, {1, 0}, {0, 0}}));
    // The first two fields travel with their point and change places: record 3 held 30, 31 and
    // arrives here as 31, 30. The last two stay at their index, so 100 and 200 are still in record
    // 0.
    EXPECT_EQ(n.m_links[0], (CPolygonNode::LinkRecord{31, 30, 100, 200}));
    EXPECT_EQ(n.m_links[3], (CPolygonNode::LinkRecord{1, 0, 103, 203}));
}

TEST(PolygonBoolean, UniteMergesOverlapsAndKeepsDisjointParts)
{
    struct Case
    {
        const char* what;
        qm::PolygonList list;
        size_t expected;
        double area;
    };
    // The overlapping squares share a 5 x 5 corner, so their area is 100 + 100 - 25 = 175 although
    // they wind in opposite directions.
    Case cases[] = {
        {"overlapping squares, opposite windings",
         listOf({square(0, 0, 10, 10).release(), square(5, 5, 15, 15, false).release()}), 1, 175},
        {"disjoint squares", listOf({square(0, 0, 10, 10).release(), square(20, 0, 30, 10).release()}), 2, 200},
        {"empty list", {}, 0, 0},
        {"a degenerate polygon adds nothing",
         listOf({square(0, 0, 2, 2).release(), new CPolygonNode({{0, 0}, {5, 5}})}), 1, 4},
    };
    for (Case& c : cases) {
        UnitePolygonList(c.list);
        ASSERT_EQ(c.list.size(), c.expected) << c.what;
        double area = 0;
        // The absolute value keeps the sum independent of which way a resulting ring winds.
        for (const auto& p : c.list)
            area += std::fabs(areaOf(*p));
        EXPECT_NEAR(area, c.area, 1e-3) << c.what;
    }

    // Four bars make a frame: its outer ring and its hole come back as two
    // rings of opposite winding.
    qm::PolygonList frame = listOf({square(0, 0, 10, 3).release(), square(0, 7, 10, 10).release(),
                                    square(0, 0, 3, 10).release(), square(7, 0, 10, 10).release()});
    UnitePolygonList(frame);
    ASSERT_EQ(frame.size(), 2u);
    const double a0 = areaOf(*frame[0]), a1 = areaOf(*frame[1]);
    // The outer ring covers 100 and the hole 4 * 4 = 16. Their absolute areas add up to 116, and
    // the negative product below shows that the signs differ.
    EXPECT_NEAR(std::fabs(a0) + std::fabs(a1), 116, 1e-3);
    EXPECT_LT(a0 * a1, 0);
}

TEST(PolygonBoolean, SubtractLinksTheHoleIntoOneRing)
{
    qm::PolygonList list = listOf({square(8, 8, 12, 12).release()});
    // The second argument is the polygon cut from, and the list holds what is taken away and then
    // receives the result.
    SubtractPolygons(list, *square(0, 0, 20, 20));
    ASSERT_EQ(list.size(), 1u);
    // The outline runs along the hole in the opposite direction to the outer edge, so the area of
    // the single ring already comes out as 384.
    EXPECT_NEAR(std::fabs(areaOf(*list[0])), 400 - 16, 1e-3);

    CMaskBuffer mask(0, 0, 20, 20);
    FillPolygonsIntoMask(list, mask);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool hole = x >= 8 && x < 12 && y >= 8 && y < 12;
            ASSERT_EQ(mask.Data()[y * 20 + x], hole ? 0 : 255) << x << "," << y;
        }

    // Nothing in common: A itself.
    qm::PolygonList away = listOf({square(30, 30, 40, 40).release()});
    // The result is the 5 x 5 square with area 25; the list's own square of area 100 has to
    // disappear.
    SubtractPolygons(away, *square(0, 0, 5, 5));
    ASSERT_EQ(away.size(), 1u);
    EXPECT_NEAR(std::fabs(areaOf(*away[0])), 25, 1e-3);
}

TEST(PolygonBoolean, IslandsInHolesAreSeparatePolygons)
{
    // A rectangle with two holes; an island goes into the first one.
    qm::PolygonList holes = listOf({square(10, 10, 40, 40).release(), square(60, 10, 70, 20).release()});
    // Both holes are joined to the outer outline, so a single polygon comes back, at index 0.
    SubtractPolygons(holes, *square(0, 0, 100, 50));
    ASSERT_EQ(holes.size(), 1u);
    holes.push_back(square(20, 20, 30, 30));
    // The island at index 1 lies inside the first hole without touching its edge, so there is
    // nothing to merge and two polygons remain.
    UnitePolygonSets(holes, 1);
    ASSERT_EQ(holes.size(), 2u);

    CMaskBuffer mask(0, 0, 100, 50);
    FillPolygonsIntoMask(holes, mask);
    auto at = [&](int x, int y) { return mask.Data()[y * 100 + x]; };
    EXPECT_EQ(at(5, 5), 255);
    EXPECT_EQ(at(12, 12), 0);   // first hole
    EXPECT_EQ(at(25, 25), 255); // island
    EXPECT_EQ(at(65, 15), 0);   // second hole
    EXPECT_EQ(at(80, 45), 255);
}

TEST(PolygonBoolean, UniteSetsIgnoresTwoPointPolygons)
{
    // The squares overlap in a strip 5 wide, giving 100 + 100 - 50 = 150. The two-point polygons
    // lie well away from them, so one that survived would raise the count.
    qm::PolygonList list = listOf({square(0, 0, 10, 10).release(), new CPolygonNode({{50, 50}, {60, 60}}),
                                   square(5, 0, 15, 10).release(), new CPolygonNode({{-50, -50}, {-60, -60}})});
    UnitePolygonSets(list, 2);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NEAR(std::fabs(areaOf(*list[0])), 150, 1e-3);
}
