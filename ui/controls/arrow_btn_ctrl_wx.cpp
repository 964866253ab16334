#include "ui/controls/arrow_btn_ctrl_wx.h"

#include "geometry/interaction/dc_draw_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"

#include <wx/weakref.h>

namespace {

const wxColour kArrowGrey(96, 96, 96);

// The one-pixel frame: white at the left and top, black at the right and
// bottom, the other way round while selected.
void drawFrame(wxDC& dc, const wxSize& size, bool selected)
{
    const qm::Rect all{0, 0, size.x, size.y};
    if (selected)
        qm::Draw3dRect(dc, all, *wxBLACK, *wxWHITE);
    else
        qm::Draw3dRect(dc, all, *wxWHITE, *wxBLACK);
}

void triangle(wxDC& dc, wxPoint a, wxPoint b, wxPoint c)
{
    const wxPoint points[3] = {a, b, c};
    qm::FillPolygonDc(dc, points, 3, kArrowGrey);
}

} // namespace

void DrawDropArrow(wxDC& dc, const wxSize& size, bool selected, bool pressed)
{
    const int w = size.x;
    const int h = size.y;
    drawFrame(dc, size, selected);
    if (!selected) {
        const int a = 3 * w / 4 - 1;
        const int half = w / 2 - 1;
        triangle(dc, wxPoint(a, h / 2), wxPoint(a - half, h / 2 - half), wxPoint(a - half, h / 2 + half));
    }
    qm::DrawEdge(dc, qm::Rect{1, 1, w - 1, h - 1}, !pressed);
}

void DrawUpArrow(wxDC& dc, const wxSize& size, bool selected, bool /*pressed*/)
{
    const int w = size.x;
    const int h = size.y;
    drawFrame(dc, size, selected);
    if (!selected)
        triangle(dc, wxPoint(w / 2, h / 4), wxPoint(w / 2 - h / 2, h / 4 + h / 2),
                 wxPoint(w / 2 + h / 2, h / 4 + h / 2));
}

void DrawDownArrow(wxDC& dc, const wxSize& size, bool selected, bool /*pressed*/)
{
    const int w = size.x;
    const int h = size.y;
    drawFrame(dc, size, selected);
    if (!selected)
        triangle(dc, wxPoint(w / 2, h - h / 4), wxPoint(w / 2 - h / 2, h - h / 4 - h / 2),
                 wxPoint(w / 2 + h / 2, h - h / 4 - h / 2));
}

bool CArrowBtnCtrl::Create(wxWindow* parent, int id, const wxRect& rect, ArrowDrawFn draw, bool noLatch)
{
    m_draw = draw;
    m_noLatch = noLatch;
    if (!CreateControl(parent, id, rect, 0))
        return false;
    Bind(wxEVT_LEFT_DOWN, &CArrowBtnCtrl::OnLeftDown, this);
    return true;
}

void CArrowBtnCtrl::SetPressed(bool pressed)
{
    m_pressed = pressed;
    RedrawNow();
}

void CArrowBtnCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    if (m_draw)
        m_draw(dc, size, m_selected, m_pressed);
}

void CArrowBtnCtrl::select(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    RedrawNow();
    Sink().Notify(selected ? NTF_ARROW_PRESSED : NTF_ARROW_RELEASED);
}

void CArrowBtnCtrl::OnLeftDown(wxMouseEvent&)
{
    if (!IsEnabled())
        return;
    wxWeakRef<CArrowBtnCtrl> self(this);
    if (!m_noLatch) {
        // The dropdown: its owner opens the popup slider, which takes the
        // mouse at once; the owner releases the button afterwards.
        m_pressed = true;
        select(true);
        if (self)
            select(false);
        return;
    }
    // Spin buttons repeat while held: the owner's timer runs during the
    // session, and leaving the button while held releases it.
    auto session = StartMouseSession();
    select(true);
    qm::MouseEvent ev;
    while (self && session->next(ev)) {
        if (ev.kind == qm::MouseEventKind::LeftUp)
            break;
        if (ev.kind == qm::MouseEventKind::Move) {
            const wxSize s = GetClientSize();
            select(ev.pt.x >= 0 && ev.pt.y >= 0 && ev.pt.x < s.x && ev.pt.y < s.y);
        }
    }
    session.reset();
    if (self)
        select(false);
}
