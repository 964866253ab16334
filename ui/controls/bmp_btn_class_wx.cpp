/*
 * Draws a picture button and turns mouse, keys and a hold timer into click and hold notifications.
 * SetImage prepares a bitmap for each state; PaintControl picks one and, for a flat button, also
 * decides from the pointer position whether it is hovered, so hover is refreshed by redrawing. A
 * press runs its own mouse loop in OnLeftDown and shares m_pressed with the timer and with
 * release, where 0 means that a hold has used up the press. Mouse and keyboard meet in click,
 * which toggles the check state and reports it.
 */
#include "ui/controls/bmp_btn_class_wx.h"

#include "geometry/interaction/dc_draw_wx.h"
#include "platform/data_folder.h"
#include "render/images/dib_helpers_wx.h"
#include "render/images/dib_pixels.h"
#include "ui/controls/color_ref.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"

#include <wx/utils.h>
#include <wx/weakref.h>

// Shared by all buttons so that the one the pointer enters can redraw the one it left. It owns
// nothing, and the destructor clears it so that it does not point to a destroyed button.
CBmpBtnClass* CBmpBtnClass::s_lastHovered = nullptr;

namespace qm {

std::string ButtonImagePath(const std::string& imageName)
{
    // A slash, backslash or dot marks a path or file name, which is used as it stands; a bare name
    // such as "open" goes through GetDataTgaPath.
    if (imageName.find_first_of("/\\") != std::string::npos || imageName.find('.') != std::string::npos)
        return imageName;
    return GetDataTgaPath(imageName);
}

} // namespace qm

namespace {

// The picture over the background with its one-pixel margin.
wxBitmap faceOver(const CPixelBuffer& picture, uint32_t argb)
{
    // Works on a copy, because the same loaded picture is laid over more than one background.
    CPixelBuffer face(picture);
    face.CompositeOverColor(argb);
    return CreateBitmapFromPixels(face, nullptr, true, false);
}

} // namespace

CBmpBtnClass::~CBmpBtnClass()
{
    if (s_lastHovered == this)
        s_lastHovered = nullptr;
}

bool CBmpBtnClass::Create(const wxString& text, long style, const wxRect& rect, wxWindow* parent, int id)
{
    if (!CreateControl(parent, id, rect, style, text, wxWANTS_CHARS))
        return false;
    if (!text.empty())
        SetToolTip(text);
    Bind(wxEVT_LEFT_DOWN, &CBmpBtnClass::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CBmpBtnClass::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CBmpBtnClass::OnLeave, this);
    Bind(wxEVT_KEY_DOWN, &CBmpBtnClass::OnKeyDown, this);
    RepaintOnFocusChange();
    return true;
}

void CBmpBtnClass::SetImage(const std::string& imageName, bool highlight, const wxString& tooltip)
{
    CPixelBuffer picture;
    // Read once, transparent around the one-pixel margin; each face then
    // lays it over its own background.
    if (qm::loadImageOverBackground(qm::ButtonImagePath(imageName), 0, 1, picture)) {
        const uint32_t face = qm::ArgbFromColorRef(GetButtonFaceColor());
        m_faces[kNormal] = faceOver(picture, face);
        m_faces[kFocus] = m_faces[kNormal];
        m_faces[kDisabled] = m_faces[kNormal];
        // Without highlight a checked button keeps the normal background and shows its state by
        // the edge alone.
        m_faces[kSelected] = highlight ? faceOver(picture, qm::kBmpBtnSelectedArgb) : m_faces[kNormal];
        // As small as the face: the top left corner stays.
        wxSize size = GetSize();
        // The button can shrink but not grow: with a face 24 wide, a width of 30 becomes 24 and a
        // width of 20 stays.
        size.x = std::min(size.x, m_faces[kNormal].GetWidth());
        size.y = std::min(size.y, m_faces[kNormal].GetHeight());
        if (size != GetSize())
            SetSize(size);
    } else {
        // A failed load clears the faces, so an earlier picture does not stay; painting then draws
        // just the edges and marks.
        for (wxBitmap& f : m_faces)
            f = wxBitmap();
    }
    m_flat = true;
    // An empty tooltip falls back to the label; when both are empty, the tooltip set before
    // remains.
    const wxString tip = tooltip.empty() ? GetLabel() : tooltip;
    if (!tip.empty())
        SetToolTip(tip);
    Refresh(false);
}

void CBmpBtnClass::SetCheck(int check)
{
    // Set from code, the state is redrawn but not reported, unlike the toggle in click.
    m_check = check;
    RedrawNow();
}

bool CBmpBtnClass::insideClient(const wxPoint& p) const
{
    const wxSize s = GetClientSize();
    return p.x >= 0 && p.y >= 0 && p.x < s.x && p.y < s.y;
}

bool CBmpBtnClass::cursorOverButton() const
{
    wxRect r = GetScreenRect();
    // The outermost two pixels do not count as over the button.
    r.Deflate(2);
    return r.Contains(wxGetMousePosition());
}

void CBmpBtnClass::PaintControl(wxDC& dc, const wxSize& size)
{
    const bool checked = m_check != 0;
    // The order of the tests ranks the states: checked wins over disabled, and disabled over
    // focused.
    Face face = kNormal;
    if (checked)
        face = kSelected;
    else if (!IsEnabled())
        face = kDisabled;
    else if (HasFocus())
        face = kFocus;
    const wxBitmap& bitmap = m_faces[face].IsOk() ? m_faces[face] : m_faces[kNormal];
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, 0, 0, false);

    const qm::Rect all{0, 0, size.x, size.y};
    if (m_flat) {
        const wxColour faceColour = qm::ControlFaceColour();
        qm::FrameRectDc(dc, all, faceColour);
        qm::FrameRectDc(dc, qm::Rect{1, 1, size.x - 1, size.y - 1}, faceColour);
        // m_hovered records whether this paint drew the raised edge. OnMotion and CheckMouseLeave
        // rely on it to see whether a redraw is needed.
        m_hovered = false;
        if (!checked && cursorOverButton()) {
            qm::DrawEdge(dc, all, true);
            m_hovered = true;
        }
    }
    // With m_edgeWhenChecked at 0 there is an edge at all times, sunken during a press; otherwise
    // an edge appears here for a checked button alone, and it is sunken.
    if (m_edgeWhenChecked == 0)
        qm::DrawEdge(dc, all, !m_pushedLook);
    else if (checked)
        qm::DrawEdge(dc, all, false);
    if (m_subItemTriangle) {
        const wxPoint tri[3] = {{size.x - 4, size.y - 2}, {size.x - 2, size.y - 2}, {size.x - 2, size.y - 4}};
        qm::FillPolygonDc(dc, tri, 3, *wxBLACK);
    }
    if (HasFocus())
        qm::DrawFocusRect(dc, qm::Rect{3, 3, size.x - 3, size.y - 3});
}

void CBmpBtnClass::OnMotion(wxMouseEvent& event)
{
    if (m_flat && !m_hovered) {
        // The previous button may still show its hover edge. Its redraw finds the pointer
        // elsewhere and drops the edge.
        if (s_lastHovered && s_lastHovered != this && s_lastHovered->m_hovered)
            s_lastHovered->RedrawNow();
        s_lastHovered = this;
        RedrawNow();
    }
    event.Skip();
}

void CBmpBtnClass::OnLeave(wxMouseEvent& event)
{
    CheckMouseLeave();
    event.Skip();
}

void CBmpBtnClass::CheckMouseLeave()
{
    // Leaving is tested against the real pointer position; the redraw then clears m_hovered.
    if (m_hovered && !cursorOverButton())
        RedrawNow();
}

void CBmpBtnClass::OnLeftDown(wxMouseEvent& event)
{
    if (!IsEnabled())
        return;
    // Code that runs during the press may destroy the button, so this is checked after the loop
    // before a member is touched.
    wxWeakRef<CBmpBtnClass> self(this);
    // A system button takes the keyboard focus at the press: a field left
    // by the click commits, and the keys act where the user now is.
    if (!HasFocus())
        SetFocus();
    m_pressed = 1;
    m_lastPointer = event.GetPosition();
    m_pushedLook = true;
    RedrawNow();
    const bool longPress = HasControlStyle(qm::kBmpBtnStyleLongPress);
    if (longPress)
        SetControlTimer(qm::kLongPressTimer, qm::kLongPressMs);

    // The button holds the mouse until the release, as a system button does.
    auto session = StartMouseSession();
    qm::MouseEvent ev;
    bool released = false;
    while (session->next(ev)) {
        // Kept as a member because the timer brings no pointer position of its own.
        m_lastPointer = wxPoint(ev.pt.x, ev.pt.y);
        if (ev.kind == qm::MouseEventKind::LeftUp) {
            released = true;
            break;
        }
        // The pushed look follows the pointer in and out of the button. Once a hold has set
        // m_pressed to 0, it stays off until the release.
        const bool look = m_pressed != 0 && insideClient(m_lastPointer);
        if (look != m_pushedLook) {
            m_pushedLook = look;
            RedrawNow();
        }
    }
    // The mouse is given back before the click is reported, so its handlers do not run under the
    // capture.
    session.reset();
    if (!self)
        return;
    m_pushedLook = false;
    if (released) {
        release(m_lastPointer);
        return;
    }
    // The capture went elsewhere: no click.
    if (longPress)
        KillControlTimer(qm::kLongPressTimer);
    m_pressed = 0;
    RedrawNow();
}

void CBmpBtnClass::OnControlTimer(int id)
{
    if (id != qm::kLongPressTimer)
        return;
    // Stopped at once, so a press gives at most one hold. With the pointer outside at this moment
    // m_pressed stays 1, and a release back inside still counts as a click.
    KillControlTimer(qm::kLongPressTimer);
    if (!insideClient(m_lastPointer))
        return;
    // A hold switches the check on whatever it was, where a click toggles it. The notification
    // comes last, after the state is complete.
    m_check = 1;
    m_pressed = 0;
    m_pushedLook = false;
    RedrawNow();
    Sink().Notify(NTF_BUTTON_HOLD);
}

void CBmpBtnClass::release(const wxPoint& at)
{
    if (HasControlStyle(qm::kBmpBtnStyleLongPress)) {
        KillControlTimer(qm::kLongPressTimer);
        // The long press has fired: the release is swallowed.
        if (m_pressed == 0)
            return;
    }
    m_pressed = 0;
    RedrawNow();
    if (insideClient(at))
        click();
}

void CBmpBtnClass::click()
{
    wxWeakRef<CBmpBtnClass> self(this);
    // Toggled before the report, so a handler already reads the new state; any value other than 0
    // becomes 0.
    m_check = m_check ? 0 : 1;
    Sink().Notify(NTF_BUTTON_CLICK);
    if (!self)
        return;
    RedrawNow();
    // The click is reported a second time as an ordinary wxEVT_BUTTON, for handlers bound the
    // usual wx way. Nothing touches the button afterwards, since such a handler may destroy it.
    wxCommandEvent clicked(wxEVT_BUTTON, GetId());
    clicked.SetEventObject(this);
    ProcessWindowEvent(clicked);
}

void CBmpBtnClass::OnKeyDown(wxKeyEvent& event)
{
    // Space and Enter press a focused button, as the system button does,
    // with the same click as the mouse.
    const int key = event.GetKeyCode();
    if ((key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && IsEnabled()) {
        click();
        return;
    }
    // The button is created with wxWANTS_CHARS, so Tab arrives here instead of moving the focus,
    // and the move has to be made by hand.
    if (key == WXK_TAB) {
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    }
    event.Skip();
}
