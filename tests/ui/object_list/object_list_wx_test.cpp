// The "Object List" window on a display: rows painted with cached
// thumbnails, the eye and label clicks announced to the other windows, the
// scroll bar following the rows, and the toolbar's commands reaching the
// owner window.
#include "ui/object_list/object_list_dlg_wx.h"

#include "platform/command_ids_wx.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/object_views.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/tree_item.h"
#include "tests/support/scene_fixture.h"
#include "ui/object_list/object_list_ids.h"
#include "ui/object_list/object_list_tool_strip_wx.h"
#include "ui/object_list/object_tree_wnd_wx.h"

#include "tests/support/label_layout_wx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>

namespace {

// Another window that shows scene data: it records what it is told.
struct Listener : CSceneView
{
    void OnSceneRefresh() override { ++calls; }
    int calls = 0;
};

struct ListWindow
{
    explicit ListWindow(int objects)
    {
        for (int i = 0; i < objects; ++i) {
            CGraphObject* o = t.addFixed(20.0f * i, 0, 40, 20);
            t.scene().GetObjectViews().render(*o);
        }
        frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(300, 400));
        list = new CObjectListDlg;
        list->AttachScene(&t.scene());
        EXPECT_TRUE(list->Create(frame));
        list->SetSize(frame->GetClientSize());
        frame->Show();
        wxTheApp->Yield();
        listener.Attach(&t.scene());
    }
    ~ListWindow()
    {
        frame->Destroy();
        wxTheApp->Yield();
    }
    CObjectTreeWnd& tree() { return *list->GetTree(); }
    void paint()
    {
        const wxSize size = tree().GetClientSize();
        wxBitmap target(size.x, size.y, 24);
        wxMemoryDC dc(target);
        tree().LayoutAndMeasure();
        tree().PaintRows(dc);
    }
    // The middle of a row's eye and of its label, in tree pixels.
    wxPoint eye(CGraphObject& o) { return wxPoint(o.GetTreeItem()->m_x, o.GetTreeItem()->m_y); }
    wxPoint label(CGraphObject& o)
    {
        const qm::Point a = o.GetTreeItem()->GetLabelAnchor();
        return wxPoint(a.x + 4, a.y);
    }

    qm::test::TestScene t;
    wxFrame* frame = nullptr;
    CObjectListDlg* list = nullptr;
    Listener listener;
};

TEST(ObjectListWindow, ThumbnailsAreBuiltOnceUntilThePixelsChange)
{
    ListWindow w(3);
    w.paint();
    EXPECT_EQ(w.tree().ThumbnailsBuilt(), 3u);
    CGraphObject* first = w.t.scene().GetObjectAt(0);
    const qm::TreeThumbnail* thumb = w.tree().CachedThumbnail(*first);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->width, 32); // 40 x 20
    EXPECT_EQ(thumb->bitmap.GetHeight(), qm::kTreeThumbnailHeight);
    // A selection changes the label only; new pixels rebuild one thumbnail.
    first->SetSelected(1);
    w.paint();
    EXPECT_EQ(w.tree().ThumbnailsBuilt(), 3u);
    w.t.scene().GetObjectViews().render(*first);
    w.paint();
    EXPECT_EQ(w.tree().ThumbnailsBuilt(), 4u);
    EXPECT_EQ(w.t.scene().GetTreeRoot()->m_label, "Objects Count [3]");
}

// An edit is announced before the canvas renders the object anew (the
// canvas renders when it paints): the thumbnail painted for the
// announcement shows the old pixels, and the render that follows paints
// the rows again with the new ones, as after an undo.
TEST(ObjectListWindow, ThumbnailsFollowTheRenderThatComesAfterAnEdit)
{
    ListWindow w(2);
    CScene& scene = w.t.scene();
    auto* second = static_cast<qm::test::FixedPixelsObject*>(scene.GetObjectAt(1));
    const auto settle = [&w] {
        for (int i = 0; i < 20; ++i) {
            w.tree().Update();
            wxTheApp->Yield();
            wxMilliSleep(5);
        }
    };
    settle();
    const qm::ObjectViews& views = scene.GetObjectViews();
    ASSERT_NE(w.tree().CachedThumbnail(*second), nullptr);
    ASSERT_EQ(w.tree().CachedThumbnail(*second)->version, views.pixelsVersion(*second));

    second->m_color = 0xFF2040C0u;
    second->Invalidate(1);
    scene.NotifyViews(nullptr, qm::kNotifyObjects);
    settle();
    const uint64_t shownForTheEdit = w.tree().CachedThumbnail(*second)->version;
    scene.GetObjectViews().render(*second);
    ASSERT_NE(views.pixelsVersion(*second), shownForTheEdit);
    settle();
    EXPECT_EQ(w.tree().CachedThumbnail(*second)->version, views.pixelsVersion(*second));
}

// Textures that take every upload and keep nothing: the canvas's uploads,
// which tell the views that a paint object's pixels changed.
class NoTextures : public qm::ObjectTextures
{
public:
    int upload(const CStyledShape&, const CPixelBuffer&, const qm::Rect*, int) override { return 1; }
    int uploadPart(const CStyledShape&, const CPixelBuffer&, int) override { return 1; }
    void draw(const CStyledShape&, const float*, int, bool) override {}
    void forget(const CStyledShape&) override {}
    bool has(const CStyledShape&) const override { return false; }
    bool imageRect(const CStyledShape&, qm::Rect&) const override { return false; }
    int composeOffscreen(const qm::OffscreenPasses&, CPixelBuffer&) override { return 0; }
};

// The colour at a point of a thumbnail, 0xRRGGBB.
uint32_t thumbnailColour(const qm::TreeThumbnail& thumbnail, int x, int y)
{
    const wxImage image = thumbnail.bitmap.ConvertToImage();
    return static_cast<uint32_t>(image.GetRed(x, y)) << 16 | static_cast<uint32_t>(image.GetGreen(x, y)) << 8 |
           image.GetBlue(x, y);
}

// A paint object's row shows its pixels, made small once (however large the
// object) and again only after the canvas uploaded changed pixels.
TEST(ObjectListWindow, APaintObjectShowsItsPixelsAsAThumbnail)
{
    ListWindow w(0);
    NoTextures textures;
    qm::ObjectViews& views = w.t.scene().GetObjectViews();
    views.setTextures(&textures);
    // 4000 x 1000: red on the left half, blue on the right.
    CPixelBuffer px(qm::Rect{0, 0, 4000, 1000});
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 4000; ++x)
            px.Data()[y * 4000 + x] = x < 2000 ? 0xFFFF0000u : 0xFF0000FFu;
    auto made = std::make_unique<CPainterObject>();
    made->CreateFromPixels(std::move(px));
    auto* painter = static_cast<CPainterObject*>(w.t.add(std::move(made)));
    painter->UpdateTexture(views);
    w.paint();
    const qm::TreeThumbnail* thumb = w.tree().CachedThumbnail(*painter);
    ASSERT_NE(thumb, nullptr) << "no thumbnail for the paint object";
    EXPECT_EQ(thumb->width, qm::kTreeThumbnailMaxWidth);
    EXPECT_EQ(thumb->bitmap.GetHeight(), qm::kTreeThumbnailHeight);
    EXPECT_EQ(thumbnailColour(*thumb, 2, 8), 0xFF0000u);
    EXPECT_EQ(thumbnailColour(*thumb, qm::kTreeThumbnailMaxWidth - 3, 8), 0x0000FFu);
    const uint64_t built = w.tree().ThumbnailsBuilt();
    w.paint();
    EXPECT_EQ(w.tree().ThumbnailsBuilt(), built) << "the same pixels: the kept thumbnail";

    // Painted green in place; the canvas uploads the pixels and the rows
    // show them.
    std::fill(painter->GetPixels().Data(), painter->GetPixels().Data() + painter->GetPixels().PixelCount(),
              0xFF00FF00u);
    painter->SetTextureDirty(1);
    painter->UpdateTexture(views);
    w.paint();
    EXPECT_EQ(w.tree().ThumbnailsBuilt(), built + 1);
    thumb = w.tree().CachedThumbnail(*painter);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumbnailColour(*thumb, 2, 8), 0x00FF00u);
    views.setTextures(nullptr);
}

TEST(ObjectListWindow, AnEmptyPictureShowsTheRootRow)
{
    ListWindow w(0);
    w.paint();
    ASSERT_NE(w.t.scene().GetTreeRoot(), nullptr);
    EXPECT_EQ(w.t.scene().GetTreeRoot()->m_label, "Objects Count [0]");
    EXPECT_EQ(w.tree().GetContentHeight(), qm::kTreeRowHeight);
    EXPECT_EQ(w.tree().HitTestAt(wxPoint(4, qm::kTreeIndentY)).kind, qm::kTreeHitLabel);
}

TEST(ObjectListWindow, ClicksAreAnnouncedToTheOtherWindows)
{
    ListWindow w(3);
    w.paint();
    CGraphObject& second = *w.t.scene().GetObjectAt(1);
    const int steps = w.t.undo().GetUndoRing().GetCount();
    EXPECT_EQ(w.tree().TipAt(w.eye(second)), "Show/Hide object(attributes)");
    EXPECT_EQ(w.tree().TipAt(w.label(second)), "");
    w.tree().ClickAt(w.eye(second), false, false);
    EXPECT_EQ(second.IsVisible(), 0);
    EXPECT_EQ(w.listener.calls, 1);
    EXPECT_EQ(w.t.undo().GetUndoRing().GetCount(), steps);
    w.tree().ClickAt(w.label(second), false, false);
    EXPECT_EQ(second.m_selected, 1);
    EXPECT_EQ(w.listener.calls, 2);
    // The context menu offers the paint conversion for the selected ellipse
    // stand-in, not the figure-text one.
    std::unique_ptr<wxMenu> menu = w.tree().MakeContextMenu();
    EXPECT_TRUE(menu->IsEnabled(qm::toolkitMenuId(qm::kCmdConvertToPaintObject)));
    EXPECT_FALSE(menu->IsEnabled(qm::toolkitMenuId(qm::kCmdConvertTextToFigureText)));
    // Z-order from the menu is the owner's command (the Edit menu's, with
    // its undo step); the row follows the object the owner moves.
    std::vector<int> ran;
    w.frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) {
        ran.push_back(qm::programCommandId(e.GetId()));
        if (ran.back() == qm::kCmdBringToFront) {
            w.t.scene().BringToFront(&second);
            w.t.scene().NotifyViews(nullptr, qm::kNotifyObjects);
        }
    });
    const std::vector<int> stacking = {qm::kCmdBringForward, qm::kCmdSendBackward, qm::kCmdSendToBack,
                                       qm::kCmdBringToFront};
    for (int id : stacking) {
        wxCommandEvent command(wxEVT_MENU, qm::toolkitMenuId(id));
        w.tree().GetEventHandler()->ProcessEvent(command);
    }
    EXPECT_EQ(ran, stacking);
    EXPECT_EQ(w.t.scene().GetObjectAt(2), &second);
    EXPECT_EQ(w.t.scene().GetTreeRoot()->GetChildAt(2), second.GetTreeItem());
    EXPECT_EQ(w.listener.calls, 3);
}

TEST(ObjectListWindow, TheScrollBarFollowsTheRows)
{
    ListWindow w(3);
    EXPECT_FALSE(w.list->GetScroll().shown);
    for (int i = 0; i < 40; ++i)
        w.t.addFixed(0, 0);
    w.t.scene().NotifyViews(nullptr, qm::kNotifyObjects);
    const qm::TreeScroll& s = w.list->GetScroll();
    EXPECT_TRUE(s.shown);
    EXPECT_EQ(s.max, w.tree().GetContentHeight());
    EXPECT_EQ(s.max, 44 * qm::kTreeRowHeight);
    EXPECT_TRUE(w.list->GetScrollBar()->IsShown());
    w.list->ScrollByWheel(-120);
    EXPECT_EQ(s.pos, qm::kTreeWheelStep);
    EXPECT_EQ(w.tree().GetSceneView().m_scrollY, qm::kTreeWheelStep);
    // The root row moved up with the scroll.
    EXPECT_EQ(w.t.scene().GetTreeRoot()->m_y, qm::kTreeIndentY - qm::kTreeWheelStep);
    w.list->ScrollTo(100000);
    EXPECT_EQ(s.pos, s.max - s.page);
}

TEST(ObjectListWindow, ToolbarCommandsGoToTheOwner)
{
    ListWindow w(1);
    std::vector<int> ran;
    w.frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { ran.push_back(qm::programCommandId(e.GetId())); });
    w.frame->Bind(wxEVT_UPDATE_UI,
                  [](wxUpdateUIEvent& e) { e.Enable(qm::programCommandId(e.GetId()) == qm::kCmdDelete); });
    qm::ObjectListToolStrip& strip = *w.list->GetToolBar();
    wxIdleEvent idle;
    strip.GetEventHandler()->ProcessEvent(idle);
    EXPECT_TRUE(strip.IsButtonEnabled(0));
    EXPECT_FALSE(strip.IsButtonEnabled(6));
    EXPECT_EQ(strip.ButtonAt(strip.ButtonRect(6).GetPosition() + wxPoint(2, 2)), 6);
    strip.Press(6); // disabled: nothing
    strip.Press(0);
    EXPECT_EQ(ran, (std::vector<int>{qm::kCmdDelete}));
}

} // namespace

TEST(ObjectListWindow, ShowsItsLabelsWhole)
{
    ListWindow w(3);
    EXPECT_EQ(qm::test::JoinLines(qm::test::LabelLayoutFaults(*w.list)), "");
}
