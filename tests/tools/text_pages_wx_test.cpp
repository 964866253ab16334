// The text tools' pages on a shown page: typing in "Text" edits the
// selected text, each keystroke (or paste) one undo step, and Ctrl+Z there
// is the picture's (with no text selected it takes the typing back); the alignment
// buttons and the symbol list; "Area Limit" reaches the text tool; the
// arrangement page's buttons follow the arrangement and switch the
// selected text's; the figure-edit panel writes the tool's mode and
// enables delete only with deletable selected points.
#include "tools/text_pages_wx.h"

#include "geometry/scene_form.h"
#include "scene/objects/figure_text_object.h"
#include "scene/objects/text_object.h"
#include "scene/scene.h"
#include "tests/support/tool_harness.h"
#include "tools/figure_edit_tool.h"
#include "tools/option_panel_ids.h"
#include "tools/text_arrange_tool.h"
#include "tools/text_page_ids.h"
#include "tools/text_tool.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/button_grid_ctrl_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/typed_field_wx.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

namespace {

using qm::test::ToolHarness;

// A frame with a real option page, wired to the tools the way the tests need it. The harness is
// held by pointer so that it can be built after the view is set and taken down before the frame.
struct PageSession
{
    CSceneForm savedView = *GetSceneForm();
    std::unique_ptr<ToolHarness> harness;
    wxFrame* frame = nullptr;
    std::unique_ptr<qm::WxToolOptionsHost> host;

    PageSession()
    {
        CSceneForm* form = GetSceneForm();
        form->SetIdentityMode(0);
        form->SetZoom(1.0f);
        form->SetPanOffset(CPointF(0.0f, 0.0f));
        harness = std::make_unique<ToolHarness>();
        harness->context().SetDataDir(QM_INSTALL_DATA_DIR);
        frame = new wxFrame(nullptr, wxID_ANY, "pages", wxPoint(10, 10), wxSize(300, 500));
        auto* page = new wxPanel(frame);
        host = std::make_unique<qm::WxToolOptionsHost>(page, wxRect(0, 0, 180, 400));
        // The panels are registered and the host is handed to the context before the tools are
        // created, so a tool that asks for its option panel finds a host that knows it.
        qm::RegisterTextToolPanels(*host, h().tools(), h().scene());
        h().context().SetOptionsHost(host.get());
        h().createTools();
        frame->Show();
    }
    // The order matters: the tools go first, while the host and the page's windows still exist,
    // and the context lets go of the host before the harness is freed. Destroy on a frame is
    // deferred by wxWidgets, so the page outlives this body and the host, a member, is released
    // before it.
    ~PageSession()
    {
        h().tools().DeleteTools();
        h().context().SetOptionsHost(nullptr);
        harness.reset();
        frame->Destroy();
        *GetSceneForm() = savedView;
    }
    ToolHarness& h() { return *harness; }
    // Makes the tool current through the manager, as a user's choice would, and opens its option
    // panel if selecting has not done so. A tool of another type gives null and a recorded
    // failure.
    template <class Tool> Tool* select(int id)
    {
        CToolManager& tools = h().tools();
        tools.SelectTool(tools.FindTool(id));
        auto* tool = dynamic_cast<Tool*>(tools.GetToolById(id));
        EXPECT_NE(tool, nullptr);
        if (tool && !tool->GetOptionPanel())
            tool->ShowOptionPanel();
        return tool;
    }
    // Null when the tool has no panel or when its window is of another page class. The static cast
    // relies on the panels here coming from WxToolOptionsHost.
    template <class Page> Page* pageOf(CTool& tool)
    {
        auto* panel = static_cast<qm::WxToolPanel*>(tool.GetOptionPanel());
        return panel ? dynamic_cast<Page*>(panel->Window()) : nullptr;
    }
    CTextObject* addText(int arrangement = 0)
    {
        CTextStyle style;
        style.m_font.m_width = 48;
        style.m_font.m_height = 48;
        style.m_arrangeMode = arrangement;
        auto made = std::make_unique<CTextObject>();
        made->SetTextStyle(style);
        auto* text = static_cast<CTextObject*>(h().testScene().add(std::move(made)));
        text->SetSelected(1);
        // SetSelected is called directly on the object, so the views are told by hand. The pages
        // take up the new selection from this notice.
        h().scene().NotifyViews(nullptr, 4);
        return text;
    }
    // Looks the text up on each call instead of keeping a pointer, so it stays usable after an
    // undo that replaces the object.
    CTextObject* text() { return dynamic_cast<CTextObject*>(h().scene().GetObjectAt(0)); }
    // The text tool made current: its page's "Text" box (null without one).
    wxTextCtrl* textBox()
    {
        CTextTool* tool = select<CTextTool>(qm::kToolText);
        auto* page = tool ? pageOf<CTextAttribPage>(*tool) : nullptr;
        return page ? dynamic_cast<wxTextCtrl*>(page->FindWindow(qm::kIdTextEdit)) : nullptr;
    }
};

// Imitates a click: the button's check is flipped first, then the grid sends its notice. The
// pending events are run before returning, so a reaction that the page has queued is finished when
// the caller checks the result.
void clickGrid(wxWindow* panel, int gridId, int buttonId)
{
    auto* grid = dynamic_cast<CButtonGridCtrl*>(panel->FindWindow(gridId));
    ASSERT_NE(grid, nullptr);
    CBmpBtnClass* button = grid->GetButton(grid->GetModel().indexOfId(buttonId));
    ASSERT_NE(button, nullptr);
    button->SetCheck(button->GetCheck() ? 0 : 1);
    qm::SendNotify(grid, button, buttonId, NTF_BUTTON_CLICK);
    wxTheApp->ProcessPendingEvents();
}

// A missing grid or button counts as not enabled.
bool enabledIn(wxWindow* panel, int gridId, int buttonId)
{
    auto* grid = dynamic_cast<CButtonGridCtrl*>(panel->FindWindow(gridId));
    wxWindow* button = grid ? grid->FindWindow(buttonId) : nullptr;
    return button && button->IsEnabled();
}

// For a button outside a grid. The event starts at the button and, being a command event, climbs
// to the page that handles it, all before this returns.
void clickButton(wxWindow* page, int id)
{
    auto* button = dynamic_cast<CBmpBtnClass*>(page->FindWindow(id));
    ASSERT_NE(button, nullptr);
    button->SetCheck(button->GetCheck() ? 0 : 1);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

} // namespace

TEST(TextPagesWx, EachKeystrokeInTextIsOneUndoStepOnTheSelectedText)
{
    PageSession s;
    wxTextCtrl* edit = s.textBox();
    ASSERT_NE(edit, nullptr);
    s.addText();
    EXPECT_EQ(edit->GetValue(), "Motion");

    // Two keystrokes: two steps.
    edit->SetInsertionPointEnd();
    // Writing to the box only queues the edit; it reaches the text when the pending events run.
    // Running them after each character is what makes two separate steps.
    edit->WriteText("s");
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(s.text()->TextStyle().m_text, "Motions");
    edit->WriteText("!");
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(s.text()->TextStyle().m_text, "Motions!");
    // A paste over a selection is two changes of the control in one turn:
    // one step.
    edit->SetSelection(0, 6);
    // The selection covers "Motion" in "Motions!". The first write replaces it and the second adds
    // behind it, with no events run in between, so both land in one step and "s!" remains.
    edit->WriteText(wxString::FromUTF8("\xE4\xB8\xAD"));
    edit->WriteText(wxString::FromUTF8("\xE6\x96\x87"));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(s.text()->TextStyle().m_text, "\xE4\xB8\xAD\xE6\x96\x87s!");

    auto& undo = s.h().testScene().undo();
    // Three undos walk back through the paste, the "!" and the "s". Nothing is left after that, so
    // adding the text was not a step itself.
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(s.text()->TextStyle().m_text, "Motions!");
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(s.text()->TextStyle().m_text, "Motions");
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(s.text()->TextStyle().m_text, "Motion");
    EXPECT_FALSE(undo.CanUndo());
}

TEST(TextPagesWx, CtrlZInTextIsThePicturesWhileKeystrokesAreStepsAndTakesBackTypingOtherwise)
{
    PageSession s;
    wxTextCtrl* edit = s.textBox();
    ASSERT_NE(edit, nullptr);
    // The result tells who owns the key: true means the box used it up, false that it was passed
    // on for the picture's undo. Going through the event handler lets handlers pushed onto the box
    // see it first.
    const auto ctrlZ = [edit] {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = 'Z';
        key.m_controlDown = true;
        key.SetEventObject(edit);
        return edit->GetEventHandler()->ProcessEvent(key);
    };

    // Nothing selected: the typing is the next text's, the box's own.
    const wxString before = edit->GetValue();
    edit->SetInsertionPointEnd();
    edit->WriteText("?");
    wxTheApp->ProcessPendingEvents();
    // No text is selected, so there is no step in the picture to undo. The box handles the key
    // itself and returns to its earlier value.
    EXPECT_TRUE(ctrlZ());
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(edit->GetValue(), before);

    // A text selected: each keystroke a step, Ctrl+Z left to the picture.
    s.addText();
    edit->SetInsertionPointEnd();
    edit->WriteText("s");
    wxTheApp->ProcessPendingEvents();
    // The key is refused and the text still reads "Motions", so the box neither undid its own
    // typing nor touched the picture.
    EXPECT_FALSE(ctrlZ());
    EXPECT_EQ(s.text()->TextStyle().m_text, "Motions");
    // A keystroke not applied yet is applied once by a commit before the
    // user's next action (an undo must find its step).
    edit->WriteText("!");
    // The "!" is still waiting for the event loop here; the commit applies it at once.
    qm::CommitTypingBefore(edit);
    EXPECT_EQ(s.text()->TextStyle().m_text, "Motions!");
    // The edit queued by the typing now gets its turn and must find nothing to do. Had it applied
    // the "!" again as a second step, the single undo below would still leave "Motions!".
    wxTheApp->ProcessPendingEvents();
    auto& undo = s.h().testScene().undo();
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(s.text()->TextStyle().m_text, "Motions");
}

TEST(TextPagesWx, AlignmentSymbolsAndAreaLimitReachTheStyleAndTheTool)
{
    PageSession s;
    CTextTool* tool = s.select<CTextTool>(qm::kToolText);
    auto* page = s.pageOf<CTextAttribPage>(*tool);
    ASSERT_NE(page, nullptr);
    CTextObject* text = s.addText();

    // "Vertical Center align": orientation 1, alignment 1, one button pressed.
    clickButton(page, qm::kIdAlignButtons[5]);
    // Button 5 splits into 5 / 4 = 1 for the orientation and 5 % 4 = 1 for the alignment.
    EXPECT_EQ(s.text()->TextStyle().m_orientation, 1);
    EXPECT_EQ(s.text()->TextStyle().m_alignment, 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dynamic_cast<CBmpBtnClass*>(page->FindWindow(qm::kIdAlignButtons[i]))->GetCheck(), i == 5 ? 1 : 0);

    // Symbol input: the first line of the list is "!".
    clickButton(page, qm::kIdSymbolInput);
    // The box and the list take turns: switching symbol input on hides one and shows the other.
    EXPECT_FALSE(page->FindWindow(qm::kIdTextEdit)->IsShown());
    EXPECT_TRUE(page->FindWindow(qm::kIdSymbolList)->IsShown());
    wxCommandEvent chosen(wxEVT_LISTBOX, qm::kIdSymbolList);
    chosen.SetInt(0);
    page->FindWindow(qm::kIdSymbolList)->ProcessWindowEvent(chosen);
    EXPECT_EQ(s.text()->TextStyle().m_text, "!");
    EXPECT_EQ(s.text()->TextStyle().m_font.m_face, "Webdings");
    EXPECT_EQ(s.text()->TextStyle().m_symbolInput, 1);
    (void)text;

    // A size from the menu sets both.
    wxCommandEvent size(wxEVT_MENU, 15035);
    // Sent to the page directly, as a choice from its popup menu would be. Both sides were 48, so
    // each has to change to reach 64.
    page->ProcessWindowEvent(size);
    EXPECT_EQ(s.text()->TextStyle().m_font.m_width, 64);
    EXPECT_EQ(s.text()->TextStyle().m_font.m_height, 64);

    // "Area Limit" goes to the tool.
    auto* area = dynamic_cast<wxCheckBox*>(page->FindWindow(qm::kIdAreaLimit));
    ASSERT_NE(area, nullptr);
    area->SetValue(true);
    // SetValue sends no event in wxWidgets, so one is sent by hand. It carries no checked flag,
    // which means the 1 on the tool comes from the state of the box.
    wxCommandEvent checked(wxEVT_CHECKBOX, qm::kIdAreaLimit);
    area->ProcessWindowEvent(checked);
    EXPECT_EQ(tool->m_areaLimit, 1);
}

TEST(TextPagesWx, TheArrangementPageFollowsAndSwitchesTheSelectedText)
{
    PageSession s;
    CTextArrangeTool* tool = s.select<CTextArrangeTool>(qm::kToolTextArrange);
    auto* page = s.pageOf<CTextArrangePage>(*tool);
    ASSERT_NE(page, nullptr);
    s.addText(qm::kArrangeStraight);
    // A straight text has no path to edit and no characters to turn, so all six buttons must be
    // off.
    for (int id : {qm::kIdPenModify, qm::kIdPenInsert, qm::kIdPenTotal, qm::kIdPenDelete, qm::kIdReverseChars,
                   qm::kIdRotateChars})
        EXPECT_FALSE(enabledIn(page, qm::kIdArrangePenGrid, id)) << id;

    // "Circle Arrange": only the character buttons.
    clickGrid(page, qm::kIdArrangeGrid, 1275);
    EXPECT_EQ(s.text()->TextStyle().m_arrangeMode, 1);
    EXPECT_TRUE(enabledIn(page, qm::kIdArrangePenGrid, qm::kIdReverseChars));
    EXPECT_TRUE(enabledIn(page, qm::kIdArrangePenGrid, qm::kIdRotateChars));
    EXPECT_FALSE(enabledIn(page, qm::kIdArrangePenGrid, qm::kIdPenModify));

    // "Curve Arrange" with Total, then back to the circle: Modify.
    clickGrid(page, qm::kIdArrangeGrid, 1276);
    // The curve turns the pen modes on, but no node is selected yet, so deleting stays off.
    EXPECT_TRUE(enabledIn(page, qm::kIdArrangePenGrid, qm::kIdPenTotal));
    EXPECT_FALSE(enabledIn(page, qm::kIdArrangePenGrid, qm::kIdPenDelete));
    clickGrid(page, qm::kIdArrangePenGrid, qm::kIdPenTotal);
    // Total is 3. The click must reach the tool and not just the page, since the tool is what acts
    // on the mode.
    EXPECT_EQ(tool->m_penMode, 3);
    clickGrid(page, qm::kIdArrangeGrid, 1275);
    // The circle does not allow Total, so 3 falls back to 1. The page and the tool each hold the
    // mode, and both must change.
    EXPECT_EQ(page->GetPenMode(), 1);
    EXPECT_EQ(tool->m_penMode, 1);
}

TEST(TextPagesWx, TheFigurePanelWritesTheToolsModeAndDeletesTheSelection)
{
    PageSession s;
    CFigureEditTool* tool = s.select<CFigureEditTool>(qm::kToolFigureEdit);
    auto* panel = s.pageOf<CFigureEditPanel>(*tool);
    ASSERT_NE(panel, nullptr);
    CContourList list;
    CContour c;
    // Five points in a row, at x = 0, 10, 20, 30 and 40, so one can be deleted and the contour
    // still has four.
    for (int i = 0; i < 5; ++i)
        c.Add(CContourPoint(0, 0, CPointF(10.0f * static_cast<float>(i), 0.0f)));
    list.Add(c);
    auto made = std::make_unique<CFigureTextObject>();
    made->SetContours(list);
    auto* figure = static_cast<CFigureTextObject*>(s.h().testScene().add(std::move(made)));
    figure->SetSelected(1);
    s.h().scene().NotifyViews(nullptr, 4);
    // The figure is selected but none of its points are, and that is not enough to enable delete.
    EXPECT_FALSE(enabledIn(panel, qm::kIdFigureGrid, qm::kIdPenDelete));

    clickGrid(panel, qm::kIdFigureGrid, 1102);
    EXPECT_EQ(tool->GetMode(), qm::kFigureModeDelete);
    clickGrid(panel, qm::kIdFigureGrid, 1104);
    // Read through the state pointer this time, so both ways of asking the tool must follow the
    // panel.
    EXPECT_EQ(*tool->GetFigureEditState(), qm::kFigureModeContour);

    // The point is selected straight in the edit frame, without the mouse. The panel cannot know
    // of it until the notice on the next line.
    figure->GetEditFrame().m_contours.SelectPoint(2);
    s.h().scene().NotifyViews(nullptr, 4);
    ASSERT_TRUE(enabledIn(panel, qm::kIdFigureGrid, qm::kIdPenDelete));
    // Unlike the mode buttons above, this one acts at once on the selected point.
    clickGrid(panel, qm::kIdFigureGrid, qm::kIdPenDelete);
    EXPECT_EQ(figure->Contours()[0].GetSize(), 4);
    // The deleted point took the selection with it. The test sends no notice here, so the delete
    // itself has to bring the button up to date.
    EXPECT_FALSE(enabledIn(panel, qm::kIdFigureGrid, qm::kIdPenDelete));
}
