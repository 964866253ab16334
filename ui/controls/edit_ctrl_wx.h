#pragma once
// "EditCtrl": the numeric field of the dialogs and panels. An inner text box
// (CNumericEditCtrl) that accepts only a decimal number inside a range and
// shows it with a fixed number of decimals, plus by style: a dropdown
// button that opens a popup slider (0x100), two spin buttons with
// auto-repeat (0x1100), or an angle dial (0x2000); a sunken frame (0x400)
// or a thin inset (0x800). The owner (else the parent) hears CCN_BEGIN,
// CCN_CHANGING and CCN_END as command notifications.

#include "ui/controls/custom_control_wx.h"

#include <wx/containr.h>

class CNumericEditCtrl;
class CArrowBtnCtrl;
class CEditSliderBar;

namespace qm {
// A one-pixel black border around the control (the window border bit of the
// original window styles; given with the control style).
constexpr long kWindowBorder = 0x00800000;
} // namespace qm

class CEditCtrl : public wxNavigationEnabled<qm::CustomControl>
{
public:
    CEditCtrl() = default;

    bool Create(long style, const wxRect& rect, wxWindow* parent, int id);

    // The value clamped to the range and shown (no notification); the dial
    // takes it as its angle.
    void SetValue(double value);
    double GetValue() const;
    // The field shows nothing until the next value is set (nothing to show).
    void ClearValue();
    void SetRange(double minimum, double maximum);
    void GetRange(double& minimum, double& maximum) const;
    // Takes effect at the next change of the text.
    void SetFormat(int width, int decimals);
    void SetStep(double step);
    int GetNotifyMask() const;
    void SetNotifyMask(int mask);
    // A command notification (CCN_*) to the owner or parent.
    void NotifyParent(int code);

    CNumericEditCtrl* GetInnerEdit() const { return m_edit; }
    CArrowBtnCtrl* GetArrow(int index) const { return index == 0 ? m_firstArrow : m_secondArrow; }
    CEditSliderBar* GetDial() const { return m_dial; }

    // Opens the popup slider with its requested position at the cursor's x
    // (screen) and under the control, and runs it until it closes.
    void OpenPopupSlider(const wxPoint& cursorScreen);
    // Where the popup slider last opened (screen pixels).
    wxRect GetLastPopupRect() const { return m_lastPopupRect; }

    void SetServices(const qm::ControlServices& services) override;

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;
    void OnControlTimer(int id) override;

private:
    qm::Rect innerArea() const;
    void layout();
    void OnMessage(qm::ControlMessageEvent& event);
    void OnArrow(qm::ControlNotifyEvent& event);
    void stepInner(bool up);

    CNumericEditCtrl* m_edit = nullptr;
    CArrowBtnCtrl* m_firstArrow = nullptr;
    CArrowBtnCtrl* m_secondArrow = nullptr;
    CEditSliderBar* m_dial = nullptr;
    wxRect m_lastPopupRect;
};
