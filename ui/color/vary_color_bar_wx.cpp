/*
 * Draws a gradient strip with its handles and turns presses, drags and the Delete key into edits
 * of m_model, which holds the gradient, the selection and the drag. The model answers an edit with
 * change values, and those marked for notification go out as material records. A receiver may
 * destroy the bar, so the mouse and key handlers check a weak reference after sending before they
 * touch the bar again. A gradient or stop colour set from outside is redrawn without a record, so
 * owner and bar do not echo each other.
 */
#include "ui/color/vary_color_bar_wx.h"

#include "render/material/material_fill.h"
#include "ui/color/color_ids.h"
#include "ui/color/color_notify_wx.h"
#include "ui/color/color_paint_wx.h"
#include "ui/color/material_record.h"
#include "ui/color/swatch_model.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/data_exchange_wx.h"

#include <wx/log.h>
#include <wx/weakref.h>

namespace {

// The strip's checkerboard: 24 columns by 8 rows, dark where the column
// and row add up to an even number.
constexpr int kCheckerColumns = 24;
constexpr int kCheckerRows = 8;

// Renders the gradient at the strip's size, one pixel per entry and row after row, and lays it
// over the checkerboard. An empty strip gives an empty vector.
std::vector<uint32_t> stripPixels(const CVaryColor& gradient, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    // Always left to right, whatever the gradient's type and direction.
    CVaryColor flat = gradient;
    flat.m_type = kGradientLine;
    flat.m_frequency = 1;
    flat.m_angle = 0.0f;
    std::vector<uint32_t> board(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer scaling spreads the cells over whatever size the strip has: in a strip 240
            // wide, x = 25 falls in column 25 * 24 / 240 = 2, and in row 0 the even sum 2 makes it
            // dark.
            const int i = y * kCheckerRows / height;
            const int j = x * kCheckerColumns / width;
            board[static_cast<size_t>(y) * width + x] = (i + j) % 2 == 0 ? qm::kCheckerDark : qm::kCheckerLight;
        }
    const std::unique_ptr<uint32_t[]> colours = RenderVaryColor(width, height, flat);
    // When no colours come back, the bare checkerboard is returned.
    if (colours)
        qm::LayOverCheckerboard(colours.get(), board);
    return board;
}

// Draws a handle as two triangles that meet on the horizontal middle line, with the outline on
// top. A null lower or upper colour leaves that half unpainted, so what was drawn before shows
// through. The right and bottom of the rectangle are exclusive, hence the - 1 on those corners.
void diamond(wxDC& dc, const qm::Rect& r, const wxColour& outline, const wxColour* lower, const wxColour* upper)
{
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const wxPoint left(r.left, cy), bottom(cx, r.bottom - 1), right(r.right - 1, cy), top(cx, r.top);
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (lower) {
        const wxPoint half[] = {left, bottom, right};
        dc.SetBrush(wxBrush(*lower));
        dc.DrawPolygon(3, half);
    }
    if (upper) {
        const wxPoint half[] = {left, top, right};
        dc.SetBrush(wxBrush(*upper));
        dc.DrawPolygon(3, half);
    }
    // DrawLines does not close a figure, so the first corner is repeated at the end.
    const wxPoint outlinePoints[] = {left, bottom, right, top, left};
    dc.SetPen(wxPen(outline));
    dc.DrawLines(5, outlinePoints);
}

qm::Rect deflated(const qm::Rect& r)
{
    return qm::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

} // namespace

bool CVaryColorBar::Create(wxWindow* parent, int id, const wxRect& rect, long style)
{
    if (!CreateControl(parent, id, rect, style, wxString(), wxWANTS_CHARS))
        return false;
    Bind(wxEVT_LEFT_DOWN, &CVaryColorBar::OnLeftDown, this);
    Bind(wxEVT_KEY_DOWN, &CVaryColorBar::OnKeyDown, this);
    Bind(qm::NotifyEvent(NTF_STOP_COLOR), [this](qm::ControlNotifyEvent& e) {
        m_model.SetSelectedStopColor(e.RecordU32(0));
        Refresh(false);
    });
    return true;
}

void CVaryColorBar::SetVaryColor(const CVaryColor& gradient)
{
    m_model.SetVaryColor(gradient);
    Refresh(false);
}

void CVaryColorBar::GetVaryColor(CVaryColor& out)
{
    out = m_model.GetVaryColor();
}

// A missing dialog, or an id that belongs to another kind of window, is logged and leaves both the
// bar and the gradient unchanged.
void DDX_VaryColorBar(qm::DataExchange& dx, int id, CVaryColor& gradient)
{
    auto* bar = dx.dialog ? dynamic_cast<CVaryColorBar*>(dx.dialog->FindWindow(id)) : nullptr;
    if (!bar) {
        wxLogError("data exchange: no gradient bar %d in the dialog", id);
        return;
    }
    if (dx.saving)
        bar->GetVaryColor(gradient);
    else
        bar->SetVaryColor(gradient);
}

void CVaryColorBar::PaintControl(wxDC& dc, const wxSize& size)
{
    const qm::Rect strip = qm::GradientBarModel::StripFor(size.x, size.y);
    const wxBitmap picture = qm::OpaqueBitmapFromPixels(
        stripPixels(m_model.GetVaryColor(), strip.width(), strip.height()), strip.width(), strip.height());
    if (picture.IsOk())
        dc.DrawBitmap(picture, strip.left, strip.top);
    const std::vector<qm::GradientStop>& stops = m_model.Stops();
    const wxColour red(*wxRED);
    for (size_t i = 0; i < stops.size(); ++i) {
        // The alpha bits are forced on, so a handle shows its stop's colour opaque even where the
        // strip is transparent.
        const wxColour colour = qm::ColourFromArgb(stops[i].color | 0xFF000000u);
        const bool selected = m_model.Selection() == static_cast<int>(i);
        const qm::Rect handle = qm::GradientBarModel::StopHandle(qm::GradientBarModel::StopX(stops[i], strip), strip);
        // A selected stop gets a black outline and a red upper half; the others are outlined in
        // their own colour and stay open above.
        diamond(dc, deflated(handle), selected ? *wxBLACK : colour, &colour, selected ? &red : nullptr);
    }
    // Midpoint k belongs between stops k - 1 and k, so counting starts at 1: three stops give
    // midpoints 1 and 2. Its selection number is offset by kMidpointSelection to tell it from a
    // stop index.
    for (size_t k = 1; k < stops.size(); ++k) {
        const wxColour colour = qm::ColourFromArgb(m_model.MidpointColor(static_cast<int>(k)) | 0xFF000000u);
        const bool selected = m_model.Selection() == qm::kMidpointSelection + static_cast<int>(k);
        const qm::Rect handle =
            qm::GradientBarModel::MidpointHandle(m_model.MidpointX(static_cast<int>(k), strip), strip);
        diamond(dc, deflated(handle), *wxBLACK, selected ? &colour : nullptr, selected ? &colour : nullptr);
    }
}

void CVaryColorBar::notify(const qm::GradientBarChange& change)
{
    if (!change.notify)
        return;
    qm::MaterialRecord record;
    record.subKind = qm::kMaterialRecordGradient;
    // The gradient is read at the time of sending. When one press yields several changes, the
    // first record already carries the gradient after the whole press, while colour, index and
    // phase belong to the single change.
    record.gradient = m_model.GetVaryColor();
    record.stopColor = change.stopColor;
    record.stopIndex = change.stopIndex;
    record.phase = change.phase;
    qm::SendMaterialRecord(Sink().GetTarget(), this, GetId(), record);
}

void CVaryColorBar::OnLeftDown(wxMouseEvent& event)
{
    wxWeakRef<CVaryColorBar> self(this);
    if (AcceptsFocus() && !HasFocus())
        SetFocus();
    // Read once, so the whole drag is measured against the size the bar had at the press.
    const wxSize size = GetClientSize();
    const std::vector<qm::GradientBarChange> changes = m_model.Press(event.GetX(), event.GetY(), size.x, size.y);
    // The result of the press is on screen before the receivers run.
    RedrawNow();
    for (const qm::GradientBarChange& change : changes) {
        notify(change);
        if (!self)
            return;
    }
    if (!m_model.Dragging())
        return;
    std::unique_ptr<qm::MouseSession> session = StartMouseSession();
    qm::MouseEvent ev;
    // The loop ends at the release, or when the session has no more events because the capture was
    // lost.
    while (session->next(ev)) {
        if (ev.kind == qm::MouseEventKind::LeftUp)
            break;
        if (ev.kind == qm::MouseEventKind::Move) {
            m_model.DragTo(ev.pt.x, size.x, size.y);
            RedrawNow();
        }
    }
    // The session ends before the final record goes out, so its receivers do not run while the bar
    // still holds the mouse.
    session.reset();
    if (!self)
        return;
    // Released, or the capture went elsewhere: the drag is over either way.
    notify(m_model.Release());
    if (self)
        Refresh(false);
}

void CVaryColorBar::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_DELETE) {
        event.Skip();
        return;
    }
    // The model decides what the deletion does; a change without its notify flag sends nothing,
    // and the bar is redrawn either way.
    const qm::GradientBarChange removed = m_model.DeleteSelected();
    wxWeakRef<CVaryColorBar> self(this);
    notify(removed);
    if (self)
        Refresh(false);
}
