#include "ui/controls/edit_slider_bar_wx.h"

#include "ui/controls/angle_dial_math.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"

#include <wx/brush.h>
#include <wx/pen.h>
#include <wx/weakref.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The pie of the ellipse inscribed in r from angle 0 counter-clockwise to
// `to` (radians; a full turn when 0), as a polygon through the centre.
std::vector<wxPoint> piePolygon(const qm::Rect& r, double to)
{
    const double cx = (r.left + r.right - 1) / 2.0;
    const double cy = (r.top + r.bottom - 1) / 2.0;
    const double rx = (r.width() - 1) / 2.0;
    const double ry = (r.height() - 1) / 2.0;
    if (to <= 0.0)
        to += 2 * std::numbers::pi;
    const int steps = std::max(2, static_cast<int>(std::ceil(to / (2 * std::numbers::pi) * 64)));
    std::vector<wxPoint> points;
    points.emplace_back(static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)));
    for (int i = 0; i <= steps; ++i) {
        const double a = to * i / steps;
        points.emplace_back(static_cast<int>(std::lround(cx + rx * std::cos(a))),
                            static_cast<int>(std::lround(cy - ry * std::sin(a))));
    }
    return points;
}

} // namespace

bool CEditSliderBar::Create(wxWindow* parent, int id, const wxRect& rect)
{
    if (!CreateControl(parent, id, rect, 0))
        return false;
    m_radius = GetClientSize().x / 2 - 5;
    Bind(wxEVT_LEFT_DOWN, &CEditSliderBar::OnLeftDown, this);
    return true;
}

void CEditSliderBar::SetAngle(float degrees)
{
    m_angle = degrees;
    RedrawNow();
}

void CEditSliderBar::PaintControl(wxDC& dc, const wxSize& size)
{
    const qm::Point centre{size.x / 2, size.y / 2};
    const qm::Point end = qm::DialWedgeEnd(centre, m_radius, m_angle);
    const qm::Rect pie{4, 4, size.x - 4, size.y - 4};
    if (pie.isEmpty())
        return;
    // The wedge ends on the radial through the end point; the same pixel
    // as the start radial would close the full disc.
    const double to = std::atan2(-(end.y - centre.y), end.x - centre.x);
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.SetBrush(wxBrush(qm::ControlFaceColour()));
    const std::vector<wxPoint> points = piePolygon(pie, to < 0 ? to + 2 * std::numbers::pi : to);
    dc.DrawPolygon(static_cast<int>(points.size()), points.data());
}

void CEditSliderBar::takeAngle(const qm::Point& p)
{
    const wxSize s = GetClientSize();
    if (auto angle = qm::DialAngleFromPoint(qm::Rect{0, 0, s.x, s.y}, p))
        m_angle = *angle;
    RedrawNow();
    qm::SendControlMessage(Sink().GetTarget(), WM_KNOB_CHANGING, 0, 0);
}

void CEditSliderBar::OnLeftDown(wxMouseEvent& event)
{
    wxWeakRef<CEditSliderBar> self(this);
    auto session = StartMouseSession();
    takeAngle(qm::Point{event.GetX(), event.GetY()});
    qm::MouseEvent ev;
    while (self && session->next(ev)) {
        if (ev.kind == qm::MouseEventKind::LeftUp)
            break;
        if (ev.kind == qm::MouseEventKind::Move)
            takeAngle(ev.pt);
    }
    session.reset();
    // Released, or the capture went elsewhere: the change is over either way.
    if (self)
        qm::SendControlMessage(Sink().GetTarget(), WM_KNOB_END, 0, 0);
}
