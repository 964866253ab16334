// The main window: its menu bar from the menu table, the state of commands
// that nothing implements yet, the status bar, the window rectangle between
// runs, dropped files and the order of its shut-down.
#include "app/core/app_ids.h"
#include "app/brush_style_pane_wx.h"
#include "app/edit_commands_wx.h"
#include "app/main_frame_wx.h"
#include "app/core/main_menu.h"
#include "app/main_status_bar_wx.h"
#include "app/object_list_pane_wx.h"
#include "geometry/scene_form.h"
#include "platform/command_ids_wx.h"
#include "platform/data_folder.h"
#include "render/gl/gl_renderer.h"
#include "scene/objects/star_object.h"
#include "scene/scene.h"
#include "scene/undo/command_manager.h"
#include "scene/undo/undo_step.h"
#include "tests/app/test_frame.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"
#include "ui/brush/brush_style_dlg_wx.h"
#include "ui/object_list/object_list_dlg_wx.h"
#include "ui/object_list/object_tree_wnd_wx.h"

#include <gtest/gtest.h>

#include <wx/gauge.h>
#include <wx/menu.h>

#include <map>

using qm::test::TestFrame;

namespace {

// The items of a menu and its submenus: id -> label (submenus by title).
void collectItems(wxMenu* menu, std::map<int, int>& counts, std::map<int, wxString>& labels,
                  std::vector<wxString>& submenus)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        if (item->IsSubMenu()) {
            submenus.push_back(item->GetItemLabel());
            collectItems(item->GetSubMenu(), counts, labels, submenus);
            continue;
        }
        const int id = qm::programCommandId(item->GetId());
        ++counts[id];
        labels[id] = item->GetItemLabel();
    }
}

bool isEnabled(wxMenuBar* bar, int command)
{
    return bar->IsEnabled(qm::toolkitMenuId(command));
}

bool isChecked(wxMenuBar* bar, int command)
{
    return bar->IsChecked(qm::toolkitMenuId(command));
}

void sendCommand(CMainFrame& frame, int command)
{
    wxCommandEvent event(wxEVT_MENU, qm::toolkitMenuId(command));
    frame.GetEventHandler()->ProcessEvent(event);
}

void updateMenus(CMainFrame& frame)
{
    wxMenuBar* bar = frame.GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        bar->GetMenu(i)->UpdateUI(&frame);
}

// Program folder of the test: the blobs of the frame land in it.
class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override { qm::SetAppDirOverride(m_app.path()); }
    void TearDown() override { qm::test::restoreOwnProgramFolder(); }

    std::vector<uint8_t> storedRectBlob() const
    {
        std::vector<uint8_t> blob;
        ReadDataBlob(qm::kMainWindowRectBlob, blob);
        return blob;
    }

    qm::test::TempDir m_app;
};

// GTK hands out window states only through a window manager, which the test
// display does not run: this frame reports the state the test sets.
class StatefulFrame : public CMainFrame
{
public:
    using CMainFrame::CMainFrame;
    qm::WindowState state = qm::WindowState::Normal;

protected:
    qm::WindowState CurrentWindowState() const override { return state; }
};

} // namespace

// wx takes menu ids below 0x7fff only: the commands above get wx ids of
// their own, one each, and come back as the same command.
TEST(CommandIds, EveryMenuCommandHasItsOwnValidWxId)
{
    std::map<int, int> seen;
    for (int command : qm::mainMenuCommandIds()) {
        const int id = qm::toolkitMenuId(command);
        EXPECT_TRUE((id >= 0 && id < 0x7fff && !(id >= wxID_LOWEST && id <= wxID_HIGHEST)) ||
                    (id >= wxID_AUTO_LOWEST && id <= wxID_AUTO_HIGHEST))
            << command << " -> " << id;
        EXPECT_EQ(qm::toolkitMenuId(command), id) << "stable";
        EXPECT_EQ(qm::programCommandId(id), command);
        EXPECT_EQ(seen[id]++, 0) << command;
    }
    EXPECT_EQ(qm::toolkitMenuId(qm::kFilterCommandFirst), qm::kFilterCommandFirst);
    EXPECT_EQ(qm::programCommandId(wxID_FILE1), wxID_FILE1);
}

TEST_F(MainFrameTest, MenuBarHoldsEveryCommandOfTheTableOnce)
{
    TestFrame<> window;
    wxMenuBar* bar = window.frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const std::vector<wxString> titles = {"&File", "&Edit", "&Paint Filter", "&Tool", "&Capture", "&View", "&Help"};
    ASSERT_EQ(bar->GetMenuCount(), titles.size());
    for (size_t i = 0; i < titles.size(); ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);

    std::map<int, int> counts;
    std::map<int, wxString> labels;
    std::vector<wxString> submenus;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        collectItems(bar->GetMenu(i), counts, labels, submenus);
    const std::vector<int> ids = qm::mainMenuCommandIds();
    EXPECT_EQ(counts.size(), ids.size());
    for (int id : ids) {
        EXPECT_EQ(counts[id], 1) << id;
        const wxString expected = wxString::FromUTF8(qm::menuDisplayLabel(*qm::findMenuRow(id)));
        EXPECT_EQ(labels[id], expected.empty() ? wxString(" ") : expected) << id;
    }
    EXPECT_NE(std::find(submenus.begin(), submenus.end(), "Color"), submenus.end());
    EXPECT_NE(std::find(submenus.begin(), submenus.end(), "Recent File"), submenus.end());

    // The filter registry's slot: "Color" first, with the placeholder in it.
    wxMenu* filter = window.frame->GetPaintFilterMenu();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter, bar->GetMenu(qm::kPaintFilterMenuIndex));
    ASSERT_GE(filter->GetMenuItemCount(), 1u);
    wxMenuItem* color = filter->FindItemByPosition(0);
    ASSERT_TRUE(color->IsSubMenu());
    EXPECT_EQ(color->GetItemLabel(), "Color");
    EXPECT_EQ(qm::programCommandId(color->GetSubMenu()->FindItemByPosition(0)->GetId()), qm::kCmdFilterPlaceholder);
    EXPECT_NE(window.frame->GetRecentFileMenu(), nullptr);
}

// Commands of parts not built yet are there and disabled; what the frame
// itself does is enabled; a command bound later becomes enabled.
TEST_F(MainFrameTest, UnboundCommandsShowDisabledAndBoundOnesFollowTheirRules)
{
    TestFrame<> window;
    CMainFrame& frame = *window.frame;
    wxMenuBar* bar = frame.GetMenuBar();
    updateMenus(frame);
    for (int id : {qm::kCmdEditUndo, qm::kCmdFileNew, qm::kCmdGroup, qm::kCmdCaptureDesktop, qm::kCmdAbout,
                   qm::kCmdFilterPlaceholder, qm::kCmdViewObjectList})
        EXPECT_FALSE(isEnabled(bar, id)) << id;
    for (int id : {qm::kCmdAppExit, qm::kCmdToggleTitleBar, qm::kCmdViewStatusBar})
        EXPECT_TRUE(isEnabled(bar, id)) << id;
    EXPECT_TRUE(isChecked(bar, qm::kCmdViewStatusBar));

    // "Recent File" is greyed while the list is empty.
    const int recent = bar->GetMenu(0)->FindItem("Recent File");
    ASSERT_NE(recent, wxNOT_FOUND);
    EXPECT_FALSE(bar->IsEnabled(recent));
    frame.GetRecentFileMenu()->Append(wxID_FILE1, "&1 /p/a.qmw");
    updateMenus(frame);
    EXPECT_TRUE(bar->IsEnabled(recent));

    // The filter registry binds its commands; they follow its rule.
    bool painterSelected = false;
    int runs = 0;
    frame.Commands().bind(
        qm::kFilterCommandFirst, [&] { ++runs; }, [&] { return painterSelected; });
    frame.GetPaintFilterMenu()->Append(qm::kFilterCommandFirst, "Blur");
    updateMenus(frame);
    EXPECT_FALSE(isEnabled(bar, qm::kFilterCommandFirst));
    sendCommand(frame, qm::kFilterCommandFirst);
    EXPECT_EQ(runs, 0) << "a disabled command's key does nothing";
    painterSelected = true;
    updateMenus(frame);
    EXPECT_TRUE(isEnabled(bar, qm::kFilterCommandFirst));
    sendCommand(frame, qm::kFilterCommandFirst);
    EXPECT_EQ(runs, 1);

    // The status bar command hides and shows the bar, with its check mark.
    sendCommand(frame, qm::kCmdViewStatusBar);
    updateMenus(frame);
    EXPECT_FALSE(frame.GetStatusBar()->IsShown());
    EXPECT_FALSE(isChecked(bar, qm::kCmdViewStatusBar));
    sendCommand(frame, qm::kCmdViewStatusBar);
    EXPECT_TRUE(frame.GetStatusBar()->IsShown());
}

TEST_F(MainFrameTest, StatusBarShowsZoomHintsAndProgress)
{
    TestFrame<> window;
    window.showAndPaint();
    CMainStatusBar* bar = window.frame->GetMainStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetFieldsCount(), 6);
    EXPECT_EQ(bar->GetStatusText(1), qm::kZoomPaneInitialText);

    CStatusProgress* progress = GetStatusProgress();
    ASSERT_EQ(progress->GetStatusBar(), bar);
    const float zoom = GetSceneForm()->GetZoom();
    struct Case
    {
        float zoom;
        const char* text;
    };
    for (const Case& c :
         {Case{1.0f, "Canvas Zoom ( 100% )"}, Case{0.25f, "Canvas Zoom ( 25% )"}, Case{2.0f, "Canvas Zoom ( 200% )"}}) {
        GetSceneForm()->SetZoom(c.zoom);
        progress->ShowZoom();
        EXPECT_EQ(bar->GetStatusText(1), c.text);
    }
    GetSceneForm()->SetZoom(zoom);

    progress->SetStatusText(qm::kPressEscToStop);
    EXPECT_EQ(bar->GetStatusText(0), qm::kPressEscToStop);

    // The progress control: made hidden over the bar's right half.
    ASSERT_TRUE(bar->IsProgressCreated());
    wxGauge* gauge = progress->GetGauge();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->GetId(), qm::kProgressControlId);
    EXPECT_FALSE(gauge->IsShown());
    EXPECT_EQ(gauge->GetRange(), 100);
    EXPECT_EQ(gauge->GetPosition().x, bar->GetClientSize().x / 2);
    progress->SetRange(40);
    progress->SetPosShow(1);
    EXPECT_TRUE(gauge->IsShown());
    EXPECT_EQ(gauge->GetValue(), 1);
    progress->SetPosShow(55);
    EXPECT_EQ(gauge->GetValue(), 40);
    progress->SetPosShow(0);
    EXPECT_FALSE(gauge->IsShown());

    // Once the bar goes, the progress control does nothing.
    window.close();
    EXPECT_EQ(progress->GetStatusBar(), nullptr);
    progress->SetPosShow(3);
    progress->ShowZoom();
}

// The geometry text a move left in the status bar shows where undo and
// redo put the object, and goes with the selection; a text of another
// kind (a hint) stays as it is.
TEST_F(MainFrameTest, StatusBarGeometryFollowsUndoRedoAndDeselection)
{
    TestFrame<> t;
    t.showAndPaint();
    CScene& scene = *GetScene();
    std::unique_ptr<qm::EditCommandHost> commands = qm::BindEditCommands(*t.frame);
    CMainStatusBar* bar = t.frame->GetMainStatusBar();
    bar->FollowScene(scene);
    auto star = std::make_unique<CStarObject>();
    star->SetSize(20.0f);
    star->m_transform.m_position = CPointF(40.0f, 50.0f);
    CStarObject& object = *star;
    scene.AddObject(std::move(star));
    qm::CommandManagerOf(scene).Clear();
    object.SetSelected(1);
    const std::string before = scene.ObjectGeometryText(object);
    {
        qm::UndoStep step = qm::UndoStep::Transforms(scene, {0});
        object.m_transform.m_position = CPointF(60.0f, 80.0f);
        object.SetFrame(scene.GetCurrentFrame(), 1);
    }
    const std::string moved = scene.ObjectGeometryText(object);
    ASSERT_NE(moved, before);
    GetStatusProgress()->SetGeometryText(moved);

    sendCommand(*t.frame, qm::kCmdEditUndo);
    EXPECT_EQ(bar->GetStatusText(0).utf8_string(), before);
    sendCommand(*t.frame, qm::kCmdEditRedo);
    EXPECT_EQ(bar->GetStatusText(0).utf8_string(), moved);
    // A selection area's bounds have the geometry's form: they stay too.
    for (const std::string& other : {std::string(qm::kPressEscToStop), std::string("Lefttop:(1,2),Size(3,4)")}) {
        GetStatusProgress()->SetStatusText(other);
        sendCommand(*t.frame, qm::kCmdEditUndo);
        EXPECT_EQ(bar->GetStatusText(0).utf8_string(), other);
        sendCommand(*t.frame, qm::kCmdEditRedo);
    }
    GetStatusProgress()->SetGeometryText(moved);
    scene.ClearSelection();
    scene.NotifyViews(nullptr, qm::kNotifyObjects);
    EXPECT_EQ(bar->GetStatusText(0), "");

    commands.reset();
    DestroyScene();
}

// Closing writes the normal rectangle; the next window opens there. A
// window closed while minimised (or maximised) stores the rectangle it had
// before.
TEST_F(MainFrameTest, KeepsItsNormalRectangleAcrossARestartAndAMinimisedClose)
{
    const wxRect normal(120, 90, 700, 500);
    {
        TestFrame<StatefulFrame> window;
        window.frame->SetSize(normal);
        wxYield();
        window.close();
    }
    qm::Rect stored;
    ASSERT_TRUE(qm::DecodeWindowRect(storedRectBlob(), stored));
    EXPECT_EQ(stored, (qm::Rect{120, 90, 820, 590}));
    {
        TestFrame<StatefulFrame> window;
        EXPECT_EQ(window.frame->GetRect(), normal);
        EXPECT_FALSE(window.frame->IsShown()) << "placed while still hidden";
        // Minimised: whatever the window reports now is not its rectangle.
        window.frame->state = qm::WindowState::Minimized;
        window.frame->SetSize(wxRect(0, 0, 160, 30));
        wxYield();
        window.close();
    }
    ASSERT_TRUE(qm::DecodeWindowRect(storedRectBlob(), stored));
    EXPECT_EQ(stored, (qm::Rect{120, 90, 820, 590}));
    {
        TestFrame<StatefulFrame> window;
        EXPECT_EQ(window.frame->GetRect(), normal);
    }
}

// A rectangle stored on a display that is gone comes back onto the screen.
TEST_F(MainFrameTest, StoredRectangleOffEveryDisplayIsClampedOntoOne)
{
    const auto blob = qm::EncodeWindowRect(qm::Rect{5000, 4000, 5600, 4450});
    ASSERT_EQ(WriteDataBlob(qm::kMainWindowRectBlob, blob.data(), 16), 1);
    TestFrame<> window;
    const std::vector<qm::Rect> displays = qm::displayWorkAreas();
    ASSERT_FALSE(displays.empty());
    const wxRect rect = window.frame->GetRect();
    EXPECT_EQ(rect.GetSize(), wxSize(600, 450));
    const qm::Rect& screen = displays.front();
    EXPECT_GE(rect.x, screen.left);
    EXPECT_GE(rect.y, screen.top);
    EXPECT_LE(rect.GetRight() + 1, screen.right);
    EXPECT_LE(rect.GetBottom() + 1, screen.bottom);
}

// Closing: the GL resources go first (the canvas window still stands), the
// tool windows next, then the rectangle is written; tearing down twice does
// nothing more.
TEST_F(MainFrameTest, ShutDownReleasesGlBeforeTheToolWindowsGo)
{
    TestFrame<> window;
    window.showAndPaint();
    ASSERT_NE(window.canvas->GetRenderer(), nullptr);
    qm::test::FakeOwner& owner = window.owner;
    window.frame->TearDown();
    EXPECT_EQ(owner.deleteCalls, 1);
    EXPECT_FALSE(owner.rendererAliveAtDelete);
    EXPECT_EQ(GetCurrentRenderer(), nullptr);
    EXPECT_EQ(window.frame->GetCanvas(), nullptr);
    EXPECT_EQ(storedRectBlob().size(), 16u);
    window.frame->TearDown();
    EXPECT_EQ(owner.deleteCalls, 1);
}

TEST_F(MainFrameTest, DroppedProjectOpensAndDroppedPicturesAreImported)
{
    TestFrame<> window;
    window.frame->OnDropFileNames({"/p/a.png", "/p/scene.qmw", "/p/b.gif", "/p/other.qmw"});
    EXPECT_EQ(window.owner.opened, std::vector<std::string>({"/p/scene.qmw"}));
    ASSERT_EQ(window.owner.imported.size(), 1u);
    EXPECT_EQ(window.owner.imported[0], std::vector<std::string>({"/p/a.png", "/p/b.gif"}));

    window.frame->OnDropFileNames({"/p/c.tga"});
    EXPECT_EQ(window.owner.opened.size(), 1u);
    EXPECT_EQ(window.owner.imported.size(), 2u);
}

// F2 and its command: caption and menu bar go and come back; the window
// keeps its place.
TEST_F(MainFrameTest, TitleBarToggleHidesAndRestoresTheMenuBar)
{
    TestFrame<> window;
    window.frame->SetSize(wxRect(50, 60, 640, 480));
    window.frame->Show();
    wxYield();
    const wxRect before = window.frame->GetRect();
    sendCommand(*window.frame, qm::kCmdToggleTitleBar);
    wxYield();
    EXPECT_FALSE(window.frame->IsTitleBarShown());
    EXPECT_FALSE(window.frame->GetMenuBar()->IsShown());
    EXPECT_EQ(window.frame->GetRect(), before);
    window.frame->OnToggleTitleBar();
    wxYield();
    EXPECT_TRUE(window.frame->IsTitleBarShown());
    EXPECT_TRUE(window.frame->GetMenuBar()->IsShown());
    EXPECT_EQ(window.frame->GetRect(), before);
}

// "Brush Style" comes hidden; its View command (F3's too) shows and hides
// it, checked while it shows, and goes with the window.
TEST_F(MainFrameTest, BrushStyleWindowFollowsItsViewCommand)
{
    TestFrame<> window;
    CMainFrame& frame = *window.frame;
    CBrushStyleDlg* brushes = qm::CreateBrushStyleWindow(frame);
    ASSERT_NE(brushes, nullptr);
    qm::BindBrushStyleToggle(frame, *brushes);
    EXPECT_FALSE(brushes->IsShown());
    sendCommand(frame, qm::kCmdViewBrushStyle);
    EXPECT_TRUE(brushes->IsShown());
    updateMenus(frame);
    EXPECT_TRUE(isEnabled(frame.GetMenuBar(), qm::kCmdViewBrushStyle));
    EXPECT_TRUE(isChecked(frame.GetMenuBar(), qm::kCmdViewBrushStyle));
    sendCommand(frame, qm::kCmdViewBrushStyle);
    EXPECT_FALSE(brushes->IsShown());
    updateMenus(frame);
    EXPECT_FALSE(isChecked(frame.GetMenuBar(), qm::kCmdViewBrushStyle));
    qm::DestroyBrushStyleWindow(frame, brushes);
    EXPECT_EQ(brushes, nullptr);
    updateMenus(frame);
    EXPECT_FALSE(isEnabled(frame.GetMenuBar(), qm::kCmdViewBrushStyle));
}

TEST_F(MainFrameTest, ObjectListStackingIsTheEditMenusCommandWithItsUndoStep)
{
    // Two stars; the first moved, then brought to the front from the
    // "Object List" menu: Undo takes back the stacking only (both stars
    // where they were after the move), a second Undo the move.
    TestFrame<> t;
    CScene& scene = *GetScene();
    std::unique_ptr<qm::EditCommandHost> commands = qm::BindEditCommands(*t.frame);
    CObjectListDlg* list = qm::CreateObjectListPane(*t.frame, scene);
    ASSERT_NE(list, nullptr);
    std::vector<CStarObject*> stars;
    for (float x : {40.0f, 120.0f}) {
        auto star = std::make_unique<CStarObject>();
        star->SetSize(20.0f);
        star->m_transform.m_position = CPointF(x, 50.0f);
        stars.push_back(star.get());
        scene.AddObject(std::move(star));
    }
    qm::CommandManagerOf(scene).Clear();
    CStarObject& first = *stars[0];
    first.SetSelected(1);
    {
        qm::UndoStep step = qm::UndoStep::Transforms(scene, {0});
        first.m_transform.m_position = CPointF(60.0f, 80.0f);
    }

    wxCommandEvent front(wxEVT_MENU, qm::toolkitMenuId(qm::kCmdBringToFront));
    list->GetTree()->GetEventHandler()->ProcessEvent(front);
    ASSERT_EQ(scene.GetObjectAt(1), &first);

    sendCommand(*t.frame, qm::kCmdEditUndo);
    ASSERT_EQ(scene.GetObjectCount(), 2);
    auto* back = static_cast<CStarObject*>(scene.GetObjectAt(0));
    auto* other = static_cast<CStarObject*>(scene.GetObjectAt(1));
    EXPECT_EQ(back->m_transform.m_position, CPointF(60.0f, 80.0f));
    EXPECT_EQ(other->m_transform.m_position, CPointF(120.0f, 50.0f));
    sendCommand(*t.frame, qm::kCmdEditUndo);
    EXPECT_EQ(scene.GetObjectAt(0)->m_transform.m_position, CPointF(40.0f, 50.0f));
    EXPECT_EQ(scene.GetObjectAt(1)->m_transform.m_position, CPointF(120.0f, 50.0f));

    qm::DestroyObjectListPane(*t.frame, list);
    commands.reset();
    DestroyScene();
}
