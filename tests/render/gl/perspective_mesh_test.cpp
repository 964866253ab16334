// The cast shadow's ground mesh: its corners and the cells a drawing may
// leave out (no context needed; the GL equality is in mask_pass_gl_test).
#include "render/gl/perspective_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

bool sameBits(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

} // namespace

// Every cell's corners are the points the plain drawing computes for that
// cell alone (cells of maxSide / (maxSide / 2) pixels, the last one cut at
// the tile's edge), shared corners included, in the drawing's order.
TEST(PerspectiveMesh, CornersAreThoseOfEachCellOnItsOwn)
{
    struct Case
    {
        const char* name;
        std::vector<qm::Rect> tiles;
        std::vector<qm::Size> sizes;
        qm::Rect image;
        int maxSide;
        CVector3 cast;
    };
    const Case cases[] = {
        {"one tile, odd sides", {{0, 0, 37, 21}}, {{37, 21}}, {100, 60, 137, 81}, 1024, {0.4f, 2.0f, 9.0f}},
        {"padded texture", {{0, 0, 30, 17}}, {{32, 32}}, {-5, 7, 25, 24}, 2048, {-1.5f, 0.3f, 4.0f}},
        {"tiles of 64",
         {{0, 0, 64, 64}, {64, 0, 90, 64}, {0, 64, 64, 70}, {64, 64, 90, 70}},
         {{64, 64}, {26, 64}, {64, 6}, {26, 6}},
         {12, 3, 102, 73},
         64,
         {1.5f, 3.0f, 10.0f}},
        {"odd largest side", {{0, 0, 40, 40}}, {{40, 40}}, {0, 0, 40, 40}, 100, {0.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qm::PerspectiveMesh mesh(c.tiles, c.sizes, c.image, c.maxSide, c.cast);
        ASSERT_EQ(mesh.TileCount(), c.tiles.size());
        const int steps = static_cast<int>(static_cast<float>(c.maxSide) / 2.0f + 1.0f);
        const float cell = static_cast<float>(c.maxSide) / static_cast<float>(steps - 1);
        const float iw = static_cast<float>(c.image.width()), ih = static_cast<float>(c.image.height());
        for (size_t t = 0; t < c.tiles.size(); ++t) {
            const qm::Rect& tile = c.tiles[t];
            const float tw = static_cast<float>(tile.width()), th = static_cast<float>(tile.height());
            const auto& cells = mesh.Cells(t);
            const auto& vertices = mesh.Vertices(t);
            size_t k = 0;
            for (int cy = 0; cy < steps - 1 && static_cast<float>(cy) * cell < th; ++cy)
                for (int cx = 0; cx < steps - 1 && static_cast<float>(cx) * cell < tw; ++cx, ++k) {
                    ASSERT_LT(k, cells.size());
                    const float x0 = static_cast<float>(cx) * cell, x1 = std::min(x0 + cell, tw);
                    const float y0 = static_cast<float>(cy) * cell, y1 = std::min(y0 + cell, th);
                    const float xs[4] = {x0, x1, x1, x0};
                    const float ys[4] = {y0, y0, y1, y1};
                    for (int i = 0; i < 4; ++i) {
                        const qm::PerspectiveVertex& v = vertices[cells[k].corner[i]];
                        const CPointF p = qm::castPoint(
                            static_cast<float>(tile.left) + xs[i], static_cast<float>(tile.top) + ys[i], iw, ih,
                            static_cast<float>(c.image.left), static_cast<float>(c.image.top), c.cast);
                        ASSERT_TRUE(sameBits(v.x, p.x) && sameBits(v.y, p.y)) << cx << "," << cy << " " << i;
                        ASSERT_TRUE(sameBits(v.u, xs[i] / static_cast<float>(c.sizes[t].width)));
                        ASSERT_TRUE(sameBits(v.v, ys[i] / static_cast<float>(c.sizes[t].height)));
                    }
                }
            EXPECT_EQ(k, cells.size());
        }
    }
}

// A cell stays while any texel within two of it holds coverage; a cell
// stays for a target rectangle while its corners' box comes within two
// pixels of it (or is not a number).
TEST(PerspectiveMesh, KeepsCellsNearCoverageAndNearTheTarget)
{
    const int w = 40, h = 20;
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * h, 0);
    alpha[static_cast<size_t>(10) * w + 21] = 1; // one faint texel
    const qm::PerspectiveMesh mesh({{0, 0, w, h}}, {{w, h}}, {0, 0, w, h}, 1024, CVector3(0.0f, 1.0f, 0.0f),
                                   alpha.data(), w);
    // Cells are 2 x 2 and sample two texels beyond themselves: the texel
    // (21, 10) is in reach of the cells starting at x 18, 20, 22 and y 8,
    // 10, 12.
    const auto& cells = mesh.Cells(0);
    ASSERT_EQ(cells.size(), 9u);
    for (const auto& c : cells) {
        const qm::PerspectiveVertex& first = mesh.Vertices(0)[c.corner[0]];
        EXPECT_GE(first.u * w, 18.0f);
        EXPECT_LE(first.u * w, 22.0f);
    }

    qm::PerspectiveMesh::Cell cell{{0, 0, 0, 0}, 10.0f, 10.0f, 12.0f, 12.0f};
    EXPECT_TRUE(qm::PerspectiveMesh::Meets(cell, qm::Rect{14, 0, 30, 30}));
    EXPECT_FALSE(qm::PerspectiveMesh::Meets(cell, qm::Rect{15, 0, 30, 30}));
    EXPECT_FALSE(qm::PerspectiveMesh::Meets(cell, qm::Rect{0, 15, 30, 30}));
    EXPECT_TRUE(qm::PerspectiveMesh::Meets(cell, qm::Rect{0, 0, 8, 8}));
    cell.left = cell.top = cell.right = cell.bottom = std::nanf("");
    EXPECT_TRUE(qm::PerspectiveMesh::Meets(cell, qm::Rect{100, 100, 101, 101}));
}

// The cells a drawing visits for a target are those Meets keeps, in the
// drawing order, whatever the cast: steep, flat, sideways, and one whose
// corners run off to infinity or are not numbers at all (the ground's far
// row). AnyMeets agrees, and a visit that says stop stops.
TEST(PerspectiveMesh, TheCellsVisitedForATargetAreThoseThatMeetIt)
{
    const int w = 150, h = 100, side = 64;
    std::vector<qm::Rect> tiles;
    std::vector<qm::Size> sizes;
    for (int y = 0; y < h; y += side)
        for (int x = 0; x < w; x += side) {
            tiles.push_back(qm::Rect{x, y, std::min(x + side, w), std::min(y + side, h)});
            sizes.push_back(qm::Size{side, side});
        }
    const CVector3 casts[] = {{0.8f, 0.6f, 8.0f}, {-1.2f, 3.0f, 2.0f}, {0.1f, 0.3f, 12.0f}, {0.0f, 1.0f, INFINITY}};
    const qm::Rect targets[] = {{0, 0, 1, 1},         {40, 100, 120, 180},         {-500, -500, 5000, 5000},
                                {300, 0, 301, 4000},  {20, 700, 900, 760},         {-90, 400, -80, 410},
                                {100, 120, 100, 120}, {-4000, -4000, -3000, -3000}};
    for (const CVector3& cast : casts) {
        SCOPED_TRACE(cast.z);
        const qm::PerspectiveMesh mesh(tiles, sizes, qm::Rect{30, 20, 30 + w, 20 + h}, side, cast);
        for (const qm::Rect& target : targets) {
            SCOPED_TRACE(target.left);
            bool anyMeets = false;
            for (size_t t = 0; t < mesh.TileCount(); ++t) {
                std::vector<const qm::PerspectiveMesh::Cell*> want, visited;
                for (const auto& cell : mesh.Cells(t))
                    if (qm::PerspectiveMesh::Meets(cell, target))
                        want.push_back(&cell);
                EXPECT_TRUE(mesh.ForEachMeeting(t, &target, [&](const auto& cell) {
                    visited.push_back(&cell);
                    return true;
                }));
                EXPECT_EQ(visited, want) << "tile " << t;
                anyMeets = anyMeets || !want.empty();
                int calls = 0;
                EXPECT_EQ(mesh.ForEachMeeting(t, &target, [&](const auto&) { return ++calls < 2; }), want.size() < 2);
                EXPECT_EQ(calls, static_cast<int>(std::min<size_t>(want.size(), 2)));
            }
            EXPECT_EQ(mesh.AnyMeets(target), anyMeets);
        }
        size_t all = 0;
        mesh.ForEachMeeting(0, nullptr, [&](const auto&) { return ++all > 0; });
        EXPECT_EQ(all, mesh.Cells(0).size());
    }
}
