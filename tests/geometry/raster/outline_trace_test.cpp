/*
 * Byte masks are turned into corner polygons by tracing, and polygons are turned back into spans
 * or masks by filling; the tests pin down each direction and then join them. Tracing consumes its
 * input, zeroing the mask as it goes, so a caller that still needs the pixels must copy them
 * first. Polygon corners lie on the grid lines between pixels, which is why a traced outline can
 * be filled again without gaining or losing a pixel. The final test relies on this to rebuild
 * random masks exactly.
 */
#include "geometry/raster/outline_trace.h"

#include "geometry/raster/mask_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using qm::IntPolygon;
using qm::Point;

// Pixels are stored row by row, so (x, y) sits at y * w + x. The points are not range-checked and
// must lie inside w by h.
std::vector<uint8_t> bitmap(int w, int h, std::initializer_list<Point> set)
{
    std::vector<uint8_t> v(static_cast<size_t>(w) * h, 0);
    for (Point p : set)
        v[p.y * w + p.x] = 255;
    return v;
}

bool allZero(const std::vector<uint8_t>& v)
{
    for (uint8_t b : v)
        if (b)
            return false;
    return true;
}

// Each contour becomes its own polygon, holes included. Nothing marks a hole, so the fill has to
// leave it empty from the geometry alone.
qm::PolygonList toPolygonList(const std::vector<IntPolygon>& contours)
{
    qm::PolygonList list;
    for (const IntPolygon& c : contours) {
        auto node = std::make_unique<CPolygonNode>();
        for (Point p : c)
            node->m_points.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        list.push_back(std::move(node));
    }
    return list;
}

} // namespace

TEST(OutlineTrace, SinglePixelIsStoredReversedAndErased)
{
    auto v = bitmap(8, 8, {{3, 4}});
    std::vector<IntPolygon> contours;
    EXPECT_EQ(TraceMaskOutlines(v.data(), 8, 8, contours), 1);
    ASSERT_EQ(contours.size(), 1u);
    // The boundary is visited from (3, 4) through (4, 4) and (4, 5) to (3, 5), then stored back to
    // front.
    EXPECT_EQ(contours[0], (IntPolygon{{3, 5}, {4, 5}, {4, 4}, {3, 4}}));
    EXPECT_TRUE(allZero(v));
}

TEST(OutlineTrace, CornerTouchingPixelsAreOneRegion)
{
    auto v = bitmap(3, 3, {{0, 0}, {1, 1}});
    std::vector<IntPolygon> contours;
    TraceMaskOutlines(v.data(), 3, 3, contours);
    ASSERT_EQ(contours.size(), 1u);
    IntPolygon visiting = contours[0];
    std::reverse(visiting.begin(), visiting.end());
    // The path passes through the shared corner (1, 1) twice, once on the way to the second pixel
    // and once on the way back, giving eight corners instead of two separate squares.
    EXPECT_EQ(visiting, (IntPolygon{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}));
    EXPECT_TRUE(allZero(v));
}

TEST(OutlineTrace, SquareWithAHoleGivesTwoContoursAndEmptyGivesNone)
{
    // The pixels are 1 rather than 255, since any non-zero byte counts as set.
    std::vector<uint8_t> v(9 * 9, 0);
    for (int y = 2; y < 7; ++y)
        for (int x = 2; x < 7; ++x)
            v[y * 9 + x] = (x == 4 && y == 4) ? 0 : 1;
    std::vector<IntPolygon> contours;
    TraceMaskOutlines(v.data(), 9, 9, contours);
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_EQ(contours[0].size(), 20u); // every corner along the 5 x 5 boundary
    // The hole is stored in the opposite turning direction to an outer boundary, such as that of
    // the single pixel above.
    EXPECT_EQ(contours[1], (IntPolygon{{4, 4}, {5, 4}, {5, 5}, {4, 5}}));
    EXPECT_TRUE(allZero(v));

    std::vector<uint8_t> empty(16, 0);
    contours.clear();
    TraceMaskOutlines(empty.data(), 4, 4, contours);
    EXPECT_TRUE(contours.empty());
}

TEST(HardFill, RectangleCoversItsTopLeftPixels)
{
    std::vector<qm::Span> spans;
    PolygonToSpans(IntPolygon{{2, 3}, {6, 3}, {6, 8}, {2, 8}}, spans);
    std::vector<qm::Span> expected;
    // A span holds x, y and length. The right edge 6 and the bottom row 8 are excluded, leaving
    // columns 2 to 5 and rows 3 to 7.
    for (int y = 3; y < 8; ++y)
        expected.push_back({2, y, 4});
    EXPECT_EQ(spans, expected);

    // Fractions are dropped, not rounded, before the mask's origin is subtracted: 12.9 becomes 12
    // and then column 2, and 28.7 becomes 28 and then the excluded row 8.
    qm::PolygonList list;
    list.push_back(std::make_unique<CPolygonNode>(
        std::vector<CPointF>{{12.9f, 23.5f}, {16.2f, 23.0f}, {16.0f, 28.7f}, {12.0f, 28.0f}}));
    CMaskBuffer mask(10, 20, 20, 30); // placed at (10, 20)
    // Pre-filled with a value that is neither 0 nor 255, so the zeros expected outside the shape
    // prove that the fill clears the mask first.
    mask.Fill(7);
    FillPolygonsIntoMask(list, mask);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
            EXPECT_EQ(mask.Data()[y * 10 + x], inside ? 255 : 0) << x << "," << y;
        }
}

TEST(HardFill, SliverNarrowerThanAPixelStillShows)
{
    // A thin triangle: rows 1 to 3 have both edges inside pixel 2 (right <
    // left after rounding), which still sets that one byte.
    qm::PolygonList list;
    list.push_back(std::make_unique<CPolygonNode>(std::vector<CPointF>{{1, 0}, {3, 8}, {2, 8}}));
    CMaskBuffer mask(0, 0, 4, 8);
    FillPolygonsIntoMask(list, mask);
    std::vector<uint8_t> expected(32, 0);
    // At row 3 the edges lie at x = 1.375 and 1.75. From row 4 on the right edge has reached x = 2
    // or more, and those rows stay empty.
    for (int y = 1; y <= 3; ++y)
        expected[y * 4 + 2] = 255;
    EXPECT_EQ(std::vector<uint8_t>(mask.Data(), mask.Data() + 32), expected);
    // Polygons far outside the mask are clipped away without scanning their rows.
    list.push_back(std::make_unique<CPolygonNode>(
        std::vector<CPointF>{{-1e9f, -1e9f}, {1e9f, -1e9f}, {1e9f, -9e8f}, {-1e9f, -9e8f}}));
    // No pixels are compared afterwards; the call just has to return, although the added polygon
    // spans a hundred million rows.
    FillPolygonsIntoMask(list, mask);
}

TEST(OutlineTrace, TraceThenHardFillRebuildsRandomMasks)
{
    // The fixed seed makes each run test the same masks, so a reported round can be reproduced.
    std::mt19937 rng(1234);
    for (int round = 0; round < 40; ++round) {
        const int w = 1 + static_cast<int>(rng() % 40);
        const int h = 1 + static_cast<int>(rng() % 40);
        const int density = static_cast<int>(rng() % 100);
        std::vector<uint8_t> v(static_cast<size_t>(w) * h);
        for (auto& b : v)
            b = static_cast<int>(rng() % 100) < density ? static_cast<uint8_t>(1 + rng() % 255) : 0;
        // Kept because tracing erases v, and the rebuilt mask needs something to be compared with.
        const std::vector<uint8_t> original = v;
        std::vector<IntPolygon> contours;
        TraceMaskOutlines(v.data(), w, h, contours);
        ASSERT_TRUE(allZero(v)) << "round " << round;

        CMaskBuffer mask(0, 0, w, h);
        FillPolygonsIntoMask(toPolygonList(contours), mask);
        // Source bytes range from 1 to 255, but the fill writes 255, so the comparison is set
        // against unset and not value against value.
        for (size_t i = 0; i < original.size(); ++i)
            ASSERT_EQ(mask.Data()[i], original[i] ? 255 : 0)
                << "round " << round << " pixel " << i % w << "," << i / w << " of " << w << "x" << h;
    }
}
