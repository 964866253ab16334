// The favourite-style window: read at creation, written when it goes, the
// menu's Add refused without a vector object, Remove refused at two, the
// thumbnails made by the start-up pass, and made again once the scene
// renders when that pass came before it could.
#include "ui/favourite/favorate_style_dlg_wx.h"

#include "render/decorations/decoration.h"
#include "scene/objects/star_object.h"
#include "ui/controls/image_list_ctrl_wx.h"
#include "ui/favourite/favourite_ids.h"

#include "tests/support/scene_fixture.h"
#include "tests/support/scene_fixture_gl.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <algorithm>
#include <filesystem>

namespace {

struct Window
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Decoration", wxPoint(0, 0), wxSize(480, 400));
    CFavorateStyleDlg* library = new CFavorateStyleDlg;

    Window(CScene& scene, const std::string& path)
    {
        EXPECT_TRUE(library->Create(frame, &scene, path));
        frame->Show();
    }
    // The library is written as the window goes.
    void close()
    {
        delete library;
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
};

} // namespace

TEST(FavorateStyleDlgWx, ReadAtCreationWrittenWhenItGoesAndTheMenuRules)
{
    qm::test::TestScene t;
    qm::test::ReportCapture reports;
    const std::string path = t.folder() + "/" + qm::kFavouriteStyleFile;
    {
        Window w(t.scene(), path);
        EXPECT_EQ(w.library->ReadResult(), qm::FavouriteRead::Missing);
        EXPECT_EQ(w.library->GetSelection(), -1);
        w.close();
    }
    EXPECT_EQ(std::filesystem::file_size(path), 4u); // the count 0

    auto star = std::make_unique<CStarObject>();
    star->SetSize(30.0f);
    star->SetParameters(0.5f, 5, 0.0f, 0.0f, 1);
    CGraphObject* object = t.add(std::move(star));
    {
        Window w(t.scene(), path);
        // Nothing selected: the message and nothing added.
        w.library->AddStyle();
        w.library->ReplaceStyle();
        // (Beside the grid button's picture, which the test's folder lacks.)
        EXPECT_EQ(std::count(reports.m_reports.begin(), reports.m_reports.end(), qm::kNoVectorObjectText), 2);
        EXPECT_EQ(w.library->Styles().Count(), 0);
        object->SetSelected(1);
        for (int i = 0; i < 3; ++i)
            w.library->AddStyle();
        EXPECT_EQ(w.library->GetGrid()->GetImageCount(), 3);
        w.library->RemoveStyle();
        EXPECT_EQ(w.library->Styles().Count(), 2);
        // Two left: refused, the grid keeps both too.
        w.library->RemoveStyle();
        EXPECT_EQ(w.library->Styles().Count(), 2);
        EXPECT_EQ(w.library->GetGrid()->GetImageCount(), 2);
        w.close();
    }
    {
        Window w(t.scene(), path);
        EXPECT_EQ(w.library->ReadResult(), qm::FavouriteRead::Complete);
        EXPECT_EQ(w.library->Styles().Count(), 2);
        // No thumbnails before the start-up pass.
        EXPECT_EQ(w.library->GetGrid()->GetImageCount(), 0);
        w.library->RebuildThumbnails();
        EXPECT_EQ(w.library->GetGrid()->GetImageCount(), 2);
        EXPECT_EQ(w.library->GetSelection(), 0);
        w.close();
    }
}

TEST(FavorateStyleDlgWx, ThumbnailsMadeBeforeTheSceneRendersAreMadeAgainOnceItDoes)
{
    // The canvas outlives the scene that keeps it.
    qm::test::HeadlessCanvas canvas(128, 96);
    qm::test::TestScene t;
    qm::test::ReportCapture reports;
    const std::string path = t.folder() + "/" + qm::kFavouriteStyleFile;
    auto star = std::make_unique<CStarObject>();
    star->SetSize(30.0f);
    star->SetParameters(0.5f, 5, 0.0f, 0.0f, 1);
    t.add(std::move(star))->SetSelected(1);
    {
        Window w(t.scene(), path);
        w.library->AddStyle();
        w.close();
    }
    // Opaque pixels of the letter: a blank thumbnail has none.
    const auto letterPixels = [](const wxBitmap& bitmap) {
        const wxImage image = bitmap.ConvertToImage();
        int n = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                n += image.HasAlpha() && image.GetAlpha(x, y) > 200 ? 1 : 0;
        return n;
    };
    Window w(t.scene(), path);
    // The start-up pass before the canvas window has shown.
    w.library->RebuildThumbnails();
    ASSERT_EQ(w.library->GetGrid()->GetImageCount(), 1);
    EXPECT_EQ(letterPixels(w.library->GetGrid()->GetImage(0)), 0);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(letterPixels(w.library->GetGrid()->GetImage(0)), 0);
    // The canvas window's first paint gives the scene its GL side.
    t.scene().AttachCanvasWnd(&canvas);
    if (!t.scene().GetGlSide()) {
        w.close();
        GTEST_SKIP() << "no headless GL";
    }
    wxTheApp->ProcessIdle();
    ASSERT_EQ(w.library->GetGrid()->GetImageCount(), 1);
    EXPECT_GT(letterPixels(w.library->GetGrid()->GetImage(0)), 500);
    w.close();
}
