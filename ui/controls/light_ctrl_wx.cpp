/*
 * Puts draggable handles on a black field: a shared base finds, drags and reports them, and two
 * controls supply and paint them. Handles are kept in client pixels. The setters map values to
 * pixels with the current area, a drag writes the pixel through HandleAt, and the getters map it
 * back. Create therefore has to give the area its size before values are set, and the owner reads
 * new values once the release is notified.
 */
#include "ui/controls/light_ctrl_wx.h"

#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/point_ctrl_math.h"

#include <wx/dc.h>
#include <wx/weakref.h>

namespace {

constexpr int kEyeRadius = 4;
constexpr int kDiamondHalfWidth = 16;
constexpr int kDiamondHalfHeight = 8;
constexpr int kLightHalfSide = 4;
constexpr int kLightFrameGap = 2;
const wxColour kCentreGrey(106, 106, 106);
const wxColour kLightFrames[kLightCount] = {wxColour(255, 0, 0), wxColour(0, 255, 0), wxColour(0, 0, 255)};

uint8_t channel(float intensity)
{
    // Truncated like the swatch's bytes; out-of-range values are held.
    const float v = intensity * 255.0f;
    // Limited before the cast, since converting a float beyond the range of uint8_t is undefined.
    // An intensity of 0.5 gives 127.5, stored as 127.
    return static_cast<uint8_t>(v <= 0.0f ? 0.0f : v >= 255.0f ? 255.0f : v);
}

} // namespace

namespace qm {

bool PointCtrlBase::Create(wxWindow* parent, int id, const wxRect& rect, long style)
{
    if (!CreateControl(parent, id, rect, style))
        return false;
    // The requested size serves until a size event brings the real client size.
    m_area = PointCtrlArea(rect.width, rect.height);
    Bind(wxEVT_LEFT_DOWN, &PointCtrlBase::OnLeftDown, this);
    Bind(wxEVT_MOTION, &PointCtrlBase::OnMotion, this);
    Bind(wxEVT_SIZE, &PointCtrlBase::OnSize, this);
    return true;
}

void PointCtrlBase::OnSize(wxSizeEvent& event)
{
    const wxSize s = GetClientSize();
    m_area = PointCtrlArea(s.x, s.y);
    event.Skip();
}

// The lowest index wins where handles overlap, so in the light control the eye is taken before a
// light beneath the same point.
int PointCtrlBase::hitAt(Point p)
{
    for (int i = 0; i < HandleCount(); ++i)
        if (HitsHandle(HandleAt(i), p))
            return i;
    return -1;
}

// Runs the whole drag inside the press handler: the loop takes mouse events from the session until
// the button comes up or the session ends.
void PointCtrlBase::OnLeftDown(wxMouseEvent& event)
{
    if (HasCapture())
        ReleaseMouse();
    const Point p{event.GetX(), event.GetY()};
    const int hit = hitAt(p);
    if (hit < 0)
        return;
    m_press = p;
    m_hit = hit;
    // The control may be destroyed while the loop waits for input. The weak reference then turns
    // null, and no member may be touched after that.
    wxWeakRef<PointCtrlBase> self(this);
    std::unique_ptr<MouseSession> session = StartMouseSession();
    MouseEvent ev;
    bool released = false;
    while (session->next(ev)) {
        if (!self)
            return;
        if (ev.kind == MouseEventKind::LeftUp) {
            released = true;
            break;
        }
        if (ev.kind != MouseEventKind::Move)
            continue;
        const Point to = ClampToArea(m_area, ev.pt);
        Point& handle = HandleAt(m_hit);
        // A pointer moving outside the area often clamps to the same point again; skipping it
        // saves a redraw.
        if (!(to == handle)) {
            handle = to;
            RedrawNow();
        }
    }
    if (!self)
        return;
    // The session ends and the hit is cleared before the owner hears of the release, so its
    // handler runs with no drag in progress. Notify comes last, so nothing here touches the
    // control after the handler returns.
    session.reset();
    m_hit = -1;
    // A session that ends without a release sends nothing, and the handle stays where the last
    // move put it.
    if (released)
        Sink().Notify(NTF_POINT_RELEASED);
}

void PointCtrlBase::OnMotion(wxMouseEvent& event)
{
    const bool over = hitAt(Point{event.GetX(), event.GetY()}) >= 0;
    SetCursor(wxCursor(over ? wxCURSOR_HAND : wxCURSOR_ARROW));
    event.Skip();
}

void PointCtrlBase::DrawField(wxDC& dc, const wxSize& size)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    const Rect client{0, 0, size.x, size.y};
    // A sunken edge two pixels wide.
    DrawEdge(dc, client, false);
}

void PointCtrlBase::DrawEye(wxDC& dc, Point p)
{
    dc.SetPen(wxPen(*wxRED));
    dc.SetBrush(wxBrush(*wxRED));
    dc.DrawEllipse(p.x - kEyeRadius, p.y - kEyeRadius, 2 * kEyeRadius, 2 * kEyeRadius);
    // DrawLines does not close the figure, so the top corner is given again as the fifth point.
    const wxPoint diamond[5] = {{p.x, p.y - kDiamondHalfHeight},
                                {p.x - kDiamondHalfWidth, p.y},
                                {p.x, p.y + kDiamondHalfHeight},
                                {p.x + kDiamondHalfWidth, p.y},
                                {p.x, p.y - kDiamondHalfHeight}};
    dc.SetPen(wxPen(*wxYELLOW));
    dc.DrawLines(5, diamond);
}

} // namespace qm

// --- CShadowEyeCtrl ---

void CShadowEyeCtrl::SetPoint(const CVector3& shadow)
{
    // The vector is kept as given. A drag changes only m_point, so GetVector still returns this
    // one while GetPoint follows the handle.
    m_shadow = shadow;
    m_point = qm::ShadowValueToPixel(GetArea(), shadow.x, shadow.y);
    RedrawNow();
}

void CShadowEyeCtrl::GetPoint(float& x, float& y) const
{
    qm::ShadowPixelToValue(GetArea(), m_point, x, y);
}

void CShadowEyeCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    DrawField(dc, size);
    DrawEye(dc, m_point);
}

// --- CLightCtrl ---

void CLightCtrl::SetLights(const CLight lights[kLightCount], const CVector3& eye)
{
    for (int i = 0; i < kLightCount; ++i)
        m_lights[i] = lights[i];
    m_eye = eye;
    const qm::Rect area = GetArea();
    // The eye takes handle 0, so light i sits at handle i + 1 here, in GetLights and in the
    // painting.
    m_handles[0] = qm::LightValueToPixel(area, eye.x, eye.y);
    for (int i = 0; i < kLightCount; ++i)
        m_handles[static_cast<size_t>(i) + 1] =
            qm::LightValueToPixel(area, lights[i].m_vector.x, lights[i].m_vector.y);
    RedrawNow();
}

// Writes only x and y of each light's vector; z, the on flag and the intensities in the caller's
// array stay as they were.
void CLightCtrl::GetLights(CLight lights[kLightCount], float& eyeX, float& eyeY) const
{
    const qm::Rect area = GetArea();
    for (int i = 0; i < kLightCount; ++i)
        qm::LightPixelToValue(area, m_handles[static_cast<size_t>(i) + 1], lights[i].m_vector.x,
                              lights[i].m_vector.y);
    qm::LightPixelToValue(area, m_handles[0], eyeX, eyeY);
}

void CLightCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    DrawField(dc, size);
    const qm::Rect area = GetArea();
    const int cx = (area.left + area.right) / 2;
    const int cy = (area.top + area.bottom) / 2;
    // Half sizes of the centre mark: an area 200 pixels wide gives 5, so the mark is 10 wide, a
    // twentieth of the area.
    const int hx = area.width() / 40;
    const int hy = area.height() / 40;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kCentreGrey));
    dc.DrawRectangle(cx - hx, cy - hy, 2 * hx, 2 * hy);
    DrawEye(dc, m_handles[0]);
    for (int i = 0; i < kLightCount; ++i) {
        const CLight& light = m_lights[i];
        // A light that is off is not painted, though GetLights still reads its handle back.
        if (light.m_enabled == 0)
            continue;
        const qm::Point p = m_handles[static_cast<size_t>(i) + 1];
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(channel(light.m_intensityRed), channel(light.m_intensityGreen),
                                     channel(light.m_intensityBlue))));
        dc.DrawRectangle(p.x - kLightHalfSide, p.y - kLightHalfSide, 2 * kLightHalfSide, 2 * kLightHalfSide);
        // 4 + 2 = 6, a 12 pixel frame around the 8 pixel square. Its colour tells which light it
        // is, whatever the light's own colour; the transparent brush keeps that colour visible
        // inside.
        const int frame = kLightHalfSide + kLightFrameGap;
        dc.SetPen(wxPen(kLightFrames[i]));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(p.x - frame, p.y - frame, 2 * frame, 2 * frame);
    }
}
