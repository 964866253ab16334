// The button grid on a display: its size, its buttons, and clicks that
// update the bound values and reach the owner as commands.
#include "ui/controls/button_grid_ctrl_wx.h"

#include "render/images/image_file.h"
#include "tests/support/scripted_drag_window.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/controls/control_test_support.h"
#include "ui/controls/control_ids.h"

#include <gtest/gtest.h>

#include <wx/app.h>

using qm::test::ControlHost;
using qm::test::ScriptedDragWindow;

namespace {

constexpr int kGridId = 1342;

std::string writePicture(const qm::test::TempDir& dir, const std::string& name)
{
    std::vector<uint32_t> pixels(31 * 31, 0xFF2040A0u);
    const std::string path = dir.file(name + ".tga");
    CImageFile file;
    file.Save(path, 0, 0, 31, 31, pixels.data());
    return path;
}

struct GridFixture
{
    // A push, a toggle and four radios (values 1 to 4, radio base 1): the
    // radios start at index 2.
    GridFixture()
    {
        const std::string pic = writePicture(dir, "pen");
        const int types[] = {qm::kGridItemPush,  qm::kGridItemToggle, qm::kGridItemRadio,
                             qm::kGridItemRadio, qm::kGridItemRadio,  qm::kGridItemRadio};
        int* bounds[] = {nullptr, &closed, &mode, &mode, &mode, &mode};
        std::vector<CButtonGridItem> items;
        for (int i = 0; i < 6; ++i) {
            CButtonGridItem it;
            it.m_image = pic;
            it.m_id = 1120 + i;
            it.m_tooltip = "item";
            it.m_type = types[i];
            it.m_bound = bounds[i];
            items.push_back(it);
        }
        grid = new CButtonGridCtrl;
        grid->SetItems(items.data(), 6, 34, 3);
        grid->SetRadioBase(1);
        EXPECT_TRUE(grid->Create(host.panel(), kGridId, wxRect(20, 20, 10, 10)));
        grid->SetServices(qm::ControlServices{nullptr, &drag});
        host.panel()->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
        ControlHost::settle();
    }
    void click(int index)
    {
        drag.leftUp({4, 4});
        qm::test::PressLeft(grid->GetButton(index), wxPoint(4, 4));
        wxTheApp->ProcessPendingEvents();
    }
    std::vector<int> checks() const
    {
        std::vector<int> out;
        for (int i = 0; i < 6; ++i)
            out.push_back(grid->GetButton(i)->GetCheck());
        return out;
    }

    qm::test::TempDir dir;
    ScriptedDragWindow drag; // outlives the grid's buttons
    ControlHost host;
    CButtonGridCtrl* grid = nullptr;
    int mode = 1;
    int closed = 0;
    std::vector<int> commands;
};

} // namespace

TEST(ButtonGridCtrlWx, SixItemsInThreeColumnsOfCell34)
{
    GridFixture f;
    EXPECT_EQ(f.grid->GetClientSize(), wxSize(104, 70));
    EXPECT_EQ(f.grid->GetPosition(), wxPoint(20, 20));
    EXPECT_EQ(f.grid->GetButton(0)->GetRect(), wxRect(1, 1, 33, 33));
    EXPECT_EQ(f.grid->GetButton(4)->GetRect(), wxRect(35, 35, 33, 33));
    EXPECT_EQ(f.grid->GetButton(5)->GetId(), 1125);
    EXPECT_EQ(f.grid->GetButton(6), nullptr);
    // Only the first radio starts checked; the toggle follows its value.
    EXPECT_EQ(f.checks(), (std::vector<int>{0, 0, 1, 0, 0, 0}));
}

TEST(ButtonGridCtrlWx, ClicksUpdateTheBoundValuesAndPostCommands)
{
    GridFixture f;
    struct Step
    {
        int index;
        int mode;
        int closed;
        std::vector<int> checks;
    };
    const Step steps[] = {
        {3, 2, 0, {0, 0, 0, 1, 0, 0}},                                // the second radio: value 2
        {3, 2, 0, {0, 0, 0, 1, 0, 0}},                                // the checked radio stays checked
        {5, 4, 0, {0, 0, 0, 0, 0, 1}}, {1, 4, 1, {0, 1, 0, 0, 0, 1}}, // the toggle
        {1, 4, 0, {0, 0, 0, 0, 0, 1}}, {0, 4, 0, {1, 0, 0, 0, 0, 1}}, // a push button keeps its own toggled state
    };
    std::vector<int> expectedCommands;
    for (const Step& s : steps) {
        f.click(s.index);
        expectedCommands.push_back(1120 + s.index);
        EXPECT_EQ(f.mode, s.mode) << s.index;
        EXPECT_EQ(f.closed, s.closed) << s.index;
        EXPECT_EQ(f.checks(), s.checks) << s.index;
    }
    // One command per click: the buttons' own clicks stop at the grid.
    EXPECT_EQ(f.commands, expectedCommands);
}

TEST(ButtonGridCtrlWx, RefreshFollowsTheBoundValues)
{
    GridFixture f;
    f.mode = 3;
    f.closed = 1;
    f.grid->Refresh();
    EXPECT_EQ(f.checks(), (std::vector<int>{0, 1, 0, 0, 1, 0}));
}
