#pragma once
// The decoration pages of the "Decoration" window: one page per decoration
// kind on the base CDecorPage, each editing the fields of the selected
// object's decoration in place. Every change is one undo step of the
// selected object and reaches the attribute window as code 7, which has the
// canvas draw the object again.
//
// The window gives a page the decoration and the set it belongs to
// (SetDecoration, SetSet) and keeps the page while decorations of the same
// kind are selected. A page never outlives its pointers: the window makes
// them again, or deletes the page, whenever the set changes.

#include "ui/decoration/page_layout_wx.h"

#include <wx/panel.h>

#include <functional>
#include <span>

class CDecoration;
class CDecorationDlg;
class CDecorationSet;
class CBrushDrawCtrl;
class CPaintBrush;

namespace qm {
class ControlNotifyEvent;
struct DataExchange;
} // namespace qm

class CDecorPage : public wxPanel
{
public:
    CDecorPage(int kind, int templateId, std::span<const qm::PageControl> controls)
        : m_kind(kind), m_templateId(templateId), m_controls(controls)
    {}
    ~CDecorPage() override;

    // A child of the Decoration window (borderless), hidden until placed.
    virtual bool Create(CDecorationDlg* owner);

    // Stores the decoration and moves its fields into the controls.
    void SetDecoration(CDecoration* decoration);
    void SetSet(CDecorationSet* set) { m_set = set; }
    CDecoration* GetDecoration() const { return m_decoration; }
    int GetKind() const { return m_kind; }
    int GetTemplateId() const { return m_templateId; }

    // Controls into the decoration; with flag set inside an undo step of
    // the selected object. The attribute window hears code 7.
    virtual void Apply(int flag);
    void ApplyWithUndo() { Apply(1); }
    virtual void OnShowToggled() { ApplyWithUndo(); }

    void UpdateData(bool save);
    // The window let the page go (it is deleted soon): it forgets its
    // decoration and set, and edits nothing from now on.
    virtual void Retire();

protected:
    // The kind's own fields; the base exchanges Show, Softness and Color.
    virtual void DoDataExchange(qm::DataExchange& dx);
    // The selected object is drawn again and the attribute window told.
    void objectEdited();
    CDecorationDlg* owner() const { return m_owner; }

    CDecoration* m_decoration = nullptr;
    CDecorationSet* m_set = nullptr;

private:
    void OnEditEnd(wxCommandEvent& event);
    void OnChoice(wxCommandEvent& event);
    void OnCheck(wxCommandEvent& event);
    void OnMaterial(qm::ControlNotifyEvent& event);

    int m_kind;
    int m_templateId;
    std::span<const qm::PageControl> m_controls;
    CDecorationDlg* m_owner = nullptr;
};

class CFaceDecorPage : public CDecorPage
{
public:
    CFaceDecorPage();
};

class CEdgeDecorPage : public CDecorPage
{
public:
    CEdgeDecorPage();

protected:
    void DoDataExchange(qm::DataExchange& dx) override;
};

class CShadowDecorPage : public CDecorPage
{
public:
    CShadowDecorPage();
    // Stops being the shadow-cast dialog's target.
    ~CShadowDecorPage() override;
    bool Create(CDecorationDlg* owner) override;

    // "Cast Point": the shadow-cast dialog on the decoration's cast point,
    // previewed live; Cancel puts the old point back. One undo step for the
    // whole run. The page may be gone when the dialog ends: then nothing of
    // it is touched.
    void EditCastPoint();

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    void enableCastPoint();
    void OnPreview(wxCommandEvent& event);
};

class CFrameDecorPage : public CDecorPage
{
public:
    CFrameDecorPage();

protected:
    // The first and second extents are copied into the third and fourth
    // both ways.
    void DoDataExchange(qm::DataExchange& dx) override;
};

class CBrushDecorPage : public CDecorPage
{
public:
    CBrushDecorPage();
    // Stops receiving picked brushes.
    ~CBrushDecorPage() override;
    // Becomes the receiver of brushes picked in the brush library.
    bool Create(CDecorationDlg* owner) override;

    // A brush picked in the library: its shape settings, the colour kept.
    void TakePickedBrush(const CPaintBrush& picked);
    // The brush editor on a copy of the decoration's brush; OK takes it.
    void EditBrush();

    // How the editor runs: qm::EditBrushModal unless a test puts its own.
    using BrushEditor = std::function<bool(wxWindow* parent, CPaintBrush& brush)>;
    void SetBrushEditor(BrushEditor editor) { m_editor = std::move(editor); }

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    void showBrush();

    BrushEditor m_editor;
};

class CPipeDecorPage : public CDecorPage
{
public:
    CPipeDecorPage();

protected:
    void DoDataExchange(qm::DataExchange& dx) override;
};

namespace qm {
// A new page for the decoration kind (null for an unknown kind).
CDecorPage* CreateDecorPage(int kind);
// The width the widest decoration page takes in window's font.
int DecorPagesWidth(const wxWindow& window);
} // namespace qm
