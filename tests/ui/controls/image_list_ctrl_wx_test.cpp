// The thumbnail grid on a display: its notifications for clicks, double
// clicks (also when a press's drag session takes them), the edit button,
// removals and clearing; the scroll bar and the wheel; the tip source; a
// drag's outcome with scripted targets.
#include "ui/controls/image_list_ctrl_wx.h"

#include "render/material/material.h"
#include "tests/support/scripted_drag_window.h"
#include "tests/ui/controls/control_test_support.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/control_ids.h"

#include <gtest/gtest.h>

#include <wx/scrolbar.h>

using qm::test::ControlHost;
using qm::test::NotifyLog;
using qm::test::ScriptedDragWindow;

namespace {

wxBitmap picture(const wxColour& colour)
{
    wxImage image(23, 23);
    image.SetRGB(wxRect(0, 0, 23, 23), colour.Red(), colour.Green(), colour.Blue());
    return wxBitmap(image);
}

// A three-column grid of 23-pixel cells on a host panel, filled with count red pictures. The panel
// is the grid's parent and destroys it, so nothing here deletes it.
struct Grid
{
    explicit Grid(int height, int count)
    {
        grid = new CImageListCtrl;
        grid->Create(host.panel(), 1180, wxRect(10, 10, 3 * 23 + qm::kImageListBarWidth, height),
                     qm::kImageListStyleTips);
        // Attached before the inserts, so a notification sent by one of them would show up in the
        // tests' exact code lists.
        log.attach(host.panel(), {NTF_LIST_SELCHANGE, NTF_LIST_APPLY, NTF_LIST_EDIT});
        for (int i = 0; i < count; ++i)
            grid->InsertImage(-1, picture(*wxRED));
        ControlHost::settle();
    }
    // A press on thumbnail i whose session replays the script.
    void press(int index, ScriptedDragWindow& script)
    {
        // The script lives in the test body and goes before the grid does, so the services are set
        // only for this press and cleared again afterwards.
        grid->SetServices(qm::ControlServices{nullptr, &script});
        // Three pixels into the cell, so the press lands on the thumbnail and not on its edge.
        qm::test::PressLeft(grid, grid->GetCellRect(index).GetPosition() + wxPoint(3, 3));
        grid->SetServices(qm::ControlServices{});
    }

    ControlHost host;
    CImageListCtrl* grid = nullptr;
    NotifyLog log;
};

} // namespace

TEST(ImageListCtrl, ScrollBarFollowsTheListAndTheWheelMovesByACell)
{
    Grid tall(89, 7);
    // Seven pictures in three columns take three rows: 3 * 23 = 69. That fits into 89 pixels, so
    // the bar is disabled although its maximum is still set.
    EXPECT_EQ(tall.grid->Model().ScrollMaximum(), 69);
    EXPECT_FALSE(tall.grid->GetScrollBar()->IsEnabled());

    Grid low(60, 12); // four rows in 60 pixels: scrolled to the end by the appends
    EXPECT_TRUE(low.grid->GetScrollBar()->IsEnabled());
    EXPECT_EQ(low.grid->Model().ScrollPos(), 92 - 60);
    EXPECT_EQ(low.grid->GetScrollBar()->GetThumbPosition(), 32);
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    low.grid->GetEventHandler()->ProcessEvent(wheel);
    // One wheel notch up takes off one cell height: 32 - 23 = 9. The hit tests below depend on
    // this position.
    EXPECT_EQ(low.grid->Model().ScrollPos(), 32 - 23);
    // A hit test counts the scroll position.
    EXPECT_EQ(low.grid->HitTest(wxPoint(5, 20)), 3);
    // At scroll position 9, y = 20 above lies at 29 in the list, row 1, hence index 3; y = 5 lies
    // at 14, still row 0, and x = 30 is column 1.
    EXPECT_EQ(low.grid->HitTest(wxPoint(30, 5)), 1);
    EXPECT_EQ(low.grid->HitTest(wxPoint(3 * 23 + 2, 5)), -1); // the scroll bar's column
}

TEST(ImageListCtrl, ClicksDoubleClicksAndTheEditButtonNotifyTheOwner)
{
    Grid g(89, 5);
    ScriptedDragWindow click;
    click.leftUp({0, 0});
    g.press(4, click);
    EXPECT_EQ(g.grid->GetSelection(), 4);
    EXPECT_EQ(g.log.codes(), std::vector<int>{NTF_LIST_SELCHANGE});
    EXPECT_EQ(g.log.entries[0].id, 1180);

    // A press between thumbnails keeps the selection and still notifies.
    g.log.entries.clear();
    g.grid->SetServices(qm::ControlServices{nullptr, &click});
    // Column 2 of row 3 would be index 11, past the five entries, so the press hits no thumbnail.
    qm::test::PressLeft(g.grid, wxPoint(60, 80));
    g.grid->SetServices(qm::ControlServices{});
    EXPECT_EQ(g.grid->GetSelection(), 4);
    EXPECT_EQ(g.log.codes(), std::vector<int>{NTF_LIST_SELCHANGE});

    // A double click: the plain event, and the one a drag session takes.
    g.log.entries.clear();
    // Handed straight to the handler with no press before it, so only the apply code is expected.
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    g.grid->GetEventHandler()->ProcessEvent(dclick);
    EXPECT_EQ(g.log.codes(), std::vector<int>{NTF_LIST_APPLY});
    g.log.entries.clear();
    // With a drag source set, a press on a thumbnail opens a drag session, which then receives the
    // second click in place of the grid. The material is static because the returned pointer is
    // used after the lambda has ended.
    g.grid->SetDragSource([](CImageListCtrl&) {
        static const CMaterial material;
        return &material;
    });
    ScriptedDragWindow twice;
    twice.doubleClick({3, 3}).leftUp({3, 3});
    g.press(1, twice);
    // The press selects and notifies before the session starts, so the selection change comes
    // ahead of the apply.
    EXPECT_EQ(g.log.codes(), (std::vector<int>{NTF_LIST_SELCHANGE, NTF_LIST_APPLY}));
    EXPECT_EQ(g.grid->LastDragOutcome(), qm::DragOutcome::DoubleClick);

    // The edit button at the top right.
    g.log.entries.clear();
    CBmpBtnClass* edit = g.grid->GetEditButton();
    ASSERT_TRUE(edit->IsShown());
    EXPECT_EQ(edit->GetId(), qm::kImageListEditButtonId);
    EXPECT_EQ(edit->GetPosition(), wxPoint(3 * 23, 0));
    EXPECT_TRUE(edit->HasFace());
    ScriptedDragWindow release;
    release.leftUp({5, 5});
    // The button runs its own mouse session and needs its own services; those of the grid were
    // cleared by press().
    edit->SetServices(qm::ControlServices{nullptr, &release});
    qm::test::PressLeft(edit, wxPoint(5, 5));
    // The button's click reaches the owner as the grid's edit code.
    EXPECT_EQ(g.log.codes(), std::vector<int>{NTF_LIST_EDIT});
}

TEST(ImageListCtrl, RemovalsMoveTheSelectionAndNotify)
{
    Grid g(89, 3);
    g.grid->SetSelection(2);
    g.grid->RemoveImage(2);
    EXPECT_EQ(g.grid->GetSelection(), 1);
    EXPECT_EQ(g.grid->GetImageCount(), 2);
    g.grid->RemoveImage(7); // outside: nothing, not even a notification
    g.grid->SetSelection(0);
    // Removes an entry that is not selected: the index stays 0, yet the owner is still notified.
    g.grid->RemoveImage(1);
    EXPECT_EQ(g.grid->GetSelection(), 0);
    g.grid->RemoveImage(0);
    EXPECT_EQ(g.grid->GetSelection(), -1);
    g.grid->InsertImage(-1, picture(*wxBLUE));
    EXPECT_EQ(g.grid->GetSelection(), 0);
    g.grid->RemoveAll();
    EXPECT_EQ(g.grid->GetSelection(), -1);
    // One each for the removals of 2, 1 and 0, and one for RemoveAll. Setting the selection and
    // inserting send nothing, even when the first insert selects itself.
    EXPECT_EQ(g.log.codes(), std::vector<int>(4, NTF_LIST_SELCHANGE));
    // Limits of the selection.
    g.grid->InsertImage(-1, picture(*wxBLUE));
    g.grid->InsertImage(-1, picture(*wxBLUE));
    // Out-of-range indices are clamped to the list: with two entries 9 becomes 1, and -3 becomes
    // 0.
    g.grid->SetSelection(9);
    EXPECT_EQ(g.grid->GetSelection(), 1);
    g.grid->SetSelection(-3);
    EXPECT_EQ(g.grid->GetSelection(), 0);
}

TEST(ImageListCtrl, TipSourceSetsTheTipPerEntry)
{
    Grid g(89, 2);
    // Without a source the tips style shows the default text.
    EXPECT_EQ(g.grid->GetTip(), qm::kImageListTip);
    // The source is asked again on mouse moves and gets a negative index where no thumbnail lies;
    // leaving the text empty there clears the previous entry's tip.
    g.grid->SetTipSource([](CImageListCtrl&, wxString& tip, int index) {
        tip = index < 0 ? wxString() : wxString::Format("entry %d", index);
    });
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(g.grid->GetCellRect(1).GetPosition() + wxPoint(2, 2));
    g.grid->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(g.grid->GetTip(), "entry 1");
    move.SetPosition(wxPoint(60, 80));
    g.grid->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(g.grid->GetTip(), "");
}

TEST(ImageListCtrl, DragsTheSourcesMaterialOverTheDropHost)
{
    Grid g(89, 3);
    CMaterial carried;
    carried.m_color = 0xFF123456;
    const CMaterial* given = nullptr;
    // Called during the press. The returned pointer must stay valid for the whole drag, which
    // holds here because carried outlives the press.
    g.grid->SetDragSource([&](CImageListCtrl& grid) {
        EXPECT_EQ(grid.GetSelection(), 2); // the press selected first
        given = &carried;
        return given;
    });
    // A drop host with a single target: points with x above 200 hit it, the rest hit nothing. It
    // accepts whatever it is asked and records the colour of each material offered.
    struct Target : qm::DropHost
    {
        qm::DropTarget targetAt(qm::Point p) override
        {
            return p.x > 200 ? qm::DropTarget{qm::DropTarget::Kind::Window, this} : qm::DropTarget{};
        }
        intptr_t ask(const void*, int wParam, const CMaterial& m) override
        {
            colours.push_back(m.m_color);
            // The comparison adds 1 for a real drop and 0 for a mere query.
            drops += wParam == qm::kDropNow;
            return 1;
        }
        void setCursor(qm::DropCursor, const CMaterial&) override {}
        std::vector<uint32_t> colours;
        int drops = 0;
    } target;
    g.grid->SetDropHost(&target);
    ScriptedDragWindow drag;
    drag.move({250, 5}).leftUp({250, 5});
    g.press(2, drag);
    EXPECT_EQ(g.grid->LastDragOutcome(), qm::DragOutcome::Dropped);
    // The one move and the release lead to two asks with the same material, and only one of them
    // is the drop.
    EXPECT_EQ(target.colours, (std::vector<uint32_t>{0xFF123456, 0xFF123456}));
    EXPECT_EQ(target.drops, 1);
    // The target is a local that is destroyed before the grid, so the grid must let go of its
    // address first.
    g.grid->SetDropHost(nullptr);
}

TEST(ImageListCtrl, WithoutTheEditButtonTheBarReachesTheTop)
{
    ControlHost host;
    auto* grid = new CImageListCtrl;
    ASSERT_TRUE(grid->Create(host.panel(), 1180, wxRect(10, 10, 100, 89), qm::kImageListStyleNoEditButton));
    EXPECT_FALSE(grid->GetEditButton()->IsShown());
    // With the button hidden the bar starts at y = 0 and takes the full height of 89 at the right
    // edge.
    EXPECT_EQ(grid->GetScrollBar()->GetRect(), wxRect(100 - qm::kImageListBarWidth, 0, qm::kImageListBarWidth, 89));
    // No tooltips without style 0x1.
    EXPECT_EQ(grid->GetTip(), "");
}
