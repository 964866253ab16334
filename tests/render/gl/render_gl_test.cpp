// The renderer, textures and tile renderer drawing for real in a headless
// EGL context: read-backs check what landed in the framebuffers.
#include "geometry/raster/pixel_buffer.h"
#include "geometry/scene_form.h"
#include "geometry/view/gl_overlay.h"
#include "geometry/view/view_projection.h"
#include "platform/gl/gl_surface.h"
#include "platform/heap_policy.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_texture.h"
#include "render/gl/tile_renderer.h"

#include "tests/support/resident_memory.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWindowWidth = 64;
constexpr int kWindowHeight = 48;
constexpr uint32_t kRgb = 0x00FFFFFFu;

// Forwards to a headless surface and records every target made current.
class RecordingSurface final : public qm::GlSurface
{
public:
    explicit RecordingSurface(int width, int height) : m_inner(qm::CreateHeadlessGlSurface(width, height)) {}
    qm::GlSurfaceStatus create(int w, int h) override { return m_inner->create(w, h); }
    bool makeCurrent(int target) override
    {
        m_calls.push_back(target);
        return m_inner->makeCurrent(target);
    }
    void releaseCurrent() override { m_inner->releaseCurrent(); }
    bool swapBuffers() override { return m_inner->swapBuffers(); }
    void clientSize(int& w, int& h) const override { m_inner->clientSize(w, h); }

    std::vector<int> m_calls;

private:
    std::unique_ptr<qm::GlSurface> m_inner;
};

// The bound framebuffer, rows top-down, as 0xAARRGGBB.
std::vector<uint32_t> readFramebuffer(int width, int height)
{
    std::vector<uint32_t> bottomUp(static_cast<size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint32_t> pixels(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * width], width,
                    &pixels[static_cast<size_t>(y) * width]);
    return pixels;
}

CPixelBuffer randomBuffer(int width, int height, unsigned seed)
{
    CPixelBuffer buffer(qm::Rect{0, 0, width, height});
    std::mt19937 random(seed);
    uint32_t* p = buffer.Data();
    for (size_t i = 0; i < buffer.PixelCount(); ++i)
        p[i] = 0xFF000000u | (random() & kRgb);
    return buffer;
}

// Counts pixels of out that differ from what the texture at (0, 0) of src
// over the clear colour should give.
int countMismatches(const CPixelBuffer& out, const CPixelBuffer& src, uint32_t clear)
{
    int wrong = 0;
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            const uint32_t expected =
                x < src.Width() && y < src.Height() ? src.Data()[static_cast<size_t>(y) * src.Width() + x] : clear;
            if (out.Data()[static_cast<size_t>(y) * out.Width() + x] != expected)
                ++wrong;
        }
    return wrong;
}

class RenderGl : public testing::Test
{
protected:
    void SetUp() override
    {
        auto surface = std::make_unique<RecordingSurface>(kWindowWidth, kWindowHeight);
        m_surface = surface.get();
        m_renderer.Create(std::move(surface), 0xFF102030u);
        ASSERT_TRUE(m_renderer.IsCreated());
        SetCurrentRenderer(&m_renderer);
        m_savedMax = qm::maxTextureSize();
        m_savedNpot = qm::npotSupport();
        glDisable(GL_BLEND);
    }
    void TearDown() override
    {
        SetOffscreenRenderFlag(0);
        GetSceneForm()->SetRenderScale(1.0f);
        qm::setMaxTextureSize(m_savedMax);
        qm::setNpotSupport(m_savedNpot);
        SetCurrentRenderer(nullptr);
    }

    // Draws the texture through a tile renderer into a w x h buffer.
    CPixelBuffer renderTiled(CGLTexture& texture, int width, int height, uint32_t clear)
    {
        m_renderer.MakeCurrent(1);
        CPixelBuffer out(qm::Rect{0, 0, width, height});
        CTileRenderer tiles(&out, clear, 1);
        int passes = 0;
        do {
            tiles.BeginTile();
            texture.DrawTiled(255, nullptr);
            ++passes;
        } while (tiles.EndTile());
        m_passes = passes;
        m_renderer.MakeCurrent(0);
        return out;
    }

    CGLRenderer m_renderer;
    RecordingSurface* m_surface = nullptr;
    int m_savedMax = 0;
    int m_savedNpot = 0;
    int m_passes = 0;
};

TEST_F(RenderGl, CreationReadsTheDriverAndSetsUpTheWholeWindow)
{
    EXPECT_GE(qm::maxTextureSize(), 1024);
    EXPECT_EQ(m_renderer.GetCurrentContext(), 0);
    const float* size = GetViewProjection()->GetCanvasSize();
    EXPECT_EQ(size[0], static_cast<float>(kWindowWidth));
    EXPECT_EQ(size[1], static_cast<float>(kWindowHeight));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWindowWidth);
    EXPECT_EQ(viewport[3], kWindowHeight);
}

TEST_F(RenderGl, MakeCurrentSwitchesOnlyOnAChangeOfIndex)
{
    struct Step
    {
        int index;
        std::vector<int> targets; // made current by this step
        int recorded;
    };
    const Step steps[] = {
        {0, {}, 0}, {1, {1}, 1}, {1, {}, 1}, {0, {0}, 0}, {5, {}, 5}, {1, {1}, 1}, {5, {}, 5}, {0, {0}, 0},
    };
    for (const Step& s : steps) {
        m_surface->m_calls.clear();
        m_renderer.MakeCurrent(s.index);
        EXPECT_EQ(m_surface->m_calls, s.targets) << "MakeCurrent(" << s.index << ")";
        EXPECT_EQ(m_renderer.GetCurrentContext(), s.recorded);
    }
    // Without an independent device context 1 falls back to the window.
    m_renderer.SetIndependentRenderDevice(0);
    m_surface->m_calls.clear();
    m_renderer.MakeCurrent(1);
    EXPECT_EQ(m_surface->m_calls, std::vector<int>{0});
    EXPECT_EQ(m_renderer.GetCurrentContext(), 1);
    m_renderer.MakeCurrent(0);
}

TEST_F(RenderGl, SetupViewSetsTheScaledViewportOffScreen)
{
    struct Case
    {
        int offscreen;
        float scale;
        int x, y;
        GLint expected[4];
    };
    const Case cases[] = {
        {1, 0.5f, -1, -1, {0, 0, 51, 26}},  {1, 2.0f, -1, -1, {0, 0, 204, 104}}, {1, 1.0f, -1, -1, {0, 0, 101, 51}},
        {0, 0.5f, -1, -1, {0, 0, 101, 51}}, {1, 0.5f, 0, 5, {0, 0, 51, 26}},     {1, 0.5f, 3, 4, {3, 4, 101, 51}},
    };
    for (const Case& c : cases) {
        SetOffscreenRenderFlag(c.offscreen);
        GetSceneForm()->SetRenderScale(c.scale);
        m_renderer.SetupView(101, 51, c.x, c.y, 0);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(viewport[i], c.expected[i]) << "scale " << c.scale << " x " << c.x << " component " << i;
        EXPECT_EQ(GetViewProjection()->GetTargetHeight(), 51);
    }
}

// What a view set-up leaves for the scene render and the align command to
// read back: the canvas size it was asked for, the fixed projection with the
// target's aspect (square before the first layout), the target rectangle and
// the height of the view.
TEST_F(RenderGl, SetupViewRecordsTheProjectionItSetUp)
{
    struct Case
    {
        qm::Rect target;
        float aspect;
    };
    const Case cases[] = {{{0, 0, 1024, 768}, 1024.0f / 768.0f}, {{10, 20, 410, 120}, 4.0f}, {{0, 0, 300, 0}, 1.0f}};
    for (const Case& c : cases) {
        m_renderer.SetTargetRect(c.target);
        m_renderer.SetupView(800, 601, -1, -1, 0);
        const CViewProjection* vp = GetViewProjection();
        EXPECT_EQ(vp->GetCanvasSize()[0], 800.0f);
        EXPECT_EQ(vp->GetCanvasSize()[1], 601.0f);
        EXPECT_EQ(vp->GetFieldOfView(), qm::kViewFieldOfView);
        EXPECT_EQ(vp->GetNear(), qm::kViewNear);
        EXPECT_EQ(vp->GetFar(), qm::kViewFar);
        EXPECT_EQ(vp->GetAspect(), c.aspect);
        EXPECT_EQ(vp->GetTargetRect(), c.target);
        EXPECT_EQ(vp->GetTargetHeight(), 601);
    }
}

TEST_F(RenderGl, OffScreenClearUsesTheBackgroundOnlyWhenAsked)
{
    SetOffscreenRenderFlag(1);
    m_renderer.MakeCurrent(1);
    m_renderer.SetupView(qm::kHiddenSurfaceWidth, qm::kHiddenSurfaceHeight, -1, -1, 1);
    EXPECT_EQ(readFramebuffer(4, 4)[0], 0xFF102030u);
    m_renderer.SetupView(qm::kHiddenSurfaceWidth, qm::kHiddenSurfaceHeight, -1, -1, 0);
    EXPECT_EQ(readFramebuffer(4, 4)[0], 0u);
    m_renderer.MakeCurrent(0);
}

TEST_F(RenderGl, OnScreenFrameShowsGreyBackgroundAndCheckerboard)
{
    // Checkerboard over 25 x 9 with cell 10: two cells of 12.5 x 9.
    m_renderer.SetTargetRect(qm::Rect{0, 0, 25, 9});
    m_renderer.SetCheckerCell(10);
    m_renderer.SetupView(kWindowWidth, kWindowHeight, -1, -1, 0);
    glFinish();
    const std::vector<uint32_t> pixels = readFramebuffer(kWindowWidth, kWindowHeight);
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * kWindowWidth + x] & kRgb; };
    const uint32_t grey = 0xD4D4D4u;
    const uint32_t white = 0xFFFFFFu;
    const uint32_t workspace = 0xA8A8A8u;
    int wrong = 0;
    for (int y = 0; y < kWindowHeight; ++y)
        for (int x = 0; x < kWindowWidth; ++x) {
            if (x == 12 && y < 9)
                continue; // the shared edge at 12.5 goes to either cell
            const uint32_t expected = y >= 9 || x >= 25 ? workspace : (x < 12 ? grey : white);
            if (at(x, y) != expected)
                ++wrong;
        }
    EXPECT_EQ(wrong, 0) << std::hex << at(0, 0) << " " << at(20, 5) << " " << at(30, 5);

    // Without the grid the target shows the background colour.
    m_renderer.SetGridShown(0);
    m_renderer.SetupView(kWindowWidth, kWindowHeight, -1, -1, 0);
    glFinish();
    EXPECT_EQ(readFramebuffer(kWindowWidth, kWindowHeight)[5 * kWindowWidth + 5] & kRgb, 0x102030u);
    EXPECT_EQ(m_renderer.FinishAndSwap(), 1);
}

// Without the grid, a background that is not opaque lies over the
// checkerboard: a transparent picture shows the board, a half-transparent
// one tints it, an opaque one hides it.
TEST_F(RenderGl, OnScreenBackgroundLiesOverTheCheckerboardWhereItIsTransparent)
{
    struct Case
    {
        uint32_t background;
        uint32_t onGrey;  // the first cell, checker grey 0xD4
        uint32_t onWhite; // the second cell
    };
    const Case cases[] = {
        {0x00FF0000u, 0xD4D4D4u, 0xFFFFFFu},
        {0x80FF0000u, 0xE96A6Au, 0xFF7F7Fu},
        {0xFFFF0000u, 0xFF0000u, 0xFF0000u},
    };
    m_renderer.SetTargetRect(qm::Rect{0, 0, 20, 10});
    m_renderer.SetCheckerCell(10);
    m_renderer.SetGridShown(0);
    for (const Case& c : cases) {
        m_renderer.SetBackgroundColor(c.background);
        m_renderer.SetupView(kWindowWidth, kWindowHeight, -1, -1, 0);
        glFinish();
        const std::vector<uint32_t> pixels = readFramebuffer(kWindowWidth, kWindowHeight);
        auto near = [](uint32_t a, uint32_t b) {
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu)) > 2)
                    return false;
            return true;
        };
        const uint32_t first = pixels[static_cast<size_t>(5) * kWindowWidth + 4] & kRgb;
        const uint32_t second = pixels[static_cast<size_t>(5) * kWindowWidth + 15] & kRgb;
        const uint32_t desk = pixels[static_cast<size_t>(5) * kWindowWidth + 30] & kRgb;
        EXPECT_TRUE(near(first, c.onGrey)) << std::hex << c.background << ": " << first;
        EXPECT_TRUE(near(second, c.onWhite)) << std::hex << c.background << ": " << second;
        EXPECT_EQ(desk, 0xA8A8A8u) << std::hex << c.background;
    }
}

TEST_F(RenderGl, TiledUploadDrawsBackExactlyThroughTheTileRenderer)
{
    const CPixelBuffer source = randomBuffer(2500, 700, 7);
    const uint32_t clear = 0xFF336699u;
    for (int npot : {1, 0}) {
        qm::setMaxTextureSize(1024);
        qm::setNpotSupport(npot);
        CGLTexture texture;
        texture.UploadPixelBuffer(source);
        ASSERT_EQ(texture.GetTileNames().size(), 3u) << "npot " << npot;
        EXPECT_EQ(texture.GetTileRects()[2], (qm::Rect{2048, 0, 2500, 700}));
        EXPECT_EQ(texture.GetMipmap(), 0);
        GLint width = 0;
        glBindTexture(GL_TEXTURE_2D, texture.GetTileNames()[2]);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        EXPECT_EQ(width, npot ? 452 : 512);

        const CPixelBuffer out = renderTiled(texture, 3000, 2000, clear);
        EXPECT_EQ(m_passes, 9) << "3 x 3 tiles";
        EXPECT_EQ(countMismatches(out, source, clear), 0) << "npot " << npot;
    }
}

// Tiles that fill their textures go to the driver from where the buffer
// holds them: a picture as large as the program takes costs its texture and
// no packed copy of a tile on the way.
TEST_F(RenderGl, TilesOfALargePictureAreSentFromItsOwnPixels)
{
    if (!qm::test::residentMemoryMeasuredHere())
        GTEST_SKIP() << "resident sizes mean nothing under a sanitizer";
    const CPixelBuffer source = randomBuffer(4096, 2048, 3);
    const double tileBytes = 2048.0 * 2048.0 * 4.0;
    qm::setMaxTextureSize(2048);
    qm::setNpotSupport(1);
    CGLTexture texture;
    texture.SetMipmap(0);
    const qm::test::ResidentPeak peak;
    texture.UploadPixelBuffer(source);
    glFinish();
    ASSERT_EQ(texture.GetTileNames().size(), 2u);
    // The driver's two tiles, and less than half a tile on top of them.
    EXPECT_LT(peak.growth(), 2.5 * tileBytes) << "a tile went through a packed copy";
    EXPECT_EQ(countMismatches(renderTiled(texture, 4096, 2048, 0), source, 0), 0);
}

// The bytes the C library holds for the process: its heaps and the blocks
// it mapped on their own.
size_t heapHeld()
{
    const struct mallinfo2 heap = mallinfo2();
    return heap.arena + heap.hblkhd;
}

// An edited object's texture is made again after every edit, at about the
// size it had. It must take the memory of the one it replaces, which must
// stay the process's: memory handed back to the system cost as much to
// touch again as drawing the object did (on a virtual machine). A picture's
// texture hands its memory back whole once it goes.
TEST_F(RenderGl, AnEditedObjectsTextureIsMadeAgainInTheMemoryTheOldOneHeld)
{
    if (!qm::test::residentMemoryMeasuredHere())
        GTEST_SKIP() << "the sanitizer's allocator serves blocks its own way";
    qm::keepLargeBlocksInHeap(); // as the program does when it starts
    constexpr size_t kMB = size_t(1) << 20;
    auto filled = [](int width, int height, uint32_t pixel) {
        CPixelBuffer buffer(qm::Rect{0, 0, width, height});
        buffer.Fill(pixel);
        return buffer;
    };
    const CPixelBuffer first = filled(3300, 3200, 0x80402010u);
    const CPixelBuffer second = filled(3240, 3200, 0x80102040u);
    const size_t secondBytes = static_cast<size_t>(second.PixelCount()) * 4;
    qm::setNpotSupport(1);
    if (qm::maxTextureSize() < 3300)
        GTEST_SKIP() << "the driver's textures are smaller than the object";
    CGLTexture other;
    other.UploadPixelBuffer(filled(4, 4, 0xFF000000u));
    const struct
    {
        const char* what;
        bool storageInHeap;
    } cases[] = {{"an object's texture", true}, {"a picture's texture", false}};
    for (const auto& c : cases) {
        CGLTexture texture;
        texture.SetBuildLevels(false);
        texture.SetStorageInHeap(c.storageInHeap);
        const size_t before = heapHeld();
        texture.UploadPixelBuffer(first);
        if (heapHeld() < before + static_cast<size_t>(first.PixelCount()) * 4)
            GTEST_SKIP() << "the driver keeps textures outside the process's heap";
        // A frame draws the texture, the next one the rest of the picture.
        texture.DrawTiled(255, nullptr);
        m_renderer.FinishAndSwap();
        other.DrawTiled(255, nullptr);
        glFlush();

        const size_t held = heapHeld();
        texture.UploadPixelBuffer(second);
        EXPECT_LT(heapHeld(), held + kMB) << c.what << ": made again in fresh memory";
        EXPECT_EQ(countMismatches(renderTiled(texture, 64, 64, 0), filled(64, 64, 0x80102040u), 0), 0) << c.what;
        // The texture goes, and the frames that drew it are done.
        texture.DeleteTextures();
        other.DrawTiled(255, nullptr);
        m_renderer.FinishAndSwap();
        if (c.storageInHeap)
            EXPECT_GT(heapHeld() + kMB, held) << c.what << ": its memory went back to the system";
        else
            EXPECT_LT(heapHeld() + secondBytes, held + kMB) << c.what << ": its memory stayed";
        malloc_trim(0);
    }
}

TEST_F(RenderGl, TileWithinTheMaximumKeepsItsMipmapsAndLinearFiltering)
{
    // A mid-sized picture in one tile: mipmaps, linear filtering and the
    // exact pixels at level 0, with or without power-of-two sizes.
    const CPixelBuffer source = randomBuffer(800, 600, 5);
    for (int npot : {1, 0}) {
        qm::setMaxTextureSize(1024);
        qm::setNpotSupport(npot);
        CGLTexture texture;
        texture.UploadPixelBuffer(source);
        ASSERT_EQ(texture.GetTileNames().size(), 1u) << "npot " << npot;
        EXPECT_EQ(texture.GetMipmap(), 1) << "npot " << npot;
        const qm::Size expected = npot ? qm::Size{800, 600} : qm::Size{1024, 1024};
        EXPECT_EQ(texture.GetTextureSize(), expected);

        glBindTexture(GL_TEXTURE_2D, texture.GetTileNames()[0]);
        GLint width = 0, height = 0, level1Width = 0, minFilter = 0, magFilter = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1Width);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ((qm::Size{width, height}), expected);
        EXPECT_EQ(level1Width, expected.width / 2) << "the mipmap levels exist";
        EXPECT_EQ(minFilter, GL_LINEAR);
        EXPECT_EQ(magFilter, GL_LINEAR);
        std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        int wrong = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                wrong += texels[static_cast<size_t>(y) * width + x] != source.Data()[static_cast<size_t>(y) * 800 + x];
        EXPECT_EQ(wrong, 0) << "level 0 holds the picture unscaled, npot " << npot;

        // Drawn one to one, linear filtering still gives the pixels back.
        EXPECT_EQ(countMismatches(renderTiled(texture, 800, 600, 0), source, 0), 0) << "npot " << npot;
    }
}

TEST_F(RenderGl, ChangedRectReuploadSendsOnlyThatRect)
{
    qm::setMaxTextureSize(1024);
    CPixelBuffer source = randomBuffer(2500, 700, 11);
    CGLTexture texture;
    texture.UploadPixelBuffer(source);
    const std::vector<uint32_t> names = texture.GetTileNames();

    // A 64 x 64 stroke across the first tile boundary...
    const qm::Rect stroke{1000, 100, 1064, 164};
    for (int y = stroke.top; y < stroke.bottom; ++y)
        for (int x = stroke.left; x < stroke.right; ++x)
            source.Data()[static_cast<size_t>(y) * 2500 + x] = 0xFFFF0000u;
    // ...and a change outside it that is not flagged.
    const uint32_t before = source.Data()[5];
    source.Data()[5] = 0xFF00FF00u;
    texture.SetUpdateRect(stroke.left, stroke.top, stroke.right, stroke.bottom);
    texture.UploadPixelBuffer(source);
    EXPECT_EQ(texture.GetTileNames(), names) << "tiles are updated in place";
    EXPECT_TRUE(texture.GetUpdateRect().isEmpty());

    const CPixelBuffer out = renderTiled(texture, 2500, 700, 0);
    source.Data()[5] = before;
    EXPECT_EQ(countMismatches(out, source, 0), 0);

    // An empty update rect recreates the tiles and sends everything.
    source.Data()[5] = 0xFF00FF00u;
    texture.UploadPixelBuffer(source);
    EXPECT_EQ(renderTiled(texture, 2500, 700, 0).Data()[5], 0xFF00FF00u);
}

// An object drawn again at the same size: its tiles are filled again in
// place, and only where the last or the new pixels are not 0, so the tiles
// must hold exactly the new pixels whatever came before (a block moved,
// grown, shrunk or gone, a part updated in between, a tile padded to a power
// of two, a texture whose levels are built).
TEST_F(RenderGl, ASameSizeUploadLeavesEachTileHoldingExactlyTheNewPixels)
{
    constexpr int kWidth = 2500;
    constexpr int kHeight = 700;
    auto withBlock = [](const qm::Rect& block, unsigned seed) {
        const CPixelBuffer noise = randomBuffer(kWidth, kHeight, seed);
        CPixelBuffer out(qm::Rect{0, 0, kWidth, kHeight});
        std::fill_n(out.Data(), out.PixelCount(), 0u);
        for (int y = block.top; y < block.bottom; ++y)
            for (int x = block.left; x < block.right; ++x)
                out.Data()[static_cast<size_t>(y) * kWidth + x] = noise.Data()[static_cast<size_t>(y) * kWidth + x];
        return out;
    };
    // The tiles' texels, compared with the buffer (the padding must stay 0).
    auto mismatches = [](const CGLTexture& texture, const CPixelBuffer& source) {
        int wrong = 0;
        for (size_t i = 0; i < texture.GetTileNames().size(); ++i) {
            const qm::Rect& tile = texture.GetTileRects()[i];
            const qm::Size ts = texture.GetTileTextureSizes()[i];
            std::vector<uint32_t> texels(static_cast<size_t>(ts.width) * ts.height);
            glBindTexture(GL_TEXTURE_2D, texture.GetTileNames()[i]);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
            for (int y = 0; y < ts.height; ++y)
                for (int x = 0; x < ts.width; ++x) {
                    const bool inside = x < tile.width() && y < tile.height();
                    const uint32_t expected =
                        inside ? source.Data()[static_cast<size_t>(y + tile.top) * kWidth + tile.left + x] : 0u;
                    wrong += texels[static_cast<size_t>(y) * ts.width + x] != expected;
                }
        }
        return wrong;
    };
    // Three tiles are drawn without mipmaps; one tile keeps them, its
    // levels built or not (an object's texture is one tile without levels).
    const struct
    {
        const char* what;
        int maxSide;
        int npot;
        bool levels;
        size_t tiles;
    } textures[] = {{"exact tiles", 1024, 1, false, 3},
                    {"power-of-two tiles", 1024, 0, false, 3},
                    {"one tile", 4096, 1, false, 1},
                    {"one tile with levels", 4096, 1, true, 1}};
    for (const auto& t : textures) {
        SCOPED_TRACE(t.what);
        qm::setMaxTextureSize(t.maxSide);
        qm::setNpotSupport(t.npot);
        CGLTexture texture;
        texture.SetBuildLevels(t.levels);
        texture.UploadPixelBuffer(randomBuffer(kWidth, kHeight, 1));
        const std::vector<uint32_t> names = texture.GetTileNames();
        ASSERT_EQ(names.size(), t.tiles);
        const struct
        {
            const char* what;
            qm::Rect block;
            qm::Rect update; // a part sent through the update rect first
        } steps[] = {
            {"a block after a full picture", {300, 100, 700, 400}, {}},
            {"the block moved across a tile edge", {900, 200, 1300, 500}, {}},
            {"a part updated outside the block, then the block grown", {800, 100, 1500, 600}, {50, 20, 90, 60}},
            {"the block shrunk", {1000, 300, 1100, 350}, {}},
            {"nothing left", {}, {}},
            {"a block in the last tile", {2100, 0, 2500, 700}, {}},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.what);
            if (!step.update.isEmpty()) {
                const CPixelBuffer updated = randomBuffer(kWidth, kHeight, 9);
                texture.SetUpdateRect(step.update.left, step.update.top, step.update.right, step.update.bottom);
                texture.UploadPixelBuffer(updated);
            }
            const CPixelBuffer next = withBlock(step.block, 5);
            texture.UploadPixelBuffer(next);
            EXPECT_EQ(texture.GetTileNames(), names) << "the tiles are filled again in place";
            EXPECT_EQ(mismatches(texture, next), 0);
        }
    }
}

TEST_F(RenderGl, SingleUploadPadsAndUpdatesInsideThePaddedTexture)
{
    qm::setNpotSupport(0);
    const uint32_t row[3] = {0xFF000001u, 0xFF000002u, 0xFF000003u};
    CGLTexture texture;
    texture.Upload(row, 0, 0, 3, 1, 1);
    ASSERT_NE(texture.GetName(), qm::kNoTexture);
    EXPECT_EQ(texture.GetTextureSize(), (qm::Size{4, 2}));
    auto readTexture = [&] {
        std::vector<uint32_t> texels(8);
        glBindTexture(GL_TEXTURE_2D, texture.GetName());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        return texels;
    };
    EXPECT_EQ(readTexture(), (std::vector<uint32_t>{0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000003u, 0, 0, 0, 0}));

    const uint32_t name = texture.GetName();
    const uint32_t changed[3] = {0xFF000001u, 0xFF0000AAu, 0xFF000003u};
    texture.SetUpdateRect(1, 0, 2, 1);
    texture.Upload(changed, 0, 0, 3, 1, 1);
    EXPECT_EQ(texture.GetName(), name);
    EXPECT_EQ(readTexture()[1], 0xFF0000AAu);

    // An update rect on a single texture does not survive a tiled upload.
    CPixelBuffer buffer(qm::Rect{0, 0, 3, 1});
    std::copy_n(changed, 3, buffer.Data());
    texture.SetUpdateRect(0, 0, 1, 1);
    texture.UploadPixelBuffer(buffer);
    EXPECT_EQ(texture.GetName(), qm::kNoTexture);
    EXPECT_EQ(texture.GetTileNames().size(), 1u);

    // Larger than the maximum: scaled down, coordinates span the whole texture.
    qm::setMaxTextureSize(64);
    const CPixelBuffer big = randomBuffer(100, 40, 3);
    CGLTexture scaled;
    scaled.Upload(big.Data(), 0, 0, 100, 40, 1);
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, scaled.GetName());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 64);
    float ul, ur, vt, vb;
    scaled.GetTexCoords(ul, ur, vt, vb);
    EXPECT_EQ(ul, 0.0f);
    EXPECT_EQ(ur, 1.0f);
    EXPECT_EQ(vb, 1.0f);
}

TEST_F(RenderGl, TexturedQuadShowsTheImageWithItsBorderTexel)
{
    // A uniform image: linear filtering then gives the colour everywhere.
    std::vector<uint32_t> image(30 * 20, 0xFF2080C0u);
    CGLTexture texture;
    texture.Upload(image.data(), 0, 0, 30, 20, 1);
    m_renderer.SetGridShown(0);
    m_renderer.SetTargetRect(qm::Rect{0, 0, kWindowWidth, kWindowHeight});
    m_renderer.SetupView(kWindowWidth, kWindowHeight, -1, -1, 0);
    DrawTexturedQuad(qm::Rect{10, 10, 40, 30}, texture);
    glFinish();
    const std::vector<uint32_t> pixels = readFramebuffer(kWindowWidth, kWindowHeight);
    EXPECT_EQ(pixels[20 * kWindowWidth + 25] & kRgb, 0x2080C0u);
    EXPECT_EQ(pixels[5 * kWindowWidth + 5] & kRgb, 0x102030u);
}

TEST_F(RenderGl, ANullBufferRunsTheLoopOnce)
{
    CTileRenderer tiles(nullptr, 0, 1);
    int passes = 0;
    do {
        tiles.BeginTile();
        ++passes;
    } while (tiles.EndTile());
    EXPECT_EQ(passes, 1);
}

TEST_F(RenderGl, TexCoordsAndCoverageFollowTheImageRect)
{
    qm::setNpotSupport(0);
    CGLTexture texture;
    EXPECT_EQ(texture.GetName(), qm::kNoTexture);
    EXPECT_EQ(texture.GetMipmap(), 1);
    texture.SetImageRect(qm::Rect{10, 20, 310, 60}, 1);
    EXPECT_EQ(texture.GetTextureSize(), (qm::Size{512, 64}));
    EXPECT_EQ(texture.GetMipmap(), 1);
    float ul, ur, vt, vb;
    texture.GetTexCoords(ul, ur, vt, vb);
    EXPECT_FLOAT_EQ(ul, 106.0f / 512.0f);
    EXPECT_FLOAT_EQ(ur, 406.0f / 512.0f);
    EXPECT_FLOAT_EQ(vt, 12.0f / 64.0f);
    EXPECT_FLOAT_EQ(vb, 52.0f / 64.0f);
    float fu, fv;
    texture.GetCoverage(fu, fv);
    EXPECT_FLOAT_EQ(fu, 302.0f / 512.0f);
    EXPECT_FLOAT_EQ(fv, 42.0f / 64.0f);

    // A side above 512 drops mipmaps for good.
    texture.SetImageRect(qm::Rect{0, 0, 600, 10}, 1);
    EXPECT_EQ(texture.GetMipmap(), 0);
    texture.SetImageRect(qm::Rect{0, 0, 10, 10}, 1);
    EXPECT_EQ(texture.GetMipmap(), 0);
    // Unpadded: the rect's own size.
    texture.SetImageRect(qm::Rect{0, 0, 33, 7}, 0);
    EXPECT_EQ(texture.GetTextureSize(), (qm::Size{33, 7}));
}

} // namespace

// A tile ended as blank holds what reading back a tile on which nothing was
// drawn gives: the clear colour, rows in the same order, flipped or not.
TEST_F(RenderGl, BlankTilesHoldWhatAnEmptyReadBackGives)
{
    m_renderer.MakeCurrent(1);
    for (const int flip : {0, 1}) {
        SCOPED_TRACE(flip);
        CPixelBuffer read(qm::Rect{0, 0, 2100, 900});
        CPixelBuffer blank(qm::Rect{0, 0, 2100, 900});
        read.Fill(0x12345678u);
        blank.Fill(0x12345678u);
        CTileRenderer reading(&read, 0xFF102030u, flip);
        do
            reading.BeginTile();
        while (reading.EndTile());
        CTileRenderer skipping(&blank, 0xFF102030u, flip);
        int tiles = 0;
        // Every other tile is read back, the rest ended blank.
        for (bool more = true; more; ++tiles) {
            skipping.BeginTile();
            more = tiles % 2 ? skipping.EndBlankTile() : skipping.EndTile();
        }
        EXPECT_EQ(tiles, 6);
        EXPECT_TRUE(read.IsSamePixels(blank));
        EXPECT_EQ(read.Data()[0], 0xFF102030u);
    }
    m_renderer.MakeCurrent(0);
}

// A pass that takes its tiles one by one (a mask pass turning them into
// bytes) gets what a buffer of the image's size would hold: each tile's
// rows bottom-up at its column and row, blank tiles as the clear colour.
TEST_F(RenderGl, ATileSinkGetsWhatTheImageBufferHolds)
{
    m_renderer.MakeCurrent(1);
    const int w = 2100, h = 900;
    // A triangle shaded across the whole image: no two tiles alike.
    const auto draw = [&] {
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_TRIANGLES);
        glColor4ub(255, 0, 0, 255);
        glVertex2f(0.0f, 0.0f);
        glColor4ub(0, 255, 0, 200);
        glVertex2f(static_cast<float>(w), 0.0f);
        glColor4ub(0, 0, 255, 100);
        glVertex2f(0.0f, static_cast<float>(h));
        glEnd();
        glColor4ub(255, 255, 255, 255);
    };
    CPixelBuffer buffer(qm::Rect{0, 0, w, h});
    CTileRenderer reading(&buffer, 0xFF102030u, 0);
    int tiles = 0;
    for (bool more = true; more; ++tiles) {
        reading.BeginTile();
        if (tiles % 3 != 2)
            draw();
        more = tiles % 3 == 2 ? reading.EndBlankTile() : reading.EndTile();
    }
    std::vector<uint32_t> sunk(static_cast<size_t>(w) * h, 0x12345678u);
    int blanks = 0;
    CTileRenderer sinking(w, h, 0xFF102030u, [&](int column, int row, int width, int height, const uint32_t* pixels) {
        blanks += pixels ? 0 : 1;
        for (int y = 0; y < height; ++y) {
            const auto to = sunk.begin() + static_cast<ptrdiff_t>(row + y) * w + column;
            if (pixels)
                std::copy(pixels + static_cast<size_t>(y) * width, pixels + static_cast<size_t>(y + 1) * width, to);
            else
                std::fill(to, to + width, 0xFF102030u);
        }
    });
    tiles = 0;
    for (bool more = true; more; ++tiles) {
        sinking.BeginTile();
        if (tiles % 3 != 2)
            draw();
        more = tiles % 3 == 2 ? sinking.EndBlankTile() : sinking.EndTile();
    }
    EXPECT_EQ(tiles, 6);
    EXPECT_EQ(blanks, 2);
    EXPECT_TRUE(std::equal(sunk.begin(), sunk.end(), buffer.Data()));
    EXPECT_NE(sunk[0], sunk[sunk.size() / 2 + 700]);
    m_renderer.MakeCurrent(0);
}
