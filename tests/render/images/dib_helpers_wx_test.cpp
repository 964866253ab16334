/*
 * Checks how TGA files and pixel buffers become wxBitmaps, and how a buffer is drawn into a device
 * context. The DibHelpers fixture points the program folder at a temporary one, empties the
 * picture cache and collects error texts, so a test can write a file, load it and inspect both
 * pixels and messages. Results go through wxImage and argbAt, which gives them the same 0xAARRGGBB
 * form as the inputs.
 */
#include "render/images/dib_helpers_wx.h"

#include "platform/data_folder.h"
#include "platform/error_report.h"
#include "render/images/picture_cache.h"
#include "render/images/tga_codec.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <vector>

namespace {

using qm::test::TempDir;
using qm::test::writeFileBytes;

// An image without an alpha plane counts as opaque; GetAlpha is asked only when there is one.
uint32_t argbAt(const wxImage& image, int x, int y)
{
    const uint32_t a = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
    return a << 24 | uint32_t(image.GetRed(x, y)) << 16 | uint32_t(image.GetGreen(x, y)) << 8 | image.GetBlue(x, y);
}

class DibHelpers : public testing::Test
{
protected:
    void SetUp() override
    {
        qm::SetAppDirOverride(m_app.path());
        GetPictureCache().clear();
        qm::SetErrorSink([this](const std::string& message) { m_reports.push_back(message); });
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture, so it is dropped before m_reports is
        // destroyed.
        qm::SetErrorSink({});
        qm::test::restoreOwnProgramFolder();
    }
    TempDir m_app;
    TempDir m_dir;
    std::vector<std::string> m_reports;
};

} // namespace

TEST_F(DibHelpers, LoadedImageSitsOverTheBackgroundInsideTheMargin)
{
    // 1 x 2: half-transparent red above opaque blue.
    const std::vector<uint32_t> picture = {0x80FF0000u, 0xFF0000FFu};
    const std::string path = m_dir.file("pic.tga");
    ASSERT_EQ(WriteTga(path, 0, 0, 1, 2, picture.data()), 1);

    // The margin goes on both sides: 1 + 2 * 3 = 7 wide and 2 + 2 * 3 = 8 high, with the picture
    // starting at (3, 3). Red at alpha 0x80 over white leaves 255 - 128 = 127 (0x7F) of green and
    // blue.
    wxBitmap bitmap = LoadImageAsBitmap(path, 0xFFFFFFFFu, true, 3);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetWidth(), 7);
    EXPECT_EQ(bitmap.GetHeight(), 8);
    wxImage image = bitmap.ConvertToImage();
    EXPECT_EQ(argbAt(image, 3, 3), 0xFFFF7F7Fu);
    EXPECT_EQ(argbAt(image, 3, 4), 0xFF0000FFu);
    EXPECT_EQ(image.GetAlpha(0, 0), 0) << "the margin is transparent";
    EXPECT_EQ(image.GetAlpha(6, 7), 0);

    // Without top-down rows the picture comes out upside down.
    wxImage flipped = LoadImageAsBitmap(path, 0xFFFFFFFFu, false, 0).ConvertToImage();
    EXPECT_EQ(argbAt(flipped, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(argbAt(flipped, 0, 1), 0xFFFF7F7Fu);
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(DibHelpers, UnreadablePixelsAreReportedWithThePath)
{
    // Run-length data long enough for the header check that breaks off in
    // its first packet.
    const std::string path = m_dir.file("short.tga");
    writeFileBytes(path, {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0x28, 0x03, 9, 9, 9, 9});
    // Packet byte 0x03 announces four literal pixels, 16 bytes at 32 bits, but only four bytes
    // follow.
    EXPECT_FALSE(LoadImageAsBitmap(path, 0xFFFFFFFFu, true, 0).IsOk());
    EXPECT_EQ(m_reports, std::vector<std::string>{path + " cound not load!"});
    // An empty path gives no bitmap either, but adds no report.
    EXPECT_FALSE(LoadImageAsBitmap("", 0, true, 0).IsOk());
    EXPECT_EQ(m_reports.size(), 1u);
}

TEST_F(DibHelpers, BitmapsFromPixelBuffers)
{
    CPixelBuffer pixels(qm::Rect{0, 0, 2, 2});
    const uint32_t values[] = {0x80FF8040u, 0xFF102030u, 0xFF000000u, 0xFFFFFFFFu};
    std::copy(std::begin(values), std::end(values), pixels.Data());

    wxImage plain = CreateBitmapFromPixels(pixels, nullptr, true, false).ConvertToImage();
    EXPECT_EQ(argbAt(plain, 1, 0), 0xFF102030u);
    EXPECT_EQ(plain.GetAlpha(0, 0), 0x80);
    // Here the colours come back scaled by alpha 0x80: 0xFF * 0x80 >> 8 = 0x7F, 0x80 becomes 0x40
    // and 0x40 becomes 0x20.
    wxImage premultiplied = CreateBitmapFromPixels(pixels, nullptr, true, true).ConvertToImage();
    EXPECT_EQ(argbAt(premultiplied, 0, 0), 0xFF7F4020u);
    // Buffer row 1 is now on top, so (1, 0) shows the fourth value.
    wxImage bottomUp = CreateBitmapFromPixels(pixels, nullptr, false, false).ConvertToImage();
    EXPECT_EQ(argbAt(bottomUp, 1, 0), 0xFFFFFFFFu);
    EXPECT_FALSE(CreateBitmapFromPixels(CPixelBuffer(), nullptr, true, false).IsOk());

    // Blitted onto a white bitmap at (1, 1).
    wxBitmap canvas(4, 4, 24);
    wxMemoryDC dc(canvas);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    EXPECT_EQ(BlitPixelsToDC(pixels, dc, wxPoint(1, 1)), 2);
    // The bitmap has to leave the DC before it is converted.
    dc.SelectObject(wxNullBitmap);
    wxImage drawn = canvas.ConvertToImage();
    EXPECT_EQ(argbAt(drawn, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
    // Less the (1, 1) offset this is buffer pixel (1, 0). The mask drops alpha, which a 24-bit
    // canvas does not carry.
    EXPECT_EQ(argbAt(drawn, 2, 1) & 0xFFFFFF, 0x102030u);
    EXPECT_EQ(argbAt(drawn, 1, 2) & 0xFFFFFF, 0x000000u);
}

TEST(ButtonFace, IsReadOnceAsColorref)
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // A COLORREF has red in its low byte, the reverse of the pixel order used above.
    EXPECT_EQ(GetButtonFaceColor(), uint32_t(face.Blue()) << 16 | uint32_t(face.Green()) << 8 | face.Red());
    EXPECT_EQ(GetButtonFaceColor(), GetButtonFaceColor());
}
