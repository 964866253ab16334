// Draws for real: a headless context, the overlay code through the driver
// seam, and a read-back of what landed in the framebuffer.
#include "geometry/view/gl_overlay.h"
#include "platform/gl/headless_gl.h"
#include "platform/gl_api.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr uint32_t kBackground = 0x204080C0u; // ARGB; alpha is not compared
constexpr uint32_t kRgbMask = 0x00FFFFFFu;
constexpr int kOpaqueWhite = static_cast<int>(0xFFFFFFFFu);

class GlSmoke : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_context.create(kWidth, kHeight, &error)) << error;
        ASSERT_EQ(&qm::CurrentGl(), &qm::SystemGl());
        // Window pixels, y down, as the canvas sets up its overlay pass.
        qm::LoadWindowPixelView(qm::CurrentGl(), kWidth, kHeight);
        qm::CurrentGl().enable(qm::kGlBlend);
        glClearColor(0x40 / 255.0f, 0x80 / 255.0f, 0xC0 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    uint32_t pixel(const std::vector<uint32_t>& pixels, int x, int y) const
    {
        return pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] & kRgbMask;
    }

    qm::HeadlessGlContext m_context;
};

} // namespace

TEST_F(GlSmoke, XorFillInvertsExactlyTheRectangle)
{
    GlFillRect(qm::Rect{10, 10, 20, 20}, kOpaqueWhite, 1);
    glFinish();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<uint32_t> pixels = m_context.readPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight));

    // The quad spans x 10 ... 21 and y 9 ... 20: pixel columns 10-20, rows 9-19.
    const uint32_t background = kBackground & kRgbMask;
    const uint32_t inverted = ~kBackground & kRgbMask;
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 10 && x <= 20 && y >= 9 && y <= 19;
            if (pixel(pixels, x, y) != (inside ? inverted : background))
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "corner pixels: " << std::hex << pixel(pixels, 10, 9) << " " << pixel(pixels, 20, 19) << " "
                        << pixel(pixels, 9, 9) << " " << pixel(pixels, 21, 19);
}

TEST_F(GlSmoke, InvertingTwiceRestoresAndAlphaBlendMixes)
{
    GlFillRect(qm::Rect{0, 1, 63, 47}, kOpaqueWhite, 1);
    GlFillRect(qm::Rect{0, 1, 63, 47}, kOpaqueWhite, 1);
    // Half-transparent black over the background halves every channel.
    GlFillRect(qm::Rect{30, 31, 40, 40}, static_cast<int>(0x80000000u), 0);
    glFinish();
    const std::vector<uint32_t> pixels = m_context.readPixels();
    EXPECT_EQ(pixel(pixels, 5, 5), kBackground & kRgbMask);
    const uint32_t mixed = pixel(pixels, 35, 35);
    EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 0x20, 1);
    EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 0x40, 1);
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 0x60, 1);
}
