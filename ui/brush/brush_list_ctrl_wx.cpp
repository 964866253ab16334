/*
 * Shows a vertical column of equally sized pictures with one selected, beside a strip that holds
 * an edit button and a scroll bar. m_scroll is the pixel offset of the view's top into the column;
 * painting subtracts it and hit testing adds it. Changes to the pictures or the window size go
 * through updateScrollRange, which keeps offset and bar in step. Mouse input ends in notifications
 * to the owner, which reads the selection itself.
 */
#include "ui/brush/brush_list_ctrl_wx.h"

#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"

#include <wx/dc.h>
#include <wx/scrolbar.h>

#include <algorithm>

namespace {

constexpr int kBarWidth = 14;
constexpr int kBarId = 1000;
constexpr int kEditId = 1001;
const wxColour kCellFrame(0xCE, 0xCE, 0xCE);
// The edit button's picture until the thumbnail grid's own arrives.
constexpr const char* kEditPicture = "Brush_Edit";

} // namespace

bool CBrushListCtrl::Create(wxWindow* parent, int id, const wxRect& rect, long style)
{
    if (!CreateControl(parent, id, rect, style, wxString(), wxWANTS_CHARS))
        return false;
    m_bar = new wxScrollBar(this, kBarId, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    m_edit = new CBmpBtnClass;
    m_edit->Create(wxString(), qm::kBmpBtnStylePushOwnerDraw, wxRect(0, 0, kBarWidth, kBarWidth), this, kEditId);
    m_edit->SetImage(kEditPicture, false, wxString());
    m_edit->SetCheck(0);
    m_edit->SetEdgeWhenChecked(0);
    m_edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_edit->SetCheck(0);
        Sink().Notify(NTF_LIST_EDIT);
    });
    Bind(wxEVT_LEFT_DOWN, &CBrushListCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CBrushListCtrl::OnLeftDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CBrushListCtrl::OnRightDown, this);
    Bind(wxEVT_MOUSEWHEEL, &CBrushListCtrl::OnWheel, this);
    // Bound only now that m_bar and m_edit exist, because OnSize lays both out; the direct layout
    // call below gives them their first positions.
    Bind(wxEVT_SIZE, &CBrushListCtrl::OnSize, this);
    m_bar->Bind(wxEVT_SCROLL_CHANGED, &CBrushListCtrl::OnScroll, this);
    m_bar->Bind(wxEVT_SCROLL_THUMBTRACK, &CBrushListCtrl::OnScroll, this);
    m_bar->Bind(wxEVT_SCROLL_LINEUP, &CBrushListCtrl::OnScroll, this);
    m_bar->Bind(wxEVT_SCROLL_LINEDOWN, &CBrushListCtrl::OnScroll, this);
    m_bar->Bind(wxEVT_SCROLL_PAGEUP, &CBrushListCtrl::OnScroll, this);
    m_bar->Bind(wxEVT_SCROLL_PAGEDOWN, &CBrushListCtrl::OnScroll, this);
    layout();
    return true;
}

// The edit button takes the top square of the right-hand strip and the bar the rest; a window
// lower than the button gives the bar height 0, not a negative one.
void CBrushListCtrl::layout()
{
    const wxSize s = GetClientSize();
    m_edit->SetSize(s.x - kBarWidth, 0, kBarWidth, kBarWidth);
    m_bar->SetSize(s.x - kBarWidth, kBarWidth, kBarWidth, std::max(0, s.y - kBarWidth));
    updateScrollRange();
}

int CBrushListCtrl::GetScrollMaximum() const
{
    return GetCount() * m_cell.y;
}

int CBrushListCtrl::GetPageSize() const
{
    return GetClientSize().y;
}

// The largest offset is content minus page: 10 cells of 42 in a 200 pixel view give 420 - 200 =
// 220. Content shorter than the view gives 0, which also keeps the clamp's limits in order. The
// bar gets at least 1 for page and range, so an empty list still sets it up validly.
void CBrushListCtrl::updateScrollRange()
{
    const int maximum = GetScrollMaximum();
    const int page = GetPageSize();
    m_scroll = std::clamp(m_scroll, 0, std::max(0, maximum - page));
    m_bar->SetScrollbar(m_scroll, std::max(1, page), std::max(maximum, 1), std::max(1, page));
    m_bar->Enable(page < maximum);
    Refresh(false);
}

void CBrushListCtrl::scrollTo(int position)
{
    m_scroll = std::clamp(position, 0, std::max(0, GetScrollMaximum() - GetPageSize()));
    m_bar->SetThumbPosition(m_scroll);
    Refresh(false);
}

// Drops the pictures along with the old size, so the caller has to insert them again.
void CBrushListCtrl::SetCellSize(const wxSize& size)
{
    m_cell = size;
    m_images.clear();
    updateScrollRange();
}

// Sends no notification. An index out of range goes to the nearest picture, so -1 selects the
// first; an empty list has selection -1.
void CBrushListCtrl::SetSelection(int index)
{
    if (m_images.empty())
        m_selection = -1;
    else
        m_selection = std::clamp(index, 0, GetCount() - 1);
    Refresh(false);
}

// A negative index appends and scrolls to the end; one past the end appends without scrolling. The
// first picture inserted into a list without a selection makes index 0 selected.
void CBrushListCtrl::InsertImage(int index, const wxBitmap& bitmap)
{
    if (index < 0 || index >= GetCount())
        m_images.push_back(bitmap);
    else
        m_images.insert(m_images.begin() + index, bitmap);
    if (m_selection < 0)
        m_selection = 0;
    updateScrollRange();
    if (index < 0)
        scrollTo(GetScrollMaximum());
}

void CBrushListCtrl::ReplaceImage(int index, const wxBitmap& bitmap)
{
    if (index < 0 || index >= GetCount())
        return;
    m_images[static_cast<size_t>(index)] = bitmap;
    Refresh(false);
}

void CBrushListCtrl::RemoveImage(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_images.erase(m_images.begin() + index);
    // The selection keeps its index, so the next picture moves into a removed one's place.
    // Removing the last of three while it is selected gives 1; removing the only one gives -1.
    if (m_selection >= GetCount())
        m_selection = GetCount() - 1;
    updateScrollRange();
    Sink().Notify(NTF_LIST_SELCHANGE);
}

void CBrushListCtrl::RemoveAll()
{
    m_images.clear();
    m_selection = -1;
    m_scroll = 0;
    updateScrollRange();
    Sink().Notify(NTF_LIST_SELCHANGE);
}

// Gives -1 for the strip, for space right of the cells and below the last one. With cells 42 high
// and m_scroll 50, a click at y 40 is 90 in the column, so index 2.
int CBrushListCtrl::HitTest(const wxPoint& point) const
{
    if (point.x < 0 || point.x >= GetClientSize().x - kBarWidth)
        return -1;
    const int y = point.y + m_scroll;
    if (y < 0)
        return -1;
    const int index = y / std::max(1, m_cell.y);
    return index < GetCount() && point.x < m_cell.x ? index : -1;
}

// Scrolls only as far as needed. With cells of 42 and a view of 100 at offset 0, index 3 spans 126
// to 168, so the offset becomes 68.
void CBrushListCtrl::ShowItem(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    const int top = index * m_cell.y;
    if (top < m_scroll)
        scrollTo(top);
    else if (top + m_cell.y > m_scroll + GetPageSize())
        scrollTo(top + m_cell.y - GetPageSize());
}

void CBrushListCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    const int areaBottom = size.y;
    for (int i = 0; i < GetCount(); ++i) {
        const int top = i * m_cell.y - m_scroll;
        if (top + m_cell.y <= 0 || top >= areaBottom)
            continue;
        const qm::Rect cell{0, top, m_cell.x, top + m_cell.y};
        const wxBitmap& picture = m_images[static_cast<size_t>(i)];
        if (picture.IsOk())
            dc.DrawBitmap(picture, 0, top, false);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(kCellFrame));
        dc.DrawRectangle(cell.left, cell.top, cell.width(), cell.height());
        dc.DrawRectangle(cell.left + 1, cell.top + 1, cell.width() - 2, cell.height() - 2);
        // The selected cell differs from the others only in this edge.
        qm::DrawEdge(dc, qm::inflateRect(cell, -1, -1), i != m_selection);
    }
}

void CBrushListCtrl::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    const int hit = HitTest(event.GetPosition());
    if (hit >= 0)
        m_selection = hit;
    Refresh(false);
    // Sent even when the click hits no cell; the selection then stays as it was.
    Sink().Notify(NTF_LIST_SELCHANGE);
}

void CBrushListCtrl::OnLeftDoubleClick(wxMouseEvent&)
{
    Sink().Notify(NTF_LIST_APPLY);
}

void CBrushListCtrl::OnRightDown(wxMouseEvent& event)
{
    const int hit = HitTest(event.GetPosition());
    // The cell under the pointer is selected first, so the owner handles the edit request with the
    // right selection. A click beside the cells still asks for it, with the old selection.
    if (hit >= 0 && hit != m_selection) {
        m_selection = hit;
        Refresh(false);
        Sink().Notify(NTF_LIST_SELCHANGE);
    }
    Sink().Notify(NTF_LIST_EDIT);
}

void CBrushListCtrl::OnWheel(wxMouseEvent& event)
{
    // One cell per event, whatever the amount of rotation; scrollTo stops at both ends.
    scrollTo(m_scroll + (event.GetWheelRotation() > 0 ? -m_cell.y : m_cell.y));
}

void CBrushListCtrl::OnScroll(wxScrollEvent& event)
{
    scrollTo(event.GetPosition());
}

void CBrushListCtrl::OnSize(wxSizeEvent& event)
{
    layout();
    event.Skip();
}
