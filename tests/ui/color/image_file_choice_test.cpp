// The image dialogs of the swatches and the image page: start folders and
// filters by swatch style, and the folder remembered after a choice.
#include "ui/color/image_file_choice.h"

#include "tests/support/temp_dir.h"
#include "ui/color/color_ids.h"

#include <gtest/gtest.h>

TEST(SwatchImageDialog, FolderAndFilterFollowTheStyle)
{
    struct Case
    {
        long style;
        const char* stored; // the folder blob's text
        const char* blob;
        const char* folder;
        int filter;
        bool pattern;
    };
    const Case cases[] = {
        // Plain image swatches start where the last image came from.
        {0x4, "/home/u/pics/", "ImageFilePath", "/home/u/pics/", 1, false},
        {0xC, "", "ImageFilePath", "/prog/Image/", 1, false},
        // File styles remember their own folder and start in their kind's.
        {0x44, "/home/u/pics/", "MaskFilePath", "/prog/Material/", 7, false},
        {0x84, "", "MaskFilePath", "/prog/Mask/", 7, false},
        {0x104, "/x/", "MaskFilePath", "/prog/Material/", 7, false},
        {0x804, "/x/", "MaskFilePath", "/prog/Pattern/", 7, true},
        // A brush texture starts in "BrushTexture" with "All Formats",
        // whatever folder was used last.
        {0x404, "/home/u/pics/", "MaskFilePath", "/prog/BrushTexture/", 1, false},
        // A wipe file goes to "Wipe" in any case.
        {0x284, "/x/", "MaskFilePath", "/prog/Wipe/", 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style));
        const bool fileStyle = (c.style & qm::kSwatchFileStyles) != 0;
        const qm::SwatchImageDialog d = qm::SwatchImageDialogFor(c.style, fileStyle, c.stored, "/prog", false);
        EXPECT_EQ(d.folderBlob, c.blob);
        EXPECT_EQ(d.request.initialFolder, c.folder);
        EXPECT_EQ(d.request.filterIndex, c.filter);
        EXPECT_EQ(d.request.patternPreview, c.pattern);
        EXPECT_EQ(d.request.defaultExtension, "*.jpg");
        EXPECT_EQ(d.request.title, "Image File");
        EXPECT_FALSE(d.request.multiple);
    }
    EXPECT_EQ(qm::SwatchImageDialogFor(0x4, false, "", "/prog/", true).request.title, qm::kImageDialogTitleChinese);
}

TEST(ImageFileChoice, SeveralFilesRememberTheirFolderNotItsParent)
{
    qm::ImageFileChoice one{{"/pics/trees/oak.jpg"}, "/pics/trees/oak.jpg"};
    EXPECT_EQ(qm::ChosenImageFolder(one), "/pics/trees/");
    qm::ImageFileChoice several{{"/pics/trees/oak.jpg", "/pics/trees/elm.jpg"}, "/pics/trees"};
    EXPECT_EQ(qm::ChosenImageFolder(several), "/pics/trees/");

    qm::test::TempDir dir;
    qm::test::writeFileBytes(dir.file("a.png"), {1});
    qm::ImageFileChoice mixed{{dir.file("a.png"), dir.file("gone.png"), ""}, dir.path()};
    EXPECT_EQ(qm::ExistingImageFiles(mixed), std::vector<std::string>{dir.file("a.png")});
}
