#include "tests/app/document_fixture.h"

#include "app/core/document_ids.h"
#include "render/images/image_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using qm::test::DocumentTest;

TEST_F(DocumentTest, NewStartsAnEmptyUnmodifiedUntitledPicture)
{
    EXPECT_EQ(scene().GetObjectCount(), 1) << "one paint object covering the canvas";
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(title(), "Quillmarrow - Untitled");
    m_scene.addFixed(20, 20);
    EXPECT_TRUE(m_doc->IsModified()) << "the document's flag is the scene's";
    EXPECT_EQ(title(), "Quillmarrow - Untitled*");
    // Clearing the document's flag clears the scene's.
    m_doc->Modify(false);
    EXPECT_EQ(scene().IsModified(), 0);
}

TEST_F(DocumentTest, SaveAsNewAndOpenReproduceTheObjects)
{
    m_scene.addFixed(40, 50, 20, 10, 0xFFC02020u);
    m_scene.addFixed(120, 90, 30, 30, 0xFF2040C0u);
    const std::vector<uint8_t> saved = m_scene.bytes();
    const std::string path = file("t.qmw");

    ASSERT_TRUE(m_doc->SaveAsPath(wxString::FromUTF8(path)));
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(title(), "Quillmarrow - t.qmw");
    EXPECT_EQ(history(), std::vector<std::string>{path});

    m_docs->FileNew();
    EXPECT_EQ(scene().GetObjectCount(), 1);
    EXPECT_EQ(title(), "Quillmarrow - Untitled");

    m_scene.addFixed(5, 5);
    m_scene.undo().Clear();
    m_doc->Modify(false);
    ASSERT_TRUE(m_docs->OpenPath(wxString::FromUTF8(path)));
    EXPECT_EQ(m_scene.bytes(), saved);
    EXPECT_EQ(m_scene.kinds(), (std::vector<std::string>{"Painter", "Fixed", "Fixed"}));
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_FALSE(m_scene.undo().CanUndo()) << "the undo ring starts again with the opened picture";
    EXPECT_EQ(title(), "Quillmarrow - t.qmw");
    EXPECT_EQ(m_doc->GetFilename().utf8_string(), path);
    EXPECT_TRUE(m_reports.messages.empty());
}

// A folder nothing can be written to: read-only for a user, and /proc for
// root, whom permissions do not stop.
std::string unwritableFolder(const std::string& base)
{
    const std::string folder = base + "/locked";
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0555);
    return ::access(folder.c_str(), W_OK) == 0 ? std::string("/proc") : folder;
}

TEST_F(DocumentTest, FailedSaveIsReportedAndKeepsTheModifiedFlagAndTheOldFile)
{
    const std::string good = file("good.qmw");
    m_scene.addFixed(30, 30);
    ASSERT_TRUE(m_doc->SaveAsPath(wxString::FromUTF8(good)));
    const std::vector<uint8_t> goodBytes = qm::test::readFileBytes(good);
    m_scene.addFixed(60, 60);
    ASSERT_TRUE(m_doc->IsModified());

    const std::string locked = unwritableFolder(m_scene.folder()) + "/t.qmw";
    EXPECT_FALSE(m_doc->SaveAsPath(wxString::FromUTF8(locked)));
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(m_doc->GetFilename().utf8_string(), good) << "the document keeps its old file";
    EXPECT_EQ(title(), "Quillmarrow - good.qmw*");
    EXPECT_EQ(history(), std::vector<std::string>{good});
    EXPECT_EQ(qm::test::readFileBytes(good), goodBytes);
    EXPECT_FALSE(std::filesystem::exists(locked));
    EXPECT_EQ(m_reports.messages.size(), 1u) << "the failure is reported";
    ::chmod((m_scene.folder() + "/locked").c_str(), 0755);
}

TEST_F(DocumentTest, TypingLeftInAFieldIsInTheSaveAndInTheCloseQuestion)
{
    // A value typed into a field and left there, the focus still in it:
    // the save writes it, and the question at the close knows of it.
    const std::string path = file("t.qmw");
    ASSERT_TRUE(m_doc->SaveAsPath(wxString::FromUTF8(path)));
    m_typing = [this] { m_scene.addFixed(40, 50, 20, 10, 0xFFC02020u); };
    ASSERT_FALSE(m_doc->IsModified());
    ASSERT_TRUE(m_doc->Save());
    const std::vector<uint8_t> saved = m_scene.bytes();
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(title(), "Quillmarrow - t.qmw");

    m_typing = [this] { m_scene.addFixed(120, 90, 30, 30, 0xFF2040C0u); };
    m_answer = wxCANCEL;
    EXPECT_FALSE(m_doc->OnSaveModified()) << "the picture with the typing is kept";
    EXPECT_EQ(m_asked, std::vector<std::string>{"t.qmw"});

    m_doc->Modify(false);
    ASSERT_TRUE(m_docs->OpenPath(wxString::FromUTF8(path)));
    EXPECT_EQ(m_scene.bytes(), saved);
    EXPECT_EQ(m_scene.kinds(), (std::vector<std::string>{"Painter", "Fixed"}));
}

TEST_F(DocumentTest, FailedOpenChangesNothing)
{
    const std::string good = file("good.qmw");
    m_scene.addFixed(30, 30);
    ASSERT_TRUE(m_doc->SaveAsPath(wxString::FromUTF8(good)));
    m_scene.addFixed(70, 70);
    const std::vector<uint8_t> before = m_scene.bytes();

    const std::string damaged = file("damaged.qmw");
    qm::test::writeFileBytes(damaged, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    const std::string notAnImage = file("picture.png");
    qm::test::writeFileBytes(notAnImage, {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    struct Case
    {
        std::string path;
        const char* exactReport; // null: any report
    };
    const Case cases[] = {
        {file("missing.qmw"), qm::kOpenFileErrorText},
        {damaged, nullptr},
        {notAnImage, nullptr},
    };
    for (const Case& c : cases) {
        m_reports.messages.clear();
        EXPECT_FALSE(m_docs->OpenPath(wxString::FromUTF8(c.path))) << c.path;
        EXPECT_EQ(m_scene.bytes(), before) << c.path;
        EXPECT_TRUE(m_doc->IsModified()) << c.path;
        EXPECT_EQ(title(), "Quillmarrow - good.qmw*") << c.path;
        EXPECT_EQ(m_doc->GetFilename().utf8_string(), good) << c.path;
        EXPECT_EQ(history(), std::vector<std::string>{good}) << c.path;
        ASSERT_EQ(m_reports.messages.size(), 1u) << c.path;
        if (c.exactReport) {
            EXPECT_EQ(m_reports.messages[0], c.exactReport);
        }
    }
}

TEST_F(DocumentTest, RecentFileListHoldsTheLastFourInOrder)
{
    std::vector<std::string> paths;
    for (const char* name : {"a.qmw", "b.qmw", "c.qmw", "d.qmw", "e.qmw"}) {
        paths.push_back(file(name));
        ASSERT_TRUE(m_doc->SaveAsPath(wxString::FromUTF8(paths.back())));
    }
    EXPECT_EQ(history(), (std::vector<std::string>{paths[4], paths[3], paths[2], paths[1]}));
    // Opening one from the list puts it first.
    ASSERT_TRUE(m_docs->OpenPath(wxString::FromUTF8(paths[2])));
    EXPECT_EQ(history(), (std::vector<std::string>{paths[2], paths[4], paths[3], paths[1]}));
}

TEST_F(DocumentTest, SaveAsAnImageNameExportsAndKeepsTheProject)
{
    if (!m_scene.hasRenderer())
        GTEST_SKIP() << "no headless GL context";
    const std::string project = file("t.qmw");
    ASSERT_TRUE(m_doc->SaveAsPath(wxString::FromUTF8(project)));
    m_scene.addFixed(64, 64, 20, 20, 0xFFC02020u);
    ASSERT_TRUE(m_doc->IsModified());

    const std::string png = file("t.PNG");
    ASSERT_TRUE(m_doc->SaveAsPath(wxString::FromUTF8(png)));
    // The picture was exported, not saved: the project is still to save.
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(m_doc->GetFilename().utf8_string(), project);
    EXPECT_EQ(history(), std::vector<std::string>{project});

    CImageFile image;
    ASSERT_EQ(image.Open(png), 1);
    int32_t x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(image.GetInfo(x, y, width, height), 1);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 256);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    ASSERT_EQ(image.ReadPixels(pixels.data(), width, height), 1);
    EXPECT_EQ(pixels[64 * 256 + 64], 0xFFC02020u) << "the object at its place";
    EXPECT_EQ(pixels[200 * 256 + 200], 0xFFFFFFFFu) << "the picture's white background, as on the canvas";

    // A transparent background stays transparent in a PNG.
    scene().GetProjectSet().m_backgroundColor = 0x00000000u;
    ASSERT_TRUE(m_doc->SaveAsPath(wxString::FromUTF8(png)));
    ASSERT_EQ(image.Open(png), 1);
    ASSERT_EQ(image.ReadPixels(pixels.data(), width, height), 1);
    EXPECT_EQ(pixels[64 * 256 + 64], 0xFFC02020u);
    EXPECT_EQ(pixels[200 * 256 + 200] >> 24, 0u) << "PNG keeps the transparent canvas";
}

} // namespace
