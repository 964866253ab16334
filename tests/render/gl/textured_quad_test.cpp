/*
 * Checks the geometry and texture coordinates of two kinds of quad by reading their vertices back,
 * with nothing drawn. Fields are set first, Build() turns them into vertices, and changes of place
 * come after that. The plain quad maps its rectangle straight to four corners, while the brush
 * stamp is built around the origin and then placed by Offset().
 */
#include "render/gl/textured_quad.h"

#include <gtest/gtest.h>

namespace {

TEST(TexturedQuad, CornersCarryTheTextureRect)
{
    CTexturedQuad quad;
    quad.m_rect = qm::Rect{0, 0, 10, 20};
    // The left half of the texture, its top at y = 0.
    quad.m_texRect[0] = 0.0f;
    quad.m_texRect[1] = 0.5f;
    quad.m_texRect[2] = 0.0f;
    quad.m_texRect[3] = 1.0f;
    ASSERT_EQ(quad.Build(), 1);
    ASSERT_EQ(quad.GetVertexCount(), 4);
    // Both triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(quad.m_indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    struct Expect
    {
        float x, y, u, v;
    };
    // Corners run top-left, bottom-left, bottom-right, top-right. The texture rect is ordered left
    // u, right u, top v, bottom v, so the third corner takes entries 1 and 3: (0.5, 1).
    const Expect expected[4] = {{0, 0, 0, 0}, {0, 20, 0, 1}, {10, 20, 0.5f, 1}, {10, 0, 0.5f, 0}};
    for (int i = 0; i < 4; ++i) {
        const qm::MeshVertex& v = quad.m_vertices[static_cast<size_t>(i)];
        EXPECT_EQ(v.x, expected[i].x) << i;
        EXPECT_EQ(v.y, expected[i].y) << i;
        EXPECT_EQ(v.u, expected[i].u) << i;
        EXPECT_EQ(v.v, expected[i].v) << i;
        EXPECT_EQ(v.extra, -1);
    }
}

TEST(BrushStampQuad, SquareFollowsTheTipSizeAspectAndAngle)
{
    struct Case
    {
        float size, aspect, angle;
        qm::Rect bounds;
    };
    // Size 10 reaches 8 to either side of the centre. The aspect scales the height before the
    // turn, so 0.5 gives 4, and 90 degrees then swaps the two extents.
    const Case cases[] = {
        {10.0f, 1.0f, 0.0f, {-8, -8, 8, 8}},
        {10.0f, 0.5f, 0.0f, {-8, -4, 8, 4}},
        // Turned a quarter: the flattened square stands upright.
        {10.0f, 0.5f, 90.0f, {-4, -8, 4, 8}},
    };
    for (const Case& c : cases) {
        CBrushStampQuad stamp;
        stamp.m_brushSize = c.size;
        stamp.m_brushAspect = c.aspect;
        stamp.m_brushAngle = c.angle;
        ASSERT_EQ(stamp.Build(), 1);
        EXPECT_EQ(stamp.GetVertexBounds(), c.bounds) << c.aspect << " " << c.angle;
    }
}

TEST(BrushStampQuad, OffsetMovesTheBuiltSquareAndTexRectMapsTheCorners)
{
    CBrushStampQuad stamp;
    // Offset before a build has nothing to move.
    stamp.Offset(CPointF(5.0f, 5.0f));
    EXPECT_EQ(stamp.GetVertexCount(), 0);

    stamp.m_brushSize = 10.0f;
    stamp.m_texRect[0] = 0.25f;
    stamp.m_texRect[1] = 0.75f;
    stamp.m_texRect[2] = 0.0f;
    stamp.m_texRect[3] = 0.5f;
    stamp.Build();
    // Unit (0, 0) -> (ul, vb); unit (1, 1) -> (ur, vt).
    EXPECT_FLOAT_EQ(stamp.m_vertices[0].u, 0.25f);
    EXPECT_FLOAT_EQ(stamp.m_vertices[0].v, 0.5f);
    EXPECT_FLOAT_EQ(stamp.m_vertices[2].u, 0.75f);
    EXPECT_FLOAT_EQ(stamp.m_vertices[2].v, 0.0f);

    stamp.Offset(CPointF(100.0f, 50.0f));
    stamp.Offset(CPointF(10.0f, 20.0f)); // from the saved square, not cumulative
    // -8 + 10 = 2 and -8 + 20 = 12; summing both offsets would give 102 and 62.
    EXPECT_FLOAT_EQ(stamp.m_vertices[0].x, 2.0f);
    EXPECT_FLOAT_EQ(stamp.m_vertices[0].y, 12.0f);
    EXPECT_FLOAT_EQ(stamp.m_vertices[2].x, 18.0f);
    EXPECT_FLOAT_EQ(stamp.m_vertices[2].y, 28.0f);
    // Texture coordinates are not touched by the offset.
    EXPECT_FLOAT_EQ(stamp.m_vertices[0].u, 0.25f);
}

} // namespace
