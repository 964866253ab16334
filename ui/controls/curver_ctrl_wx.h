#pragma once
// "CurverCtrl" and "TLCurverCtrl": the tone and sensitivity curve editors.
// CCurverCtrl shows a grid with the curve and its control points under its
// caption (the window text): a click on a point selects it, a click on the
// curve inserts a point there, a drag moves the selected point up or down
// (never sideways), Delete removes it (never the first or last point).
// Every change of the curve tells the owner (else the parent) with
// kCurveChangedCode (300); the owner reads the curve back with GetCurve.
//
// CTLCurverCtrl adds a vertical guide the user drags along the x axis
// (reported with kCurveGuideCode, 301, and the value), and "Source" /
// "Target" labels.
//
// Inside the control the curve's points are in client pixels; SetCurve and
// GetCurve convert from and to the owner's value space (curver_geometry.h).

#include "geometry/interaction/curve_edit_model.h"
#include "ui/controls/custom_control_wx.h"

#include <wx/font.h>

#include <optional>

class CCurverCtrl : public qm::CustomControl
{
public:
    CCurverCtrl() = default;

    bool Create(wxWindow* parent, int id, const wxRect& rect, long style, const wxString& text);

    // Copies the curve (points, limits, linear flag), mirrors it inside its
    // own y limits and maps it onto the plot; repaints.
    void SetCurve(const CCurvePoints& curve);
    // The control's curve mirrored back inside its pixel limits; the caller
    // maps it to its value range with SetRange.
    void GetCurve(CCurvePoints& out) const;
    // Removes the selected point unless it is the first or the last; tells
    // the owner and repaints in every case. The selection index stays.
    void DeleteSelectedPoint();

    CCurveEditModel& Model() { return m_model; }
    const CCurveEditModel& Model() const { return m_model; }
    bool IsDragging() const { return m_dragging; }

    virtual qm::Rect GetPlotRect() const;
    virtual void Draw(wxDC& dc, const wxSize& size);

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override { Draw(dc, size); }
    // The grid (h horizontal and v vertical lines) over the plot, the
    // caption, then the curve.
    void DrawGrid(wxDC& dc, const wxSize& size, int h, int v, const wxColour& face);
    void NotifyParent();
    // A press on a point or on the curve: selects or inserts it. False
    // (nothing changed) elsewhere.
    bool HitForPointDrag(const qm::Point& p);
    // One step of a point drag to p.
    void DragPointTo(const qm::Point& p);
    // The plot's new size: the curve follows it.
    virtual void PlotResized();

    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnKeyDown(wxKeyEvent& event);

    CCurveEditModel m_model;
    bool m_dragging = false;
    qm::Point m_last;

private:
    void OnSize(wxSizeEvent& event);
    qm::Rect m_plot;
    wxFont m_captionFont;
};

class CTLCurverCtrl : public CCurverCtrl
{
public:
    CTLCurverCtrl() = default;

    bool Create(wxWindow* parent, int id, const wxRect& rect, long style, const wxString& text);

    int GetGuideValue() const { return m_guideValue; }
    // Sets the value and moves the guide to it (no notification).
    void SetGuideValue(int value);
    int GetGuideMaximum() const { return m_guideMaximum; }
    void SetGuideMaximum(int maximum);
    int GetGuideX() const { return m_guideX; }
    // The grid's background; none: light grey.
    void SetGridBackground(std::optional<wxColour> colour);
    bool IsGuideDragging() const { return m_guideDragging; }

    qm::Rect GetPlotRect() const override;
    void Draw(wxDC& dc, const wxSize& size) override;

    // Guide x from the value; the value from the guide x.
    void UpdateGuide();
    void SetValueFromGuide();

protected:
    void NotifyValue();
    void PlotResized() override;
    void OnLeftDown(wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;

private:
    void OnMotion(wxMouseEvent& event);

    int m_guideValue = 0;
    int m_guideMaximum = 100;
    std::optional<wxColour> m_background;
    bool m_guideDragging = false;
    int m_guideX = 10;
    wxFont m_labelFont;
};
