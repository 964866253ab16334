#pragma once
// CArrowBtnCtrl: the small buttons at the right end of an "EditCtrl": the
// dropdown button that opens the popup slider (it latches: it stays drawn
// pressed until the edit releases it) and the two spin buttons. A button
// reports NTF_ARROW_PRESSED when it becomes pushed and NTF_ARROW_RELEASED
// when it stops being pushed (released, or the pointer left it while held).

#include "ui/controls/custom_control_wx.h"

// Draws a button: client size, pushed (selected) state and latched state.
using ArrowDrawFn = void (*)(wxDC& dc, const wxSize& size, bool selected, bool pressed);
void DrawDropArrow(wxDC& dc, const wxSize& size, bool selected, bool pressed);
void DrawUpArrow(wxDC& dc, const wxSize& size, bool selected, bool pressed);
void DrawDownArrow(wxDC& dc, const wxSize& size, bool selected, bool pressed);

class CArrowBtnCtrl : public qm::CustomControl
{
public:
    CArrowBtnCtrl() = default;

    bool Create(wxWindow* parent, int id, const wxRect& rect, ArrowDrawFn draw, bool noLatch);
    // The latched (drawn pressed) state; the owner releases a latched button.
    void SetPressed(bool pressed);
    bool IsPressed() const { return m_pressed; }
    bool IsSelected() const { return m_selected; }

    bool AcceptsFocus() const override { return false; }

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void select(bool selected);

    ArrowDrawFn m_draw = nullptr;
    bool m_noLatch = false;
    bool m_pressed = false;
    bool m_selected = false;
};
