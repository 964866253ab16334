/*
 * Places a borderless slider window below a numeric field and turns slider positions into values
 * of that field. The constructor reads range and value, works out the place and connects the
 * notifications; RunModal then shows the window, runs the drag and hides it again.
 */
#include "ui/controls/edit_slider_wnd_wx.h"

#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/slider_ctrl_bar_wx.h"
#include "ui/controls/slider_math.h"

#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/settings.h>

CEditSliderWnd::CEditSliderWnd(CEditCtrl* edit, const wxPoint& requested)
    : wxPopupWindow(edit, wxBORDER_NONE), m_edit(edit)
{
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxSize size = qm::DialogUnitsToPixels(GetFont(), wxSize(qm::kPopupWidthDu, qm::kPopupHeightDu));
    SetClientSize(size);
    SetBackgroundColour(qm::ControlFaceColour());

    double minimum = 0;
    double maximum = 0;
    edit->GetRange(minimum, maximum);
    const double value = edit->GetValue();
    // GetFromWindow returns -1 when no display holds the window; the first display is used then.
    const wxRect screen = wxDisplay(static_cast<unsigned>(std::max(0, wxDisplay::GetFromWindow(edit)))).GetGeometry();
    // GetRight is the last pixel inside the screen, so 1 is added to pass the exclusive edge: 1919
    // becomes 1920.
    const int x = qm::PopupSliderLeft(requested.x, value, minimum, maximum, size.x, screen.GetRight() + 1);
    const int y = qm::PopupSliderTop(requested.y, size.y, screen.GetBottom() + 1);
    m_placed = wxRect(wxPoint(x, y), size);
    SetPosition(m_placed.GetPosition());

    m_slider = new CSliderCtrlBar;
    m_slider->Create(this, qm::kPopupSliderId, wxRect(wxPoint(0, 0), size), qm::kPopupSliderStyle);
    m_slider->SetServices(edit->Services());
    m_slider->SetRange(0, qm::kPopupPositionRange);
    m_slider->SetPos(qm::PopupSliderPosition(value, minimum, maximum));

    // The range is copied into the handler and stays fixed while the popup lives. The value is set
    // before the message goes out, because SetValue notifies nobody and the field's listeners
    // should read the new number.
    auto onSlider = [this, minimum, maximum](qm::ControlNotifyEvent& e) {
        int position = 0;
        qm::SendControlMessage(m_slider, WM_SLIDER_VALUE, 1, &position);
        m_edit->SetValue(qm::PopupSliderValue(position, minimum, maximum));
        qm::SendControlMessage(m_edit, e.GetCode() == NTF_SLIDER_END ? WM_VALUE_END : WM_VALUE_CHANGING, 0, 0);
    };
    Bind(qm::NotifyEvent(NTF_SLIDER_CHANGING), onSlider);
    Bind(qm::NotifyEvent(NTF_SLIDER_END), onSlider);
}

void CEditSliderWnd::RunModal()
{
    Show();
    Raise();
    // The mouse can only be taken by a window on the screen.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        // Ends as soon as the slider is visible and gives up after 50 rounds, so a window that
        // never appears can't hang the program.
        for (int i = 0; i < 50 && !m_slider->IsShownOnScreen(); ++i)
            loop->YieldFor(wxEVT_CATEGORY_UI);
    }
    Update();
    m_slider->RunPopupDrag();
    // Hidden before it is destroyed.
    Hide();
}
