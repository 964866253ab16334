#pragma once
// "Eye & Light Modify ": the eye and three lights of a light set-up. The
// X-Y positions are handles of a "LightCtrl", the Z values sliders (1 to
// 10000), each light has an on check box and a colour swatch. Every change
// posts a preview to the target page (editor_preview_wx.h).
//
// DoModal runs semi-modally: the "Tool" palette, the canvas window and the
// attribute window (those registered) are turned off through the window
// disabler while the Decoration window and the main window's menus stay
// usable, and a nested event loop runs until OK (1), Cancel (2) or the
// target page goes away (-1, whoever destroyed it; the page's values are
// then left as they are). One instance lives from start-up to exit.

#include "geometry/point_f.h"
#include "render/shading/effect_params.h"
#include "ui/light/editor_preview_wx.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

class CLightCtrl;
class wxGUIEventLoop;

namespace qm {
class ControlNotifyEvent;

// The windows a semi-modal editor turns off while it runs.
enum class BlockedWindow
{
    ToolPalette,
    Canvas,
    AttributeWindow,
};
constexpr int kBlockedWindowCount = 3;

} // namespace qm

class CEyeLightDlg : public wxDialog
{
public:
    CEyeLightDlg();
    ~CEyeLightDlg() override;

    // Makes the hidden window (once) with parent as owner.
    bool Create(wxWindow* parent);

    // Copies the lights and the eye in; each Z value is the truncation of
    // its z.
    void SetLights(const CLight lights[kLightCount], const CVector3& eye);
    // Reads the X-Y positions back from the position control (when the
    // window exists) and copies the lights and the eye out, each z the float
    // of its Z value.
    void GetLights(CLight lights[kLightCount], CVector3& eye);
    // While set the eye's Z slider is neither ranged nor exchanged.
    void SetHideEye(int hide) { m_hideEye = hide; }

    // The page previews go to; held weakly.
    void SetTargetPage(wxWindow* page) { m_preview.SetTarget(page); }
    wxWindow* GetTargetPage() const { return m_preview.GetTarget(); }

    // The windows DoModal turns off (null forgets one). The application
    // registers the palette and the canvas at start-up and the attribute
    // window once it exists; each is held weakly.
    void SetBlockedWindow(qm::BlockedWindow which, wxWindow* window);
    wxWindow* GetBlockedWindow(qm::BlockedWindow which) const;

    // See above: 1 OK, 2 Cancel, -1 when the target page is gone (also
    // when none is set or a run is already going).
    int DoModal();
    bool IsRunning() const { return m_loop != nullptr; }
    // Ends a run as its buttons do (tests and the Decoration window).
    void EndRun(int result);

    CLightCtrl* GetPositionCtrl() const { return m_position; }
    const qm::EditorPreview& Preview() const { return m_preview; }

private:
    void buildControls();
    void loadControls();
    // Controls to fields.
    void readControls();
    void exchange(bool saving);
    void preview();
    void OnNotify(qm::ControlNotifyEvent& event);
    void OnPreviewNotify(qm::ControlNotifyEvent& event);
    void OnCheck(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    int m_z[4] = {0, 0, 0, 0}; // eye, light 1, light 2, light 3
    int m_hideEye = 0;
    CLight m_lights[kLightCount];
    CVector3 m_eye;
    qm::EditorPreview m_preview;
    wxWeakRef<wxWindow> m_blocked[qm::kBlockedWindowCount];
    CLightCtrl* m_position = nullptr;
    wxGUIEventLoop* m_loop = nullptr;
};
