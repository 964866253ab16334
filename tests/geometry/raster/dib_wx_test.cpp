#include "geometry/raster/dib_wx.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <vector>

TEST(Dib, PixelsAndAlphaSurviveTheBitmap)
{
    // 3 x 2, rows top-down; alpha covers opaque, clear and in-between values,
    // and every channel differs so a swapped byte order shows.
    const std::vector<uint32_t> pixels = {
        0xFFFF0000, 0x8000FF00, 0x000000FF, // red, half-transparent green, clear blue
        0xFF123456, 0x01ABCDEF, 0x7F808080,
    };
    wxBitmap bitmap = CreateDib32(pixels.data(), 3, 2);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetHeight(), 2);

    wxImage image = bitmap.ConvertToImage();
    ASSERT_TRUE(image.HasAlpha());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(testing::Message() << "x=" << x << " y=" << y);
            uint32_t px = pixels[static_cast<size_t>(y * 3 + x)];
            EXPECT_EQ(image.GetAlpha(x, y), px >> 24);
            if ((px >> 24) == 0)
                continue; // colour under a clear pixel is not observable
            EXPECT_EQ(image.GetRed(x, y), (px >> 16) & 0xFF);
            EXPECT_EQ(image.GetGreen(x, y), (px >> 8) & 0xFF);
            EXPECT_EQ(image.GetBlue(x, y), px & 0xFF);
        }
    }
}

TEST(Dib, NoPixelsGiveAnInvalidBitmap)
{
    const uint32_t one = 0xFFFFFFFF;
    EXPECT_FALSE(CreateDib32(nullptr, 4, 4).IsOk());
    EXPECT_FALSE(CreateDib32(&one, 0, 1).IsOk());
    EXPECT_FALSE(CreateDib32(&one, 1, 0).IsOk());
    EXPECT_FALSE(CreateDib32(&one, -1, 1).IsOk());
}
