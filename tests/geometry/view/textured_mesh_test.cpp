/*
 * Checks the draw calls, the in-place transform and the integer bounds of CTexturedMesh on one
 * small quad. The tests fill the vertex and index vectors directly instead of calling Build. A
 * GlRecorder picks up the GL calls made while it is alive, so it has to be constructed before
 * Draw.
 */
#include "geometry/view/textured_mesh.h"

#include "geometry/object_transform.h"
#include "tests/support/gl_recorder.h"

#include <gtest/gtest.h>

#include <vector>

using qm::test::GlCall;
using qm::test::GlRecorder;

namespace {

CTexturedMesh quadMesh()
{
    CTexturedMesh mesh;
    // The fractions make truncating and rounding differ: 10.9 becomes 10 or 11, and 0.7 becomes 0
    // or 1.
    mesh.m_vertices = {
        {0.2f, 0.7f, 0, 0, -1}, {10.9f, 0.7f, 1, 0, -1}, {10.9f, 5.1f, 1, 1, -1}, {0.2f, 5.1f, 0, 1, -1}};
    mesh.m_indices = {0, 1, 2, 2, 3, 0};
    return mesh;
}

std::vector<int> firstColour(const GlRecorder& gl)
{
    const auto calls = gl.callsNamed("color4ub");
    if (calls.empty())
        return {};
    return std::vector<int>(calls[0].args.begin(), calls[0].args.end());
}

} // namespace

TEST(TexturedMesh, DrawSendsColourAsRgbaFromBgraBytes)
{
    CTexturedMesh mesh = quadMesh();
    {
        GlRecorder gl;
        mesh.Draw(nullptr);
        EXPECT_EQ(firstColour(gl), (std::vector<int>{255, 255, 255, 255}));
    }
    {
        GlRecorder gl;
        // Memory order is blue, green, red, alpha, so this is half-transparent red and goes out as
        // 255, 0, 0, 128.
        const uint8_t bgra[4] = {0, 0, 255, 128};
        mesh.Draw(bgra);
        EXPECT_EQ(firstColour(gl), (std::vector<int>{255, 0, 0, 128}));
    }
    {
        GlRecorder gl;
        const uint8_t bgra[4] = {0x11, 0x22, 0x33, 0x44};
        mesh.Draw(bgra);
        EXPECT_EQ(firstColour(gl), (std::vector<int>{0x33, 0x22, 0x11, 0x44}));
    }
}

TEST(TexturedMesh, DrawSendsEachCornerTexCoordBeforeVertex)
{
    CTexturedMesh mesh = quadMesh();
    GlRecorder gl;
    mesh.Draw(nullptr);
    const auto prims = gl.primitives();
    ASSERT_EQ(prims.size(), 1u);
    EXPECT_EQ(prims[0].mode, qm::kGlTriangles);
    ASSERT_EQ(prims[0].vertices.size(), 6u);
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) {
        const auto& v = prims[0].vertices[static_cast<size_t>(i)];
        const auto& m = mesh.m_vertices[static_cast<size_t>(order[i])];
        EXPECT_EQ(v.x, m.x);
        EXPECT_EQ(v.y, m.y);
        EXPECT_EQ(v.u, m.u);
        EXPECT_EQ(v.v, m.v);
    }
    // Strictly alternating: texCoord2f, vertex2f, ...
    const auto& calls = gl.calls();
    ASSERT_EQ(calls.size(), 1u + 1u + 12u + 1u);
    // Two calls precede the corners and one follows, so the corner calls fill indices 2 to 13. A
    // GL vertex takes the texture coordinate current at that moment; sent after its vertex, it
    // would apply to the next corner.
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(calls[2 + i].name, i % 2 == 0 ? "texCoord2f" : "vertex2f");
}

TEST(TexturedMesh, TriangleWithIndexPastVerticesIsSkipped)
{
    CTexturedMesh mesh = quadMesh();
    // Index 9 is past the four vertices, so 0, 1, 9 is dropped whole while 2, 3, 0 still draws.
    mesh.m_indices = {0, 1, 9, 2, 3, 0};
    GlRecorder gl;
    mesh.Draw(nullptr);
    ASSERT_EQ(gl.primitives().size(), 1u);
    EXPECT_EQ(gl.primitives()[0].vertices.size(), 3u);
}

TEST(TexturedMesh, TransformMovesPositionsOnly)
{
    CTexturedMesh mesh = quadMesh();
    CMatrix3 m;
    m.SetTranslation(CPointF(5, 7));
    mesh.Transform(m);
    const CTexturedMesh before = quadMesh();
    for (size_t i = 0; i < mesh.m_vertices.size(); ++i) {
        EXPECT_FLOAT_EQ(mesh.m_vertices[i].x, before.m_vertices[i].x + 5);
        EXPECT_FLOAT_EQ(mesh.m_vertices[i].y, before.m_vertices[i].y + 7);
        EXPECT_EQ(mesh.m_vertices[i].u, before.m_vertices[i].u);
        EXPECT_EQ(mesh.m_vertices[i].v, before.m_vertices[i].v);
    }
}

TEST(TexturedMesh, BoundsTruncateOrRoundPerForm)
{
    CTexturedMesh mesh = quadMesh();
    EXPECT_EQ(mesh.GetBounds(CObjectTransform()), (qm::Rect{0, 0, 10, 5}));
    // First vertex truncated, the others rounded half away from zero.
    EXPECT_EQ(mesh.GetVertexBounds(), (qm::Rect{0, 0, 11, 5}));

    CObjectTransform moved;
    moved.m_position = CPointF(100, -50);
    // The offset is added before truncation toward zero: 0.7 - 50 = -49.3 gives -49, and 5.1 - 50
    // = -44.9 gives -44. Flooring would give -50 and -45.
    EXPECT_EQ(mesh.GetBounds(moved), (qm::Rect{100, -49, 110, -44}));

    mesh.m_vertices = {{-0.5f, -2.5f, 0, 0, -1}, {-3.5f, 1.5f, 0, 0, -1}};
    // -0.5 and -2.5 truncate to 0 and -2; -3.5 and 1.5 round to -4 and 2.
    EXPECT_EQ(mesh.GetVertexBounds(), (qm::Rect{-4, -2, 0, 2}));

    const CTexturedMesh empty;
    EXPECT_EQ(empty.GetBounds(CObjectTransform()), qm::Rect{});
    EXPECT_EQ(empty.GetVertexBounds(), qm::Rect{});
    EXPECT_EQ(empty.GetVertexCount(), 0);
    EXPECT_EQ(CTexturedMesh().Build(), 1);
}
