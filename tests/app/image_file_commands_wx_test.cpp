// The image open and export commands through the program's host over the
// document and a headless canvas, the dialogs replaced by scripted choices:
// files written by ImageMagick open as a new picture (the document named
// after them) and as paint objects (one undo step each); Save Image File As
// renders at the output size; and the "Load Part of Image" dialog's fields
// and frame (shown, not run modally).

#include "tests/app/document_fixture.h"

#include "app/commands/image_file_ids.h"
#include "app/core/command_router.h"
#include "app/image_file_commands_wx.h"
#include "app/load_part_dlg_wx.h"
#include "platform/command_ids.h"
#include "platform/data_folder.h"
#include "render/images/image_file.h"
#include "scene/objects/painter_object.h"
#include "tests/support/label_layout_wx.h"
#include "ui/controls/edit_ctrl_wx.h"

#include <wx/dcmemory.h>

namespace {

using qm::test::DocumentTest;

// Drives the image open and export commands from end to end without a modal dialog. A test puts
// its choice in the scripted host and runs a command by its id through the router; the command
// gets the choice back from the host. The outcome is then read from the scene, the document or the
// written file. The choice has to be in place before the command runs. Exported files are read
// back with the program's own image reader, and colours are compared as 0xAARRGGBB values. The
// crop dialog is tested directly, without the router.
class ScriptedWxHost : public qm::WxImageFileCommandHost
{
public:
    using WxImageFileCommandHost::WxImageFileCommandHost;

    std::optional<qm::ImageOpenChoice> chooseImageToOpen(const std::string&) override { return open; }
    std::optional<qm::Rect> choosePart(const std::string&) override { return part; }
    std::optional<qm::ImageExportChoice> chooseExportImage(const std::string&) override { return exportChoice; }

    // Empty until a test fills it. Returning it copies it and does not clear it, so one choice
    // serves several commands in a row.
    std::optional<qm::ImageOpenChoice> open;
    std::optional<qm::Rect> part;
    std::optional<qm::ImageExportChoice> exportChoice;
};

class ImageFileCommandsTest : public DocumentTest
{
protected:
    // The base set-up comes first, because the scene, the frame and the document manager are all
    // used below.
    void SetUp() override
    {
        // The services are then copied, one callback is replaced and the whole set is stored
        // again, so the callbacks already installed stay as they were.
        DocumentTest::SetUp();
        // As the program does: an image opened as a new picture joins the
        // recent files.
        qm::SceneServices services = scene().GetServices();
        services.addRecentFile = [this](const std::string& path) {
            m_docs->AddFileToHistory(wxString::FromUTF8(path));
        };
        scene().SetServices(std::move(services));
        qm::ImageFileContext context;
        context.scene = &scene();
        context.frame = m_frame;
        context.docs = m_docs.get();
        context.redraw = [this] { ++m_redraws; };
        // The host has to exist before the commands are bound, since the binding dereferences it.
        // The context is moved in and must not be used afterwards.
        m_host = std::make_unique<ScriptedWxHost>(std::move(context));
        qm::BindImageFileCommands(m_commands, scene(), *m_host);
    }

    static std::string corpus(const std::string& name) { return std::string(QM_TEST_DATA_DIR) + "/images/" + name; }

    // Gives the object with the highest index, or null when that object is no painter. The scene
    // must not be empty, as the index would then be -1; callers use the result unchecked.
    CPainterObject* lastPainter()
    {
        return dynamic_cast<CPainterObject*>(scene().GetObjectAt(scene().GetObjectCount() - 1));
    }

    qm::CommandRouter m_commands;
    std::unique_ptr<ScriptedWxHost> m_host;
    int m_redraws = 0;
};

// ImageMagick's own decode of a file (RGBA bytes) as the program's pixels.
std::vector<uint32_t> referencePixels(const std::string& path)
{
    // The reference lies beside the image under its full name plus a suffix, as in
    // "gif_im.gif.rgba".
    const std::vector<uint8_t> bytes = qm::test::readFileBytes(path + ".rgba");
    std::vector<uint32_t> pixels(bytes.size() / 4);
    // Four bytes in the order red, green, blue, alpha become one value with alpha on top: 10 20 30
    // FF (hex) gives 0xFF102030.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(bytes[4 * i + 3]) << 24 | uint32_t(bytes[4 * i]) << 16 | uint32_t(bytes[4 * i + 1]) << 8 |
                    bytes[4 * i + 2];
    return pixels;
}

// The largest difference in any one of the four channels, alpha included: 0xFFC02020 against
// 0xFFC32120 gives 3. The bytes are made int before subtracting, because an unsigned difference
// would wrap round.
int channelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

TEST_F(ImageFileCommandsTest, ImageMagickFilesOpenAsANewPictureAndAsPaintObjects)
{
    struct Case
    {
        const char* file;
        int tolerance; // JPEG decoders may differ by a step
    };
    const Case cases[] = {
        {"png_alpha_im.png", 0}, {"jpeg_im.jpg", 3}, {"bmp24_im.bmp", 0}, {"tga32_im.tga", 0}, {"gif_im.gif", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = corpus(c.file);
        const std::vector<uint32_t> want = referencePixels(path);
        // Checked first, so that a missing or short reference stops the test here instead of
        // leaving fewer pixels to compare.
        ASSERT_EQ(want.size(), 24u * 16u);

        m_host->open = qm::ImageOpenChoice{path, false};
        ASSERT_TRUE(m_commands.run(qm::kCmdOpenImageFile));
        // From the second pass on, the scene still holds the two objects of the pass before, so a
        // count of one shows that opening replaced the picture and did not add to it.
        ASSERT_EQ(scene().GetObjectCount(), 1);
        int size[2];
        scene().GetCanvasSize(size);
        EXPECT_EQ(size[0], 24);
        EXPECT_EQ(size[1], 16);
        EXPECT_EQ(title(), std::string("Quillmarrow - ") + c.file);
        EXPECT_FALSE(m_doc->IsModified());
        EXPECT_EQ(m_doc->GetFilename().utf8_string(), path);
        EXPECT_FALSE(m_doc->GetDocumentSaved()) << "Save asks for a name instead of writing over the image";
        ASSERT_FALSE(history().empty());
        EXPECT_EQ(history().front(), path);
        // A reference into the first object's own buffer. It is read again below, after the second
        // object has joined, so that object must still be alive then.
        const CPixelBuffer& px = lastPainter()->GetPixels();
        ASSERT_EQ(px.Width() * px.Height(), 24 * 16);
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_LE(channelDistance(px.Data()[i], want[i]), c.tolerance) << i;

        // The same file joins the picture as a second object: one undo step.
        ASSERT_TRUE(m_commands.run(qm::kCmdOpenImageAsPaintObject));
        ASSERT_EQ(scene().GetObjectCount(), 2);
        EXPECT_TRUE(m_doc->IsModified());
        // The last painter is now the second object; one sample, column 5 of the first row, is
        // compared with the same pixel of the first.
        EXPECT_EQ(lastPainter()->GetPixels().Data()[5], px.Data()[5]);
        // A single undo has to bring the count from two to one; if adding the image took two
        // steps, the redo below would not restore it so simply.
        m_scene.undo().Undo();
        EXPECT_EQ(scene().GetObjectCount(), 1);
        m_scene.undo().Redo();
        EXPECT_EQ(scene().GetObjectCount(), 2);
    }
}

TEST_F(ImageFileCommandsTest, AModifiedPictureIsOfferedForSavingAndCancelKeepsIt)
{
    m_scene.addFixed(20, 20);
    ASSERT_TRUE(m_doc->IsModified());
    // Counted after the object is added, so the cancelled open must leave exactly this many.
    const int objects = scene().GetObjectCount();
    m_answer = wxCANCEL;
    m_host->open = qm::ImageOpenChoice{corpus("png_alpha_im.png"), false};
    m_commands.run(qm::kCmdOpenImageFile);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(scene().GetObjectCount(), objects);
    EXPECT_EQ(title(), "Quillmarrow - Untitled*");
    // Added to the picture, nothing is asked.
    m_commands.run(qm::kCmdOpenImageAsPaintObject);
    // The count of questions stays at one, the one asked by the cancelled command above, while the
    // same scripted choice is used again.
    EXPECT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(scene().GetObjectCount(), objects + 1);
}

TEST_F(ImageFileCommandsTest, SaveImageFileAsRendersAtTheOutputSize)
{
    if (!m_scene.hasRenderer())
        GTEST_SKIP() << "no headless GL context";
    m_scene.addFixed(64, 64, 20, 20, 0xFFC02020u);
    scene().GetProjectSet().m_outputWidth = 512;
    scene().GetProjectSet().m_outputHeight = 512;
    struct Case
    {
        const char* name;
        int filter;
        const char* written;
    };
    // The first name has no extension, so the filter chosen supplies ".png". The second brings its
    // own and is written under exactly that name, capitals kept.
    const Case cases[] = {{"out", qm::kExportFilterGif + 1, "out.png"}, {"OUT.GIF", 1, "OUT.GIF"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qm::ImageExportChoice choice;
        choice.path = file(c.name);
        choice.filterIndex = c.filter;
        m_host->exportChoice = choice;
        // The counter runs on through the cases, so each export is measured from its value just
        // before: one redraw apiece.
        const int redraws = m_redraws;
        ASSERT_TRUE(m_commands.run(qm::kCmdSaveImageFileAs));
        EXPECT_EQ(m_redraws, redraws + 1);
        CImageFile image;
        ASSERT_EQ(image.Open(file(c.written)), 1);
        int32_t x = 0, y = 0, width = 0, height = 0;
        ASSERT_EQ(image.GetInfo(x, y, width, height), 1);
        EXPECT_EQ(width, 512);
        EXPECT_EQ(height, 512);
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        ASSERT_EQ(image.ReadPixels(pixels.data(), width, height), 1);
        // The index is row 128, column 128 of a 512 wide image, twice the 64, 64 at which the
        // object was added.
        EXPECT_LE(channelDistance(pixels[128 * 512 + 128], 0xFFC02020u), 8) << "the object at twice its place";
    }
    EXPECT_TRUE(m_reports.messages.empty());
    // The export folder is remembered with a closing slash, so the expected value has one
    // appended.
    EXPECT_EQ(qm::storedFolder(qm::kImageExportFolderBlob), m_scene.folder() + "/");
}

TEST_F(ImageFileCommandsTest, OddSizesAreExportedExactly)
{
    if (!m_scene.hasRenderer())
        GTEST_SKIP() << "no headless GL context";
    CProjectSet& settings = scene().GetProjectSet();
    // Canvas and output are set alike, so nothing is scaled. A row of 941 three-byte pixels is
    // 2823 bytes, no multiple of four, which puts any row padding to the test.
    settings.m_canvasWidth = settings.m_outputWidth = 941;
    settings.m_canvasHeight = settings.m_outputHeight = 757;
    for (const char* name : {"odd.bmp", "odd.tga", "odd.jpg", "odd.gif", "odd.png"}) {
        SCOPED_TRACE(name);
        // The filter index keeps its default here, so only the extension in the name tells the
        // formats apart.
        qm::ImageExportChoice choice;
        choice.path = file(name);
        m_host->exportChoice = choice;
        ASSERT_TRUE(m_commands.run(qm::kCmdSaveImageFileAs));
        CImageFile image;
        ASSERT_EQ(image.Open(file(name)), 1);
        int32_t x = 0, y = 0, width = 0, height = 0;
        ASSERT_EQ(image.GetInfo(x, y, width, height), 1);
        EXPECT_EQ(width, 941);
        EXPECT_EQ(height, 757);
    }
}

TEST_F(ImageFileCommandsTest, LoadPartDialogShowsTheImageAndTakesTypedSizes)
{
    // 600 x 300: wider than the preview area, so it is scaled by the width.
    std::vector<uint32_t> pixels(600 * 300, 0xFF3060A0u);
    CImageFile writer;
    ASSERT_EQ(writer.Save(file("wide.png"), 0, 0, 600, 300, pixels.data()), 1);
    CLoadPartOfImageDlg dialog(m_frame);
    // The path is set before the dialog is initialised, so the image is known when the fields and
    // the preview are filled.
    dialog.SetPath(file("wide.png"));
    dialog.InitDialog();
    dialog.Show();
    EXPECT_EQ(qm::test::JoinLines(qm::test::LabelLayoutFaults(dialog)), "");
    const CCropFrame& frame = dialog.GetCropFrame();
    const int side = dialog.GetPreviewArea()->GetClientSize().x;
    // The margin is 3 pixels on either side. With a side of 206 the preview is 200 wide and 100
    // high, half the width as in the file, and its top lies at (206 - 100) / 2 = 53.
    EXPECT_EQ(frame.PreviewWidth(), side - 6);
    EXPECT_EQ(frame.PreviewHeight(), (side - 6) / 2);
    EXPECT_EQ(frame.GetPreviewRect().left, 3);
    EXPECT_EQ(frame.GetPreviewRect().top, (side - frame.PreviewHeight()) / 2) << "centred in the area";
    EXPECT_EQ(dialog.GetWidthEdit()->GetValue(), 600);
    EXPECT_EQ(dialog.GetHeightEdit()->GetValue(), 300);
    EXPECT_EQ(dialog.GetSelection(), (qm::Rect{0, 0, 600, 300}));

    dialog.GetWidthEdit()->SetValue(100);
    dialog.GetHeightEdit()->SetValue(50);
    dialog.OnSizeEdit();
    // The selection is in pixels of the image file, not of the scaled preview.
    EXPECT_EQ(dialog.GetSelection(), (qm::Rect{0, 0, 100, 50}));

    // The frame drawn over the preview: red at its corner, the image inside.
    wxBitmap bitmap(side, side);
    {
        // The inner block ends the device context's life before the bitmap is converted; until
        // then the bitmap is still selected into it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DrawCropFrame(frame, dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    // The selection is measured from the preview's corner, so the preview's own offset is added to
    // reach a place in the bitmap. Both are read through a reference to the dialog's frame and so
    // follow the sizes typed above.
    const qm::Rect& at = frame.GetPreviewRect();
    const qm::Rect& s = frame.GetPreviewSelection();
    const int right = at.left + s.right;
    EXPECT_EQ(image.GetRed(right, at.top + s.bottom / 2 + 1), 255);
    EXPECT_EQ(image.GetGreen(right, at.top + s.bottom / 2 + 1), 0);
    // Ten pixels to the right of the selection the file's own colour, 0xFF3060A0, must show, hence
    // the blue of 0xA0.
    EXPECT_EQ(image.GetBlue(at.left + s.right + 10, at.top + 10), 0xA0) << "the preview's pixels";
    // Pixel 1, 1 lies within the 3 pixel margin, so it must still have the white it was cleared
    // to.
    EXPECT_EQ(image.GetRed(1, 1), 255) << "nothing drawn outside the preview's margin";
    EXPECT_EQ(image.GetBlue(1, 1), 255);
}

} // namespace

TEST_F(ImageFileCommandsTest, ExportsLieOverThePicturesOwnBackground)
{
    if (!m_scene.hasRenderer())
        GTEST_SKIP() << "no headless GL context";
    m_scene.addFixed(64, 64, 20, 20, 0xFFC02020u);
    struct Case
    {
        uint32_t background;
        const char* name;
        int tolerance; // JPEG's loss (its colour planes are halved)
    };
    // White, the default, and a colour; PNG once gave transparency, the
    // others a fixed white.
    const Case cases[] = {{0xFFFFFFFFu, "white.png", 0}, {0xFF3060A0u, "blue.png", 0}, {0xFF3060A0u, "blue.bmp", 0},
                          {0xFF3060A0u, "blue.jpg", 16},  {0xFF3060A0u, "blue.gif", 0}, {0xFF3060A0u, "blue.tga", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the background changes from case to case; the object added above stays in the scene
        // for all the exports.
        scene().GetProjectSet().m_backgroundColor = c.background;
        qm::ImageExportChoice choice;
        choice.path = file(c.name);
        m_host->exportChoice = choice;
        ASSERT_TRUE(m_commands.run(qm::kCmdSaveImageFileAs));
        CImageFile image;
        ASSERT_EQ(image.Open(file(c.name)), 1);
        int32_t x = 0, y = 0, width = 0, height = 0;
        ASSERT_EQ(image.GetInfo(x, y, width, height), 1);
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        ASSERT_EQ(image.ReadPixels(pixels.data(), width, height), 1);
        EXPECT_EQ(pixels[0] >> 24, 0xFFu) << "the corner is opaque";
        // The first pixel is the corner, away from the object, so it shows the background alone.
        // The distance counts alpha too.
        EXPECT_LE(channelDistance(pixels[0], c.background), c.tolerance);
        // Row 70, column 70 falls inside the object added at 64, 64. The row is multiplied by the
        // width read from the file, as size_t like the buffer's size.
        EXPECT_LE(channelDistance(pixels[size_t(70) * width + 70], 0xFFC02020u), c.tolerance) << "the object";
    }
}
