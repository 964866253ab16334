// The wx side of the tool framework on a display: the palette's bitmap
// buttons and the sub-tool menu, option panels on the host page, and the
// guard that refuses scene-changing commands while a drag runs.
#include "scene/objects/painter_object.h"
#include "tests/support/scripted_viewport.h"
#include "tests/support/tool_harness.h"
#include "tools/paint_object_panel_wx.h"
#include "tools/paint_object_tool.h"
#include "tools/palette_table.h"
#include "tools/tool_buttons_wx.h"
#include "tools/tool_drag.h"
#include "tools/tool_group.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "tools/tool_session_guard_wx.h"
#include "tools/zoom_tool_panel_wx.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/menu_xp_wx.h"
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/tooltip.h>
#include <wx/weakref.h>

namespace {

using qm::test::ToolHarness;
using Log = std::vector<std::string>;

constexpr int kSceneCommand = 32778; // Delete
// The guard test sends both ids and has its predicate single out this one as allowed during a
// drag.
constexpr int kViewCommand = 32775;  // the Tool window's toggle

// The entry's picture is the one drawn with the check square.
bool showsCheck(const CMenuXP& menu, int command)
{
    // Both lookups are dereferenced at once, so the command must belong to an entry of this menu.
    const wxImage shown = menu.FindEntry(command)->GetBitmap().ConvertToImage();
    const wxImage checked = CMenuXP::EntryBitmap(*menu.FindItemData(command), true).ConvertToImage();
    // The sizes and alpha planes must agree first, because std::equal takes its length from the
    // first image alone and would read past the end of a smaller second one.
    if (shown.GetSize() != checked.GetSize() || shown.HasAlpha() != checked.HasAlpha())
        return false;
    // wxImage keeps three colour bytes a pixel and the alpha in a plane of its own, one byte a
    // pixel: a 16 x 16 picture compares 768 colour bytes, then 256 alpha bytes.
    const size_t pixels = static_cast<size_t>(shown.GetWidth() * shown.GetHeight());
    return std::equal(shown.GetData(), shown.GetData() + pixels * 3, checked.GetData()) &&
           (!shown.HasAlpha() || std::equal(shown.GetAlpha(), shown.GetAlpha() + pixels, checked.GetAlpha()));
}

// A shown frame whose panel holds one bitmap button per palette place.
struct Palette
{
    wxFrame* frame;
    wxPanel* panel;

    Palette()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "palette", wxPoint(10, 10), wxSize(400, 300));
        panel = new wxPanel(frame);
        int x = 0;
        for (const qm::PaletteRow& row : qm::PaletteRows()) {
            // The panel becomes the button's parent, so wx deletes the button with the frame and
            // nothing here frees it.
            auto* button = new CBmpBtnClass;
            // Places fill rows of six at a pitch of 30 pixels: x = 7 lands in the second column of
            // the second row, at (32, 32).
            button->Create(row.tooltip, row.isGroup() ? qm::kBmpBtnStyleLongPress : 0,
                           wxRect(2 + (x % 6) * 30, 2 + (x / 6) * 30, 28, 28), panel,
                           qm::PaletteButtonWindowId(row.id));
            ++x;
        }
        frame->Show();
    }
    ~Palette() { frame->Destroy(); }
    // Gives null when no button has the place's id; the tests dereference the result, so they pass
    // only ids taken from the palette's rows.
    CBmpBtnClass* button(int id) const
    {
        return dynamic_cast<CBmpBtnClass*>(panel->FindWindow(qm::PaletteButtonWindowId(id)));
    }
};

TEST(ToolButtonsWx, GroupButtonsShowTheSubToolAndItsMenu)
{
    Palette palette;
    ToolHarness h;
    // The palette is declared before the buttons that work on its panel, so it is destroyed after
    // them.
    qm::WxToolButtons buttons(palette.panel);
    h.context().SetButtons(&buttons);
    h.context().SetDataDir(QM_INSTALL_DATA_DIR);
    Log log;
    qm::test::RegisterRecordingTools(h, log, {"CArrowTool", "CTextTool", "CTextArrangeTool"});
    // The text group's third tool stands for one this build lacks.
    h.context().Registry().Register("CFigureEditTool", [](qm::ToolContext&) { return std::unique_ptr<CTool>(); });
    // The factories are registered and the buttons and data folder set before the tools are
    // created; the faces are looked at only afterwards.
    h.createTools();
    for (const qm::PaletteRow& row : qm::PaletteRows())
        EXPECT_TRUE(palette.button(row.id)->HasFace()) << row.icon;

    // Choosing the text-arrange tool in the text group's menu: the menu shows
    // the current entry checked and unbuilt ones greyed, the button turns
    // pressed, the command reaches the palette.
    std::vector<int> commands;
    palette.panel->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { commands.push_back(e.GetId()); });
    // Each flag starts at the opposite of what is expected below, so a menu that was never shown
    // fails all three checks.
    bool checked0 = false, checked1 = true, enabled2 = true;
    // Stands in for the popup, which would wait for a user: it looks at the finished menu and
    // returns the id of the chosen entry. Ids run from 40000 in menu order, so 40001 is the second
    // entry.
    buttons.SetMenuTracker([&](CMenuXP& menu, wxWindow* owner, const wxPoint&) {
        EXPECT_EQ(owner, palette.panel);
        checked0 = showsCheck(menu, 40000);
        checked1 = showsCheck(menu, 40001);
        enabled2 = menu.FindEntry(40002)->IsEnabled();
        return 40001;
    });
    CTool* text = h.tools().GetTool(2);
    EXPECT_EQ(text->ShowSubToolMenu(), 1);
    EXPECT_TRUE(checked0);
    EXPECT_FALSE(checked1);
    EXPECT_FALSE(enabled2);
    EXPECT_EQ(palette.button(qm::kTextToolGroupId)->GetCheck(), 1);
    // An assertion rather than an expectation, since commands[0] is read next.
    ASSERT_EQ(commands, (std::vector<int>{40001}));

    // The palette turns the command into the sub-tool's code.
    const int code = qm::SubToolCodeForCommand(2, commands[0]);
    // The group at index 2 and the second entry together make 3001, while the tool current after
    // selecting that code is still the group's own index, 2.
    EXPECT_EQ(code, 3001);
    h.tools().SelectTool(code);
    EXPECT_EQ(h.tools().GetCurrentIndex(), 2);
    CBmpBtnClass* button = palette.button(qm::kTextToolGroupId);
    EXPECT_EQ(button->GetLabel(), "Modify Text Arrange");
    ASSERT_NE(button->GetToolTip(), nullptr);
    EXPECT_EQ(button->GetToolTip()->GetTip(), "Modify Text Arrange");
    // Ids that name no sub-tool of the group give -1 instead of a code; 39999 is just below the
    // first menu id.
    EXPECT_EQ(qm::SubToolCodeForCommand(1, 40011), -1);
    EXPECT_EQ(qm::SubToolCodeForCommand(1, 39999), -1);
}

TEST(ToolOptionsHostWx, PanelsSitOnTheHostPlaceAndGoWithTheTool)
{
    Palette page;
    ToolHarness h;
    qm::WxToolOptionsHost host(page.panel, wxRect(5, 40, 120, 80));
    // A weak reference turns null when its window is destroyed, which lets the test tell a
    // destroyed panel from a hidden one without touching freed memory.
    std::vector<wxWeakRef<wxWindow>> made;
    host.RegisterPanel(qm::kToolBrush, [&](wxWindow* parent, CTool& tool) {
        EXPECT_EQ(tool.GetId(), qm::kToolBrush);
        // Made without a position or size, so the rectangle checked below can only come from the
        // host.
        wxWindow* panel = new wxPanel(parent, wxID_ANY);
        made.emplace_back(panel);
        return panel;
    });
    h.context().SetOptionsHost(&host);
    Log log;
    qm::test::RegisterRecordingTools(h, log, {"CArrowTool", "CBrushTool"});
    h.createTools();
    EXPECT_EQ(h.tools().GetTool(6)->ShowOptionPanel(), nullptr) << "no panel registered for the arrow";

    CTool* brush = h.tools().GetTool(7);
    // Showing twice runs the factory twice: the second call replaces the first panel rather than
    // reusing it.
    brush->ShowOptionPanel();
    brush->ShowOptionPanel();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].get(), nullptr) << "the first panel was destroyed";
    ASSERT_NE(made[1].get(), nullptr);
    EXPECT_EQ(made[1]->GetParent(), page.panel);
    EXPECT_EQ(made[1]->GetRect(), wxRect(5, 40, 120, 80));
    EXPECT_TRUE(made[1]->IsShown());
    // Deactivating only hides the panel, and the reference stays valid; deleting the tools is what
    // destroys it.
    brush->Deactivate();
    EXPECT_FALSE(made[1]->IsShown());
    h.tools().DeleteTools();
    EXPECT_EQ(made[1].get(), nullptr);
}

TEST(ToolSessionGuard, SceneChangingCommandsAreRefusedDuringADrag)
{
    Palette main;
    ToolHarness h;
    Log log;
    qm::test::RegisterRecordingTools(h, log, {"CArrowTool"});
    h.createTools();
    std::vector<int> ran;
    // Bound before the guard exists, yet a refused command must not get this far, so ran lists
    // just the commands that were let through.
    main.frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { ran.push_back(e.GetId()); });
    // The predicate answers true for a command to be refused while a session runs, here every id
    // but the view command.
    qm::ToolSessionGuard guard(main.frame, h.context().SessionGate(), [](int id) { return id != kViewCommand; });
    struct Seen
    {
        bool sceneEnabled;
        bool viewEnabled;
    };
    // Sends both commands, then asks for the enabled state of each as a menu would. ProcessEvent
    // returns after the handlers have run, so the results can be read at once.
    auto sendAndLook = [&](std::vector<Seen>& seen) {
        for (int id : {kSceneCommand, kViewCommand}) {
            wxCommandEvent command(wxEVT_MENU, id);
            main.frame->GetEventHandler()->ProcessEvent(command);
        }
        Seen s{true, true};
        for (int id : {kSceneCommand, kViewCommand}) {
            wxUpdateUIEvent update(id);
            main.frame->GetEventHandler()->ProcessEvent(update);
            // An update event that no handler enabled or disabled leaves the item as it is, which
            // counts as enabled.
            const bool enabled = !update.GetSetEnabled() || update.GetEnabled();
            (id == kSceneCommand ? s.sceneEnabled : s.viewEnabled) = enabled;
        }
        // The window's own update at idle time is not a command: refusing
        // it would leave the window disabled after the session.
        wxUpdateUIEvent own(main.frame->GetId());
        own.SetEventObject(main.frame);
        main.frame->GetEventHandler()->ProcessEvent(own);
        EXPECT_FALSE(own.GetSetEnabled() && !own.GetEnabled());
        seen.push_back(s);
    };

    std::vector<Seen> during;
    auto* arrow = dynamic_cast<qm::test::RecordingTool*>(h.tools().GetTool(6));
    arrow->drag = true;
    arrow->onDragEvent = [&](const qm::CanvasInput&) { sendAndLook(during); };
    // The drag runs inside OnLButtonDown, so its input has to be queued before the press. The move
    // and the release each reach onDragEvent, which gives the two entries expected in during.
    h.canvas().move({3, 3}).leftUp({4, 4});
    arrow->OnLButtonDown(ToolHarness::press({1, 1}));
    ASSERT_EQ(during.size(), 2u);
    for (const Seen& s : during) {
        EXPECT_FALSE(s.sceneEnabled);
        EXPECT_TRUE(s.viewEnabled);
    }
    EXPECT_EQ(ran, (std::vector<int>{kViewCommand, kViewCommand}));

    std::vector<Seen> after;
    // Emptied so that the last check sees only what is sent after the drag, when the scene command
    // gets through again.
    ran.clear();
    sendAndLook(after);
    EXPECT_TRUE(after[0].sceneEnabled);
    EXPECT_EQ(ran, (std::vector<int>{kSceneCommand, kViewCommand}));
}

TEST(ZoomToolPanel, ButtonsShowActualSizeAndTheWholeCanvas)
{
    Palette page;
    ToolHarness h;
    qm::test::SavedView saved;
    qm::test::ScriptedViewport window;
    // With a canvas of 1000 x 500 the width decides the fit: 500 / 1000 is 0.5, while 500 / 500
    // would allow 1.0.
    window.width = 500;
    window.height = 500;
    const int canvas[2] = {1000, 500};
    h.scene().SetCanvasSize(canvas);
    h.context().SetViewport(&window);
    qm::WxToolOptionsHost host(page.panel, wxRect(5, 40, 120, 80));
    qm::RegisterZoomToolPanel(host);
    h.context().SetOptionsHost(&host);
    h.createTools();
    CTool* zoomOut = h.tools().GetToolById(qm::kToolZoomOut);
    ASSERT_NE(zoomOut, nullptr);
    zoomOut->Activate();
    auto* panel = dynamic_cast<qm::WxToolPanel*>(zoomOut->GetOptionPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsShown());

    // Sends the click through the button's own handler, from which a command event climbs to its
    // parents. A failed ASSERT here leaves only the lambda, and the test goes on.
    auto press = [&](int id) {
        auto* button = dynamic_cast<wxButton*>(panel->Window()->FindWindow(id));
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    };
    // Starts from a zoom that neither button gives, so the first press has to change it.
    GetSceneForm()->SetZoom(3.0f);
    press(qm::kZoomPanelFullScreenId);
    EXPECT_EQ(GetSceneForm()->GetZoom(), 0.5f);
    press(qm::kZoomPanelActualSizeId);
    EXPECT_EQ(GetSceneForm()->GetZoom(), 1.0f);
    EXPECT_EQ(window.zoomChanges, 2);
    EXPECT_TRUE(window.shown[0]) << "1000 pixels across a window of 500";
}

TEST(PaintObjectPanel, ShowsAndEditsTheSelectedPaintObject)
{
    Palette page;
    ToolHarness h;
    qm::WxToolOptionsHost host(page.panel, wxRect(5, 40, 210, 180));
    qm::RegisterPaintObjectPanel(host);
    h.context().SetOptionsHost(&host);
    h.createTools();
    auto* tool = dynamic_cast<CPaintObjectTool*>(h.tools().GetToolById(qm::kToolPaintObject));
    ASSERT_NE(tool, nullptr);
    // The object's area is centred on its origin: 40 x 30 pixels run from -20 to 20 across and
    // from -15 to 15 down, hence the left and bottom values expected below.
    CPixelBuffer pixels(qm::Rect{0, 0, 40, 30});
    pixels.Fill(0);
    auto made = std::make_unique<CPainterObject>();
    made->CreateFromPixels(std::move(pixels));
    made->SetName("Sky");
    // The scene takes over the object, so only the returned pointer is used from here on.
    auto* painter = static_cast<CPainterObject*>(h.testScene().add(std::move(made)));
    painter->SetSelected(1);

    tool->Activate();
    auto* panel =
        dynamic_cast<qm::CPaintObjectPanel*>(dynamic_cast<qm::WxToolPanel*>(tool->GetOptionPanel())->Window());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->AreaEdit(qm::kPaintAreaLeftId)->GetValue(), -20);
    EXPECT_EQ(panel->AreaEdit(qm::kPaintAreaBottomId)->GetValue(), 15);
    EXPECT_EQ(panel->NameEdit()->GetValue(), "Sky");

    // A left edge moved past right - 4, committed: the right edge follows
    // to keep the area 4 wide; one undo step.
    CEditCtrl* left = panel->AreaEdit(qm::kPaintAreaLeftId);
    left->SetValue(30);
    // SetValue alone is not the commit; the end notice is what the panel acts on. With left at 30
    // the right edge moves from 20 to 34.
    left->NotifyParent(CCN_END);
    EXPECT_EQ(painter->GetPixelRect(), (qm::Rect{30, -15, 34, 15}));
    EXPECT_EQ(panel->AreaEdit(qm::kPaintAreaRightId)->GetValue(), 34);
    ASSERT_EQ(h.testScene().undo().Undo(), 1);
    // Fetched again from the scene, so that nothing rests on the old pointer outliving the undo.
    painter = dynamic_cast<CPainterObject*>(h.scene().GetObjectAt(0));
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->GetPixelRect(), (qm::Rect{-20, -15, 20, 15}));

    // Typing a name renames the selected paint object and names the next.
    painter->SetSelected(1);
    // wxTextCtrl's SetValue sends a text event as typing does, and that event carries the name on
    // to the object and the tool; ChangeValue would send none.
    panel->NameEdit()->SetValue("Clouds");
    EXPECT_EQ(painter->GetName(), "Clouds");
    EXPECT_EQ(tool->NewObjectName(), "Clouds");

    // The renaming keeps no undo step: Ctrl+Z (or Ctrl+Y) in the box takes
    // back what was typed there, and the paint object its name with it;
    // with nothing typed the key is left to the picture's undo.
    wxTextCtrl* name = panel->NameEdit();
    // The result tells who took the key: true when the box handled it, false when it was skipped
    // and is left to others.
    const auto ctrlKey = [name](int code) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.m_controlDown = true;
        key.SetEventObject(name);
        return name->GetEventHandler()->ProcessEvent(key);
    };
    // Each round ends with the box back at "Clouds", so Y starts from the same state as Z, and the
    // second press finds nothing left to take back.
    for (int code : {'Z', 'Y'}) {
        name->AppendText(" and rain");
        ASSERT_EQ(painter->GetName(), "Clouds and rain");
        EXPECT_TRUE(ctrlKey(code));
        EXPECT_EQ(name->GetValue(), "Clouds");
        EXPECT_EQ(painter->GetName(), "Clouds");
        EXPECT_EQ(tool->NewObjectName(), "Clouds");
        EXPECT_FALSE(ctrlKey(code));
    }
}

} // namespace
