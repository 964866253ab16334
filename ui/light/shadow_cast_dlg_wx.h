#pragma once
// "Shadow cast point modify": the point a Cast shadow falls from, X and Y on
// a "ShadowEyeCtrl" and Z on a slider (-100 to 100). Modal; every change
// (the slider's end of a drag or click, a released point) posts a preview
// to the target page (editor_preview_wx.h), which copies the point into
// the decoration and renders the object again. Cancel leaves the previewed
// values: putting the old point back is the page's job. One instance lives
// from start-up to exit.

#include "geometry/point_f.h"
#include "ui/light/editor_preview_wx.h"

#include <wx/dialog.h>

class CShadowEyeCtrl;

namespace qm {
class ControlNotifyEvent;
} // namespace qm

class CShadowCastDlg : public wxDialog
{
public:
    CShadowCastDlg();

    // Makes the hidden window (once).
    bool Create(wxWindow* parent);

    // Z = the truncation of the point's z; the point is copied.
    void SetCastPoint(const CVector3& point);
    // The point the control shows now, its z the float of Z.
    void GetCastPoint(CVector3& out);

    // Held weakly: a page that goes is forgotten (no preview reaches it).
    void SetTargetPage(wxWindow* page) { m_preview.SetTarget(page); }
    wxWindow* GetTargetPage() const { return m_preview.GetTarget(); }

    // Shows the point and Z, then runs modally: wxID_OK or wxID_CANCEL.
    int RunModal();
    // A preview still waiting when the dialog ends is dropped.
    void EndModal(int result) override;

    CShadowEyeCtrl* GetPointCtrl() const { return m_point; }
    const qm::EditorPreview& Preview() const { return m_preview; }

private:
    void exchange(bool saving);
    void OnNotify(qm::ControlNotifyEvent& event);
    void OnPreviewNotify(qm::ControlNotifyEvent& event);

    int m_z = 0;
    CVector3 m_castPoint;
    qm::EditorPreview m_preview;
    CShadowEyeCtrl* m_point = nullptr;
};
