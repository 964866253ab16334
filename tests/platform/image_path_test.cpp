/*
 * Checks how a file name is turned into an image type number, and how a stored image path is
 * resolved to a file that exists. The fixture makes a temporary directory the program's folder, so
 * the lookups see only what a test has put there. Resolution is followed as a chain: the stored
 * path itself if it exists, then its bare file name in the fallback folders, and an empty string
 * when nothing is found.
 */
#include "platform/image_path.h"

#include "platform/data_folder.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using qm::test::TempDir;
using qm::test::writeFileBytes;

TEST(ImageTypeFromExtension, MapsThreeLetterExtensionsInAnyCase)
{
    struct Case
    {
        const char* name;
        int type;
    };
    // A three-letter extension needs its dot: ".bmp" gives 3, but "bmp" and "abmp" give -1. The
    // four-letter "wbmp" is accepted without one and gives 10.
    const Case cases[] = {
        {"clip.avi", 0}, {"a.gif", 1},   {"a.tga", 2},  {"a.Tga", 2},        {"a.bmp", 3},  {"a.JPG", 4}, {"a.jpg", 4},
        {"a.pcx", 5},    {"a.ico", 6},   {"a.emf", 7},  {"a.WMF", 7},        {"a.png", 8},  {"a.tif", 9}, {"a.psd", 11},
        {"a.WBMP", 10},  {"a.wbmp", 10}, {"wbmp", 10},  {"a.jpeg", 4},       {"a.TIFF", 9}, {"bmp", -1},  {".bmp", 3},
        {"abmp", -1},    {"", -1},       {"a.txt", -1}, {"C:\\x\\y.Png", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageTypeFromExtension(c.name), c.type);
    }
}

class ImagePath : public testing::Test
{
protected:
    void SetUp() override { qm::SetAppDirOverride(m_app.path()); }
    // The override outlives the fixture's temporary directory unless it is undone here, and later
    // tests in the same process would then look in a deleted folder.
    void TearDown() override { qm::test::restoreOwnProgramFolder(); }

    std::string app(const std::string& rel) const { return m_app.file(rel); }
    // Parent folders are made first because writing a file does not create them. The three bytes
    // are no real picture: lookups here depend on the file existing, not on its content.
    void touch(const std::string& path) const
    {
        fs::create_directories(fs::path(path).parent_path());
        writeFileBytes(path, {1, 2, 3});
    }

    TempDir m_app;
    TempDir m_elsewhere;
};

TEST_F(ImagePath, ExistingPathIsKeptAndMovedFileIsFoundInTheKindsFolder)
{
    const std::string stored = m_elsewhere.file("wood.tga");
    touch(stored);
    EXPECT_EQ(ResolvePathInFolder(stored, qm::kMaterialFolder), stored);

    // The file has moved: its name is looked up in the folder beside the
    // executable, whichever separator the stored path used.
    touch(app("Material/oak.tga"));
    for (const std::string& path : {std::string("/gone/away/oak.tga"), std::string("C:\\Textures\\oak.tga")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ResolvePathInFolder(path, qm::kMaterialFolder), app("Material/oak.tga"));
        EXPECT_EQ(ResolvePathInFolder(path, "\\Material\\"), app("Material/oak.tga"));
        EXPECT_EQ(ResolvePathInFolder(path, qm::kMaskFolder), "") << "looked up in its own folder only";
    }
    // Nothing in the test makes Mask; it appears as a side effect of the failed lookups in the
    // loop above.
    EXPECT_TRUE(fs::is_directory(app("Mask"))) << "a missing folder is created";
    // An empty name joined to the folder would give the folder itself, which exists, so this case
    // must end in an empty result.
    EXPECT_EQ(ResolvePathInFolder("C:\\Textures\\", qm::kMaterialFolder), "") << "no file name, no file";
}

TEST_F(ImagePath, ImagePathTriesTheUserFoldersInOrderThenTheImageFolder)
{
    TempDir first;
    TempDir second;
    ASSERT_EQ(qm::SaveImageFolders({first.path(), second.path() + "/"}), 1);
    EXPECT_EQ(qm::LoadImageFolders(), (std::vector<std::string>{first.path(), second.path() + "/"}));

    // Files are added from the last place searched to the first, so each new one must take over
    // from the one found before: Image, then the second user folder, then the first.
    touch(app("Image/sky.png"));
    EXPECT_EQ(ResolveImagePath("D:\\pics\\sky.png"), app("Image/sky.png"));

    touch(second.file("sky.png"));
    EXPECT_EQ(ResolveImagePath("D:\\pics\\sky.png"), second.file("sky.png"));
    touch(first.file("sky.png"));
    EXPECT_EQ(ResolveImagePath("/old/home/sky.png"), first.file("sky.png"));

    // All three folders hold a sky.png by now, yet a stored path that still exists wins over them.
    const std::string present = m_elsewhere.file("sky.png");
    touch(present);
    EXPECT_EQ(ResolveImagePath(present), present);

    EXPECT_EQ(ResolveImagePath("D:\\pics\\cloud.png"), "");
}

TEST_F(ImagePath, BareFileNameResolvesToNothing)
{
    touch(app("Image/sky.png"));
    // The image folder does hold sky.png, so the empty result comes from the name having no folder
    // part.
    EXPECT_EQ(ResolveImagePath("sky.png"), "");
    EXPECT_EQ(ResolveImagePath(""), "");
    // Without the data object only the image folder is searched, and it is
    // created when missing.
    fs::remove_all(app("Image"));
    EXPECT_EQ(ResolveImagePath("/x/sky.png"), "");
    EXPECT_TRUE(fs::is_directory(app("Image")));
}
