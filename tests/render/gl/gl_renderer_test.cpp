// The renderer's rules that need no context: viewport and checkerboard.
#include "render/gl/gl_renderer.h"
#include "tests/support/gl_recorder.h"

#include <gtest/gtest.h>

namespace {

TEST(GlRenderer, ViewportFollowsTheRenderScaleOnlyOffScreen)
{
    struct Case
    {
        int w, h, x, y, offscreen;
        float scale;
        qm::Viewport expected;
    };
    const Case cases[] = {
        {101, 51, -1, -1, 1, 0.5f, {0, 0, 51, 26}},
        {101, 51, -1, -1, 1, 2.0f, {0, 0, 204, 104}},
        {101, 51, -1, -1, 1, 1.0f, {0, 0, 101, 51}},
        {101, 51, -1, -1, 0, 0.5f, {0, 0, 101, 51}},
        // x of 0 is the whole target whatever y is.
        {101, 51, 0, 5, 1, 1.0f, {0, 0, 101, 51}},
        {101, 51, 1, 5, 1, 0.5f, {1, 5, 101, 51}},
        {640, 480, 20, 30, 0, 1.0f, {20, 30, 640, 480}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::setupViewport(c.w, c.h, c.x, c.y, c.offscreen, c.scale), c.expected)
            << c.w << "x" << c.h << " at " << c.x << "," << c.y << " scale " << c.scale;
}

TEST(GlRenderer, CheckerboardStretchesWholeCellsOverTheRectangle)
{
    qm::test::GlRecorder gl;
    DrawCheckerboard(qm::Rect{0, 0, 25, 9}, 10);
    const auto prims = gl.primitives();
    ASSERT_EQ(prims.size(), 1u);
    ASSERT_EQ(prims[0].mode, qm::kGlQuads);
    ASSERT_EQ(prims[0].vertices.size(), 8u); // 2 x 1 cells of 12.5 x 9
    const auto& v = prims[0].vertices;
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(v[1].x, 12.5f);
    EXPECT_FLOAT_EQ(v[2].y, 9.0f);
    EXPECT_FLOAT_EQ(v[5].x, 25.0f);
    EXPECT_EQ(v[0].rgba[0], qm::kCheckerGrey);
    EXPECT_EQ(v[4].rgba[0], 255);
    EXPECT_EQ(v[4].rgba[3], 255);
    // Texturing is switched off first: plain cells.
    EXPECT_EQ(gl.callsNamed("disable").at(0).args.at(0), qm::kGlTexture2D);
}

TEST(GlRenderer, CheckerboardKeepsOneCellForSmallOrOddSizes)
{
    qm::test::GlRecorder gl;
    // Smaller than a cell, and a zero cell size: one cell either way.
    DrawCheckerboard(qm::Rect{5, 5, 9, 8}, 10);
    DrawCheckerboard(qm::Rect{0, 0, 30, 30}, 0);
    const auto prims = gl.primitives();
    ASSERT_EQ(prims.size(), 2u);
    EXPECT_EQ(prims[0].vertices.size(), 4u);
    EXPECT_EQ(prims[1].vertices.size(), 4u);
    // 3 x 2 cells over 35 x 20 with offset origin: the second row starts white.
    EXPECT_EQ(qm::checkerCellCount(35, 10), 3);
    EXPECT_EQ(qm::checkerCellCount(20, 10), 2);
    EXPECT_FLOAT_EQ(qm::checkerEdge(100, 35, 3, 1), 100.0f + 35.0f / 3.0f);
}

} // namespace
