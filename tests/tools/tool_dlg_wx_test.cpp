// The "Tool" palette window on a display: its button grid, the button ->
// current entry mapping under real clicks, long presses opening a group's
// sub-tool menu, the announcements of tool changes, and the tools going
// with the window.
#include "scene/scene_ids.h"
#include "scene/scene_view.h"
#include "tests/support/tool_harness.h"
#include "tools/attribute_dlg_wx.h"
#include "tools/palette_table.h"
#include "tools/tool_dlg_wx.h"
#include "tools/tool_group.h"
#include "tools/tool_ids.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/menu_xp_wx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

namespace {

using qm::test::ToolHarness;
using Log = std::vector<std::string>;

// Another window's view of the scene: counts the tool changes it is told of.
class ToolChangeCounter : public CSceneView
{
public:
    explicit ToolChangeCounter(CScene& scene)
    {
        m_codes = {qm::kNotifyTool};
        Attach(&scene);
    }
    void OnSceneRefresh() override { ++changes; }
    int changes = 0;
};

// Runs the event loop for a while, so that real input arrives.
void settle(int ms = 150)
{
    wxStopWatch watch;
    while (watch.Time() < ms) {
        wxYield();
        wxMilliSleep(5);
    }
}

// The palette window in a shown frame over the harness's scene and tools.
struct PaletteWindow
{
    ToolHarness h;
    wxFrame* frame = nullptr;
    CToolDlg* palette = nullptr;

    explicit PaletteWindow(const std::vector<std::string>& recorded = {}, bool recordAll = false)
    {
        h.context().SetDataDir(QM_INSTALL_DATA_DIR);
        // Recorded tools only: which real tool classes this build has
        // changes as tools land.
        if (recordAll || !recorded.empty()) {
            h.context().Registry() = qm::ToolRegistry{};
            qm::test::RegisterRecordingTools(h, log, recorded);
        }
        frame = new wxFrame(nullptr, wxID_ANY, "palette", wxPoint(20, 20), wxSize(300, 500));
        palette = new CToolDlg;
        EXPECT_TRUE(palette->Create(frame, h.scene(), h.context()));
        frame->Show();
        settle();
    }
    ~PaletteWindow()
    {
        // The window deletes the tools while the harness's scene stands.
        if (palette)
            palette->Destroy();
        frame->Destroy();
    }
    CBmpBtnClass* button(int id) const { return palette->FindButton(id); }
    // The ids of the pressed buttons.
    std::vector<int> pressed() const
    {
        std::vector<int> ids;
        for (int id : qm::kToolPaletteGrid)
            if (button(id)->GetCheck())
                ids.push_back(id);
        return ids;
    }
    void click(int id)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(button(id)->ClientToScreen(wxPoint(10, 10)));
        settle(50);
        sim.MouseClick();
        settle();
    }

    Log log;
};

TEST(ToolPaletteWx, ButtonsStandInTheGridAndTheArrowStartsPressed)
{
    PaletteWindow w({}, true);
    const int side = qm::ToolButtonSide();
    for (int place = 0; place < qm::kPaletteEntryCount; ++place) {
        const CBmpBtnClass* b = w.button(qm::kToolPaletteGrid[place]);
        ASSERT_NE(b, nullptr) << place;
        EXPECT_EQ(b->GetPosition(), wxPoint(place % 6 * side, place / 6 * side)) << place;
        EXPECT_TRUE(b->HasFace()) << place;
    }
    // Every place has its button once.
    for (const qm::PaletteRow& row : qm::PaletteRows())
        EXPECT_EQ(std::count(std::begin(qm::kToolPaletteGrid), std::end(qm::kToolPaletteGrid), row.id), 1) << row.id;
    EXPECT_EQ(w.h.tools().GetCurrentIndex(), w.h.tools().FindTool(qm::kToolArrow));
    EXPECT_EQ(w.pressed(), std::vector<int>{qm::kToolArrow});
    // The attribute window, with the option page, lies under the last row
    // of buttons.
    EXPECT_EQ(w.palette->GetAttributeDlg()->GetPosition().y, 3 * side + 1);
    EXPECT_EQ(w.palette->GetOptionPage()->GetParent(), w.palette->GetAttributeDlg());
}

// A group's button shows the picture of one of its tools and, until another
// one is chosen, that tool's hint as its tooltip (the zoom group's has always
// spelt "shrink" in lower case).
TEST(ToolPaletteWx, AGroupsButtonStartsWithTheHintOfTheToolItShows)
{
    PaletteWindow w({}, true);
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    for (const qm::PaletteRow& row : qm::PaletteRows()) {
        if (!row.isGroup())
            continue;
        SCOPED_TRACE(row.className);
        const auto shown = std::find_if(row.subTools.begin(), row.subTools.end(), [&](const qm::SubToolRow& sub) {
            return std::string(sub.internalName) == row.icon;
        });
        ASSERT_NE(shown, row.subTools.end()) << "the button's picture is one of its tools'";
        ASSERT_NE(w.button(row.id)->GetToolTip(), nullptr);
        EXPECT_EQ(lower(w.button(row.id)->GetToolTip()->GetTip().utf8_string()), lower(shown->hint));
    }
}

TEST(ToolPaletteWx, ClickingAButtonMakesItsToolCurrent)
{
    // The brush is built, the magic wand is not.
    PaletteWindow w({"CBrushTool"});
    ToolChangeCounter canvas(w.h.scene());
    const int brush = w.h.tools().FindTool(qm::kToolBrush);

    w.click(qm::kToolBrush);
    EXPECT_EQ(w.h.tools().GetCurrentIndex(), brush);
    EXPECT_EQ(w.pressed(), std::vector<int>{qm::kToolBrush});
    EXPECT_EQ(canvas.changes, 1);

    // A place whose tool is not built stays released; the brush stays current.
    w.click(qm::kToolMagicWood);
    EXPECT_EQ(w.h.tools().GetCurrentIndex(), brush);
    EXPECT_EQ(w.pressed(), std::vector<int>{qm::kToolBrush});
    EXPECT_EQ(canvas.changes, 1);

    // Clicking the current button leaves it current and pressed, announced.
    w.click(qm::kToolBrush);
    EXPECT_EQ(w.h.tools().GetCurrentIndex(), brush);
    EXPECT_EQ(w.pressed(), std::vector<int>{qm::kToolBrush});
    EXPECT_EQ(canvas.changes, 2);
}

TEST(ToolPaletteWx, EveryButtonSelectsItsOwnEntry)
{
    PaletteWindow w({}, true);
    for (const qm::PaletteRow& row : qm::PaletteRows()) {
        w.log.clear();
        w.palette->OnToolButton(row.id);
        EXPECT_EQ(w.h.tools().GetCurrentIndex(), row.index) << row.id;
        EXPECT_EQ(w.pressed(), std::vector<int>{row.id}) << row.id;
    }
    // SelectToolButton tells every other view once.
    ToolChangeCounter canvas(w.h.scene());
    EXPECT_EQ(w.palette->SelectToolButton(w.h.tools().FindTool(qm::kToolBrush)), 1);
    EXPECT_EQ(canvas.changes, 1);
    EXPECT_EQ(w.pressed(), std::vector<int>{qm::kToolBrush});
}

TEST(ToolPaletteWx, LongPressOpensTheGroupMenuAndTheChosenSubToolBecomesCurrent)
{
    PaletteWindow w({"CArrowTool", "CRectangleSelectionTool", "CElipseSelectionTool"});
    ToolChangeCounter canvas(w.h.scene());
    // The group's id is its first sub-tool's too: its place comes from the table.
    const int clip = 8;
    ASSERT_EQ(qm::PaletteRows()[clip].id, qm::kClipToolGroupId);
    std::vector<int> menus;
    int choice = qm::kSubToolMenuFirst + 1;
    w.palette->GetButtons().SetMenuTracker([&](CMenuXP&, wxWindow* owner, const wxPoint&) {
        EXPECT_EQ(owner, w.palette);
        menus.push_back(w.h.tools().GetCurrentIndex());
        return choice;
    });

    // A real long press: the group is current before its menu opens.
    wxUIActionSimulator sim;
    sim.MouseMove(w.button(qm::kClipToolGroupId)->ClientToScreen(wxPoint(10, 10)));
    settle(50);
    // The button holds the mouse until the release: the release comes from
    // a timer that ticks inside its session.
    wxTimer release;
    release.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { sim.MouseUp(); });
    release.StartOnce(500);
    sim.MouseDown();
    settle(800);
    ASSERT_EQ(menus, std::vector<int>{clip});
    auto* group = dynamic_cast<CToolGroup*>(w.h.tools().GetTool(clip));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetCurrentSubToolIndex(), 1);
    EXPECT_EQ(w.h.tools().GetCurrentIndex(), clip);
    EXPECT_EQ(w.pressed(), std::vector<int>{qm::kClipToolGroupId});
    ASSERT_NE(w.button(qm::kClipToolGroupId)->GetToolTip(), nullptr);
    EXPECT_EQ(w.button(qm::kClipToolGroupId)->GetToolTip()->GetTip(), "Create elipse selection area");
    EXPECT_EQ(canvas.changes, 1);

    // Dismissing the menu keeps the group and its sub-tool; nothing is announced.
    choice = 0;
    w.palette->OnToolButtonHold(qm::kClipToolGroupId);
    EXPECT_EQ(group->GetCurrentSubToolIndex(), 1);
    EXPECT_EQ(w.h.tools().GetCurrentIndex(), clip);
    EXPECT_EQ(canvas.changes, 1);

    // A sub-tool that is not built is refused (its item shows greyed).
    w.palette->OnSubToolCommand(qm::kClipToolGroupId, qm::kSubToolMenuFirst + 2);
    EXPECT_EQ(group->GetCurrentSubToolIndex(), 1);
    EXPECT_EQ(w.pressed(), std::vector<int>{qm::kClipToolGroupId});
}

TEST(ToolPaletteWx, TheToolsGoWithTheWindow)
{
    PaletteWindow w({}, true);
    ASSERT_EQ(w.h.tools().GetCount(), qm::kPaletteEntryCount);
    w.palette->Destroy();
    w.palette = nullptr;
    EXPECT_EQ(w.h.tools().GetCount(), 0);
    EXPECT_EQ(w.h.context().Buttons(), nullptr);
    EXPECT_EQ(w.h.context().OptionsHost(), nullptr);
}

} // namespace
