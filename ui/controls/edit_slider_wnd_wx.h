#pragma once
// CEditSliderWnd: the popup slider under an "EditCtrl" with a dropdown
// button. A borderless popup of 84 x 11 dialog units holding one
// "CSliderCtrlBar" in popup mode (0 to 1000) that follows the mouse while
// the button stays down; each of its notifications sets the edit's value
// and reports WM_VALUE_CHANGING (WM_VALUE_END at the end) to the edit.

#include <wx/popupwin.h>

class CEditCtrl;
class CSliderCtrlBar;

class CEditSliderWnd : public wxPopupWindow
{
public:
    // requested: the cursor's x and the screen y of the edit's bottom edge.
    CEditSliderWnd(CEditCtrl* edit, const wxPoint& requested);

    // Shows the popup where the edit's value lies under the cursor, follows
    // the mouse until the button goes up (or the mouse is taken elsewhere),
    // and hides it. The caller destroys the window.
    void RunModal();
    CSliderCtrlBar* GetSlider() const { return m_slider; }
    // Where the popup is placed (screen pixels).
    wxRect GetPlacedRect() const { return m_placed; }

private:
    CEditCtrl* m_edit;
    wxRect m_placed;
    CSliderCtrlBar* m_slider = nullptr;
};
