/*
 * Paints a row of flat picture buttons in one window and turns mouse clicks into menu commands for
 * the parent. Create fills three lists that share one index: the buttons, their greyed pictures
 * and their enabled states. Idle events refresh the states through the query, while painting and
 * pressing only read the stored result. The mouse handlers keep the hovered and the pressed index,
 * -1 meaning none, and a click counts when press and release hit the same button.
 */
#include "ui/object_list/object_list_tool_strip_wx.h"

#include "platform/command_ids_wx.h"
#include "ui/object_list/object_list_ids.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace qm {

namespace {

// A button is its picture and this much space around it.
constexpr int kButtonPadding = 3;

} // namespace

bool ObjectListToolStrip::Create(wxWindow* parent, std::vector<Button> buttons)
{
    if (!wxWindow::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE))
        return false;
    // wxAutoBufferedPaintDC needs this style; it also stops a separate background erase, which
    // would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_buttons = std::move(buttons);
    for (const Button& b : m_buttons)
        m_disabled.push_back(b.picture.IsOk() ? b.picture.ConvertToDisabled() : wxBitmap());
    // Buttons count as enabled until the first idle event asks, and for good if no query is set.
    m_states.assign(m_buttons.size(), true);
    Bind(wxEVT_PAINT, &ObjectListToolStrip::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ObjectListToolStrip::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &ObjectListToolStrip::OnLeftUp, this);
    Bind(wxEVT_MOTION, &ObjectListToolStrip::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &ObjectListToolStrip::OnLeave, this);
    Bind(wxEVT_IDLE, &ObjectListToolStrip::OnIdle, this);
    return true;
}

int ObjectListToolStrip::GetStripHeight() const
{
    // 15 + 3 + 2 * 3 = 24 pixels.
    return kObjectListButtonHeight + kObjectListToolBarExtra + 2 * kButtonPadding;
}

wxSize ObjectListToolStrip::DoGetBestSize() const
{
    const int width = static_cast<int>(m_buttons.size()) * (kObjectListButtonWidth + 2 * kButtonPadding) + 2;
    return wxSize(width, GetStripHeight());
}

wxRect ObjectListToolStrip::ButtonRect(int index) const
{
    // A cell is 22 x 21 pixels, so index 2 starts at x 1 + 2 * 22 = 45, and y is (24 - 21) / 2 =
    // 1. The index is not checked here.
    const int w = kObjectListButtonWidth + 2 * kButtonPadding;
    const int h = kObjectListButtonHeight + 2 * kButtonPadding;
    return wxRect(1 + index * w, (GetStripHeight() - h) / 2, w, h);
}

int ObjectListToolStrip::ButtonAt(const wxPoint& pt) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (ButtonRect(static_cast<int>(i)).Contains(pt))
            return static_cast<int>(i);
    return -1;
}

bool ObjectListToolStrip::IsButtonEnabled(int index) const
{
    // An index outside the list, including -1, counts as disabled; Press relies on this before it
    // indexes m_buttons.
    return index >= 0 && index < static_cast<int>(m_states.size()) && m_states[static_cast<size_t>(index)];
}

void ObjectListToolStrip::Press(int index)
{
    if (!IsButtonEnabled(index))
        return;
    wxCommandEvent command(wxEVT_MENU, toolkitMenuId(m_buttons[static_cast<size_t>(index)].command));
    command.SetEventObject(this);
    GetParent()->GetEventHandler()->ProcessEvent(command);
}

void ObjectListToolStrip::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const int index = static_cast<int>(i);
        const wxRect r = ButtonRect(index);
        const bool enabled = m_states[i];
        if (enabled && (index == m_hover || index == m_pressed)) {
            // Flat buttons: an edge only under the mouse, sunken while held.
            const bool sunken = index == m_pressed && index == m_hover;
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(wxSystemSettings::GetColour(sunken ? wxSYS_COLOUR_BTNSHADOW : wxSYS_COLOUR_BTNHIGHLIGHT)));
            // DrawLine leaves out its end point, so each line starts where the one before ended
            // and the corners are closed.
            dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetLeft(), r.GetTop());
            dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetTop());
            dc.SetPen(wxPen(wxSystemSettings::GetColour(sunken ? wxSYS_COLOUR_BTNHIGHLIGHT : wxSYS_COLOUR_BTNSHADOW)));
            dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom());
            dc.DrawLine(r.GetRight(), r.GetBottom(), r.GetLeft(), r.GetBottom());
        }
        const wxBitmap& picture = enabled ? m_buttons[i].picture : m_disabled[i];
        if (picture.IsOk())
            dc.DrawBitmap(picture, r.x + kButtonPadding, r.y + kButtonPadding, true);
    }
}

void ObjectListToolStrip::OnLeftDown(wxMouseEvent& event)
{
    m_pressed = ButtonAt(event.GetPosition());
    // The capture brings the release here even when the mouse has left the strip, so m_pressed
    // gets reset.
    if (m_pressed >= 0 && !HasCapture())
        CaptureMouse();
    Refresh(false);
}

void ObjectListToolStrip::OnLeftUp(wxMouseEvent& event)
{
    if (HasCapture())
        ReleaseMouse();
    // The state is cleared and the capture released before Press, because the command runs at once
    // and may open a window of its own.
    const int pressed = m_pressed;
    m_pressed = -1;
    Refresh(false);
    if (pressed >= 0 && ButtonAt(event.GetPosition()) == pressed)
        Press(pressed);
}

void ObjectListToolStrip::OnMotion(wxMouseEvent& event)
{
    const int hover = ButtonAt(event.GetPosition());
    // Moves within one button stop here, which avoids needless repaints and resetting the tooltip.
    if (hover == m_hover)
        return;
    m_hover = hover;
    if (hover >= 0)
        SetToolTip(wxString::FromUTF8(m_buttons[static_cast<size_t>(hover)].tip));
    else
        UnsetToolTip();
    Refresh(false);
}

void ObjectListToolStrip::OnLeave(wxMouseEvent&)
{
    // m_pressed is kept, so moving back onto the held button shows it sunken again.
    m_hover = -1;
    Refresh(false);
}

void ObjectListToolStrip::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!m_enabled)
        return;
    bool changed = false;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const bool on = m_enabled(m_buttons[i].command);
        changed = changed || on != m_states[i];
        m_states[i] = on;
    }
    // Repaints only on a change; an unconditional refresh would keep the idle loop redrawing the
    // strip.
    if (changed)
        Refresh(false);
}

} // namespace qm
