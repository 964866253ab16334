#include "app/core/print_files.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintFiles, StartInTheProjectsFolder)
{
    struct Case
    {
        const char* document;
        const char* lastProjectFolder;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        // The open project's folder, whatever was used before.
        {"/work/posters/sea.qmw", "/elsewhere", "/home/ann", "/work/posters/"},
        // A picture opened from an image: the image's folder.
        {"/photos/2024/beach.jpg", "", "/home/ann", "/photos/2024/"},
        // A new picture: the folder of the last project.
        {"", "/work/posters", "/home/ann", "/work/posters/"},
        {"", "/work/posters/", "/home/ann", "/work/posters/"},
        // Nothing used yet: the home folder.
        {"", "", "/home/ann", "/home/ann/"},
        {"", "", "", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::PrintFileFolder(c.document, c.lastProjectFolder, c.home), c.expected) << c.document;
}

TEST(PrintFiles, TakeTheProjectsName)
{
    EXPECT_EQ(qm::PrintFileName("sea.qmw"), "sea.pdf");
    EXPECT_EQ(qm::PrintFileName("/work/posters/sea.qmw"), "sea.pdf");
    EXPECT_EQ(qm::PrintFileName("Untitled"), "Untitled.pdf");
    EXPECT_EQ(qm::PrintFileName("my.sea.poster.qmw"), "my.sea.poster.pdf");
    EXPECT_EQ(qm::PrintFileName(".hidden"), ".hidden.pdf");
}

} // namespace
