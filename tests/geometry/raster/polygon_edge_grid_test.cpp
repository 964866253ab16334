// The grid's nearest-edge search against the plain walk over every edge:
// the same point and the same edge, ties included, on random polygons and
// on the degenerate ones.
#include "geometry/raster/polygon_edge_grid.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<CPointF> randomPolygon(std::mt19937& rng, int count, int extent)
{
    std::uniform_int_distribution<int> coord(-extent / 4, extent + extent / 4);
    std::vector<CPointF> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(float(coord(rng)), float(coord(rng)));
    return points;
}

void expectSameAsPlain(const std::vector<CPointF>& polygon, CPointF p, float cell = 0.0f)
{
    const qm::PolygonEdgeGrid grid(polygon, cell);
    const qm::PolygonNearest plain = qm::NearestOnPolygonPlain(polygon, p);
    const qm::PolygonNearest fast = grid.Nearest(p);
    ASSERT_EQ(fast.edge, plain.edge) << "at " << p.x << "," << p.y;
    ASSERT_EQ(fast.point.x, plain.point.x);
    ASSERT_EQ(fast.point.y, plain.point.y);
    ASSERT_EQ(fast.distance, plain.distance);
}

} // namespace

TEST(PolygonEdgeGrid, FindsWhatThePlainSearchFindsOnRandomPolygons)
{
    std::mt19937 rng(60);
    // Whole-pixel corners and points make many equal distances: the lowest
    // edge index must win them in both searches.
    std::uniform_int_distribution<int> query(-80, 280);
    for (int round = 0; round < 60; ++round) {
        const int count = 1 + round % 7 * 9;
        const std::vector<CPointF> polygon = randomPolygon(rng, count, 200);
        const float cell = round % 3 == 0 ? 0.0f : float(2 + round % 5 * 7);
        const qm::PolygonEdgeGrid grid(polygon, cell);
        for (int i = 0; i < 300; ++i) {
            const CPointF p(float(query(rng)), float(query(rng)));
            const qm::PolygonNearest plain = qm::NearestOnPolygonPlain(polygon, p);
            const qm::PolygonNearest fast = grid.Nearest(p);
            ASSERT_EQ(fast.edge, plain.edge) << "round " << round << " at " << p.x << "," << p.y;
            ASSERT_EQ(fast.point.x, plain.point.x);
            ASSERT_EQ(fast.point.y, plain.point.y);
        }
    }
}

TEST(PolygonEdgeGrid, TiesFallToTheLowestEdgeAndDegenerateOutlinesWork)
{
    // A square: its centre is as near to all four edges (edge 0 closes it).
    const std::vector<CPointF> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(qm::NearestOnPolygonPlain(square, CPointF(5, 5)).edge, 0);
    expectSameAsPlain(square, CPointF(5, 5));
    expectSameAsPlain(square, CPointF(5, 5), 2.0f);
    // A corner is as near to its two edges.
    expectSameAsPlain(square, CPointF(-3, -3), 3.0f);

    struct Case
    {
        const char* name;
        std::vector<CPointF> polygon;
        CPointF p;
        CPointF expected;
        int edge;
    };
    const std::vector<Case> cases = {
        {"empty", {}, {7, 7}, {0, 0}, -1},
        {"one point", {{4, 5}}, {40, 50}, {4, 5}, 0},
        {"repeated point", {{4, 5}, {4, 5}, {4, 5}}, {0, 0}, {4, 5}, 0},
        {"two points", {{0, 0}, {10, 0}}, {5, 3}, {5, 0}, 0},
        {"collinear", {{0, 0}, {5, 0}, {10, 0}}, {7, -2}, {7, 0}, 0},
        {"far outside", {{0, 0}, {10, 0}, {10, 10}}, {1e5f, -3e4f}, {10, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qm::PolygonNearest plain = qm::NearestOnPolygonPlain(c.polygon, c.p);
        EXPECT_EQ(plain.edge, c.edge);
        EXPECT_EQ(plain.point.x, c.expected.x);
        EXPECT_EQ(plain.point.y, c.expected.y);
        expectSameAsPlain(c.polygon, c.p);
    }
}

TEST(PolygonEdgeGrid, LongEdgesAcrossManyCellsAreFound)
{
    // Few long diagonal edges over a fine grid: each edge lies in a long run
    // of cells, and the nearest one is often many rings away.
    const std::vector<CPointF> polygon = {{0, 0}, {1000, 37}, {990, 1000}, {13, 960}};
    const qm::PolygonEdgeGrid grid(polygon, 4.0f);
    EXPECT_GT(grid.Columns() * grid.Rows(), 10000);
    for (int y = -50; y <= 1050; y += 37)
        for (int x = -50; x <= 1050; x += 41) {
            const CPointF p(static_cast<float>(x), static_cast<float>(y));
            const qm::PolygonNearest plain = qm::NearestOnPolygonPlain(polygon, p);
            const qm::PolygonNearest fast = grid.Nearest(p);
            ASSERT_EQ(fast.edge, plain.edge) << x << "," << y;
            ASSERT_EQ(fast.point.x, plain.point.x);
            ASSERT_EQ(fast.point.y, plain.point.y);
        }
}
