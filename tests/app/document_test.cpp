#include "tests/app/document_fixture.h"

#include "app/core/document_ids.h"
#include "geometry/scene_form.h"
#include "render/brushes/paint_brush.h"
#include "render/images/image_file.h"
#include "scene/objects/painter_object.h"
#include "scene/tool.h"
#include "scene/tool_manager.h"

#include <GL/gl.h>
#include <wx/image.h>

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

// What a masked paint object looks like wherever it is drawn.
class MaskedPainterTest : public DocumentTest
{
protected:
    static constexpr int kSide = 256;
    static constexpr uint32_t kBackground = 0xFFFFFFFFu;

    // The new picture's paint object as a photo (every pixel opaque and
    // different from its neighbours) under a soft mask of four nodes.
    CPainterObject& maskedPhoto()
    {
        const int canvas[2] = {kSide, kSide};
        scene().SetCanvasSize(canvas);
        scene().GetProjectSet().m_backgroundColor = kBackground;
        auto* painter = dynamic_cast<CPainterObject*>(scene().GetObjectAt(0));
        EXPECT_NE(painter, nullptr);
        CPixelBuffer photo(qm::Rect{0, 0, kSide, kSide});
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                photo.Data()[y * kSide + x] = 0xFF000000u | static_cast<uint32_t>(x) << 16 |
                                              static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>((x * y) & 0x7F);
        painter->CreateFromPixels(std::move(photo));
        // Object space: the pixels are centred on the origin.
        CShapeMask mask;
        mask.m_softness = 12;
        for (const auto& [x, y] : {std::pair{-64.0f, -64.0f}, {64.0f, -64.0f}, {64.0f, 64.0f}, {-64.0f, 64.0f}})
            mask.m_path.AddNode(x, y, nullptr);
        mask.m_path.SetClosed(1);
        painter->SetMask(mask);
        painter->Invalidate(1);
        return *painter;
    }

    // The brush tool current (it edits the selected paint object in place),
    // or the arrow.
    void useTool(int buttonId)
    {
        CToolManager& tools = scene().GetToolManager();
        if (tools.FindTool(kArrow) < 0) {
            tools.AddTool(std::make_unique<CTool>(kArrow));
            auto brush = std::make_unique<CTool>(kBrush);
            brush->m_editFlag = 1;
            tools.AddTool(std::move(brush));
        }
        tools.SetCurrentIndex(tools.FindTool(buttonId));
    }

    // A canvas frame, read back over the picture (the view shows it whole
    // at zoom 1, top-down).
    std::vector<uint32_t> canvasFrame()
    {
        EXPECT_EQ(scene().Render(nullptr, 1, 0), 1);
        int w = 0;
        int h = 0;
        m_scene.canvas().GetViewSize(w, h);
        const qm::Rect shown = GetSceneForm()->CanvasRectToScreen(qm::Rect{0, 0, kSide, kSide});
        EXPECT_EQ(shown.width(), kSide);
        std::vector<uint32_t> rows(static_cast<size_t>(kSide) * kSide);
        for (int y = 0; y < kSide; ++y)
            glReadPixels(shown.left, h - 1 - (shown.top + y), kSide, 1, GL_BGRA, GL_UNSIGNED_BYTE,
                         rows.data() + static_cast<size_t>(y) * kSide);
        return rows;
    }

    // File > Save Image File As, the file's bytes.
    std::string exported(const std::string& name)
    {
        const std::string path = file(name);
        EXPECT_TRUE(m_doc->SaveAsPath(wxString::FromUTF8(path)));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::vector<uint32_t> pixelsOf(const std::string& name)
    {
        CImageFile image;
        std::vector<uint32_t> pixels(static_cast<size_t>(kSide) * kSide);
        EXPECT_EQ(image.Open(file(name)), 1);
        EXPECT_EQ(image.ReadPixels(pixels.data(), kSide, kSide), 1);
        return pixels;
    }

    static constexpr int kArrow = 315;
    static constexpr int kBrush = 322;
};

// A stroke painted with the brush across the edge of a soft mask: the
// canvas while the brush is still current, an export, a print, and the
// export after a save and a reopen (with the arrow, and with the brush on
// the reopened object again) all show the object through its mask, the
// stroke fading out past the mask's edge like the photo under it.
TEST_F(MaskedPainterTest, PaintedExportedSavedAndReopenedItShowsTheSame)
{
    if (!m_scene.hasRenderer())
        GTEST_SKIP() << "no headless GL context";
    CPainterObject& painter = maskedPhoto();
    const std::string project = file("masked.qmw");
    ASSERT_TRUE(m_doc->SaveAsPath(wxString::FromUTF8(project)));
    const std::string before = exported("before.png");

    useTool(kBrush);
    painter.SetSelected(1);
    ASSERT_TRUE(scene().IsToolEditing(&painter));
    canvasFrame();
    CPaintBrush brush;
    brush.m_size = 9.0f;
    brush.PrepareStamp();
    std::vector<qm::Point> pending;
    const uint32_t under = painter.GetPixels().Data()[128 * kSide + 30];
    // Buffer pixels: from well outside the mask (its edge at x 64) to its middle.
    painter.PaintBrushSegment(brush, qm::Point{20, 128}, qm::Point{128, 128}, 1, pending, 0.0f);
    ASSERT_NE(painter.GetPixels().Data()[128 * kSide + 30], under) << "the stroke reached the pixels outside the mask";
    const std::vector<uint32_t> canvas = canvasFrame();
    const std::string painted = exported("J.png");
    const wxImage printed = view()->RenderPrintBitmap().ConvertToImage();
    ASSERT_TRUE(m_doc->SaveAsPath(wxString::FromUTF8(project)));

    ASSERT_TRUE(m_docs->OpenPath(wxString::FromUTF8(project)));
    useTool(kArrow);
    // Compared as a whole: the files are the same bytes or not.
    EXPECT_TRUE(exported("K.png") == painted) << "the export after a reopen";
    useTool(kBrush);
    scene().GetObjectAt(0)->SetSelected(1);
    ASSERT_TRUE(scene().IsToolEditing(scene().GetObjectAt(0)));
    EXPECT_TRUE(exported("K2.png") == painted) << "the reopened object edited again";
    EXPECT_TRUE(painted != before) << "the stroke shows inside the mask";

    const std::vector<uint32_t> shown = pixelsOf("J.png");
    EXPECT_EQ(shown[128 * kSide + 30], kBackground) << "the stroke outside the mask is hidden with the photo";
    EXPECT_EQ(shown[20 * kSide + 128], kBackground);
    ASSERT_TRUE(printed.IsOk());
    ASSERT_EQ(printed.GetWidth(), kSide);
    int printDiffers = 0;
    int canvasDiffers = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const uint32_t p = shown[y * kSide + x];
            const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF),
                      b = static_cast<int>(p & 0xFF);
            printDiffers += printed.GetRed(x, y) != r || printed.GetGreen(x, y) != g || printed.GetBlue(x, y) != b;
            // The canvas blends over the background in one pass, the export
            // in a coverage and a colour pass: within a step of rounding.
            const uint32_t c = canvas[y * kSide + x];
            canvasDiffers += std::abs(static_cast<int>(c >> 16 & 0xFF) - r) > 1 ||
                             std::abs(static_cast<int>(c >> 8 & 0xFF) - g) > 1 ||
                             std::abs(static_cast<int>(c & 0xFF) - b) > 1;
        }
    EXPECT_EQ(printDiffers, 0) << "the print is the export";
    EXPECT_EQ(canvasDiffers, 0) << "the canvas while the brush is current is the export";
}

} // namespace
