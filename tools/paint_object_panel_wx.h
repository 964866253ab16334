#pragma once
// The paint object tool's option panel: the name given to new paint objects
// (typing it also renames the selected paint object) and the selected paint
// object's pixel area ("Paint Area": left, top, right, bottom), which a
// committed edit resizes as one undo step. It follows the selection through
// its scene observer.

#include "scene/scene_view.h"
#include "ui/controls/typed_field_wx.h"

#include <wx/panel.h>

class CEditCtrl;
class CPaintObjectTool;

namespace qm {

class ToolContext;
class WxToolOptionsHost;

constexpr int kPaintObjectNameId = 1300;
constexpr int kPaintAreaLeftId = 1150;
constexpr int kPaintAreaRightId = 1151;
constexpr int kPaintAreaBottomId = 1152;
constexpr int kPaintAreaTopId = 1153;

class CPaintObjectPanel : public wxPanel
{
public:
    CPaintObjectPanel(wxWindow* parent, CPaintObjectTool& tool, ToolContext& context);

    // The selected paint object's area and name into the controls.
    void RefreshFromSelection();
    CEditCtrl* AreaEdit(int id) const;
    wxTextCtrl* NameEdit() const { return m_name; }

private:
    CEditCtrl* addEdit(int id, const char* label, int x, int y, double minimum);
    void onAreaCommitted(wxCommandEvent& event);
    void onNameChanged(wxCommandEvent& event);

    CPaintObjectTool& m_tool;
    ToolContext& m_context;
    TextField* m_name = nullptr;
    CEditCtrl* m_edits[4] = {};
    CSceneView m_view;
    // Controls being filled from the selection are not the user's edits.
    bool m_filling = false;
};

// The panel's maker for the paint object tool.
void RegisterPaintObjectPanel(WxToolOptionsHost& host);

} // namespace qm
