#pragma once
// CNumericEditCtrl: the text box inside an "EditCtrl". It draws its own
// text, caret and selection (so that it fits the small boxes of the option
// panels at any height, in a font as high as the box), filters typed
// characters and reports value changes to its owner, the "EditCtrl", with
// WM_VALUE_BEGIN, WM_VALUE_CHANGING and WM_VALUE_END. The behaviour lives
// in NumericEditModel; this class feeds it keys, characters, focus changes
// and the mouse, and answers the WM_EDIT_* messages. Its typing is its own
// until committed (ui/controls/typed_field_wx.h).

#include "ui/controls/custom_control_wx.h"
#include "ui/controls/numeric_edit_model.h"
#include "ui/controls/typed_field_wx.h"

#include <wx/font.h>

#include <vector>

class CNumericEditCtrl : public qm::CustomControl, public qm::TypedField
{
public:
    CNumericEditCtrl() = default;

    bool Create(wxWindow* parent, int id, const wxRect& rect);

    const qm::NumericEditModel& GetModel() const { return m_model; }
    double GetValue() const { return m_model.value(); }
    wxString GetText() const { return wxString::FromUTF8(m_model.edit().text()); }
    // The control's own text for a value (clamped, formatted); no report.
    void SetValueText(double value);
    // An empty box; no report.
    void ClearText();
    void SetBoxFont(const wxFont& font);
    void SetStep(double step) { m_model.setStep(step); }
    // The spin buttons' steps were reported ended.
    void StepsCommitted() { m_model.stepsCommitted(); }

    bool AcceptsFocus() const override { return IsEnabled(); }

    // The "EditCtrl" around the box, with its buttons and popup slider.
    const wxWindow* FieldWindow() const override;
    void CommitTyping() override;

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;
    void OnControlTimer(int id) override;

private:
    void OnKeyDown(wxKeyEvent& event);
    // Ctrl+A, C, X, V: select all, copy, cut, paste; Ctrl+Z and Ctrl+Y:
    // take back the typing. False for any other key, and for Ctrl+Z and
    // Ctrl+Y with nothing typed (the picture's undo and redo then).
    bool editWithControlKey(int keyCode);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMessage(qm::ControlMessageEvent& event);

    void changed();
    // Caret positions' x offsets from the text's start (length + 1 values).
    std::vector<int> caretOffsets() const;
    int positionAt(int x) const;
    void scrollCaretIntoView();

    qm::NumericEditModel m_model;
    wxFont m_font;
    int m_scroll = 0;
    bool m_caretShown = true;
    // The focus came in and nothing was typed or clicked since: the number
    // is selected whole, and the first click keeps it so.
    bool m_freshFocus = false;
    qm::MouseSession* m_session = nullptr;
};
