/*
 * Implements an integer slider with a thumb on a ruler and a variant that edits one colour channel
 * above a coloured bar. Value and thumb position are kept in step from either side: SetPos derives
 * the thumb from the value, moveThumb the value from the thumb. Mouse and keyboard changes are
 * then reported through notify, while values set by the program are not. The variant overrides the
 * thumb's size and place, the record and the painting, and inherits the input handling. A
 * notification's receiver may destroy the control, so weak references are tested before it is
 * touched again.
 */
#include "ui/controls/slider_ctrl_bar_wx.h"

#include "geometry/interaction/dc_draw_wx.h"
#include "ui/controls/color_ref.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/slider_draw_wx.h"

#include <wx/image.h>
#include <wx/weakref.h>

#include <algorithm>

namespace qm {

std::vector<uint32_t> AlphaTrackPixels()
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kAlphaTrackWidth) * kAlphaTrackHeight);
    for (int y = 0; y < kAlphaTrackHeight; ++y) {
        for (int x = 0; x < kAlphaTrackWidth; ++x) {
            // Squares of 4 by 4 pixels alternate between 255 and 192. The next line scales them by
            // (108 - x) / 108, so column 0 keeps its full brightness and column 108 is black.
            const int check = ((x / 4) + (y / 4)) % 2 == 0 ? 255 : 192;
            const int c = check * (kAlphaTrackWidth - 1 - x) / (kAlphaTrackWidth - 1);
            pixels[static_cast<size_t>(y) * kAlphaTrackWidth + x] =
                0xFF000000u | uint32_t(c) << 16 | uint32_t(c) << 8 | uint32_t(c);
        }
    }
    return pixels;
}

int ChannelOfStyle(long style)
{
    if (style & kSliderChannelAlpha)
        return kChannelAlpha;
    if (style & kSliderChannelRed)
        return kChannelRed;
    if (style & kSliderChannelGreen)
        return kChannelGreen;
    if (style & kSliderChannelBlue)
        return kChannelBlue;
    return kChannelAlpha;
}

} // namespace qm

bool CSliderCtrlBar::Create(wxWindow* parent, int id, const wxRect& rect, long style, const wxString& text)
{
    // wxWANTS_CHARS brings the arrow keys and Tab to OnKeyDown instead of the dialog's navigation,
    // which is why that handler must move the focus on Tab itself.
    if (!CreateControl(parent, id, rect, style, text, wxWANTS_CHARS))
        return false;
    updateTrack();
    m_thumbX = m_track.start;
    Bind(wxEVT_LEFT_DOWN, &CSliderCtrlBar::OnLeftDown, this);
    Bind(wxEVT_KEY_DOWN, &CSliderCtrlBar::OnKeyDown, this);
    Bind(wxEVT_SIZE, &CSliderCtrlBar::OnSize, this);
    Bind(qm::ControlMessage(WM_SLIDER_VALUE), &CSliderCtrlBar::OnValueMessage, this);
    RepaintOnFocusChange();
    return true;
}

void CSliderCtrlBar::updateTrack()
{
    // ThumbWidth is virtual, so the track is already laid out for the derived slider's narrower
    // thumb when the base Create calls this.
    m_track = qm::SliderTrackFor(GetClientSize().x, ThumbWidth());
}

void CSliderCtrlBar::OnSize(wxSizeEvent& event)
{
    // The track follows the control's width; the value stays.
    updateTrack();
    m_thumbX = qm::SliderThumbFromValue(m_value, m_track, m_minimum, m_maximum);
    Refresh(false);
    event.Skip();
}

void CSliderCtrlBar::SetPos(int value)
{
    if (value == m_value)
        return;
    // The inner max keeps the bounds valid for std::clamp even if the range was set with its
    // maximum below its minimum.
    m_value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    m_thumbX = qm::SliderThumbFromValue(m_value, m_track, m_minimum, m_maximum);
    Refresh(false);
}

void CSliderCtrlBar::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // A range of one value would have a span of zero, which leaves nothing to map the track onto.
    // The stored value is not clamped to the new range here.
    m_maximum = maximum == minimum ? minimum + 1 : maximum;
}

void CSliderCtrlBar::GetRange(int& minimum, int& maximum) const
{
    minimum = m_minimum;
    maximum = m_maximum;
}

void CSliderCtrlBar::SetThumbColor(uint32_t colorRef)
{
    m_thumbColor = colorRef;
    Refresh(false);
}

qm::Rect CSliderCtrlBar::ThumbRect() const
{
    const int bottom = GetClientSize().y;
    return qm::SliderThumbRect(m_thumbX, bottom - (ThumbHeight() / 2 + 2), ThumbWidth(), ThumbHeight());
}

std::vector<uint8_t> CSliderCtrlBar::Record() const
{
    // Only the low byte travels, so a value of 300 would go out as 44; GetPos and WM_SLIDER_VALUE
    // give the whole number.
    return {static_cast<uint8_t>(m_value & 0xFF)};
}

void CSliderCtrlBar::notify(int code)
{
    Sink().Notify(code, Record());
}

void CSliderCtrlBar::PaintControl(wxDC& dc, const wxSize& size)
{
    const int bottom = size.y;
    qm::DrawThumbUp(dc, ThumbRect(), qm::ColourFromColorRef(m_thumbColor));
    qm::DrawSliderRuler(dc, m_track.start, m_track.end, bottom - (ThumbHeight() + 4), 5);
    if (HasFocus())
        qm::DrawFocusRect(dc, qm::Rect{0, 0, size.x, size.y});
}

void CSliderCtrlBar::moveThumb(int x)
{
    // The x may lie outside the track, as when a click lands beside its ends; it is clamped before
    // the value is derived. Reporting is left to the caller.
    m_thumbX = qm::ClampToTrack(x, m_track);
    m_value = qm::SliderValueFromThumb(m_thumbX, m_track, m_minimum, m_maximum);
    RedrawNow();
}

void CSliderCtrlBar::drag(bool relative)
{
    // FollowSliderDrag returns only when the drag is over, and each notification sent meanwhile
    // can destroy this control. The callback therefore tests the weak reference before using any
    // member, and so does the code after the drag.
    wxWeakRef<CSliderCtrlBar> self(this);
    m_dragging = true;
    auto session = StartMouseSession();
    const qm::SliderDragResult result = qm::FollowSliderDrag(
        *session, relative, [this] { return static_cast<float>(m_thumbX); },
        [this, self](float x) {
            if (!self)
                return;
            moveThumb(static_cast<int>(x));
            notify(NTF_SLIDER_CHANGING);
        });
    // The mouse session ends before the end notification goes out, and also when the control is
    // gone.
    session.reset();
    if (!self)
        return;
    // A drag stopped by another press sends no end notification. The flag is cleared before
    // notifying, so a receiver that asks IsDragging gets false.
    const bool wasDragging = m_dragging && !result.stoppedByPress;
    m_dragging = false;
    // Released, or the capture went elsewhere: owners commit on the end
    // notification either way.
    if (wasDragging)
        notify(NTF_SLIDER_END);
}

void CSliderCtrlBar::RunPopupDrag()
{
    drag(true);
}

void CSliderCtrlBar::OnLeftDown(wxMouseEvent& event)
{
    if (!IsEnabled())
        return;
    wxWeakRef<CSliderCtrlBar> self(this);
    if (AcceptsFocus() && !HasFocus())
        SetFocus();
    const qm::Point p{event.GetX(), event.GetY()};
    // The hit test uses the virtual ThumbRect, so it follows the thumb wherever the derived class
    // paints it. Nothing may touch the control after drag returns, since it may no longer exist.
    if (qm::RectContains(ThumbRect(), p)) {
        drag(false);
        return;
    }
    // A click on the track jumps there and is over at once: the end
    // notification follows, so that owners that commit on it see the click.
    moveThumb(p.x);
    notify(NTF_SLIDER_CHANGING);
    if (self)
        notify(NTF_SLIDER_END);
}

void CSliderCtrlBar::OnKeyDown(wxKeyEvent& event)
{
    // With the range 0 to 255 a page is 25; ranges under 10 still move by 1.
    const int page = std::max(1, (m_maximum - m_minimum) / 10);
    int target = m_value;
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_DOWN:
        target = m_value - 1;
        break;
    case WXK_RIGHT:
    case WXK_UP:
        target = m_value + 1;
        break;
    case WXK_PAGEDOWN:
        target = m_value - page;
        break;
    case WXK_PAGEUP:
        target = m_value + page;
        break;
    case WXK_HOME:
        target = m_minimum;
        break;
    case WXK_END:
        target = m_maximum;
        break;
    case WXK_TAB:
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    default:
        event.Skip();
        return;
    }
    target = std::clamp(target, m_minimum, m_maximum);
    // A key that can't move the value, such as Right at the maximum, is consumed without a
    // notification.
    if (target == m_value)
        return;
    wxWeakRef<CSliderCtrlBar> self(this);
    SetPos(target);
    notify(NTF_SLIDER_CHANGING);
    if (self)
        notify(NTF_SLIDER_END);
}

void CSliderCtrlBar::OnValueMessage(qm::ControlMessageEvent& event)
{
    // A WPARAM of 0 sets the value from LPARAM without notifying, and 1 writes the current value
    // to the int that LPARAM points to.
    if (event.GetWParam() == 0)
        SetPos(static_cast<int>(event.GetLParam()));
    else if (event.GetWParam() == 1)
        *event.GetLParamPtr<int>() = m_value;
    event.SetResult(1);
}

bool CSliderBarCtrl::Create(wxWindow* parent, int id, const wxRect& rect, long style, const wxString& text)
{
    // The channel is set before the base Create so that a record or a paint during creation
    // already uses it.
    m_channel = qm::ChannelOfStyle(style);
    if (!CSliderCtrlBar::Create(parent, id, rect, style, text))
        return false;
    // A colour broadcast sets the channel's byte without notifying.
    Bind(qm::NotifyEvent(NTF_COLOR_BROADCAST), [this](qm::ControlNotifyEvent& e) {
        // The broadcast carries a packed ARGB colour at offset 0 of its record.
        SetPos(qm::ArgbChannel(e.RecordU32(0), m_channel));
        Refresh(false);
    });
    return true;
}

qm::Rect CSliderBarCtrl::ThumbRect() const
{
    // This thumb sits at the top edge and points down at the bar, which starts one row below it.
    return qm::SliderThumbRect(GetThumbX(), ThumbHeight() / 2, ThumbWidth(), ThumbHeight());
}

std::vector<uint8_t> CSliderBarCtrl::Record() const
{
    return {static_cast<uint8_t>(GetPos() & 0xFF), static_cast<uint8_t>(m_channel)};
}

void CSliderBarCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    qm::DrawThumbDown(dc, ThumbRect(), *wxBLACK);
    const qm::SliderTrack track = GetTrack();
    const qm::Rect bar{track.start, ThumbHeight() + 1, track.end, size.y};
    // A control no taller than the thumb leaves no bar, and wxImage can't be rescaled to an empty
    // size.
    if (!bar.isEmpty()) {
        if (m_channel == qm::kChannelAlpha) {
            const std::vector<uint32_t> pixels = qm::AlphaTrackPixels();
            wxImage image(qm::kAlphaTrackWidth, qm::kAlphaTrackHeight);
            for (int i = 0; i < qm::kAlphaTrackWidth * qm::kAlphaTrackHeight; ++i) {
                const uint32_t p = pixels[static_cast<size_t>(i)];
                image.SetRGB(i % qm::kAlphaTrackWidth, i / qm::kAlphaTrackWidth, (p >> 16) & 0xFF, (p >> 8) & 0xFF,
                             p & 0xFF);
            }
            // Nearest-neighbour scaling keeps the edges of the checks sharp.
            image.Rescale(bar.width(), bar.height(), wxIMAGE_QUALITY_NEAREST);
            dc.DrawBitmap(wxBitmap(image), bar.left, bar.top, false);
        } else {
            // Indexed by channel: 1 red, 2 green, 3 blue. Entry 0 only holds the place of alpha,
            // which the branch above draws.
            const uint32_t pure[] = {0, 0xFF0000, 0x00FF00, 0x0000FF};
            qm::FillRectDc(dc, bar, qm::ColourFromArgb(0xFF000000u | pure[m_channel]));
        }
    }
    if (HasFocus())
        qm::DrawFocusRect(dc, qm::Rect{0, 0, size.x, size.y});
}
