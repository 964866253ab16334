// Image files into the scene: as a new picture of the image's size, added
// to the open picture as one undo step, a piece of the image, and the files
// that cannot be imported, which leave the open picture as it was.
#include "scene/image_import.h"

#include "render/images/image_file.h"
#include "render/images/picture_cache.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/undo/undo_command.h"

#include "tests/support/resident_memory.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

namespace {

using qm::test::TestScene;
using Bytes = std::vector<uint8_t>;

uint32_t patternAt(int x, int y)
{
    return 0xFF000000u | static_cast<uint32_t>((x * 7) & 0xFF) << 16 | static_cast<uint32_t>((y * 5) & 0xFF) << 8 |
           static_cast<uint32_t>((x ^ y) & 0xFF);
}

// A w x h picture of the pattern, written by the program's own writers (a
// PNG, or a JPEG by the path's extension).
std::string writePatternPng(const std::string& path, int w, int h)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * w + x] = patternAt(x, y);
    CImageFile file;
    EXPECT_EQ(file.Save(path, 0, 0, w, h, pixels.data()), 1);
    return path;
}

// The scene's recent-file list, as the application keeps it.
struct RecentFiles
{
    explicit RecentFiles(CScene& scene)
    {
        qm::SceneServices services = scene.GetServices();
        services.addRecentFile = [this](const std::string& path) { paths.insert(paths.begin(), path); };
        scene.SetServices(std::move(services));
    }
    std::vector<std::string> paths;
};

CPainterObject* painterAt(CScene& s, int index)
{
    return dynamic_cast<CPainterObject*>(s.GetObjectAt(index));
}

class ImageImport : public testing::Test
{
protected:
    void SetUp() override { GetPictureCache().clear(); }
};

TEST_F(ImageImport, AnImageOpensAsANewPictureOfItsSize)
{
    TestScene t;
    CScene& s = t.scene();
    RecentFiles recent(s);
    t.addFixed(10, 10);
    t.addFixed(20, 20);
    s.SetModified(1);
    const std::string path = writePatternPng(t.folder() + "/photo.png", 640, 480);

    ASSERT_TRUE(s.OpenFile(path));
    int size[2];
    s.GetCanvasSize(size);
    EXPECT_EQ(size[0], 640);
    EXPECT_EQ(size[1], 480);
    EXPECT_EQ(s.GetProjectSet().m_outputWidth, 640);
    ASSERT_EQ(s.GetObjectCount(), 1);
    CPainterObject* painter = painterAt(s, 0);
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->m_selected, 1);
    EXPECT_EQ(s.IsModified(), 0);
    EXPECT_EQ(recent.paths, std::vector<std::string>{path});
    // The picture covers the canvas exactly.
    EXPECT_EQ(painter->m_transform.m_position, CPointF(320, 240));
    const CPixelBuffer& px = painter->GetPixels();
    ASSERT_EQ(px.Width(), 640);
    ASSERT_EQ(px.Height(), 480);
    for (int y : {0, 1, 239, 479})
        for (int x : {0, 3, 320, 639})
            EXPECT_EQ(px.Data()[static_cast<size_t>(y) * 640 + x], patternAt(x, y)) << x << "," << y;
    // The old picture's steps are gone; the import is the one step left.
    EXPECT_EQ(t.undo().CanUndo(), 1);
}

TEST_F(ImageImport, APngWrittenByImageMagickGivesItsPixels)
{
    TestScene t;
    CScene& s = t.scene();
    const std::string path = std::string(QM_TEST_DATA_DIR) + "/images/png_alpha_im.png";
    ASSERT_EQ(s.ImportImageFile(path, 0, {}), 1);
    ASSERT_EQ(s.GetObjectCount(), 1);
    const CPixelBuffer& px = painterAt(s, 0)->GetPixels();
    ASSERT_EQ(px.Width(), 24);
    ASSERT_EQ(px.Height(), 16);
    // ImageMagick's own decode, as RGBA bytes.
    const Bytes ref = qm::test::readFileBytes(path + ".rgba");
    ASSERT_EQ(ref.size(), 24u * 16u * 4u);
    for (size_t i = 0; i < 24 * 16; ++i) {
        const uint32_t want = uint32_t(ref[4 * i + 3]) << 24 | uint32_t(ref[4 * i]) << 16 |
                              uint32_t(ref[4 * i + 1]) << 8 | ref[4 * i + 2];
        ASSERT_EQ(px.Data()[i], want) << i;
    }
}

TEST_F(ImageImport, APartTakesThatPieceClippedToTheImage)
{
    TestScene t;
    CScene& s = t.scene();
    const std::string path = writePatternPng(t.folder() + "/photo.png", 640, 480);
    ASSERT_EQ(s.ImportImageFile(path, 0, qm::Rect{100, 100, 2000, 2000}), 1);
    int size[2];
    s.GetCanvasSize(size);
    EXPECT_EQ(size[0], 540);
    EXPECT_EQ(size[1], 380);
    const CPixelBuffer& px = painterAt(s, 0)->GetPixels();
    ASSERT_EQ(px.Width(), 540);
    ASSERT_EQ(px.Height(), 380);
    for (int y : {0, 17, 379})
        for (int x : {0, 5, 539})
            EXPECT_EQ(px.Data()[static_cast<size_t>(y) * 540 + x], patternAt(x + 100, y + 100)) << x << "," << y;
}

TEST_F(ImageImport, AddedToThePictureItIsOneUndoStep)
{
    TestScene t;
    CScene& s = t.scene();
    RecentFiles recent(s);
    t.addFixed(10, 10);
    s.GetProjectSet().m_canvasWidth = 300;
    s.GetProjectSet().m_canvasHeight = 200;
    s.SetModified(0);
    const Bytes before = t.bytes();
    const std::string path = writePatternPng(t.folder() + "/sticker.png", 64, 32);

    ASSERT_EQ(s.ImportImageFile(path, 1, {}), 1);
    ASSERT_EQ(s.GetObjectCount(), 2);
    EXPECT_EQ(painterAt(s, 1)->m_selected, 1);
    EXPECT_EQ(painterAt(s, 1)->GetPixels().Width(), 64);
    EXPECT_EQ(s.GetProjectSet().m_canvasWidth, 300);
    EXPECT_EQ(s.GetProjectSet().m_canvasHeight, 200);
    EXPECT_TRUE(recent.paths.empty());
    // The picture has changed: it is the user's to save.
    EXPECT_EQ(s.IsModified(), 1);

    ASSERT_EQ(t.undo().Undo(), 1);
    EXPECT_EQ(t.bytes(), before);
    EXPECT_EQ(t.undo().CanUndo(), 0);
    ASSERT_EQ(t.undo().Redo(), 1);
    ASSERT_EQ(s.GetObjectCount(), 2);
    EXPECT_EQ(painterAt(s, 1)->GetPixels().Width(), 64);
}

// The picture's pixels are the paint object's, decoded where the object
// keeps them and never copied by the undo history: the object leaves the
// picture into the undone step and comes back from it, the same block.
TEST_F(ImageImport, APictureIsHeldOnceImportedUndoneAndRedone)
{
    constexpr int kWidth = 3200, kHeight = 3000;
    const double pictureBytes = 4.0 * kWidth * kHeight;
    const bool measured = qm::test::residentMemoryMeasuredHere();
    for (const char* name : {"large.png", "large.jpg"}) {
        SCOPED_TRACE(name);
        TestScene t;
        CScene& s = t.scene();
        t.addFixed(10, 10);
        const std::string path = writePatternPng(t.folder() + "/" + name, kWidth, kHeight);
        const double fileBytes = static_cast<double>(qm::test::readFileBytes(path).size());

        qm::test::ResidentPeak import;
        ASSERT_EQ(s.ImportImageFile(path, 1, {}), 1);
        if (measured) {
            EXPECT_LE(import.growth(), 1.2 * pictureBytes + fileBytes) << "the decode holds the picture more than once";
        }
        CPainterObject* painter = painterAt(s, 1);
        ASSERT_NE(painter, nullptr);
        const uint32_t* pixels = painter->GetPixels().Data();
        const size_t probe = static_cast<size_t>(1234) * kWidth + 2345;
        const uint32_t imported = pixels[probe];
        // The step's record is the object's kind and place, not its pixels.
        EXPECT_LT(t.undo().GetUndoRing().GetByteCount(), 1024u);

        qm::test::ResidentPeak undoRedo;
        ASSERT_EQ(t.undo().Undo(), 1);
        EXPECT_EQ(s.GetObjectCount(), 1);
        EXPECT_LT(t.undo().GetRedoRing().GetByteCount(), 1024u);
        ASSERT_EQ(t.undo().Redo(), 1);
        if (measured) {
            EXPECT_LE(undoRedo.growth(), 0.1 * pictureBytes) << "undo or redo copied the picture";
        }
        ASSERT_EQ(s.GetObjectAt(1), painter);
        EXPECT_EQ(painter->GetPixels().Data(), pixels);
        EXPECT_EQ(pixels[probe], imported);

        // Undone and forgotten by a new step, the picture is gone.
        ASSERT_EQ(t.undo().Undo(), 1);
        CInsertObjectCommand step(s, t.addFixed(50, 50));
        EXPECT_EQ(t.undo().CanRedo(), 0);
        if (measured) {
            EXPECT_LE(import.residentGrowth(), 0.1 * pictureBytes) << "the undone import is still held";
        }
    }
}

TEST_F(ImageImport, FilesThatCannotBeImportedLeaveThePictureAsItWas)
{
    TestScene t;
    CScene& s = t.scene();
    const std::string good = writePatternPng(t.folder() + "/good.png", 40, 30);
    const Bytes png = qm::test::readFileBytes(good);
    const std::string garbage = t.folder() + "/garbage.png";
    qm::test::writeFileBytes(garbage, Bytes(200, 0x5A));
    const std::string truncated = t.folder() + "/truncated.png";
    qm::test::writeFileBytes(truncated, Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)));
    const std::string notImage = t.folder() + "/notes.xyz";
    qm::test::writeFileBytes(notImage, png);
    // A TGA header that claims 60000 x 60000 pixels of 32 bits.
    const std::string huge = t.folder() + "/huge.tga";
    qm::test::writeFileBytes(huge,
                             Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60, 0xEA, 0x60, 0xEA, 32, 8, 1, 2, 3, 4});

    struct Case
    {
        std::string path;
        qm::Rect part;
        std::string message; // "" for none
    };
    const std::vector<Case> cases = {
        {t.folder() + "/missing.png", {}, ""},
        {notImage, {}, ""},
        {garbage, {}, garbage + "cound not read!"},
        {huge, {}, huge + "cound not read!"},
        {truncated, {}, truncated + " cound not load!"},
        {good, qm::Rect{50, 50, 90, 90}, good + ": the part to take lies outside the picture."},
        {good, qm::Rect{10, 10, 10, 20}, good + ": the part to take lies outside the picture."},
    };
    t.addFixed(10, 10);
    s.GetProjectSet().m_canvasWidth = 300;
    s.SetModified(1);
    const Bytes before = t.bytes();
    for (const Case& c : cases) {
        for (int add : {0, 1}) {
            SCOPED_TRACE(c.path + (add ? " added" : " as a new picture"));
            qm::test::ReportCapture reports;
            EXPECT_EQ(s.ImportImageFile(c.path, add, c.part), 0);
            EXPECT_EQ(reports.m_reports,
                      c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
            EXPECT_EQ(t.bytes(), before);
            EXPECT_EQ(s.IsModified(), 1);
            EXPECT_EQ(t.undo().CanUndo(), 0);
        }
    }
}

} // namespace
