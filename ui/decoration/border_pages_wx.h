#pragma once
// The border pages of the "Decoration" window: the empty page of "None",
// the "Concave Convex" page and the light page shared by "3D Style",
// "Drill" and "Emboss". A border page edits a private copy of the selected
// decoration's effect record and sends it to the window (code 200), which
// stores a copy in the decoration; each send is one undo step of the
// selected object.

#include "ui/decoration/page_layout_wx.h"

#include <wx/panel.h>

#include <memory>
#include <span>

class CDecorationDlg;
class CEffectParams;

namespace qm {
class ControlNotifyEvent;
struct DataExchange;
} // namespace qm

class CBorderPage : public wxPanel
{
public:
    // The "None" page: no record, no controls.
    CBorderPage() : CBorderPage(0, nullptr, {}) {}
    ~CBorderPage() override;

    // A child of the Decoration window (borderless), hidden until placed.
    virtual bool Create(CDecorationDlg* owner);

    // The page's record becomes a copy of record (nothing for the "None"
    // page) and goes into the controls.
    void SetParams(const CEffectParams* record);
    CEffectParams* GetParams() const { return m_record.get(); }
    int GetTemplateId() const { return m_templateId; }

    // Controls into the record, then the record to the window inside one
    // undo step of the selected object.
    void SendEffectChanged();
    void UpdateData(bool save);
    // The window let the page go: it sends nothing from now on.
    virtual void Retire();

protected:
    CBorderPage(int templateId, std::unique_ptr<CEffectParams> record, std::span<const qm::PageControl> controls);
    virtual void DoDataExchange(qm::DataExchange& dx) { (void)dx; }
    CDecorationDlg* owner() const { return m_owner; }

    std::unique_ptr<CEffectParams> m_record;

private:
    void OnMaterial(qm::ControlNotifyEvent& event);

    int m_templateId;
    std::span<const qm::PageControl> m_controls;
    CDecorationDlg* m_owner = nullptr;
    bool m_retired = false;
};

class CConcaveConvexPage : public CBorderPage
{
public:
    CConcaveConvexPage();
    bool Create(CDecorationDlg* owner) override;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;
};

class C3DStylePage : public CBorderPage
{
public:
    // kind: 2 "3D Style", 3 "Drill" or 4 "Emboss".
    explicit C3DStylePage(int kind);
    // Stops being the Eye & Light dialog's target (a run still going ends).
    ~C3DStylePage() override;
    bool Create(CDecorationDlg* owner) override;

    // "Light": the Eye & Light dialog on the record's eye and lights, each
    // change its own undo step inside one step around the run; anything
    // but OK puts the old lights back. The page may be gone when the dialog
    // ends: then nothing of it is touched.
    void EditLights();

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    void OnPreview(wxCommandEvent& event);
};

namespace qm {
// The page of a border style (0 .. 4); null for another.
CBorderPage* CreateBorderPage(int style);
// The width the widest border page takes in window's font.
int BorderPagesWidth(const wxWindow& window);
} // namespace qm
