#pragma once
// The four pages of the "Brush Edit" dialog. Each edits part of the
// dialog's brush through a pointer to it and tells the dialog after every
// change (kBrushPageChangedCode), which then redraws its preview:
// - "Base": style, size, aspect, angle, spacing, density, distribution,
//   direction tracking;
// - "Shape": tip shape, the transparency curve, the tip texture;
// - "Material": the texture and tone images with their degree and scale;
// - "Pressure": the size and alpha sensitivity curves, the simulated
//   pressure's steps.
// Fractions show as whole percents (brush_page_rules.h).

#include <wx/panel.h>
#include <wx/weakref.h>

class CBmpBtnClass;
class CCurvePoints;
class CCurverCtrl;
class CPaintBrush;
class CSensitivityCurve;

namespace qm {
class ControlNotifyEvent;
struct DataExchange;
} // namespace qm

class CBrushPage : public wxPanel
{
public:
    // The page edits *brush (owned by the dialog); changes are told to owner.
    CBrushPage(CPaintBrush* brush, wxWindow* owner) : m_brush(brush), m_owner(owner) {}

    // Members to controls (save false) or controls to members (save true).
    void UpdateData(bool save);
    // The page shows the brush again (controls and curves).
    virtual void Reload();

protected:
    bool CreatePage(wxWindow* parent, int id, int widthDu, int heightDu);
    virtual void DoDataExchange(qm::DataExchange& dx) = 0;
    // Tells the dialog the brush changed.
    void NotifyParent();
    // Controls to members, then NotifyParent: what most controls do.
    void Commit();
    wxRect Du(int x, int y, int w, int h) const;
    // A slider with its range.
    void AddSlider(int id, const char* text, const wxRect& du, int minimum, int maximum);
    // The five picture buttons under a curve, ids from firstId.
    void AddCurveButtons(int firstId, int xDu, int yDu);
    CBmpBtnClass* CurveButton(int firstId, int index) const;
    // Any slider change (CCN_CHANGING), slider bar or swatch notification
    // (NTF_SLIDER_END, NTF_MATERIAL) commits.
    void BindCommits();

    CPaintBrush* m_brush;

private:
    wxWeakRef<wxWindow> m_owner;
};

class CBrushBasePage : public CBrushPage
{
public:
    using CBrushPage::CBrushPage;
    bool Create(wxWindow* parent);

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    void showStyleFields();
};

class CBrushShapePage : public CBrushPage
{
public:
    using CBrushPage::CBrushPage;
    bool Create(wxWindow* parent);
    void Reload() override;
    // The transparency curve into its control again.
    void ReloadCurve();
    CCurverCtrl* GetCurve() const { return m_curve; }
    // A button under the curve (kIdCurveButtons + 0..4), as a click does.
    void RunCurveButton(int id);

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    void OnCurveChanged(qm::ControlNotifyEvent& event);

    CCurverCtrl* m_curve = nullptr;
};

class CBrushMaterialPage : public CBrushPage
{
public:
    using CBrushPage::CBrushPage;
    bool Create(wxWindow* parent);

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    // The swatches show their pictures with the page's scale and degree.
    void showSwatchPreviews();
};

class CBrushPressurePage : public CBrushPage
{
public:
    using CBrushPage::CBrushPage;
    bool Create(wxWindow* parent);
    void Reload() override;
    void ReloadCurves();
    CCurverCtrl* GetSizeCurve() const { return m_sizeCurve; }
    CCurverCtrl* GetAlphaCurve() const { return m_alphaCurve; }
    // A button under either curve (kIdCurveButtons + 0..4 for the size
    // curve, kIdAlphaCurveButtons + 0..4 for the alpha curve).
    void RunCurveButton(int id);

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    void OnCurveChanged(qm::ControlNotifyEvent& event);

    CCurverCtrl* m_sizeCurve = nullptr;
    CCurverCtrl* m_alphaCurve = nullptr;
};

namespace qm {
// The control's curve read back and limited to 0..255 in x and y.
void ReadCurveControl(const CCurverCtrl& control, CCurvePoints& out);
} // namespace qm
