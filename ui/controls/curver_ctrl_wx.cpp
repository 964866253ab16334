/*
 * Lets the user edit a curve held in client pixels and, in the derived class, drag a vertical
 * guide as well. SetCurve brings the owner's curve into the plot's pixels, presses and keys change
 * m_model, and each drag step repaints first and then notifies. A press runs its whole drag inside
 * the left-down handler through runDrag, so the owner's handlers can run, and even destroy the
 * control, before that handler returns. m_plot records the rectangle the curve was last fitted to,
 * and PlotResized has to run when GetPlotRect moves away from it.
 */
#include "ui/controls/curver_ctrl_wx.h"

#include "ui/controls/control_paint_wx.h"
#include "ui/controls/curver_geometry.h"

#include <wx/dc.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <functional>

namespace {

constexpr int kGridLines = 21;
constexpr int kGuideGridRows = 4;
constexpr int kGuideGridColumns = 8;
constexpr int kCaptionX = 8;
// How near the guide a press or the pointer must be to take it.
constexpr int kGuideGrab = 4;
constexpr int kLabelHeight = 16;
constexpr int kMaximumLabelRoom = 32;
const wxColour kDefaultGuideBackground(0xC0, 0xC0, 0xC0);
const wxColour kGuideColour(0x00, 0xFF, 0x00);
const wxColour kLabelColour(0x00, 0x00, 0xFF);
constexpr const char* kSourceLabel = "Source";
constexpr const char* kTargetLabel = "Target";

qm::Rect clientRect(const wxSize& size)
{
    return qm::Rect{0, 0, size.x, size.y};
}

// Runs a drag on the control's mouse session: each move to a new point is
// handed to step; the left button's release (or the loss of the capture)
// ends it.
void runDrag(qm::CustomControl& control, std::unique_ptr<qm::MouseSession> session, const qm::Point& start,
             const std::function<void(const qm::Point&)>& step)
{
    // Becomes null if a handler run by next or step destroys the control. It is tested after both,
    // because step works on the control's members.
    wxWeakRef<qm::CustomControl> self(&control);
    qm::Point last = start;
    qm::MouseEvent ev;
    while (session->next(ev)) {
        if (!self)
            return;
        if (ev.kind == qm::MouseEventKind::LeftUp)
            break;
        // Repeated moves to the same point are dropped, so the owner gets no notification for a
        // pointer that stands still.
        if (ev.kind == qm::MouseEventKind::Move && !(ev.pt == last)) {
            last = ev.pt;
            step(ev.pt);
            if (!self)
                return;
        }
    }
}

} // namespace

// --- CCurverCtrl ---

bool CCurverCtrl::Create(wxWindow* parent, int id, const wxRect& rect, long style, const wxString& text)
{
    if (!CreateControl(parent, id, rect, style, text))
        return false;
    // The caption: a small sans-serif face, 12 pixels high.
    m_captionFont = wxFont(wxFontInfo(wxSize(0, 12)).Family(wxFONTFAMILY_SWISS).AntiAliased());
    // The handlers are virtual, so these member pointers reach the overrides in CTLCurverCtrl too.
    // Binding them again there would run them twice for one event.
    Bind(wxEVT_LEFT_DOWN, &CCurverCtrl::OnLeftDown, this);
    Bind(wxEVT_KEY_DOWN, &CCurverCtrl::OnKeyDown, this);
    Bind(wxEVT_SIZE, &CCurverCtrl::OnSize, this);
    PlotResized();
    return true;
}

qm::Rect CCurverCtrl::GetPlotRect() const
{
    return qm::CurverPlotRect(clientRect(GetClientSize()));
}

// Refits the curve from its former pixel limits to the new ones. The range and the view rectangle
// must come from the same plot, since presses are tested in client pixels against these points.
// The owner is not notified.
void CCurverCtrl::PlotResized()
{
    m_plot = GetPlotRect();
    m_model.SetRange(static_cast<float>(m_plot.left), static_cast<float>(m_plot.right),
                     static_cast<float>(m_plot.top), static_cast<float>(m_plot.bottom));
    m_model.SetViewRect(m_plot);
    Refresh(false);
}

void CCurverCtrl::OnSize(wxSizeEvent& event)
{
    // Skips the refit while the plot is unchanged. The derived plot has a minimum side: client
    // widths of 40 and 50 both give a right edge of 24.
    if (!(GetPlotRect() == m_plot))
        PlotResized();
    event.Skip();
}

void CCurverCtrl::SetCurve(const CCurvePoints& curve)
{
    m_model.CopyFrom(curve);
    m_plot = GetPlotRect();
    qm::CurveToPlot(m_model, m_plot);
    m_model.SetViewRect(m_plot);
    // A selection index that still fits the new curve is kept, even though it may now mean another
    // point.
    if (m_model.m_selected >= m_model.GetCount())
        m_model.m_selected = -1;
    Refresh(false);
}

void CCurverCtrl::GetCurve(CCurvePoints& out) const
{
    // Works on the copy, so the control's own curve stays in pixels and editing can go on.
    out.CopyFrom(m_model);
    qm::CurveFromPlot(out);
}

void CCurverCtrl::DeleteSelectedPoint()
{
    const int selected = m_model.m_selected;
    // Also covers the unselected state, -1. As the index stays, repeated deletes eat the points
    // that follow: with 5 points and index 2, two deletes leave 3 points, and index 2 is then the
    // last one and is kept.
    if (selected > 0 && selected < m_model.GetCount() - 1)
        m_model.m_points.RemoveAt(selected);
    NotifyParent();
    Refresh(false);
}

void CCurverCtrl::NotifyParent()
{
    Sink().Notify(qm::kCurveChangedCode);
}

void CCurverCtrl::Draw(wxDC& dc, const wxSize& size)
{
    DrawGrid(dc, size, kGridLines, kGridLines, qm::ControlFaceColour());
}

void CCurverCtrl::DrawGrid(wxDC& dc, const wxSize& size, int h, int v, const wxColour& face)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(m_captionFont);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(GetLabel(), kCaptionX, 0);

    const qm::Rect plot = GetPlotRect();
    dc.SetPen(*wxBLACK_PEN);
    for (int i = 0; i < h && h > 1; ++i) {
        // Multiplying before dividing puts the last line exactly on the plot's bottom. Four lines
        // over a height of 100 fall at 0, 33, 66 and 100, where a rounded step of 33 would end at
        // 99. The test h > 1 keeps the divisor above zero.
        const int y = plot.top + i * (plot.bottom - plot.top) / (h - 1);
        dc.DrawLine(plot.left, y, plot.right, y);
    }
    for (int i = 0; i < v && v > 1; ++i) {
        const int x = plot.left + i * (plot.right - plot.left) / (v - 1);
        dc.DrawLine(x, plot.top, x, plot.bottom);
    }
    m_model.Draw(dc);
}

// Prepares a point drag and starts no mouse session itself; the caller runs runDrag when this
// returns true. A press on the curve first becomes a new selected point, so both cases continue as
// the same drag.
bool CCurverCtrl::HitForPointDrag(const qm::Point& p)
{
    qm::CurveHit hit;
    switch (m_model.HitTest(p, hit)) {
    case qm::kCurveHitPoint:
        m_model.m_selected = hit.m_index;
        break;
    case qm::kCurveHitCurve: {
        const int index = m_model.InsertPoint(hit.m_point);
        if (index < 0)
            return false;
        m_model.m_selected = index;
        break;
    }
    default:
        return false;
    }
    RedrawNow();
    m_last = p;
    m_dragging = true;
    return true;
}

// Passes on only the y, which keeps the point's x fixed. The notification comes last because its
// handler may destroy the control; no member may be touched after it.
void CCurverCtrl::DragPointTo(const qm::Point& p)
{
    m_model.SetSelectedY(static_cast<float>(p.y));
    m_last = p;
    RedrawNow();
    NotifyParent();
}

void CCurverCtrl::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    const qm::Point p{event.GetX(), event.GetY()};
    if (HitForPointDrag(p)) {
        // runDrag returns only when the drag is over, and the control may be gone by then, so
        // m_dragging is cleared only after this check.
        wxWeakRef<CCurverCtrl> self(this);
        runDrag(*this, StartMouseSession(), p, [this](const qm::Point& at) { DragPointTo(at); });
        if (!self)
            return;
        m_dragging = false;
    }
    event.Skip();
}

void CCurverCtrl::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE || event.GetKeyCode() == WXK_NUMPAD_DELETE)
        DeleteSelectedPoint();
    event.Skip();
}

// --- CTLCurverCtrl ---

bool CTLCurverCtrl::Create(wxWindow* parent, int id, const wxRect& rect, long style, const wxString& text)
{
    // The base Create calls PlotResized, which already reaches the override here, so the guide is
    // placed before this call returns.
    if (!CCurverCtrl::Create(parent, id, rect, style, text))
        return false;
    m_labelFont = wxFont(wxFontInfo(wxSize(0, kLabelHeight)).Family(wxFONTFAMILY_SWISS).AntiAliased());
    Bind(wxEVT_MOTION, &CTLCurverCtrl::OnMotion, this);
    return true;
}

qm::Rect CTLCurverCtrl::GetPlotRect() const
{
    return qm::TLCurverPlotRect(clientRect(GetClientSize()));
}

void CTLCurverCtrl::PlotResized()
{
    CCurverCtrl::PlotResized();
    UpdateGuide();
}

void CTLCurverCtrl::SetGuideValue(int value)
{
    m_guideValue = value;
    UpdateGuide();
    Refresh(false);
}

void CTLCurverCtrl::SetGuideMaximum(int maximum)
{
    m_guideMaximum = maximum;
    UpdateGuide();
    Refresh(false);
}

void CTLCurverCtrl::SetGridBackground(std::optional<wxColour> colour)
{
    m_background = std::move(colour);
    Refresh(false);
}

// Leaves m_guideValue alone on purpose. Both conversions round down, so a round trip can lose one:
// in a plot 101 pixels wide with maximum 100, value 50 lies 50 pixels from the left, which
// converts back to 49.
void CTLCurverCtrl::UpdateGuide()
{
    m_guideX = qm::GuideXForValue(GetPlotRect(), m_guideValue, m_guideMaximum);
}

// Takes back the x as well as the value, so a guide dragged past the plot's edge returns to its
// last column inside.
void CTLCurverCtrl::SetValueFromGuide()
{
    const qm::GuideValue g = qm::GuideValueForX(GetPlotRect(), m_guideX, m_guideMaximum);
    m_guideValue = g.value;
    m_guideX = g.x;
}

void CTLCurverCtrl::NotifyValue()
{
    std::vector<uint8_t> record;
    qm::AppendRecordU32(record, static_cast<uint32_t>(m_guideValue));
    Sink().Notify(qm::kCurveGuideCode, std::move(record));
}

// Draws the guide and labels after DrawGrid, which fills the background and would cover them.
void CTLCurverCtrl::Draw(wxDC& dc, const wxSize& size)
{
    DrawGrid(dc, size, kGuideGridRows, kGuideGridColumns, m_background.value_or(kDefaultGuideBackground));
    const qm::Rect plot = GetPlotRect();
    dc.SetPen(wxPen(kGuideColour, 1));
    dc.DrawLine(m_guideX, plot.top, m_guideX, plot.bottom);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(kLabelColour);
    dc.SetFont(m_labelFont);
    dc.DrawText(kSourceLabel, plot.left, plot.bottom - kLabelHeight);
    dc.DrawText(kTargetLabel, plot.left, plot.top);
    dc.DrawText(wxString::Format("%d", m_guideMaximum), plot.right - kMaximumLabelRoom, plot.bottom - kLabelHeight);
    dc.DrawText(wxString::Format("%d", m_guideValue), m_guideX, plot.bottom / 2);
}

void CTLCurverCtrl::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    const qm::Point p{event.GetX(), event.GetY()};
    wxWeakRef<CTLCurverCtrl> self(this);
    if (HitForPointDrag(p)) {
        runDrag(*this, StartMouseSession(), p, [this](const qm::Point& at) { DragPointTo(at); });
    } else if (std::abs(p.x - m_guideX) < kGuideGrab) {
        m_guideDragging = true;
        m_last = p;
        runDrag(*this, StartMouseSession(), p, [this](const qm::Point& at) {
            // Moves by the pointer's difference, so the guide does not jump to the press point.
            // m_last follows the pointer even while the guide is held at the edge: with the last
            // column at 108 and both at 107, a move to 112 gives 108 and a move back to 110 gives
            // 106.
            m_guideX += at.x - m_last.x;
            SetValueFromGuide();
            m_last = at;
            RedrawNow();
            NotifyValue();
        });
    }
    // Covers both kinds of drag; the flags below belong to a control that may no longer exist.
    if (!self)
        return;
    m_dragging = false;
    m_guideDragging = false;
    event.Skip();
}

void CTLCurverCtrl::OnKeyDown(wxKeyEvent& event)
{
    // The arrows move the value alone: the guide and the picture stay
    // until the next drag or resize.
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
        if (m_guideValue > 0)
            --m_guideValue;
        break;
    case WXK_RIGHT:
        if (m_guideValue < m_guideMaximum)
            ++m_guideValue;
        break;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        DeleteSelectedPoint();
        break;
    default:
        // Only keys not used here are passed on; the arrows and Delete end in this handler.
        event.Skip();
    }
}

void CTLCurverCtrl::OnMotion(wxMouseEvent& event)
{
    qm::CurveHit hit;
    const qm::Point p{event.GetX(), event.GetY()};
    wxStockCursor cursor = wxCURSOR_ARROW;
    // Same order and reach as in OnLeftDown, so the cursor shows what a press would take.
    if (m_model.HitTest(p, hit) != qm::kCurveHitNothing)
        cursor = wxCURSOR_CROSS;
    else if (std::abs(p.x - m_guideX) < kGuideGrab)
        cursor = wxCURSOR_SIZEWE;
    SetCursor(wxCursor(cursor));
    event.Skip();
}
