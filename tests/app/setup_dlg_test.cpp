// The "Project Setup" and "System Setup" dialogs shown over a test scene
// (not run modally): their fields follow the size rules, the grid and the
// feather width reach the scene as they are edited, and the image folder
// list refuses repeats and is saved at every change.

#include "app/setup_dlg_wx.h"
#include "platform/image_path.h"
#include "tests/support/captured_reports.h"
#include "tests/support/label_layout_wx.h"
#include "tests/support/scene_fixture.h"
#include "ui/controls/edit_ctrl_wx.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <utility>

namespace {

// Gives each test a scene and a parent frame of its own. The dialogs are locals of the test
// bodies, so they are gone before TearDown destroys the frame, which would otherwise delete them
// as its children. The scene is a member and outlives both.
class SetupDialogTest : public testing::Test
{
protected:
    void SetUp() override { m_frame = new wxFrame(nullptr, wxID_ANY, "Quillmarrow"); }
    void TearDown() override { m_frame->Destroy(); }

    qm::test::TestScene m_scene;
    wxFrame* m_frame = nullptr;
};

TEST_F(SetupDialogTest, ProjectSetupFieldsFollowTheSizeRules)
{
    qm::SizePresets presets;
    CProjectSet start;
    start.m_outputWidth = start.m_outputHeight = 512;
    // The top byte is neither 0x00 nor 0xFF, so a round trip that dropped it or filled it in would
    // fail the last check.
    start.m_backgroundColor = 0x80102030u;
    CProjectSetupDlg dialog(m_frame, presets, 768);
    dialog.SetSettings(start);
    ASSERT_EQ(dialog.GetPresetChoice()->GetCount(), 20u) << "the picture's 256 x 256 joined the list";
    EXPECT_EQ(dialog.GetPresetChoice()->GetStringSelection(), "256 x 256 Pixels");
    // The scale is output over canvas: 512 / 256 = 2.000.
    EXPECT_EQ(dialog.GetScaleText()->GetValue(), "Scale(2.000)");

    // 1132 is the canvas width. A typed 2 is raised to 4 once the edit handler runs, which the
    // test calls itself.
    dialog.GetEdit(1132)->SetValue(2);
    dialog.OnSizeEdit();
    EXPECT_EQ(dialog.GetEdit(1132)->GetValue(), 4);
    EXPECT_EQ(dialog.GetEdit(1095)->GetValue(), 16) << "the output field holds its smallest size";

    // Entry 17 is 800 x 600. Choosing it sets the output to the canvas size as well, so the scale
    // returns to 1.000.
    dialog.GetPresetChoice()->SetSelection(17);
    dialog.OnPresetChanged();
    EXPECT_EQ(dialog.GetEdit(1132)->GetValue(), 800);
    EXPECT_EQ(dialog.GetEdit(1096)->GetValue(), 600);
    EXPECT_EQ(dialog.GetScaleText()->GetValue(), "Scale(1.000)");

    dialog.GetEdit(1095)->SetValue(1600); // 1200 high is past the screen
    dialog.OnOutputWidth();
    // The output keeps the canvas ratio. The height stops at 768, the limit given to the
    // constructor, so the width becomes 768 * 800 / 600 = 1024.
    EXPECT_EQ(dialog.GetEdit(1095)->GetValue(), 1024);
    EXPECT_EQ(dialog.GetEdit(1096)->GetValue(), 768);

    // A height typed without committing it counts at OK.
    dialog.GetEdit(1096)->SetValue(300);
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    CProjectSet out;
    dialog.GetSettings(out);
    EXPECT_EQ(out.m_canvasWidth, 800);
    // The late height leaves the width alone: 1024 stays beside 300, with the ratio not applied
    // again.
    EXPECT_EQ(out.m_outputWidth, 1024);
    EXPECT_EQ(out.m_outputHeight, 300);
    EXPECT_EQ(out.m_backgroundColor, 0x80102030u) << "the colour survives the picker";
}

class ScriptedSystemSetup : public CSystemSetupDlg
{
public:
    using CSystemSetupDlg::CSystemSetupDlg;
    std::string folder;

protected:
    // Answers from the folder field instead of asking the user, so AddImagePath can run
    // unattended. An empty string stands for a cancelled choice.
    std::string chooseFolder(const std::string&) override { return folder; }
};

TEST_F(SetupDialogTest, SystemSetupEditsReachTheSceneAndFoldersAreKept)
{
    CScene& scene = m_scene.scene();
    ScriptedSystemSetup dialog(m_frame, scene);
    dialog.GetGridCheck()->SetValue(true);
    // SetValue on a wxCheckBox sends no event, so the handler is called by hand.
    dialog.OnDisplayGrid();
    EXPECT_EQ(scene.GetSystemSet().m_showGrid, 1) << "before OK";
    dialog.GetEdit(1142)->SetValue(40);
    dialog.OnSettingEdit();
    EXPECT_EQ(scene.GetSystemSet().m_featherWidth, 32);
    // No edit handler runs here: the transfer itself raises the grid size from 1 to 2.
    dialog.GetEdit(1133)->SetValue(1);
    dialog.TransferDataFromWindow();
    EXPECT_EQ(scene.GetSystemSet().m_gridSize, 2);
    // The undo steps the dialog offers are its own bound (1 to 32), not the
    // undo manager's wider sanity bound.
    for (auto [typed, kept] : {std::pair{40, 32}, std::pair{0, 1}, std::pair{32, 32}}) {
        dialog.GetEdit(1143)->SetValue(typed);
        dialog.TransferDataFromWindow();
        EXPECT_EQ(scene.GetSystemSet().m_undoSteps, kept) << typed;
    }

    qm::test::CapturedReports reports;
    dialog.folder = m_scene.folder();
    dialog.AddImagePath();
    dialog.AddImagePath();
    // Exactly one message: the first add is silent and the second, of the same folder, is refused.
    ASSERT_EQ(reports.messages, std::vector<std::string>{"Repeat path!"});
    EXPECT_EQ(dialog.GetFolderList()->GetCount(), 1u);
    EXPECT_EQ(qm::LoadImageFolders(), std::vector<std::string>{m_scene.folder()}) << "saved at once";
    dialog.folder.clear(); // cancelled
    dialog.AddImagePath();
    EXPECT_EQ(dialog.GetFolderList()->GetCount(), 1u);
    dialog.GetFolderList()->SetSelection(0);
    // Removal acts on the selected row and is saved without OK, which also leaves the stored list
    // empty again.
    dialog.RemoveImagePath();
    EXPECT_TRUE(qm::LoadImageFolders().empty());
}

} // namespace

TEST_F(SetupDialogTest, BothDialogsShowTheirLabelsWhole)
{
    qm::SizePresets presets;
    CProjectSetupDlg project(m_frame, presets, 768);
    project.SetSettings(CProjectSet{});
    project.Show();
    // The faults are compared as one joined text, so a failure prints what they are.
    EXPECT_EQ(qm::test::JoinLines(qm::test::LabelLayoutFaults(project)), "");
    CSystemSetupDlg system(m_frame, m_scene.scene());
    system.TransferDataToWindow();
    system.Show();
    EXPECT_EQ(qm::test::JoinLines(qm::test::LabelLayoutFaults(system)), "");
}
