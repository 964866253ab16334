#pragma once
// "CSliderCtrlEdit": the labelled float slider of the option pages. The
// window text "label|unit" ("Size|P") shows the label at the left and the
// unit at the right above a ruler with a thumb; an embedded numeric edit
// (id 1100) shows the value. Clicks, drags and the edit report CCN_BEGIN,
// CCN_CHANGING and CCN_END to the owner (else the parent); the edit and the
// thumb always show the same value.

#include "ui/controls/custom_control_wx.h"
#include "ui/controls/slider_math.h"

#include <wx/font.h>

class CEditCtrl;

class CSliderCtrlEdit : public qm::CustomControl
{
public:
    CSliderCtrlEdit() = default;

    bool Create(wxWindow* parent, int id, const wxRect& rect, long style, const wxString& text);

    // Equal bounds store maximum = minimum + 1; the edit gets the range; the
    // value and thumb stay.
    void SetRange(int minimum, int maximum);
    void GetRange(float& minimum, float& maximum) const;
    // Clamps, stores, places the thumb; the edit is not touched.
    void SetValue(float value);
    float GetValue() const { return m_value; }
    // The same, and the edit shows the clamped value.
    void SetValueAndEdit(float value);
    float GetThumbX() const { return m_thumbX; }
    qm::SliderTrackF GetTrack() const { return m_track; }
    CEditCtrl* GetEdit() const { return m_edit; }
    // Label and unit of the window text.
    wxString GetLabelPart() const;
    wxString GetUnitPart() const;
    // Where the label and the unit are drawn (client pixels, the label's
    // font); an empty part has an empty rectangle.
    wxRect GetLabelRect() const;
    wxRect GetUnitRect() const;

    void SetServices(const qm::ControlServices& services) override;

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    qm::Rect thumbRect() const;
    void moveThumb(float x);
    void OnLeftDown(wxMouseEvent& event);
    void OnEditCommand(wxCommandEvent& event);
    void OnValueMessage(qm::ControlMessageEvent& event);
    void OnSize(wxSizeEvent& event);
    void placeEdit();
    wxRect textRect(const wxString& part, bool atRight) const;

    bool m_dragging = false;
    float m_thumbX = 0;
    float m_value = 0;
    qm::SliderTrackF m_track;
    float m_minimum = -100;
    float m_maximum = 100;
    uint32_t m_thumbColor = 0;
    CEditCtrl* m_edit = nullptr;
    wxFont m_labelFont;
};
