/*
 * Assembles a numeric field from child controls and relays between them: the text box holds the
 * value, and a dial, one arrow or two arrows change it, depending on the style bits. Settings
 * travel down to the box as control messages, while the children's messages and arrow
 * notifications come back through OnMessage and OnArrow, which keep box and dial in step and pass
 * CCN_ codes on. Create has to succeed before the value methods are called, because they use the
 * box without testing it.
 */
#include "ui/controls/edit_ctrl_wx.h"

#include "geometry/interaction/dc_draw_wx.h"
#include "ui/controls/arrow_btn_ctrl_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/edit_slider_bar_wx.h"
#include "ui/controls/edit_slider_wnd_wx.h"
#include "ui/controls/numeric_edit_ctrl_wx.h"

#include <wx/utils.h>
#include <wx/weakref.h>

namespace {

const int kHandledMessages[] = {WM_EDIT_SETSTEP,   WM_EDIT_NOTIFYMASK, WM_EDIT_FOCUSEDIT, WM_VALUE_BEGIN,
                                WM_VALUE_CHANGING, WM_VALUE_END,       WM_KNOB_CHANGING,  WM_KNOB_END};

// Takes right and bottom as exclusive edges. Crossed edges give an extent of 0, so left 10 and
// right 7 yield width 0; a negative size would be trouble, as wxWidgets reads -1 as "default".
wxRect wxRectOf(int left, int top, int right, int bottom)
{
    return wxRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

} // namespace

bool CEditCtrl::Create(long style, const wxRect& rect, wxWindow* parent, int id)
{
    if (!CreateControl(parent, id, rect, style))
        return false;
    m_edit = new CNumericEditCtrl;
    m_edit->Create(this, qm::kEditInnerId, wxRect(0, 0, 1, 1));
    // The dial is tested first, so a style that carries both the dial and the arrow bits gets the
    // dial alone.
    if (HasControlStyle(qm::kEditStyleDial)) {
        m_dial = new CEditSliderBar;
        // The dial's radius is fixed when it is made: make it at its size.
        const qm::Rect r = innerArea();
        const int h = r.height();
        m_dial->Create(this, qm::kEditDialId, wxRect(r.right - h - 2, r.top - 3, h + 4, h + 6));
    } else if (HasControlStyle(qm::kEditStyleArrows)) {
        if (HasControlStyle(qm::kEditStyleSpin)) {
            m_firstArrow = new CArrowBtnCtrl;
            m_firstArrow->Create(this, qm::kEditFirstArrowId, wxRect(0, 0, 1, 1), DrawUpArrow, true);
            m_secondArrow = new CArrowBtnCtrl;
            m_secondArrow->Create(this, qm::kEditSecondArrowId, wxRect(0, 0, 1, 1), DrawDownArrow, true);
        } else {
            // m_secondArrow stays null on this path, and that is how layout and OnArrow recognise
            // the dropdown button.
            m_firstArrow = new CArrowBtnCtrl;
            m_firstArrow->Create(this, qm::kEditFirstArrowId, wxRect(0, 0, 1, 1), DrawDropArrow, false);
        }
    }
    for (int message : kHandledMessages)
        Bind(qm::ControlMessage(message), &CEditCtrl::OnMessage, this);
    Bind(qm::NotifyEvent(NTF_ARROW_PRESSED), &CEditCtrl::OnArrow, this);
    Bind(qm::NotifyEvent(NTF_ARROW_RELEASED), &CEditCtrl::OnArrow, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        layout();
        e.Skip();
    });
    // The box and the arrows were made 1 by 1 pixel; this gives them their real places without
    // waiting for a size event.
    layout();
    return true;
}

void CEditCtrl::SetServices(const qm::ControlServices& services)
{
    CustomControl::SetServices(services);
    // Which parts exist depends on the style, so the list may hold nulls.
    for (qm::CustomControl* part :
         {static_cast<qm::CustomControl*>(m_edit), static_cast<qm::CustomControl*>(m_dial),
          static_cast<qm::CustomControl*>(m_firstArrow), static_cast<qm::CustomControl*>(m_secondArrow)}) {
        if (part)
            part->SetServices(services);
    }
}

// What is left for the parts inside border and frame, right and bottom exclusive. A 100 by 20
// client with border and frame gives {1, 1, 99, 19} and then {3, 3, 96, 16}. The frame bit is
// tested before the thin inset and wins when both are set.
qm::Rect CEditCtrl::innerArea() const
{
    const wxSize s = GetClientSize();
    qm::Rect r{0, 0, s.x, s.y};
    if (HasControlStyle(qm::kWindowBorder))
        r = qm::Rect{1, 1, s.x - 1, s.y - 1};
    if (HasControlStyle(qm::kEditStyleFrame))
        return qm::Rect{r.left + 2, r.top + 2, r.right - 3, r.bottom - 3};
    if (HasControlStyle(qm::kEditStyleThinInset))
        return qm::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    return r;
}

void CEditCtrl::layout()
{
    if (!m_edit)
        return;
    const qm::Rect r = innerArea();
    const int h = r.height();
    qm::Rect box = r;
    // With r = {3, 3, 96, 23}, h is 20: the dial goes to x 74, y 0 at 24 by 26, reaching past r,
    // and the box becomes {3, 10, 74, 16}, ending where the dial starts.
    if (m_dial) {
        m_dial->SetSize(r.right - h - 2, r.top - 3, h + 4, h + 6);
        box = qm::Rect{r.left, r.top + 7, r.right - h - 2, r.bottom - 7};
    } else if (m_firstArrow) {
        // Integer division: with r.right 96 and h 20, 2 * h / 3 is 13, so the button starts at 83,
        // is 12 wide, and the box ends at 82, one pixel short of it.
        const int buttonX = r.right - 2 * h / 3;
        const int buttonW = 2 * h / 3 - 1;
        box.right = buttonX - 1;
        if (m_secondArrow) {
            // With r.top 3 and h 20 the upper arrow covers rows 3 to 11 and the lower one 13 to
            // 21, which leaves a free row between them. An odd h leaves two.
            m_firstArrow->SetSize(wxRectOf(buttonX, r.top, buttonX + buttonW, r.top + h / 2 - 1));
            m_secondArrow->SetSize(wxRectOf(buttonX, r.bottom - h / 2, buttonX + buttonW, r.bottom - 1));
        } else {
            m_firstArrow->SetSize(wxRectOf(buttonX, r.top, buttonX + buttonW, r.top + h - 1));
        }
    }
    // The box is sized before the font is chosen, since the font height is read from the box's new
    // client height.
    m_edit->SetSize(wxRectOf(box.left, box.top, box.right, box.bottom));
    // A serif face as high as the box.
    const int fontHeight = std::max(1, m_edit->GetClientSize().y);
    m_edit->SetBoxFont(wxFont(wxFontInfo(wxSize(0, fontHeight)).FaceName("Times New Roman")));
    Refresh(false);
}

void CEditCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    qm::Rect outer{0, 0, size.x, size.y};
    if (HasControlStyle(qm::kWindowBorder)) {
        qm::FrameRectDc(dc, outer, *wxBLACK);
        outer = qm::Rect{1, 1, size.x - 1, size.y - 1};
    }
    // Around the client rectangle less its last column and row; with the
    // dial, around the part left of it.
    qm::Rect frame{outer.left, outer.top, outer.right - 1, outer.bottom - 1};
    // For an outer area of 100 by 34 this gives {0, 7, 65, 26}. The 7 pixels match the ones layout
    // takes off the box, so the two have to change together.
    if (m_dial)
        frame = qm::Rect{outer.left, outer.top + 7, outer.right - 1 - outer.height(), outer.bottom - 1 - 7};
    if (HasControlStyle(qm::kEditStyleFrame)) {
        qm::Draw3dRect(dc, frame, wxColour(0x98, 0x98, 0x98), *wxWHITE);
        qm::Draw3dRect(dc, qm::Rect{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1}, *wxBLACK,
                       wxColour(0xC0, 0xC0, 0xC0));
    } else {
        qm::Draw3dRect(dc, frame, wxColour(0x0A, 0x0A, 0x0A), wxColour(0xF0, 0xF0, 0xF0));
    }
}

// The dial is given what the box holds afterwards rather than the argument, so both show the same
// number when the box limits it.
void CEditCtrl::SetValue(double value)
{
    m_edit->SetValueText(value);
    if (m_dial)
        m_dial->SetAngle(static_cast<float>(m_edit->GetValue()));
}

void CEditCtrl::ClearValue()
{
    m_edit->ClearText();
}

double CEditCtrl::GetValue() const
{
    return m_edit->GetValue();
}

void CEditCtrl::SetRange(double minimum, double maximum)
{
    // The message carries the maximum first and the minimum second; GetRange unpacks in the same
    // order.
    double range[2] = {maximum, minimum};
    qm::SendControlMessage(m_edit, WM_EDIT_SETRANGE, 0, range);
}

void CEditCtrl::GetRange(double& minimum, double& maximum) const
{
    double range[2] = {0, 0};
    qm::SendControlMessage(m_edit, WM_EDIT_GETRANGE, 0, range);
    maximum = range[0];
    minimum = range[1];
}

void CEditCtrl::SetFormat(int width, int decimals)
{
    // The message takes a block of eight 32-bit fields, of which the width is at index 6 and the
    // decimals at index 7.
    int32_t block[8] = {0, 0, 0, 0, 0, 0, width, decimals};
    qm::SendControlMessage(m_edit, WM_EDIT_SETFORMAT, 0, block);
}

// Goes through the control's own message, so a direct call and a message from elsewhere share one
// path in OnMessage. The pointer refers to a parameter on the stack and is valid only during the
// call.
void CEditCtrl::SetStep(double step)
{
    qm::SendControlMessage(this, WM_EDIT_SETSTEP, 0, &step);
}

int CEditCtrl::GetNotifyMask() const
{
    int mask = 0;
    // WParam 1 asks for the mask and 0 sets it; OnMessage hands both on to the box unchanged. The
    // cast is needed because the message is sent to a window that isn't const.
    qm::SendControlMessage(const_cast<CEditCtrl*>(this), WM_EDIT_NOTIFYMASK, 1, &mask);
    return mask;
}

void CEditCtrl::SetNotifyMask(int mask)
{
    qm::SendControlMessage(this, WM_EDIT_NOTIFYMASK, 0, static_cast<intptr_t>(mask));
}

void CEditCtrl::NotifyParent(int code)
{
    Sink().Command(code);
}

void CEditCtrl::OnMessage(qm::ControlMessageEvent& event)
{
    switch (event.GetMessage()) {
    case WM_EDIT_SETSTEP:
        m_edit->SetStep(*event.GetLParamPtr<double>());
        break;
    case WM_EDIT_NOTIFYMASK:
        qm::SendControlMessage(m_edit, WM_EDIT_NOTIFYMASK, event.GetWParam(), event.GetLParam());
        break;
    case WM_EDIT_FOCUSEDIT:
        m_edit->SetFocus();
        break;
    case WM_VALUE_BEGIN:
        NotifyParent(CCN_BEGIN);
        break;
    case WM_VALUE_CHANGING:
    case WM_VALUE_END:
        // A change in the box turns the dial, and below a turn of the dial rewrites the box. This
        // can't go round in circles, because SetAngle only stores and redraws and sends no message
        // back.
        if (m_dial)
            m_dial->SetAngle(static_cast<float>(m_edit->GetValue()));
        NotifyParent(event.GetMessage() == WM_VALUE_END ? CCN_END : CCN_CHANGING);
        break;
    case WM_KNOB_CHANGING:
    case WM_KNOB_END:
        m_edit->SetValueText(m_dial->GetAngle());
        NotifyParent(event.GetMessage() == WM_KNOB_END ? CCN_END : CCN_CHANGING);
        break;
    default:
        // Leaves without setting a result, so other handlers can still take the message.
        event.Skip();
        return;
    }
    event.SetResult(1);
}

void CEditCtrl::stepInner(bool up)
{
    qm::SendControlMessage(m_edit, up ? WM_EDIT_STEPUP : WM_EDIT_STEPDOWN, 0, 1);
}

void CEditCtrl::OnArrow(qm::ControlNotifyEvent& event)
{
    const bool pressed = event.GetCode() == NTF_ARROW_PRESSED;
    const bool first = event.GetId() == qm::kEditFirstArrowId;
    if (!m_secondArrow) {
        // The dropdown button: the popup slider.
        if (pressed && first) {
            OpenPopupSlider(wxGetMousePosition());
            if (m_firstArrow)
                m_firstArrow->SetPressed(false);
        }
        return;
    }
    const int timer = first ? qm::kSpinUpTimer : qm::kSpinDownTimer;
    // The first step comes at once and the timer adds the rest, so a short click makes one step.
    // Held for 560 ms, the button nominally steps at 0, 500, 530 and 560.
    if (pressed) {
        stepInner(first);
        SetControlTimer(timer, qm::kSpinFirstDelayMs);
        return;
    }
    // The timer has to be stopped on release, as nothing in OnControlTimer ends the repeat.
    KillControlTimer(timer);
    if (GetNotifyMask() & qm::kNotifyEndOnKeyOrSpinRelease) {
        // Reported here, the steps are not the box's to commit again.
        m_edit->StepsCommitted();
        NotifyParent(CCN_END);
    }
}

void CEditCtrl::OnControlTimer(int id)
{
    if (id != qm::kSpinUpTimer && id != qm::kSpinDownTimer)
        return;
    // Held: the first repeat after 500 ms, then every 30 ms.
    SetControlTimer(id, qm::kSpinRepeatMs);
    stepInner(id == qm::kSpinUpTimer);
}

void CEditCtrl::OpenPopupSlider(const wxPoint& cursorScreen)
{
    wxWeakRef<CEditCtrl> self(this);
    const wxPoint bottom = ClientToScreen(wxPoint(0, GetClientSize().y));
    auto* popup = new CEditSliderWnd(this, wxPoint(cursorScreen.x, bottom.y));
    // Copied out before the run, because the popup is destroyed at the end of this method.
    m_lastPopupRect = popup->GetPlacedRect();
    popup->RunModal();
    popup->Destroy();
    if (self)
        Refresh(false);
}
