/*
 * Implements a slider over float values joined to a numeric edit, with a label and a unit taken
 * from the window text. The value, the thumb and the edit's number are kept together: thumb moves
 * write into the edit, and the edit's notifications move the thumb. Either way the owner receives
 * CCN_BEGIN, CCN_CHANGING and CCN_END as commands from this control. Create must come before
 * SetRange or SetValueAndEdit, because both use the edit it makes. Owners may destroy the control
 * while handling a command, so mouse handling tests a weak reference between commands.
 */
#include "ui/controls/slider_ctrl_edit_wx.h"

#include "geometry/interaction/dc_draw_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/edit_ctrl_wx.h"
#include "ui/controls/slider_draw_wx.h"

#include <wx/dcmemory.h>
#include <wx/weakref.h>

#include <algorithm>

namespace {

constexpr int kThumbWidth = 12;
constexpr int kThumbHeight = 6;

wxSize textExtent(const wxFont& font, const wxString& text)
{
    // A memory DC needs a bitmap selected before it can measure text; one pixel is enough, as
    // nothing is drawn.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(font);
    return dc.GetTextExtent(text);
}

} // namespace

bool CSliderCtrlEdit::Create(wxWindow* parent, int id, const wxRect& rect, long style, const wxString& text)
{
    if (!CreateControl(parent, id, rect, style, text))
        return false;
    // The font has to exist before placeEdit, which measures the unit text with it.
    m_labelFont = wxFont(wxFontInfo(wxSize(0, 12)).Family(wxFONTFAMILY_SWISS).Weight(wxFONTWEIGHT_MEDIUM));
    const int width = GetClientSize().x;
    m_track = qm::SliderTrackF{static_cast<float>(kThumbWidth / 2), static_cast<float>(width - kThumbWidth / 2)};
    m_thumbX = m_track.start;

    // As a child window the edit is deleted by wxWidgets together with this control. Its size here
    // is provisional until placeEdit sets the real one.
    m_edit = new CEditCtrl;
    m_edit->Create(qm::kWindowBorder, wxRect(0, 0, 1, 1), this, qm::kSliderEditId);
    m_edit->SetRange(-100, 100);
    placeEdit();
    SetValueAndEdit(0.0f);

    Bind(wxEVT_LEFT_DOWN, &CSliderCtrlEdit::OnLeftDown, this);
    Bind(wxEVT_SIZE, &CSliderCtrlEdit::OnSize, this);
    Bind(qm::ControlMessage(WM_SLIDER_VALUE), &CSliderCtrlEdit::OnValueMessage, this);
    for (int code : {CCN_BEGIN, CCN_CHANGING, CCN_END})
        Bind(qm::CommandNotifyEvent(code), &CSliderCtrlEdit::OnEditCommand, this, qm::kSliderEditId);
    return true;
}

void CSliderCtrlEdit::SetServices(const qm::ControlServices& services)
{
    CustomControl::SetServices(services);
    if (m_edit)
        m_edit->SetServices(services);
}

wxString CSliderCtrlEdit::GetLabelPart() const
{
    const wxString text = GetLabel();
    // The search runs from the end, so the last '|' divides the text: "Size|px" gives the label
    // "Size" and the unit "px", and "a|b|c" gives "a|b" and "c". Without a bar everything is
    // label.
    const int bar = text.Find('|', true);
    return bar == wxNOT_FOUND ? text : text.Left(static_cast<size_t>(bar));
}

wxString CSliderCtrlEdit::GetUnitPart() const
{
    const wxString text = GetLabel();
    const int bar = text.Find('|', true);
    return bar == wxNOT_FOUND ? wxString() : text.Mid(static_cast<size_t>(bar) + 1);
}

wxRect CSliderCtrlEdit::textRect(const wxString& part, bool atRight) const
{
    if (part.empty())
        return {};
    const wxSize client = GetClientSize();
    const wxSize extent = textExtent(m_labelFont, part);
    // One line height for both parts, from the whole window text.
    const int lineHeight = textExtent(m_labelFont, GetLabel().empty() ? wxString("Ag") : GetLabel()).y;
    // The unit ends 8 pixels from the right edge. The 16 rows left free below the text belong to
    // the slider strip.
    const int x = atRight ? client.x - extent.x - 8 : 6;
    return wxRect(x, client.y - lineHeight - 16, extent.x, lineHeight);
}

wxRect CSliderCtrlEdit::GetLabelRect() const
{
    return textRect(GetLabelPart(), false);
}

wxRect CSliderCtrlEdit::GetUnitRect() const
{
    return textRect(GetUnitPart(), true);
}

void CSliderCtrlEdit::placeEdit()
{
    const wxSize s = GetClientSize();
    int left = s.x - 55;
    int right = s.x - 8;
    const wxString unit = GetUnitPart();
    if (!unit.empty()) {
        // The edit moves left by the unit's width plus a gap of 3. In a control 200 wide with a
        // unit of 12, it spans 130 to 177 and the unit starts at 180.
        const int shift = textExtent(m_labelFont, unit).x + 3;
        left -= shift;
        right -= shift;
    }
    m_edit->SetSize(left, s.y - 32, std::max(0, right - left), 16);
}

void CSliderCtrlEdit::OnSize(wxSizeEvent& event)
{
    m_track =
        qm::SliderTrackF{static_cast<float>(kThumbWidth / 2), static_cast<float>(GetClientSize().x - kThumbWidth / 2)};
    // The value survives a resize and the thumb is placed anew from it.
    m_thumbX = qm::SliderThumbFromValue(m_value, m_track, m_minimum, m_maximum);
    if (m_edit)
        placeEdit();
    Refresh(false);
    event.Skip();
}

void CSliderCtrlEdit::SetRange(int minimum, int maximum)
{
    m_minimum = static_cast<float>(minimum);
    // Equal bounds are widened by 1 so that the span is never zero. The value itself is clamped to
    // the new range only when it is next set.
    m_maximum = static_cast<float>(maximum == minimum ? minimum + 1 : maximum);
    m_edit->SetRange(m_minimum, m_maximum);
}

void CSliderCtrlEdit::GetRange(float& minimum, float& maximum) const
{
    minimum = m_minimum;
    maximum = m_maximum;
}

void CSliderCtrlEdit::SetValue(float value)
{
    // The edit is deliberately left alone, which lets OnEditCommand take over its number without
    // writing back into a box the user may be typing in. SetValueAndEdit updates both.
    m_value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    m_thumbX = qm::SliderThumbFromValue(m_value, m_track, m_minimum, m_maximum);
    Refresh(false);
}

void CSliderCtrlEdit::SetValueAndEdit(float value)
{
    SetValue(value);
    // The edit gets the clamped value, not the argument, so both show the same number.
    m_edit->SetValue(m_value);
}

qm::Rect CSliderCtrlEdit::thumbRect() const
{
    const int bottom = GetClientSize().y;
    return qm::SliderThumbRect(static_cast<int>(m_thumbX), bottom - (kThumbHeight / 2 + 2), kThumbWidth, kThumbHeight);
}

void CSliderCtrlEdit::PaintControl(wxDC& dc, const wxSize& size)
{
    const int bottom = size.y;
    dc.SetFont(m_labelFont);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(GetLabelPart(), GetLabelRect().GetPosition());
    if (const wxString unit = GetUnitPart(); !unit.empty())
        dc.DrawText(unit, GetUnitRect().GetPosition());

    // The slider strip: the bottom 16 rows.
    wxDCClipper strip(dc, wxRect(0, bottom - qm::kSliderEditStripRows, size.x, qm::kSliderEditStripRows));
    qm::DrawThumbUp(dc, thumbRect(), qm::ColourFromColorRef(m_thumbColor));
    qm::DrawSliderRuler(dc, static_cast<int>(m_track.start), static_cast<int>(m_track.end), bottom - (kThumbHeight + 4),
                        2);
}

void CSliderCtrlEdit::moveThumb(float x)
{
    // The thumb keeps its fractional position, and the value is derived from the clamped position
    // rather than from the raw x. The caller sends the commands.
    m_thumbX = qm::ClampToTrack(x, m_track);
    m_value = qm::SliderValueFromThumb(m_thumbX, m_track, m_minimum, m_maximum);
    RedrawNow();
    m_edit->SetValue(m_value);
}

void CSliderCtrlEdit::OnLeftDown(wxMouseEvent& event)
{
    if (!IsEnabled())
        return;
    wxWeakRef<CSliderCtrlEdit> self(this);
    const qm::Point p{event.GetX(), event.GetY()};
    if (!qm::RectContains(thumbRect(), p)) {
        // A click on the track: the whole change at once.
        moveThumb(static_cast<float>(p.x));
        // The thumb and the edit already hold the new value when the first command goes out. Each
        // command can destroy the control, so the reference is tested before every one.
        for (int code : {CCN_BEGIN, CCN_CHANGING, CCN_END}) {
            if (!self)
                return;
            Sink().Command(code);
        }
        return;
    }
    m_dragging = true;
    auto session = StartMouseSession();
    Sink().Command(CCN_BEGIN);
    if (!self)
        return;
    // Returns when the drag ends. The callback moves the thumb before it reports, so an owner that
    // reads the value gets the current one, and it uses nothing of the control after the command.
    qm::FollowSliderDrag(
        *session, false, [this] { return m_thumbX; },
        [this, self](float x) {
            if (!self)
                return;
            moveThumb(x);
            Sink().Command(CCN_CHANGING);
        });
    // The mouse session is closed before CCN_END, whose handler is then free to open windows or
    // destroy the control.
    session.reset();
    if (!self)
        return;
    m_dragging = false;
    // Released, or the capture went elsewhere: the change is committed.
    Sink().Command(CCN_END);
}

void CSliderCtrlEdit::OnEditCommand(wxCommandEvent& event)
{
    // The value is taken over before the command is passed on, so the owner reads the new number.
    // The event's int holds the notification code, which is forwarded unchanged.
    SetValue(static_cast<float>(m_edit->GetValue()));
    Sink().Command(event.GetInt());
}

void CSliderCtrlEdit::OnValueMessage(qm::ControlMessageEvent& event)
{
    // Unlike the integer slider, LPARAM points to a float in both directions: 0 reads the new
    // value from it, 1 stores the current value there. Setting also updates the edit.
    if (event.GetWParam() == 0)
        SetValueAndEdit(*event.GetLParamPtr<float>());
    else if (event.GetWParam() == 1)
        *event.GetLParamPtr<float>() = m_value;
    event.SetResult(1);
}
