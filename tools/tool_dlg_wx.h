#pragma once
// The "Tool" palette window: 18 picture buttons in three rows of six, one
// per palette entry, and below them the attribute window (CAttributeDlg):
// its "Tool Option" page, on which the current tool shows its option panel,
// or, while the arrow tool is current, its transform page. The window builds the tools (through
// the scene's tool manager) with its buttons and its page in the tools'
// context, keeps one button pressed for the current entry, makes the clicked
// entry current, opens a group's sub-tool menu on a long press, and deletes
// the tools when it goes. Its scene view hands every scene notification to
// the tools and announces tool changes (code 2) to the other views; its
// visibility is kept across runs under the caption.

#include "scene/scene_view.h"
#include "tools/tool_buttons_wx.h"

#include <wx/panel.h>

#include <memory>

class CAttributeDlg;
class CScene;
class CToolManager;

namespace qm {
class ControlNotifyEvent;
class ToolContext;
class WxToolOptionsHost;

constexpr const char* kToolPaletteCaption = "Tool";
// The window's size in dialog units.
constexpr int kToolPaletteWidthDu = 112;
constexpr int kToolPaletteHeightDu = 239;
// The button grid: rows of six square buttons, 28 pixels (30 where the
// system language is Chinese, whose tooltips and pictures run larger).
constexpr int kToolPaletteColumns = 6;
constexpr int kToolButtonSide = 28;
constexpr int kToolButtonSideChinese = 30;
// The button ids of the grid, row by row from the top-left corner.
extern const int kToolPaletteGrid[18];

// The button side for the system's language.
int ToolButtonSide();
} // namespace qm

class CToolDlg : public wxPanel
{
public:
    CToolDlg();
    // Deletes the tools (their option panels go with them) before the page
    // and the buttons, then leaves the scene and saves the placement.
    ~CToolDlg() override;

    // Builds the buttons and the "Tool Option" page, puts them into the
    // context, and has the scene's tool manager build the tools into it.
    // The context must outlive the window; the scene must live until the
    // window goes. False when the window cannot be made.
    bool Create(wxWindow* parent, CScene& scene, qm::ToolContext& context);

    // Makes palette entry index current: its button pressed and every other
    // released, the entry activated, the change announced (code 2). 0 when
    // the window does not exist or the entry cannot become current (a tool
    // this build does not have); else the number of views told.
    int SelectToolButton(int index);

    // A click on a palette button (the button has toggled its own state).
    void OnToolButton(int buttonId);
    // A long press on a group's button: the group becomes current (without
    // announcing it) and its sub-tool menu opens.
    void OnToolButtonHold(int buttonId);
    // A sub-tool menu's item (kSubToolMenuFirst + index) chosen on the
    // group whose button id is given.
    void OnSubToolCommand(int buttonId, int command);

    qm::WxToolButtons& GetButtons() { return m_buttons; }
    CBmpBtnClass* FindButton(int buttonId) const { return m_buttons.FindButton(buttonId); }
    // The "Tool Option" page of the attribute window.
    wxWindow* GetOptionPage() const;
    CAttributeDlg* GetAttributeDlg() const { return m_attributeDlg; }
    qm::WxToolOptionsHost& GetOptionsHost() { return *m_optionsHost; }
    CSceneView& GetSceneView() { return m_view; }
    wxSize GetTemplateSize() const;

    // Whether the window was shown when the program last ended (shown when
    // nothing is stored).
    bool WasVisible() const { return m_storedVisible; }
    // The window was shown or hidden: kept for the next run.
    void NoteVisible(bool visible);

private:
    CToolManager& tools() const;
    // The palette index of the entry on the button; -1 for none.
    int entryOfButton(int buttonId) const;
    void pressOnly(int index);
    int announceToolChange();
    void layoutAttributeDlg();
    void OnNotifyClick(qm::ControlNotifyEvent& event);
    void OnNotifyHold(qm::ControlNotifyEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);

    CSceneView m_view;
    qm::ToolContext* m_context = nullptr;
    qm::WxToolButtons m_buttons{nullptr};
    CAttributeDlg* m_attributeDlg = nullptr;
    std::unique_ptr<qm::WxToolOptionsHost> m_optionsHost;
    bool m_storedVisible = true;
};
