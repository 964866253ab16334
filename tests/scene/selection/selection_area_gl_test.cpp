// The selection outline drawn for real: a headless context, the area's Draw
// through the driver seam, and a read-back of what landed in the frame.
#include "scene/selection/selection_area.h"

#include "platform/gl/headless_gl.h"
#include "platform/gl_api.h"
#include "tests/scene/selection/test_area_host.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using qm::test::rectPolygon;

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 96;
constexpr uint32_t kRgbMask = 0x00FFFFFFu;
constexpr uint32_t kBackground = 0x00408060u;

class SelectionAreaGl : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_context.create(kWidth, kHeight, &error)) << error;
        // Window pixels, y down, blending on: how the canvas sets up its overlays.
        qm::LoadWindowPixelView(qm::CurrentGl(), kWidth, kHeight);
        qm::CurrentGl().enable(qm::kGlBlend);
        glClearColor(0x40 / 255.0f, 0x80 / 255.0f, 0x60 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    std::vector<uint32_t> frame()
    {
        glFinish();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<uint32_t> pixels = m_context.readPixels();
        for (uint32_t& p : pixels)
            p &= kRgbMask;
        return pixels;
    }

    qm::HeadlessGlContext m_context;
    qm::test::TestAreaHost m_host;
    CSelectionArea m_area{m_host};
};

// Within one pixel of the window rectangle's outline (x0, y0) ... (x1, y1).
bool nearOutline(int x, int y, int x0, int y0, int x1, int y1)
{
    const bool inX = x >= x0 - 1 && x <= x1 + 1;
    const bool inY = y >= y0 - 1 && y <= y1 + 1;
    return (inX && (std::abs(y - y0) <= 1 || std::abs(y - y1) <= 1)) ||
           (inY && (std::abs(x - x0) <= 1 || std::abs(x - x1) <= 1));
}

} // namespace

TEST_F(SelectionAreaGl, SolidOutlineInvertsAlongTheAreaUnderTheViewAndUndoesItself)
{
    // Canvas (10.25, 8.25) ... (50.25, 38.25) at zoom 2 and pan (3, 5): window
    // (23.5, 21.5) ... (103.5, 81.5), pixel centres.
    m_host.form.SetZoom(2.0f);
    m_host.form.SetZoomCenter(CPointF(0.0f, 0.0f));
    m_host.form.SetPanOffset(CPointF(3.0f, 5.0f));
    m_area.SetFromPathArray({rectPolygon(10.25f, 8.25f, 50.25f, 38.25f)});

    m_area.Draw(0);
    const std::vector<uint32_t> once = frame();
    const uint32_t inverted = ~kBackground & kRgbMask;
    int invertedCount = 0;
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t p = once[static_cast<size_t>(y) * kWidth + x];
            if (p == inverted) {
                ++invertedCount;
                wrong += !nearOutline(x, y, 23, 21, 103, 81);
            } else if (p != kBackground) {
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // The perimeter, each pixel inverted once (no corner drawn twice).
    EXPECT_NEAR(invertedCount, 2 * (80 + 60), 4);
    EXPECT_EQ(once[static_cast<size_t>(21) * kWidth + 60], inverted);
    EXPECT_EQ(once[static_cast<size_t>(50) * kWidth + 60], kBackground);

    // Drawing the same outline again puts the canvas back.
    m_area.Draw(0);
    const std::vector<uint32_t> twice = frame();
    int left = 0;
    for (uint32_t p : twice)
        left += p != kBackground;
    EXPECT_EQ(left, 0);
}

TEST_F(SelectionAreaGl, DashedOutlineIsWhiteAndBlackRunsThatMoveWithThePhase)
{
    m_area.SetFromPathArray({rectPolygon(8.5f, 20.5f, 120.5f, 70.5f)});
    m_area.Draw(1);
    const std::vector<uint32_t> first = frame();
    // The top edge runs along row 20: only white and black, in runs of 4.
    std::string row;
    for (int x = 12; x < 108; ++x) {
        const uint32_t p = first[static_cast<size_t>(20) * kWidth + x];
        ASSERT_TRUE(p == 0xFFFFFFu || p == 0) << "x " << x << ": " << std::hex << p;
        row += p ? 'W' : 'B';
    }
    EXPECT_NE(row.find("WWWWBBBBWWWW"), std::string::npos) << row;
    EXPECT_EQ(row.find("WWWWW"), std::string::npos) << row;
    EXPECT_EQ(row.find("BBBBB"), std::string::npos) << row;

    // One animation step moves the dashes by one pixel along the line.
    m_area.SetHoverOutline(1);
    glClear(GL_COLOR_BUFFER_BIT);
    m_area.Draw(1);
    const std::vector<uint32_t> second = frame();
    std::string moved;
    for (int x = 12; x < 108; ++x)
        moved += second[static_cast<size_t>(20) * kWidth + x] ? 'W' : 'B';
    EXPECT_NE(moved, row);
    EXPECT_TRUE(moved.substr(1) == row.substr(0, row.size() - 1) || moved.substr(0, moved.size() - 1) == row.substr(1))
        << row << "\n"
        << moved;
}
