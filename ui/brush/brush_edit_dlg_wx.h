#pragma once
// "Brush Edit": the brush editor. It edits a copy of one brush on four
// pages ("Base", "Material", "Shape", "Pressure", made once) with a live
// preview that follows every edit. Cancel leaves the caller's brush as it
// was; OK gives back every setting, curve, texture and the name but not the
// material, so a colour chosen elsewhere for the brush survives editing.
//
//     CBrushEditDlg dlg;
//     dlg.SetBrush(brush);
//     if (dlg.Create(parent) && dlg.ShowModal() == wxID_OK)
//         dlg.GetBrush(brush);
//
// qm::EditBrushModal does exactly that; the option panels, the brush
// library and the Decoration window's brush page call it.
//
// "Brush Name" asks for a brush's name when the library adds or renames one.

#include "render/brushes/paint_brush.h"

#include <wx/dialog.h>

#include <optional>
#include <string>

class CBrushBasePage;
class CBrushDrawCtrl;
class CBrushMaterialPage;
class CBrushPressurePage;
class CBrushShapePage;
class wxBookCtrlEvent;
class wxNotebook;

namespace qm {
class ControlNotifyEvent;
} // namespace qm

class CBrushEditDlg : public wxDialog
{
public:
    CBrushEditDlg() = default;

    // Copies the brush in; once the dialog exists the preview and every
    // page show it too.
    void SetBrush(const CPaintBrush& brush);
    // The edited settings into out, its material left as it was.
    void GetBrush(CPaintBrush& out) const;
    const CPaintBrush& EditedBrush() const { return m_brush; }

    // Makes the window, its preview and its pages from the brush set
    // before; centred on the parent.
    bool Create(wxWindow* parent);

    CBrushDrawCtrl* GetPreview() const { return m_preview; }
    wxNotebook* GetTabs() const { return m_tabs; }
    CBrushBasePage* GetBasePage() const { return m_base; }
    CBrushShapePage* GetShapePage() const { return m_shape; }
    CBrushMaterialPage* GetMaterialPage() const { return m_material; }
    CBrushPressurePage* GetPressurePage() const { return m_pressure; }

private:
    void OnBrushChanged(qm::ControlNotifyEvent& event);

    CPaintBrush m_brush;
    CBrushBasePage* m_base = nullptr;
    CBrushShapePage* m_shape = nullptr;
    CBrushMaterialPage* m_material = nullptr;
    CBrushPressurePage* m_pressure = nullptr;
    wxNotebook* m_tabs = nullptr;
    CBrushDrawCtrl* m_preview = nullptr;
};

class CBrushNameDlg : public wxDialog
{
public:
    CBrushNameDlg() = default;
    void SetBrushName(const std::string& name) { m_name = name; }
    // The name as typed (after OK).
    std::string GetBrushName() const;
    bool Create(wxWindow* parent);

private:
    std::string m_name;
};

namespace qm {

// Runs the brush editor modally on a copy of brush; on OK the edited
// settings (all but the material) go back into brush and true comes back.
bool EditBrushModal(wxWindow* parent, CPaintBrush& brush);
// Runs "Brush Name" modally on the name; on OK the typed name goes back
// into name and true comes back.
bool AskBrushName(wxWindow* parent, std::string& name);

} // namespace qm
