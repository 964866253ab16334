#include "ui/color/color_favourites_wx.h"

#include "ui/color/color_ids.h"
#include "ui/color/color_page_model.h"
#include "ui/color/color_paint_wx.h"
#include "ui/color/swatch_model.h"
#include "ui/controls/control_ids.h"

#include <wx/dc.h>

#include <algorithm>

namespace {

// The scroll bar's width, left free at the right of the thumbnails.
constexpr int kScrollWidth = 15;

} // namespace

bool CColorFavouritesCtrl::Create(wxWindow* parent, int id, const wxRect& rect, long style)
{
    if (!CreateControl(parent, id, rect, style))
        return false;
    m_scroll = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    Bind(wxEVT_LEFT_DOWN, &CColorFavouritesCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CColorFavouritesCtrl::OnLeftDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CColorFavouritesCtrl::OnRightDown, this);
    Bind(wxEVT_MOTION, &CColorFavouritesCtrl::OnMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &CColorFavouritesCtrl::OnWheel, this);
    for (const auto& type : {wxEVT_SCROLL_CHANGED, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
                             wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN})
        m_scroll->Bind(type, &CColorFavouritesCtrl::OnScroll, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        layout();
        e.Skip();
    });
    layout();
    return true;
}

int CColorFavouritesCtrl::CellSize() const
{
    return std::max(4, (GetClientSize().x - kScrollWidth) / qm::kColorFavouriteColumns);
}

int CColorFavouritesCtrl::rowCount() const
{
    return static_cast<int>((m_list.Size() + qm::kColorFavouriteColumns - 1) / qm::kColorFavouriteColumns);
}

int CColorFavouritesCtrl::visibleRows() const
{
    return std::max(1, GetClientSize().y / CellSize());
}

void CColorFavouritesCtrl::layout()
{
    const wxSize size = GetClientSize();
    m_scroll->SetSize(size.x - kScrollWidth, 0, kScrollWidth, size.y);
    ListChanged();
}

void CColorFavouritesCtrl::ListChanged()
{
    const int cell = CellSize();
    m_thumbnails.clear();
    for (const CMaterial& m : m_list.Items())
        m_thumbnails.push_back(qm::OpaqueBitmapFromPixels(qm::RenderSwatchPreview(m, 0, false, cell, cell), cell, cell));
    const int maxFirst = std::max(0, rowCount() - visibleRows());
    m_firstRow = std::clamp(m_firstRow, 0, maxFirst);
    m_scroll->SetScrollbar(m_firstRow, visibleRows(), std::max(rowCount(), 1), visibleRows());
    Refresh(false);
}

wxRect CColorFavouritesCtrl::CellRect(int index) const
{
    const int cell = CellSize();
    const int row = index / qm::kColorFavouriteColumns - m_firstRow;
    return wxRect((index % qm::kColorFavouriteColumns) * cell, row * cell, cell, cell);
}

int CColorFavouritesCtrl::IndexAt(const wxPoint& p) const
{
    const int cell = CellSize();
    if (p.x < 0 || p.y < 0 || p.x >= cell * qm::kColorFavouriteColumns)
        return -1;
    const int index = (p.y / cell + m_firstRow) * qm::kColorFavouriteColumns + p.x / cell;
    return index < static_cast<int>(m_list.Size()) ? index : -1;
}

void CColorFavouritesCtrl::ShowItem(int index)
{
    if (index < 0)
        return;
    const int row = index / qm::kColorFavouriteColumns;
    if (row < m_firstRow)
        m_firstRow = row;
    else if (row >= m_firstRow + visibleRows())
        m_firstRow = row - visibleRows() + 1;
    ListChanged();
}

void CColorFavouritesCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    const int first = m_firstRow * qm::kColorFavouriteColumns;
    for (int i = first; i < static_cast<int>(m_thumbnails.size()); ++i) {
        const wxRect r = CellRect(i);
        if (r.y >= size.y)
            break;
        dc.DrawBitmap(m_thumbnails[static_cast<size_t>(i)], r.x, r.y);
    }
    if (m_list.Selection() >= first) {
        wxRect r = CellRect(m_list.Selection());
        // Black and white, so that it shows on any colour.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRectangle(r);
        dc.SetPen(*wxWHITE_PEN);
        dc.DrawRectangle(r.Deflate(1));
    }
}

void CColorFavouritesCtrl::OnLeftDown(wxMouseEvent& event)
{
    const int index = IndexAt(event.GetPosition());
    if (index < 0)
        return;
    m_list.Select(index);
    Refresh(false);
    Sink().Notify(NTF_LIST_SELCHANGE, {}, const_cast<CMaterial*>(m_list.Selected()));
}

void CColorFavouritesCtrl::OnLeftDoubleClick(wxMouseEvent& event)
{
    const int index = IndexAt(event.GetPosition());
    if (index < 0)
        return;
    m_list.Select(index);
    Refresh(false);
    Sink().Notify(NTF_LIST_APPLY, {}, const_cast<CMaterial*>(m_list.Selected()));
}

void CColorFavouritesCtrl::OnRightDown(wxMouseEvent& event)
{
    const int index = IndexAt(event.GetPosition());
    if (index >= 0) {
        m_list.Select(index);
        Refresh(false);
    }
    Sink().Notify(NTF_LIST_EDIT);
}

void CColorFavouritesCtrl::OnMotion(wxMouseEvent& event)
{
    const int index = IndexAt(event.GetPosition());
    const wxString tip =
        index < 0 ? wxString() : wxString(qm::ColorFavouriteTip(m_list.Items()[static_cast<size_t>(index)].m_color));
    if (GetToolTipText() != tip)
        SetToolTip(tip);
    event.Skip();
}

void CColorFavouritesCtrl::OnWheel(wxMouseEvent& event)
{
    const int step = event.GetWheelRotation() > 0 ? -1 : 1;
    m_firstRow += step;
    ListChanged();
}

void CColorFavouritesCtrl::OnScroll(wxScrollEvent& event)
{
    m_firstRow = event.GetPosition();
    Refresh(false);
}
