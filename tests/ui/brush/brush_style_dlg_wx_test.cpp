// The "Brush Style" window on a display, with scripted answers for its
// dialogs: sets and their thumbnails, the menu's commands, picks sent to
// the brush target, imports, and where the window stands.
#include "ui/brush/brush_style_dlg_wx.h"

#include "platform/data_folder.h"
#include "platform/profile.h"
#include "platform/version_record.h"
#include "tests/support/abr_fixture.h"
#include "tests/support/image_reader_scope.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"
#include "ui/brush/brush_ids.h"
#include "ui/controls/image_list_ctrl_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"

#include "tests/support/label_layout_wx.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <filesystem>

namespace {

// Exercises the brush window as a whole, with its questions, messages and file picker answered by
// lambdas that record what was asked. The fixture prepares a temporary program folder with two
// saved sets, and open() then builds the window on it. Tests run the menu's commands and compare
// the library's names with the list's thumbnail count, because the two must stay in step. The gap
// between construction and open() is there so that a test can write the profile first.
CBrushSet namedSet(std::initializer_list<const char*> names)
{
    CBrushSet set;
    for (const char* name : names) {
        set.emplace_back();
        set.back().m_name = name;
    }
    return set;
}

// Members are set up in order: the folder exists before the program folder points to it, and both
// stand before the set files are written. Window pointers are plain, as wxWidgets frees windows
// through Destroy.
struct WindowFixture
{
    qm::test::TempDir dir;
    qm::test::AppDirScope app{dir.path()};
    // Thumbnails of imported brushes read their tip pictures.
    qm::test::ImageReaderScope images;
    qm::MemoryProfile profile;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(10, 10), wxSize(500, 400));
    CBrushStyleDlg* window = nullptr;
    std::vector<std::string> told;
    std::vector<std::string> asked;
    std::string answerName = "Named";
    std::string chosenFile;
    int choices = 0;

    WindowFixture()
    {
        // The pictures of the list's buttons, as the program folder has them.
        std::filesystem::create_directories(dir.path() + "/Data");
        // copy_file throws if the picture is missing and does not create folders, so the Data
        // folder is made just before.
        for (const char* picture : {"Brush_Edit.tga"})
            std::filesystem::copy_file(std::string(QM_INSTALL_DATA_DIR) + picture,
                                       dir.path() + "/Data/" + picture);
        // The sets are saved under the current format version, and their paths already lead into
        // the temporary folder.
        const qm::ScopedFormatVersion format(qm::kDataFileFormatVersion);
        SaveBrushList(namedSet({"a", "b", "c"}), qm::BrushLibrary::SetPath(kBrushSetDefault));
        SaveBrushList(namedSet({"fx1", "fx2"}), qm::BrushLibrary::SetPath(kBrushSetFX));
    }
    // The services are in place before Create, so nothing the window asks while it is being
    // created can open a real dialog.
    void open()
    {
        window = new CBrushStyleDlg;
        qm::BrushStyleServices s;
        s.tell = [this](wxWindow*, const std::string& text) { told.push_back(text); };
        // The name arrives holding the suggestion, which is recorded, and leaves holding the
        // scripted answer.
        s.askName = [this](wxWindow*, std::string& name) {
            asked.push_back(name);
            name = answerName;
            return true;
        };
        // Changes both size and name, so a test can see that the edited brush replaced the one in
        // the library.
        s.editBrush = [](wxWindow*, CPaintBrush& brush) {
            brush.m_size = 61.0f;
            brush.m_name = "edited";
            return true;
        };
        s.chooseBrushFile = [this](wxWindow*, const std::string&) {
            ++choices;
            return chosenFile;
        };
        window->SetServices(s);
        ASSERT_TRUE(window->Create(frame, &profile));
    }
    // The window may be gone already if a test destroyed it and cleared the pointer. Destroying a
    // top-level window only schedules its deletion, so pending work is run here, while the members
    // that the services point to still exist.
    ~WindowFixture()
    {
        if (window)
            window->Destroy();
        frame->Destroy();
        wxTheApp->Yield();
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const CPaintBrush& b : window->Library().Brushes())
            out.push_back(b.m_name);
        return out;
    }
    int thumbnails() const { return window->GetList()->GetImageCount(); }
};

} // namespace

TEST(BrushStyleDlgWx, ShowsTheDefaultSetHiddenAndSwitchesSets)
{
    WindowFixture f;
    f.open();
    EXPECT_FALSE(f.window->IsShown());
    EXPECT_EQ(f.window->GetTitle(), "Brush Style");
    EXPECT_EQ(f.names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(f.thumbnails(), 3);
    // A cell takes the list's client width less 16 pixels and is 42 high.
    EXPECT_EQ(f.window->GetList()->GetCellSize(),
              wxSize(f.window->GetList()->GetClientSize().x - 16, 42));
    EXPECT_EQ(f.window->GetList()->GetSelection(), 0);

    // A brush renamed, then the FX set and back: the rename was saved.
    f.window->GetList()->SetSelection(1);
    EXPECT_TRUE(f.window->RunCommand(qm::kCmdBrushRename));
    EXPECT_EQ(f.asked, (std::vector<std::string>{"b"}));
    // Nothing saves the rename explicitly. Leaving the set writes it, and coming back reads it
    // from the file.
    EXPECT_TRUE(f.window->RunCommand(qm::kCmdBrushSetFX));
    EXPECT_EQ(f.names(), (std::vector<std::string>{"fx1", "fx2"}));
    EXPECT_EQ(f.thumbnails(), 2);
    EXPECT_TRUE(f.window->RunCommand(qm::kCmdBrushSetDefault));
    EXPECT_EQ(f.names(), (std::vector<std::string>{"a", "Named", "c"}));
    EXPECT_TRUE(f.told.empty());
}

TEST(BrushStyleDlgWx, EditAddRemoveAndReplace)
{
    WindowFixture f;
    f.open();
    f.window->GetList()->SetSelection(2);
    f.window->RunCommand(qm::kCmdBrushEdit);
    EXPECT_EQ(f.window->Library().Brushes()[2].m_size, 61.0f);
    EXPECT_EQ(f.names(), (std::vector<std::string>{"a", "b", "edited"}));
    f.window->RunCommand(qm::kCmdBrushAdd);
    EXPECT_EQ(f.thumbnails(), 4);

    // Remove keeps at least two.
    for (int i = 0; i < 4; ++i)
        f.window->RunCommand(qm::kCmdBrushRemove);
    EXPECT_EQ(f.window->Library().Count(), 2);
    EXPECT_EQ(f.thumbnails(), 2);

    // Replace keeps the selected brush's name; without a selection it says so.
    CPaintBrush other;
    other.m_name = "other";
    other.m_size = 5.0f;
    f.window->GetList()->SetSelection(0);
    const std::string kept = f.window->Library().Brushes()[0].m_name;
    f.window->ReplaceSelectedBrush(other);
    EXPECT_EQ(f.window->Library().Brushes()[0].m_size, 5.0f);
    EXPECT_EQ(f.window->Library().Brushes()[0].m_name, kept);
    // Emptying only the list takes away the selection while the library keeps its brushes, which
    // leads to the message about no selected brush.
    f.window->GetList()->RemoveAll();
    f.window->ReplaceSelectedBrush(other);
    EXPECT_EQ(f.told, (std::vector<std::string>{"There is not selected brush in the favorate style libray!"}));

    // Added from a brush control under the name asked for.
    f.window->LoadCurrentSet();
    f.answerName = "from panel";
    f.window->AddBrushNamed(other);
    EXPECT_EQ(f.names().back(), "from panel");
    EXPECT_EQ(f.thumbnails(), f.window->Library().Count());
}

// ApplySelected is called directly in place of a double click. The target is shared by the whole
// program and outlives the fixture, so it is cleared at the start and again at the end, before the
// panel is destroyed with its frame.
TEST(BrushStyleDlgWx, ADoubleClickSendsACopyToTheTargetOnly)
{
    WindowFixture f;
    f.open();
    auto* panel = new wxPanel(f.frame, 4711);
    std::vector<std::string> picked;
    panel->Bind(qm::NotifyEvent(NTF_BRUSH_PICKED), [&](qm::ControlNotifyEvent& e) {
        EXPECT_EQ(e.GetFromId(), qm::kIdBrushList);
        // The payload is an untyped pointer to a brush. The name is copied out while the event is
        // being handled, so nothing depends on how long that brush lives.
        picked.push_back(static_cast<const CPaintBrush*>(e.GetPayload())->m_name);
    });
    SetBrushTargetWnd(nullptr);
    f.window->GetList()->SetSelection(1);
    f.window->ApplySelected();
    EXPECT_TRUE(picked.empty()) << "no brush control asked";
    SetBrushTargetWnd(f.window);
    f.window->ApplySelected();
    EXPECT_TRUE(picked.empty()) << "the window is no target of its own";
    SetBrushTargetWnd(panel);
    f.window->ApplySelected();
    EXPECT_EQ(picked, (std::vector<std::string>{"b"}));
    SetBrushTargetWnd(nullptr);
}

TEST(BrushStyleDlgWx, ImportsIntoThePhotoshopSetAndKeepsTheSetOnADamagedFile)
{
    WindowFixture f;
    f.open();
    // The Photoshop set is empty: switching to it asks for a file.
    f.chosenFile = f.dir.file("pack.abr");
    // The reader numbers these tips from 0, while the imported brushes are named from 1, so tip 0
    // becomes Brush_1.
    qm::test::writeFileBytes(f.chosenFile, qm::test::makeAbrV6(2, {{.seed = 1}, {.seed = 2}, {.seed = 3}}).bytes);
    f.window->RunCommand(qm::kCmdBrushSetPhotoshop);
    EXPECT_EQ(f.choices, 1);
    EXPECT_EQ(f.window->Library().CurrentSetName(), kBrushSetPhotoshop);
    EXPECT_EQ(f.names(), (std::vector<std::string>{"Brush_1", "Brush_2", "Brush_3"}));
    EXPECT_EQ(f.thumbnails(), 3);
    ASSERT_EQ(f.told.size(), 1u);
    EXPECT_NE(f.told[0].find("3 brushes imported"), std::string::npos) << f.told[0];
    EXPECT_FALSE(f.window->IsImporting());
    EXPECT_TRUE(f.frame->IsThisEnabled()) << "every window is back on";
    // The import also remembers the folder of the chosen file, with a slash at its end.
    EXPECT_EQ(qm::storedFolder(qm::kAbrFolderBlob), f.dir.path() + "/");

    // A file damaged in its first record: told, and the set stays.
    f.window->RunCommand(qm::kCmdBrushSetDefault);
    qm::test::AbrFile damaged = qm::test::makeAbrV6(2, {{.seed = 4}, {.seed = 5}});
    // Setting the high byte makes the 32-bit bottom coordinate negative. This is record 0 in the
    // file, and the message counts it as record 1.
    damaged.bytes[damaged.records[0].rectangle + 8] = 0xFF; // bottom far above the top
    qm::test::writeFileBytes(f.chosenFile, damaged.bytes);
    f.window->RunCommand(qm::kCmdBrushImport);
    ASSERT_EQ(f.told.size(), 2u);
    EXPECT_NE(f.told[1].find("damaged at brush record 1"), std::string::npos) << f.told[1];
    EXPECT_EQ(f.window->Library().CurrentSetName(), kBrushSetDefault);
    EXPECT_EQ(f.names(), (std::vector<std::string>{"a", "b", "c"}));
    f.window->RunCommand(qm::kCmdBrushSetPhotoshop);
    EXPECT_EQ(f.names(), (std::vector<std::string>{"Brush_1", "Brush_2", "Brush_3"}));
    // One question came from switching to the empty set and one from the Import command. The last
    // switch adds none, since the failed import left the three brushes in place.
    EXPECT_EQ(f.choices, 2) << "a Photoshop set with brushes asks for no file";
}

TEST(BrushStyleDlgWx, StandsWhereTheLastRunLeftIt)
{
    WindowFixture f;
    // Written before open(), because the window takes its place from the profile when it is
    // created.
    f.profile.WriteInt("Brush Style", "Left", 140);
    f.profile.WriteInt("Brush Style", "Top", 90);
    f.open();
    f.window->Show();
    wxTheApp->Yield();
    // Moves reach the window through the event loop, so the position is only compared after
    // pending events have run.
    EXPECT_EQ(f.window->GetScreenPosition(), wxPoint(140, 90));
    f.window->Move(210, 120);
    wxTheApp->Yield();
    f.window->Destroy();
    // Cleared so that the fixture does not destroy the window a second time. The new position must
    // be in the profile by now, with the window already told to go.
    f.window = nullptr;
    EXPECT_EQ(f.profile.GetInt("Brush Style", "Left", 0), 210);
    EXPECT_EQ(f.profile.GetInt("Brush Style", "Top", 0), 120);
}

TEST(BrushStyleDlgWx, ShowsItsLabelsWhole)
{
    WindowFixture f;
    f.open();
    // The window starts hidden, so it is shown before its labels are measured.
    f.window->Show();
    EXPECT_EQ(qm::test::JoinLines(qm::test::LabelLayoutFaults(*f.window)), "");
}
