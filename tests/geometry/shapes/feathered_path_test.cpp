/*
 * Checks RasterizeFeatheredPath on rectangle paths, with the mask read back through two small
 * helpers. A hard mask (feather 0) is compared pixel by pixel, while a feathered one is judged
 * against the hard mask of the same path, by its edge and its total coverage.
 */
#include "geometry/shapes/feathered_path.h"

#include "geometry/interaction/path_frame.h"
#include "geometry/raster/mask_buffer.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRectangleShape = 0;

CPathFrame rectanglePath(const qm::Rect& r)
{
    CPathFrame path;
    path.BuildShape(kRectangleShape, &r, 0.0f);
    return path;
}

uint8_t at(const CMaskBuffer& m, int x, int y)
{
    // x and y are path coordinates and must lie inside the mask: its origin is taken off, and rows
    // are m_width bytes apart.
    return m.Data()[(y - m.m_y) * m.m_width + (x - m.m_x)];
}

long long mass(const CMaskBuffer& m)
{
    long long sum = 0;
    for (size_t i = 0; i < m.ByteCount(); ++i)
        sum += m.Data()[i];
    return sum;
}

} // namespace

TEST(FeatheredPath, EmptyPathGivesNoMask)
{
    CPathFrame empty;
    EXPECT_EQ(RasterizeFeatheredPath(empty, {0, 0, 10, 10}, 3), nullptr);
}

TEST(FeatheredPath, HardMaskCoversTheShapeAndIsCutToTheRectangle)
{
    const CPathFrame path = rectanglePath({20, 20, 60, 50});
    auto mask = RasterizeFeatheredPath(path, {0, 0, 40, 40}, 0);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->m_x, 0);
    EXPECT_EQ(mask->m_y, 0);
    EXPECT_EQ(mask->m_width, 40);
    EXPECT_EQ(mask->m_height, 40);
    EXPECT_EQ(at(*mask, 30, 30), 255); // inside
    EXPECT_EQ(at(*mask, 39, 39), 255); // inside, at the cut edge
    EXPECT_EQ(at(*mask, 5, 5), 0);     // outside
}

TEST(FeatheredPath, FeatherSoftensTheEdgeAndKeepsTheMass)
{
    const qm::Rect shape{30, 30, 70, 70};
    // The 30 pixels around the shape leave the 5 pixel feather room, since coverage cut off at the
    // rectangle would lower the soft mass and upset the ratio.
    const qm::Rect all{0, 0, 100, 100};
    const CPathFrame path = rectanglePath(shape);
    auto hard = RasterizeFeatheredPath(path, all, 0);
    auto soft = RasterizeFeatheredPath(path, all, 5);
    ASSERT_TRUE(hard && soft);
    EXPECT_EQ(at(*soft, 50, 50), 255);               // far inside stays full
    EXPECT_EQ(at(*soft, 10, 10), 0);                 // far outside stays empty
    EXPECT_GT(at(*soft, 27, 50), 0);                 // the blur spreads outward...
    EXPECT_LT(at(*soft, 31, 50), at(*hard, 31, 50)); // ...and eats into the edge
    const double ratio = double(mass(*soft)) / double(mass(*hard));
    EXPECT_NEAR(ratio, 1.0, 0.02);
}
