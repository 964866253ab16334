/*
 * Checks how a list of dropped names is split into one file to open and the pictures to import.
 */
#include "app/core/dropped_files.h"

#include <gtest/gtest.h>

TEST(DroppedFiles, PicturesAreImportedAndTheFirstOtherFileOpens)
{
    struct Case
    {
        std::vector<std::string> names;
        std::string open;
        std::vector<std::string> images;
    };
    // Once a file is chosen to open, later ones that are no pictures are left out of both results,
    // as "/p/y.qmw" is. An empty name is skipped and does not take that place.
    const Case cases[] = {
        {{"/p/a.qmw"}, "/p/a.qmw", {}},
        {{"/p/a.png", "/p/b.JPG"}, "", {"/p/a.png", "/p/b.JPG"}},
        {{"/p/a.png", "/p/x.qmw", "/p/y.qmw"}, "/p/x.qmw", {"/p/a.png"}},
        // "avi" is in the type table but names no picture: it goes to the
        // document like any other file.
        {{"/p/clip.avi", "/p/a.tga"}, "/p/clip.avi", {"/p/a.tga"}},
        {{"/p/notes.txt", "/p/a.qmw"}, "/p/notes.txt", {}},
        {{"/p/a.psd", "/p/b.wbmp", "/p/c.tif", "/p/d.emf"}, "", {"/p/a.psd", "/p/b.wbmp", "/p/c.tif", "/p/d.emf"}},
        {{"", "/p/a.qmw"}, "/p/a.qmw", {}},
        {{}, "", {}},
    };
    for (const Case& c : cases) {
        const qm::DroppedFiles sorted = qm::SortDroppedFiles(c.names);
        EXPECT_EQ(sorted.open, c.open);
        EXPECT_EQ(sorted.images, c.images);
    }
}
