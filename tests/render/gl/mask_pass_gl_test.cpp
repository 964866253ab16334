// The shadow mask passes drawing for real in a headless EGL context.
#include "geometry/point_f.h"
#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/scene_form.h"
#include "platform/gl/gl_surface.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_texture.h"
#include "render/gl/pass_view_gl.h"
#include "render/gl/perspective_mesh.h"
#include "render/gl/tile_renderer.h"

#include "tests/support/headless_renderer.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

// Columns and rows holding any coverage; an empty box (left > right) when
// there is none.
qm::Rect coverageBox(const CMaskBuffer& m)
{
    qm::Rect box{m.m_width, m.m_height, 0, 0};
    for (int y = 0; y < m.m_height; ++y)
        for (int x = 0; x < m.m_width; ++x)
            if (m.Data()[static_cast<size_t>(y) * m.m_width + x] != 0) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

uint8_t at(const CMaskBuffer& m, int x, int y)
{
    return m.Data()[static_cast<size_t>(y) * m.m_width + x];
}

CMaskBuffer blockMask(int width, int height, const qm::Rect& block)
{
    CMaskBuffer m(width, height);
    for (int y = block.top; y < block.bottom; ++y)
        for (int x = block.left; x < block.right; ++x)
            m.Data()[static_cast<size_t>(y) * width + x] = 255;
    return m;
}

class MaskPassGl : public qm::test::HeadlessRendererTest
{
protected:
    void TearDown() override
    {
        GetSceneForm()->SetRenderScale(1.0f);
        HeadlessRendererTest::TearDown();
    }
};

} // namespace

TEST_F(MaskPassGl, SmearLaysTheStampsAlongTheAngle)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    struct Case
    {
        const char* name;
        int width, height;
        qm::Rect block;
        float distance, angle;
        qm::Rect expected; // coverage extent; empty when nothing is drawn
    };
    const Case cases[] = {
        {"no distance", 60, 40, {20, 15, 30, 25}, 0.0f, 0.0f, {60, 40, 0, 0}},
        {"negative distance", 60, 40, {20, 15, 30, 25}, -3.0f, 0.0f, {60, 40, 0, 0}},
        {"ten right", 60, 40, {20, 15, 30, 25}, 10.0f, 0.0f, {20, 15, 40, 25}},
        {"ten down", 60, 40, {20, 5, 30, 15}, 10.0f, kPi / 2.0f, {20, 5, 30, 25}},
        {"ten left", 60, 40, {20, 15, 30, 25}, 10.0f, kPi, {10, 15, 30, 25}},
        // Larger than the hidden surface: the pass is tiled.
        {"far corner", 1100, 800, {1070, 770, 1080, 780}, 10.0f, 0.0f, {1070, 770, 1090, 780}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CMaskBuffer source = blockMask(c.width, c.height, c.block);
        CMaskBuffer target;
        GetSceneForm()->SetRenderScale(2.0f);
        m_renderer.SmearMask(source, target, c.distance, c.angle);
        EXPECT_EQ(GetSceneForm()->GetRenderScale(), 2.0f);
        GetSceneForm()->SetRenderScale(1.0f);
        ASSERT_EQ(target.m_width, c.width);
        ASSERT_EQ(target.m_height, c.height);
        ASSERT_NE(target.Data(), nullptr);
        EXPECT_EQ(coverageBox(target), c.expected);
        // The block's own pixels stay fully covered by the first stamp.
        if (!c.expected.isEmpty()) {
            EXPECT_GE(at(target, c.block.left, c.block.top), 254);
        }
    }
}

TEST_F(MaskPassGl, SmearOfALargeSparseMaskMatchesEachPieceAlone)
{
    // Pieces spread over a mask larger than the hidden surface (several
    // tiles, many empty rows and columns), smeared every way: around each
    // piece the bytes must be those of the piece smeared alone in a small
    // mask, and nothing may appear anywhere else. Both textures are sampled
    // linearly at fractional shifts; their texel coordinates round apart by
    // a hair, so a byte may differ by one level.
    const int w = 1500, h = 1100, piece = 24, box = 90, smallWidth = 600;
    const qm::Point corners[] = {{3, 3}, {700, 40}, {1460, 500}, {60, 1060}, {990, 740}, {1300, 1070}};
    CMaskBuffer large(w, h);
    CMaskBuffer small(smallWidth, box);
    auto paint = [&](CMaskBuffer& m, int left, int top) {
        for (int y = 0; y < piece; ++y)
            for (int x = 0; x < piece; ++x)
                if (top + y < m.m_height && left + x < m.m_width)
                    m.Data()[static_cast<size_t>(top + y) * m.m_width + left + x] =
                        static_cast<uint8_t>(x == 0 || y == 0 ? 90 : 255 - 3 * x);
    };
    for (const qm::Point& c : corners)
        paint(large, c.x, c.y);
    const int offset = (box - piece) / 2;
    paint(small, offset, offset);
    struct Case
    {
        float distance, angle;
    };
    for (const Case c : {Case{10.0f, 0.6f}, Case{13.0f, 3.7f}, Case{6.0f, 2.0f}, Case{0.5f, 5.0f}}) {
        SCOPED_TRACE(c.angle);
        CMaskBuffer smearedLarge;
        CMaskBuffer smearedSmall;
        m_renderer.SmearMask(large, smearedLarge, c.distance, c.angle);
        m_renderer.SmearMask(small, smearedSmall, c.distance, c.angle);
        std::vector<bool> near(static_cast<size_t>(w) * h, false);
        for (const qm::Point& p : corners) {
            // Pieces at the mask's edge lose what falls outside it.
            const bool clipped = p.x + piece > w || p.y + piece > h || p.x < offset || p.y < offset;
            for (int y = 0; y < box; ++y)
                for (int x = 0; x < box; ++x) {
                    const int lx = p.x - offset + x;
                    const int ly = p.y - offset + y;
                    if (lx < 0 || ly < 0 || lx >= w || ly >= h)
                        continue;
                    near[static_cast<size_t>(ly) * w + lx] = true;
                    if (!clipped) {
                        ASSERT_LE(std::abs(int(at(smearedLarge, lx, ly)) - int(at(smearedSmall, x, y))), 1)
                            << lx << "," << ly;
                    }
                }
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!near[static_cast<size_t>(y) * w + x]) {
                    ASSERT_EQ(at(smearedLarge, x, y), 0) << x << "," << y;
                }
    }
}

TEST_F(MaskPassGl, ShortSmearGivesTheSourceBack)
{
    CMaskBuffer source(50, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x)
            source.Data()[static_cast<size_t>(y) * 50 + x] = static_cast<uint8_t>((x * 37 + y * 11) % 256);
    CMaskBuffer target(50, 30);
    target.Fill(99);
    m_renderer.SmearMask(source, target, 0.7f, 1.0f);
    int worst = 0;
    for (size_t i = 0; i < source.ByteCount(); ++i)
        worst = std::max(worst, std::abs(int(target.Data()[i]) - int(source.Data()[i])));
    EXPECT_LE(worst, 1);
}

TEST_F(MaskPassGl, ProjectionFoldsTheRegionOntoTheGround)
{
    // The whole mask is covered: only the region may reach the target.
    CMaskBuffer source(200, 160);
    source.Fill(255);
    CMaskBuffer target;
    const qm::Rect region{50, 20, 150, 120};
    m_renderer.ProjectMask(source, target, region, CVector3(0.0f, 1.0f, 1.0f));
    ASSERT_EQ(target.m_width, 200);
    ASSERT_EQ(target.m_height, 160);
    // The bottom edge stays on its line, the top edge lands 10 pixels below it.
    const qm::Rect box = coverageBox(target);
    EXPECT_EQ(box.top, 120);
    EXPECT_EQ(box.bottom, 130);
    EXPECT_EQ(box.left, 50);
    for (int y = 120; y < 130; ++y)
        EXPECT_GE(at(target, 60, y), 250) << y;
}

TEST_F(MaskPassGl, ProjectionRegionIsClippedToTheMask)
{
    CMaskBuffer source(40, 30);
    source.Fill(255);
    CMaskBuffer target(40, 30);
    // Clipped to (0, 0, 40, 20): 20 rows high, cast 2 rows below row 20.
    m_renderer.ProjectMask(source, target, qm::Rect{-20, -20, 80, 20}, CVector3(0.0f, 1.0f, 1.0f));
    const qm::Rect box = coverageBox(target);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.bottom, 22);

    target.Fill(7);
    m_renderer.ProjectMask(source, target, qm::Rect{50, 50, 90, 90}, CVector3(0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(coverageBox(target).isEmpty());
}

// A cast shadow is the same bytes every time it is drawn, whatever was drawn
// before it: the mesh went to the driver as one long glBegin stream, which
// the driver splits into batches where its buffer runs full (a place that
// depends on the drawing before), rounding some corners differently, so the
// same shadow came out a few pixels apart from one render to the next. A
// ring over a target of several pass tiles, cast steeply and flatly, with
// other projections in between.
TEST_F(MaskPassGl, ProjectionGivesTheSameBytesEveryTime)
{
    const int w = 1700, h = 1500;
    CMaskBuffer ring(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = x - 400, dy = y - 300;
            const int d2 = dx * dx + dy * dy;
            if (d2 > 100 * 100 && d2 < 120 * 120)
                ring.Data()[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(60 + (x * 7 + y * 3) % 196);
        }
    CMaskBuffer other = blockMask(900, 700, qm::Rect{100, 100, 500, 400});
    const qm::Rect area{250, 150, 550, 450};
    for (const CVector3 cast :
         {CVector3(-0.5f, 0.3f, 10.0f), CVector3(1.5f, 0.5f, 10.0f), CVector3(0.5f, 3.0f, 2.0f)}) {
        SCOPED_TRACE(cast.x);
        CMaskBuffer first;
        m_renderer.ProjectMask(ring, first, area, cast);
        for (int k = 0; k < 3; ++k) {
            CMaskBuffer between;
            m_renderer.ProjectMask(other, between, qm::Rect{50 + 30 * k, 50, 600, 450}, CVector3(0.3f, 0.4f, 7.0f));
            CMaskBuffer again;
            m_renderer.ProjectMask(ring, again, area, cast);
            ASSERT_EQ(0, std::memcmp(first.Data(), again.Data(), first.ByteCount())) << k;
        }
        EXPECT_FALSE(coverageBox(first).isEmpty());
    }
}

// A cast's tiles are read back only where the cells drawn on them can put a
// fragment: the same bytes as whole tiles. A ring of ragged coverage in the
// top of three by three pass tiles, cast down over the rest steeply, flatly
// and sideways.
TEST_F(MaskPassGl, ACastTileReadsBackOnlyWhereItsCellsReach)
{
    const int w = 2300, h = 1700, top = 600;
    CPixelBuffer texels(qm::Rect{0, 0, w, top});
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * top, 0);
    for (int y = 0; y < top; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = x - 1100, dy = y - 300;
            const int d2 = dx * dx + dy * dy;
            const auto a = d2 > 200 * 200 && d2 < 280 * 280 ? static_cast<uint8_t>(40 + (x * 13 + y * 7) % 216) : 0;
            alpha[static_cast<size_t>(y) * w + x] = a;
            texels.Data()[static_cast<size_t>(y) * w + x] = 0x0000FF00u | static_cast<uint32_t>(a) << 24;
        }
    m_renderer.MakeCurrent(1);
    CGLTexture texture;
    texture.SetBuildLevels(false);
    texture.UploadPixelBuffer(texels);
    // The view the cast pass draws its tiles in.
    const qm::PassView view(m_renderer, w, h);
    const auto into = [&](std::vector<uint32_t>& out) {
        return [&out, w, h](int column, int rowFromBottom, int width, int height, const uint32_t* pixels) {
            for (int y = 0; y < height; ++y) {
                uint32_t* row = out.data() + static_cast<size_t>(h - 1 - rowFromBottom - y) * w + column;
                if (pixels)
                    std::memcpy(row, pixels + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
                else
                    std::fill(row, row + width, 0u);
            }
        };
    };
    for (const CVector3 cast : {CVector3(0.8f, 0.6f, 8.0f), CVector3(-1.2f, 3.0f, 2.0f), CVector3(0.1f, 0.3f, 12.0f)}) {
        SCOPED_TRACE(cast.x);
        const qm::PerspectiveMesh mesh(texture.GetTileRects(), texture.GetTileTextureSizes(), qm::Rect{0, 0, w, top},
                                       qm::maxTextureSize(), cast, alpha.data(), static_cast<size_t>(w));
        std::vector<uint32_t> whole(static_cast<size_t>(w) * h, 1u);
        std::vector<uint32_t> part(static_cast<size_t>(w) * h, 2u);
        int partial = 0;
        for (int pass = 0; pass < 2; ++pass) {
            CTileRenderer tiles(w, h, 0, into(pass == 0 ? whole : part));
            for (bool more = true; more;) {
                tiles.BeginTile();
                const qm::Rect shown = qm::currentTileImageRect(*tiles.GetContext());
                const qm::Rect reach = texture.DrawPerspectiveMesh(mesh, &shown);
                partial += pass == 1 && !reach.isEmpty() && qm::intersectRect(reach, shown) != shown ? 1 : 0;
                more = pass == 0 ? tiles.EndTile() : tiles.EndTile(reach);
            }
        }
        EXPECT_GT(partial, 0);
        EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [](uint32_t p) { return p != 0; }));
        ASSERT_EQ(whole, part);
    }
    texture.DeleteTextures();
    glDisable(GL_TEXTURE_2D);
}
