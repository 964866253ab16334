// The menus' keys through the program's key filter, on a display: from a
// window of the main frame and from a tool window the key runs its command
// after the window had it; a number box and a text box keep their editing
// keys; a dialog of its own and a disabled main window are left to the
// toolkit. And the paint tools' sizes typed between strokes, Ctrl+A
// included, record nothing: the strokes are undone and redone one by one,
// the picture compared in its project-file form.
#include "app/commands/edit_commands.h"
#include "app/key_filter_wx.h"
#include "platform/command_ids.h"
#include "scene/objects/painter_object.h"
#include "scene/undo/command_manager.h"
#include "tests/support/image_reader_scope.h"
#include "tests/support/tool_palette_wx.h"
#include "tools/option_panel_ids.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/numeric_edit_ctrl_wx.h"
#include "ui/controls/slider_ctrl_edit_wx.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A key-down as wx delivers it (the program's filters first); true when a
// handler took it.
bool keyDown(wxWindow* window, int code, int modifiers = 0)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.m_controlDown = (modifiers & qm::kKeyCtrl) != 0;
    event.m_shiftDown = (modifiers & qm::kKeyShift) != 0;
    event.SetEventObject(window);
    return window->GetEventHandler()->ProcessEvent(event);
}

// A main frame with a panel that takes Delete itself, a number box and a
// text box; a tool window beside it and a dialog of its own; the key filter
// with the menus' keys acting in the first two.
struct RoutingWindows
{
    RoutingWindows() : filter([](int) {}, [] { return false; })
    {
        main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(10, 10), wxSize(300, 200));
        panel = new wxPanel(main, wxID_ANY, wxPoint(0, 0), wxSize(100, 100));
        panel->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
            log.push_back("key " + std::to_string(e.GetKeyCode()));
            if (e.GetKeyCode() != WXK_DELETE)
                e.Skip();
        });
        number = new CEditCtrl;
        number->Create(0x500, wxRect(110, 10, 100, 24), main, 501);
        number->SetValue(256);
        text = new wxTextCtrl(main, wxID_ANY, "Motion", wxPoint(110, 50), wxSize(100, 24));
        tool = new wxDialog(main, wxID_ANY, "tool");
        toolPanel = new wxPanel(tool);
        other = new wxDialog(main, wxID_ANY, "other");
        otherPanel = new wxPanel(other);
        filter.SetMenuKeys({[this](int command) { log.push_back("command " + std::to_string(command)); },
                            [this](const wxWindow* top) { return mainOn && (top == main || top == tool); }});
        filter.Install();
    }
    ~RoutingWindows()
    {
        filter.Uninstall();
        main->Destroy();
    }

    wxFrame* main;
    wxPanel* panel;
    CEditCtrl* number;
    wxTextCtrl* text;
    wxDialog* tool;
    wxPanel* toolPanel;
    wxDialog* other;
    wxPanel* otherPanel;
    bool mainOn = true;
    std::vector<std::string> log;
    qm::KeyFilter filter;
};

std::string ranCommand(int id)
{
    return "command " + std::to_string(id);
}

std::string keyReached(int code)
{
    return "key " + std::to_string(code);
}

TEST(MenuKeysWx, AWindowHasTheKeyFirstAndATextBoxKeepsItsEditingKeys)
{
    RoutingWindows w;
    CNumericEditCtrl* box = w.number->GetInnerEdit();
    struct Case
    {
        const char* what;
        wxWindow* window;
        int code;
        int modifiers;
        bool taken;
        std::vector<std::string> log;
    };
    const int ctrl = qm::kKeyCtrl;
    const int shift = qm::kKeyShift;
    const Case cases[] = {
        {"undo from the panel", w.panel, 'Z', ctrl, true, {keyReached('Z'), ranCommand(qm::kCmdEditUndo)}},
        {"the panel's own Delete", w.panel, WXK_DELETE, 0, true, {keyReached(WXK_DELETE)}},
        {"Shift+I, the panel", w.panel, 'I', shift, true, {keyReached('I'), ranCommand(qm::kCmdReverseSelectionArea)}},
        {"a key of no menu", w.panel, 'A', 0, false, {keyReached('A')}},
        {"Ctrl+A in the number", box, 'A', ctrl, true, {}},
        // Nothing typed in the box: undo and redo are the picture's.
        {"Ctrl+Z in the number", box, 'Z', ctrl, true, {ranCommand(qm::kCmdEditUndo)}},
        {"Ctrl+Y in the number", box, 'Y', ctrl, true, {ranCommand(qm::kCmdEditRedo)}},
        {"Delete in the number", box, WXK_DELETE, 0, true, {}},
        {"Ctrl+N in the number", box, 'N', ctrl, true, {ranCommand(qm::kCmdFileNew)}},
        // The toolkit's box selects itself, after the filter and wx; it
        // keeps no undo, so Ctrl+Z is the picture's.
        {"Ctrl+A in the text", w.text, 'A', ctrl, false, {}},
        {"Ctrl+Z in the text", w.text, 'Z', ctrl, true, {ranCommand(qm::kCmdEditUndo)}},
        {"Ctrl+G in the text", w.text, 'G', ctrl, true, {ranCommand(qm::kCmdGroup)}},
        {"undo from the tool window", w.toolPanel, 'Z', ctrl, true, {ranCommand(qm::kCmdEditUndo)}},
        {"redo from the tool window", w.toolPanel, 'Y', ctrl, true, {ranCommand(qm::kCmdEditRedo)}},
        {"undo in a dialog", w.otherPanel, 'Z', ctrl, false, {}},
    };
    for (const Case& c : cases) {
        w.log.clear();
        EXPECT_EQ(keyDown(c.window, c.code, c.modifiers), c.taken) << c.what;
        EXPECT_EQ(w.log, c.log) << c.what;
    }
    EXPECT_EQ(box->GetText(), "");
    // The main window disabled (a modal run): the keys are the toolkit's.
    w.mainOn = false;
    w.log.clear();
    EXPECT_FALSE(keyDown(w.toolPanel, 'Z', ctrl));
    EXPECT_TRUE(w.log.empty());
}

// Characters typed into a window, as the toolkit sends them after their
// key-downs.
void typeInto(wxWindow* window, const std::string& text)
{
    for (char c : text) {
        wxKeyEvent typed(wxEVT_CHAR);
        typed.m_keyCode = c;
        typed.m_uniChar = static_cast<wxChar>(c);
        typed.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(typed);
    }
}

TEST(MenuKeysWx, TypingIsTheFieldsOwnUntilAnotherActionCommitsItOnce)
{
    RoutingWindows w;
    CNumericEditCtrl* box = w.number->GetInnerEdit();
    // The number's owner hears each commit with the value it commits.
    w.main->Bind(qm::CommandNotifyEvent(CCN_END),
                 [&](wxCommandEvent&) { w.log.push_back("end " + box->GetText().utf8_string()); });
    w.panel->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) {
        w.log.push_back("press");
        e.Skip();
    });
    w.main->Show();
    box->SetFocus();
    for (int i = 0; i < 5; ++i)
        wxYield();
    ASSERT_EQ(wxWindow::FindFocus(), box);
    const auto pressOn = [](wxWindow* window) {
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(press);
    };
    const auto openMenu = [](wxWindow* frame) {
        wxMenuEvent open(wxEVT_MENU_OPEN);
        frame->GetEventHandler()->ProcessEvent(open);
    };
    const int ctrl = qm::kKeyCtrl;
    struct Case
    {
        const char* what;
        const char* typed;
        std::function<void()> action;
        std::vector<std::string> log;
        const char* shown;
    };
    const Case cases[] = {
        // The box takes its typing back, with either key; the picture
        // hears nothing.
        {"Ctrl+Z", "30", [&] { keyDown(box, 'Z', ctrl); }, {}, "256"},
        {"Ctrl+Y", "30", [&] { keyDown(box, 'Y', ctrl); }, {}, "256"},
        // A key's command, a press elsewhere, a menu opened, a window
        // closed: the typing committed first.
        {"Ctrl+G", "30", [&] { keyDown(box, 'G', ctrl); }, {"end 30", ranCommand(qm::kCmdGroup)}, "30"},
        {"a press on the panel", "40", [&] { pressOn(w.panel); }, {"end 40", "press"}, "40"},
        {"a menu opened", "50", [&] { openMenu(w.main); }, {"end 50"}, "50"},
        // A press on the field's own frame (its buttons, its slider) is the
        // field's: nothing committed yet.
        {"a press on the field", "60", [&] { pressOn(w.number); }, {}, "60"},
    };
    for (const Case& c : cases) {
        w.log.clear();
        keyDown(box, 'A', ctrl);
        typeInto(box, c.typed);
        c.action();
        EXPECT_EQ(w.log, c.log) << c.what;
        EXPECT_EQ(box->GetText(), c.shown) << c.what;
    }
    // The focus leaving afterwards commits what the press on the field
    // left, and nothing twice.
    w.log.clear();
    w.panel->SetFocus();
    for (int i = 0; i < 5; ++i)
        wxYield();
    EXPECT_EQ(w.log, (std::vector<std::string>{"end 60"}));
}

// --- sizes typed between strokes ------------------------------------------------

class NoDialogs : public qm::EditCommandHost
{
public:
    std::string chooseAreaFile(qm::AreaFileDialog, const std::string&) override { return {}; }
};

// The palette's tools on a 64 x 64 paint object of many colours, the key
// filter routing the menus' keys to the edit commands. A key goes as wx
// and the toolkit deliver it in the main window: the key-down, the
// character when nothing took the key-down, and when nothing took either,
// the menu command of the key, which the toolkit's menu accelerators run.
struct TypedSizes
{
    // The clone tool's default fill names an image file.
    qm::test::ImageReaderScope images;
    qm::test::ToolPalette pal;
    NoDialogs host;
    qm::KeyFilter filter{[](int) {}, [] { return false; }};
    CPainterObject* painter = nullptr;

    TypedSizes()
    {
        filter.SetMenuKeys(
            {[this](int id) { runCommand(id); }, [this](const wxWindow* top) { return top == pal.frame; }});
        filter.Install();
        CPixelBuffer px(qm::Rect{0, 0, 64, 64});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                px.Data()[y * 64 + x] = 0xFF000000u | static_cast<uint32_t>(x * 4) << 16 |
                                        static_cast<uint32_t>(y * 4) << 8 | ((x / 4 + y / 4) % 2 ? 200u : 40u);
        auto p = std::make_unique<CPainterObject>();
        p->CreateFromPixels(std::move(px));
        painter = static_cast<CPainterObject*>(pal.h.testScene().add(std::move(p)));
        painter->SetSelected(1);
    }
    ~TypedSizes() { filter.Uninstall(); }

    void runCommand(int id)
    {
        const qm::EditCommand* row = qm::findEditCommand(id);
        if (row && (!row->enabled || row->enabled(pal.h.scene())))
            row->run(pal.h.scene(), host);
    }
    void press(wxWindow* window, int code, int modifiers = 0, wxChar ch = 0)
    {
        bool taken = keyDown(window, code, modifiers);
        if (!taken && ch) {
            wxKeyEvent typed(wxEVT_CHAR);
            typed.m_keyCode = ch;
            typed.m_uniChar = ch;
            typed.SetEventObject(window);
            taken = window->GetEventHandler()->ProcessEvent(typed);
        }
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = code;
        down.m_controlDown = (modifiers & qm::kKeyCtrl) != 0;
        if (const int id = qm::findMenuKeyCommand(qm::MenuKeyOf(down)); !taken && id)
            runCommand(id);
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = code;
        up.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(up);
    }
    // The size typed into the panel's "Size" field and committed with
    // Return, the number first selected with Ctrl+A or not.
    void typeSize(wxWindow* panel, const std::string& size, bool ctrlA)
    {
        auto* slider = dynamic_cast<CSliderCtrlEdit*>(panel->FindWindow(qm::kIdPaintSize));
        ASSERT_NE(slider, nullptr);
        CNumericEditCtrl* box = slider->GetEdit()->GetInnerEdit();
        if (ctrlA) {
            press(box, 'A', qm::kKeyCtrl);
        } else {
            press(box, WXK_HOME);
            press(box, WXK_END, qm::kKeyShift);
        }
        for (char c : size)
            press(box, c, 0, static_cast<wxChar>(c));
        press(box, WXK_RETURN);
    }
    // A stroke across row y of the paint object.
    void stroke(CTool& tool, int y)
    {
        pal.h.canvas().move({20, y}).move({40, y + 2}).leftUp({60, y});
        tool.OnLButtonDown(qm::test::ToolHarness::press({4, y}));
    }
};

TEST(MenuKeysWx, SizesTypedBetweenStrokesRecordNothing)
{
    const qm::test::ToolPlace places[] = {qm::test::kPlaceErease, qm::test::kPlaceLight, qm::test::kPlaceClone,
                                          qm::test::kPlaceSaturation};
    const char* sizes[] = {"12", "7", "20", "9", "15"};
    for (const qm::test::ToolPlace& place : places) {
        SCOPED_TRACE(place.toolId);
        TypedSizes t;
        wxWindow* panel = t.pal.pick(place);
        ASSERT_NE(panel, nullptr);
        CTool* tool = t.pal.tool(place.toolId);
        // The clone tool paints a plain colour dropped on its swatch (its
        // default texture is no file here).
        if (auto* swatch = dynamic_cast<CColorIconCtrl*>(panel->FindWindow(qm::kIdCloneMaterial))) {
            CMaterial colour;
            colour.m_kind = kMaterialColor;
            colour.m_color = 0xFF3060A0u;
            swatch->SetMaterial(colour);
            swatch->NotifyParentOfMaterial();
        }
        std::vector<std::vector<uint8_t>> picture = {t.pal.h.testScene().bytes()};
        for (int k = 0; k < 5; ++k) {
            t.typeSize(panel, sizes[k], k % 2 == 0);
            t.stroke(*tool, 6 + k * 12);
            picture.push_back(t.pal.h.testScene().bytes());
            EXPECT_NE(picture[k + 1], picture[k]) << "stroke " << k + 1;
        }
        EXPECT_EQ(tool->GetBrush()->m_size, 15.0f);
        CComandmanger& undo = t.pal.h.testScene().undo();
        // Five undo steps, one a stroke: five Ctrl+Z take them back one by
        // one, five Ctrl+Y bring them back.
        for (int k = 4; k >= 0; --k) {
            t.press(t.pal.frame, 'Z', qm::kKeyCtrl);
            EXPECT_EQ(t.pal.h.testScene().bytes(), picture[k]) << "undo to stroke " << k;
        }
        EXPECT_FALSE(undo.CanUndo());
        for (int k = 1; k <= 5; ++k) {
            t.press(t.pal.frame, 'Y', qm::kKeyCtrl);
            EXPECT_EQ(t.pal.h.testScene().bytes(), picture[k]) << "redo to stroke " << k;
        }
        EXPECT_FALSE(undo.CanRedo());
    }
}

} // namespace
