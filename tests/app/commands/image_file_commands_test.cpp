// The image open and export commands with scripted dialogs over a scene
// without a window: the folders they remember, the part dialog, the checks
// on the chosen file, what stays when a file is bad, and the undo step.

#include "app/commands/image_file_commands.h"
#include "app/commands/image_file_ids.h"
#include "platform/data_folder.h"
#include "render/images/image_file.h"
#include "scene/objects/painter_object.h"
#include "tests/support/captured_reports.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

namespace {

using qm::ImageOpenMode;
using qm::Rect;
using qm::test::TestScene;

// Plays the window's dialogs from a script: the public fields hold the answers and are set before
// the command runs, while the lists and counters record what it asked for and in which folder.
class ScriptedHost : public qm::ImageFileCommandHost
{
public:
    std::optional<qm::ImageOpenChoice> chooseImageToOpen(const std::string& folder) override
    {
        openFolders.push_back(folder);
        // The answers are used up from front to back. Once none is left, the dialog counts as
        // cancelled.
        if (opens.empty())
            return std::nullopt;
        auto choice = opens.front();
        opens.pop_front();
        return choice;
    }
    std::optional<Rect> choosePart(const std::string& path) override
    {
        partPaths.push_back(path);
        // An empty value plays a part dialog that was cancelled, which is not the same as
        // cancelling the open.
        return part;
    }
    std::optional<qm::ImageExportChoice> chooseExportImage(const std::string& folder) override
    {
        exportFolders.push_back(folder);
        return exportChoice;
    }
    bool mayReplacePicture() override
    {
        ++replaceAsked;
        return replaceAllowed;
    }
    void pictureOpened(const std::string& path) override { opened.push_back(path); }
    bool exportPicture(const qm::ImageExportChoice& choice, std::string& error) override
    {
        // Recorded before the outcome is decided, so a failing export is listed too. The error
        // text is set only on failure and has to turn up in the report.
        exported.push_back(choice);
        if (!exportWorks)
            error = "disk full";
        return exportWorks;
    }
    void redraw() override { ++redraws; }

    std::deque<std::optional<qm::ImageOpenChoice>> opens;
    std::optional<Rect> part;
    std::optional<qm::ImageExportChoice> exportChoice;
    bool replaceAllowed = true;
    bool exportWorks = true;

    std::vector<std::string> openFolders, partPaths, exportFolders, opened;
    std::vector<qm::ImageExportChoice> exported;
    int replaceAsked = 0;
    int redraws = 0;
};

std::string writeImage(const std::string& path, int w, int h)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    // Each pixel carries its own position, x in bits 8 to 15 and y in the lowest byte. A cut piece
    // then shows where it came from, as long as neither side is longer than 256.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * w + x] = 0xFF000000u | uint32_t(x) << 8 | uint32_t(y);
    CImageFile file;
    // An EXPECT, because the ASSERT macros return without a value and cannot stand in a function
    // that returns one.
    EXPECT_EQ(file.Save(path, 0, 0, w, h, pixels.data()), 1);
    return path;
}

// Gives null when the object at the index is not a paint object, so a test can check the kind and
// fetch the object in one step.
CPainterObject* painterAt(CScene& s, int index)
{
    return dynamic_cast<CPainterObject*>(s.GetObjectAt(index));
}

// A vector instead of an array, so that sizes can be compared with ==.
std::vector<int> canvasOf(CScene& s)
{
    int size[2];
    s.GetCanvasSize(size);
    return {size[0], size[1]};
}

TEST(ImageOpenCommand, NewPictureTakesTheImageSizeAndTheNextDialogStartsInItsFolder)
{
    TestScene t;
    CScene& s = t.scene();
    // An object of the old picture, which must be gone once the new one is open.
    t.addFixed(10, 10);
    ScriptedHost host;
    const std::string path = writeImage(t.folder() + "/photo.png", 64, 48);
    // The false means that no part was asked for, so the part dialog must not appear.
    host.opens.push_back(qm::ImageOpenChoice{path, false});

    ASSERT_TRUE(qm::openImageFile(s, host, ImageOpenMode::NewPicture));
    EXPECT_EQ(canvasOf(s), (std::vector<int>{64, 48}));
    ASSERT_EQ(s.GetObjectCount(), 1);
    ASSERT_NE(painterAt(s, 0), nullptr);
    EXPECT_EQ(host.replaceAsked, 1);
    EXPECT_EQ(host.opened, std::vector<std::string>{path});
    EXPECT_TRUE(host.partPaths.empty());
    // A picture just opened has no changes to save, although importing it altered the scene.
    EXPECT_EQ(s.IsModified(), 0);
    // The first dialog started in the home folder; the second starts where
    // the image was.
    ASSERT_EQ(host.openFolders.size(), 1u);
    EXPECT_EQ(host.openFolders[0].back(), '/');
    // The script is used up, so this call is a cancelled dialog: it returns false but still
    // records the folder it was offered.
    EXPECT_FALSE(qm::openImageFile(s, host, ImageOpenMode::NewPicture));
    EXPECT_EQ(host.openFolders[1], t.folder() + "/");
    std::vector<uint8_t> blob;
    ASSERT_EQ(ReadDataBlob(qm::kImageOpenFolderBlob, blob), 1);
    EXPECT_EQ(blob.back(), 0) << "kept with its terminating zero";
}

TEST(ImageOpenCommand, AsPaintObjectAddsOneObjectAndOneUndoStep)
{
    TestScene t;
    CScene& s = t.scene();
    t.addFixed(10, 10);
    t.undo().Clear();
    const std::vector<int> canvas = canvasOf(s);
    ScriptedHost host;
    host.opens.push_back(qm::ImageOpenChoice{writeImage(t.folder() + "/a.bmp", 30, 20), false});

    ASSERT_TRUE(qm::openImageFile(s, host, ImageOpenMode::AddPaintObject));
    ASSERT_EQ(s.GetObjectCount(), 2);
    EXPECT_EQ(canvasOf(s), canvas) << "the picture keeps its canvas";
    // Adding to the picture replaces nothing, so the user must not be asked, and the host is not
    // told of a newly opened picture either.
    EXPECT_EQ(host.replaceAsked, 0);
    EXPECT_TRUE(host.opened.empty());
    EXPECT_EQ(host.redraws, 1);
    ASSERT_EQ(t.undo().CanUndo(), 1);
    t.undo().Undo();
    EXPECT_EQ(s.GetObjectCount(), 1);
    EXPECT_EQ(t.undo().CanUndo(), 0) << "the import was one step";
}

TEST(ImageOpenCommand, TheLoadPartChoiceCutsThePieceAndCancelTakesTheWhole)
{
    struct Case
    {
        const char* name;
        std::optional<Rect> part;
        ImageOpenMode mode;
        int width, height;
    };
    const Case cases[] = {
        {"part, new picture", Rect{10, 5, 110, 55}, ImageOpenMode::NewPicture, 100, 50},
        {"part, paint object", Rect{10, 5, 110, 55}, ImageOpenMode::AddPaintObject, 100, 50},
        {"cancelled part dialog", std::nullopt, ImageOpenMode::AddPaintObject, 200, 150},
        {"part past the edges", Rect{150, 100, 400, 400}, ImageOpenMode::NewPicture, 50, 50},
    };
    // The true below asks for the part dialog in every case. Without a part the whole 200 x 150
    // image is loaded. A part past the edges is cut to the image: from 150 to 200 and from 100 to
    // 150 leaves 50 x 50.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene t;
        CScene& s = t.scene();
        ScriptedHost host;
        const std::string path = writeImage(t.folder() + "/p.tga", 200, 150);
        host.opens.push_back(qm::ImageOpenChoice{path, true});
        host.part = c.part;
        ASSERT_TRUE(qm::openImageFile(s, host, c.mode));
        EXPECT_EQ(host.partPaths, std::vector<std::string>{path});
        // The imported object is the last one in both modes.
        CPainterObject* painter = painterAt(s, s.GetObjectCount() - 1);
        ASSERT_NE(painter, nullptr);
        EXPECT_EQ(painter->GetPixels().Width(), c.width);
        EXPECT_EQ(painter->GetPixels().Height(), c.height);
        if (c.mode == ImageOpenMode::NewPicture) {
            EXPECT_EQ(canvasOf(s), (std::vector<int>{c.width, c.height}));
        }
        // Picks the two cases whose part starts at (10, 5). Their first pixel must be the image's
        // pixel at that place, which its colour tells.
        if (c.part && c.part->left == 10) {
            EXPECT_EQ(painter->GetPixels().Data()[0], 0xFF000000u | 10u << 8 | 5u) << "the piece starts at its corner";
        }
    }
}

TEST(ImageOpenCommand, BadChoicesAreReportedAndThePictureStays)
{
    struct Case
    {
        const char* name;
        std::string file;
        std::vector<uint8_t> bytes; // written when not empty
        std::string message;        // the report's end
        // Tells how far the file gets. A missing file or a wrong type is refused before the part
        // dialog; damaged content is only noticed when it is read, after the dialog.
        bool partAsked;
    };
    const Case cases[] = {
        {"missing", "gone.png", {}, " does not exist.", false},
        {"no image type", "notes.txt", {'h', 'i'}, qm::kNotAnImageText, false},
        {"damaged header", "broken.png", {1, 2, 3, 4, 5}, "cound not read!", true},
        {"avi goes to the import", "clip.avi", {0, 0, 0, 0}, "cound not read!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene t;
        CScene& s = t.scene();
        t.addFixed(10, 10);
        // Set beforehand, so that a failed open which cleared the flag would show.
        s.SetModified(1);
        const std::vector<int> canvas = canvasOf(s);
        const std::string path = t.folder() + "/" + c.file;
        // The missing file has no bytes and is therefore never written.
        if (!c.bytes.empty())
            qm::test::writeFileBytes(path, c.bytes);
        // Both modes run on the same scene, so the first failure must leave it intact for the
        // second. The reports and the host are new each time.
        for (ImageOpenMode mode : {ImageOpenMode::NewPicture, ImageOpenMode::AddPaintObject}) {
            qm::test::CapturedReports reports;
            ScriptedHost host;
            host.opens.push_back(qm::ImageOpenChoice{path, true});
            EXPECT_FALSE(qm::openImageFile(s, host, mode));
            ASSERT_EQ(reports.messages.size(), 1u);
            const std::string& m = reports.messages[0];
            // Searching backwards from position 0 can only match at the start, so the report has
            // to begin with the path.
            EXPECT_EQ(m.rfind(path, 0), 0u) << m;
            EXPECT_EQ(m.substr(m.size() - c.message.size()), c.message) << m;
            EXPECT_EQ(host.partPaths.size(), c.partAsked ? 1u : 0u);
            EXPECT_TRUE(host.opened.empty());
            EXPECT_EQ(s.GetObjectCount(), 1);
            EXPECT_EQ(canvasOf(s), canvas);
            EXPECT_EQ(s.IsModified(), 1);
            // The folder is remembered all the same.
            EXPECT_EQ(qm::storedFolder(qm::kImageOpenFolderBlob), t.folder() + "/");
        }
    }
}

TEST(ImageOpenCommand, KeepingTheModifiedPictureImportsNothing)
{
    TestScene t;
    CScene& s = t.scene();
    t.addFixed(10, 10);
    ScriptedHost host;
    // The user chooses to keep the present picture. The image file itself is good, so only this
    // answer can stop the import.
    host.replaceAllowed = false;
    host.opens.push_back(qm::ImageOpenChoice{writeImage(t.folder() + "/a.png", 8, 8), false});
    EXPECT_FALSE(qm::openImageFile(s, host, ImageOpenMode::NewPicture));
    EXPECT_EQ(s.GetObjectCount(), 1);
    // The object left must still be the fixed one, not a paint object that took its place.
    EXPECT_EQ(dynamic_cast<qm::test::FixedPixelsObject*>(s.GetObjectAt(0)) != nullptr, true);
    EXPECT_TRUE(host.opened.empty());
}

TEST(ImageExportCommand, WritesWithTheChosenSettingsAndRemembersTheFolder)
{
    TestScene t;
    ScriptedHost host;
    qm::ImageExportChoice choice;
    choice.path = t.folder() + "/out"; // no extension: the filter's
    // The path has no extension, so the chosen filter decides the type and the name becomes
    // out.gif.
    choice.filterIndex = qm::kExportFilterGif;
    choice.colorCount = 16;
    choice.ditherPercent = 40;
    host.exportChoice = choice;
    ASSERT_TRUE(qm::saveImageFileAs(host));
    ASSERT_EQ(host.exported.size(), 1u);
    EXPECT_EQ(host.exported[0].path, t.folder() + "/out.gif");
    EXPECT_EQ(host.exported[0].colorCount, 16);
    EXPECT_EQ(host.exported[0].ditherPercent, 40);
    EXPECT_EQ(host.redraws, 1);
    EXPECT_EQ(host.exportFolders[0].back(), '/');
    // No choice means a cancelled dialog. The call fails, but the folder it was offered is the one
    // just exported to.
    host.exportChoice.reset();
    EXPECT_FALSE(qm::saveImageFileAs(host));
    EXPECT_EQ(host.exportFolders[1], t.folder() + "/");
}

TEST(ImageExportCommand, UnknownTypesAndWriteFailuresAreReported)
{
    TestScene t;
    {
        // Each block captures its own reports, so both counts start at zero.
        qm::test::CapturedReports reports;
        ScriptedHost host;
        host.exportChoice = qm::ImageExportChoice{t.folder() + "/picture.xyz"};
        EXPECT_FALSE(qm::saveImageFileAs(host));
        // An unknown type is refused before the host is asked to write anything, yet the folder is
        // remembered.
        EXPECT_TRUE(host.exported.empty());
        ASSERT_EQ(reports.messages.size(), 1u);
        EXPECT_NE(reports.messages[0].find("picture.xyz"), std::string::npos);
        EXPECT_EQ(qm::storedFolder(qm::kImageExportFolderBlob), t.folder() + "/");
    }
    {
        qm::test::CapturedReports reports;
        ScriptedHost host;
        host.exportWorks = false;
        host.exportChoice = qm::ImageExportChoice{t.folder() + "/picture.png"};
        EXPECT_FALSE(qm::saveImageFileAs(host));
        ASSERT_EQ(reports.messages.size(), 1u);
        EXPECT_NE(reports.messages[0].find("disk full"), std::string::npos);
        EXPECT_EQ(host.redraws, 1) << "the canvas is shown again after a failed export too";
    }
}

TEST(ImageFileDialogs, PreviewFitsTheAreaKeepingProportions)
{
    struct Case
    {
        int w, h;
        // Both are left, top, right, bottom. For 640 x 480 the height is 144 * 480 / 640 = 108 and
        // the space above is (144 - 108) / 2 = 18, so the bottom is at 18 + 108 = 126.
        Rect area, want;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 144, 144}, {0, 18, 144, 126}}, // 144 x 108, 18 down
        {480, 640, {0, 0, 144, 144}, {18, 0, 126, 144}},
        {100, 100, {10, 20, 154, 164}, {10, 20, 154, 164}}, // square: the full height
        {30, 10, {0, 0, 144, 144}, {0, 48, 144, 96}},       // smaller ones grow too
        {30000, 1, {0, 0, 144, 144}, {0, 72, 144, 72}},
        {0, 480, {0, 0, 144, 144}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(qm::fitPreview(c.w, c.h, c.area), c.want);
    }
}

TEST(ImageFileDialogs, ExportFieldsFollowTheFileType)
{
    // Filter indices start at 1. The quality field belongs to index 2, JPG, and the colour and
    // dither fields to index 4, GIF; the other types show neither.
    for (int index = 1; index <= 5; ++index) {
        const qm::ExportFieldsShown shown = qm::exportFieldsShown(index);
        EXPECT_EQ(shown.jpegQuality, index == 2) << index;
        EXPECT_EQ(shown.colorAndDither, index == 4) << index;
    }
    EXPECT_EQ(qm::withExportExtension("/a/b", 2), "/a/b.jpg");
    EXPECT_EQ(qm::withExportExtension("/a.d/b", 5), "/a.d/b.png");
    // An extension that is already there stays as typed, upper case included.
    EXPECT_EQ(qm::withExportExtension("/a/b.TGA", 1), "/a/b.TGA");
}

TEST(ImageFileDialogs, FiltersMatchBothLetterCases)
{
    // Each pattern is doubled in the other letter case, since file names may differ by case; the
    // label before the bar stays as it is.
    EXPECT_EQ(qm::caseBlindWildcard(qm::kImageExportFilter),
              "BMP(*.BMP)|*.bmp;*.BMP|JPG(*.JPG)|*.jpg;*.JPG|TGA(*.TGA)|*.tga;*.TGA|GIF(*.GIF)|*.gif;*.GIF|"
              "PNG(*.PNG)|*.png;*.PNG");
    const std::string open = qm::caseBlindWildcard(qm::kImageOpenFilter);
    // Compares the first 44 characters only, which ends in the middle of a pattern.
    EXPECT_EQ(open.substr(0, 44), "All Formats|*.jpg;*.JPG;*.gif;*.GIF;*.tga;*.");
    EXPECT_NE(open.find("|WBMP(*.WBMP)|*.wbmp;*.WBMP"), std::string::npos);
    // The list has to end with an upper case pattern, so the last filter was doubled as well.
    EXPECT_EQ(open.back(), 'P');
}

} // namespace
