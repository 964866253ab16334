/*
 * Checks loading a picture file into a CPixelBuffer, blended over a background colour and
 * surrounded by a margin, without any wx types. The fixture gives each test its own program folder
 * and an empty picture cache, because a file missing at its given path is looked up under that
 * folder. Tests write small files, load them and compare pixels or the captured error texts.
 */
#include "render/images/dib_pixels.h"

#include "platform/data_folder.h"
#include "platform/error_report.h"
#include "render/images/picture_cache.h"
#include "render/images/tga_codec.h"
#include "tests/support/captured_reports.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using qm::test::CapturedReports;

using qm::test::TempDir;
using qm::test::writeFileBytes;
using Pixels = std::vector<uint32_t>;

} // namespace

class LoadImageOverBackground : public testing::Test
{
protected:
    void SetUp() override
    {
        qm::SetAppDirOverride(m_app.path());
        GetPictureCache().clear();
    }
    void TearDown() override { qm::test::restoreOwnProgramFolder(); }
    TempDir m_app;
    TempDir m_dir;
};

TEST_F(LoadImageOverBackground, ComposesAndGrowsByTheMargin)
{
    const Pixels picture = {0x80FF0000u, 0xFF00FF00u};
    const std::string path = m_dir.file("dot.tga");
    ASSERT_EQ(WriteTga(path, 0, 0, 2, 1, picture.data()), 1);
    CPixelBuffer out;
    ASSERT_TRUE(qm::loadImageOverBackground(path, 0xFFFFFFFFu, 2, out));
    ASSERT_EQ(out.Width(), 6);
    ASSERT_EQ(out.Height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // With a margin of 2 the 2 x 1 picture lands at (2, 2) and (3, 2) of a 6 x 5 result.
            // The background shows only through the picture's own half-transparent pixel; the
            // margin stays fully transparent instead of turning white.
            uint32_t expected = 0;
            if (y == 2 && x == 2)
                expected = 0xFFFF7F7Fu;
            if (y == 2 && x == 3)
                expected = 0xFF00FF00u;
            EXPECT_EQ(out.Data()[y * 6 + x], expected) << x << "," << y;
        }
}

TEST_F(LoadImageOverBackground, FailuresNameTheFile)
{
    CapturedReports reports;
    CPixelBuffer out;
    EXPECT_FALSE(qm::loadImageOverBackground("", 0, 0, out));
    EXPECT_TRUE(reports.messages.empty()) << "an empty path is no failure worth a message";

    // Run-length data that could hold the picture but breaks off in its
    // first packet: the header reads, the pixels do not.
    const std::string broken = m_dir.file("broken.tga");
    writeFileBytes(broken, {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 32, 0x28, 0x0F, 1, 2, 3, 4});
    // Packet byte 0x0F announces 16 literal pixels, 64 bytes, and only four follow.
    EXPECT_FALSE(qm::loadImageOverBackground(broken, 0, 0, out));
    // A file that is no image at all.
    const std::string garbage = m_dir.file("garbage.png");
    writeFileBytes(garbage, {1, 2, 3});
    EXPECT_FALSE(qm::loadImageOverBackground(garbage, 0, 0, out));
    // Comparing the whole list also proves that each broken file is reported just once, in the
    // order of the loads.
    EXPECT_EQ(reports.messages, (std::vector<std::string>{broken + " cound not load!", garbage + "cound not read!"}));
}

TEST_F(LoadImageOverBackground, MovedFileIsFoundInTheImageFolder)
{
    const Pixels picture = {0xFF010203u};
    std::filesystem::create_directories(m_app.file("Image"));
    ASSERT_EQ(WriteTga(m_app.file("Image/moved.tga"), 0, 0, 1, 1, picture.data()), 1);
    CPixelBuffer out;
    // The folder part is a Windows path that does not exist here, so only the name after the last
    // backslash can lead to Image/moved.tga. The pixel is opaque, so the black background leaves
    // it unchanged.
    ASSERT_TRUE(qm::loadImageOverBackground("C:\\Old\\moved.tga", 0xFF000000u, 0, out));
    ASSERT_EQ(out.PixelCount(), 1u);
    EXPECT_EQ(out.Data()[0], 0xFF010203u);
}
