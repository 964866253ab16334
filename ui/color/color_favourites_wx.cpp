/*
 * Shows a list of fill styles as a scrolling grid of thumbnails and reports the clicks on it.
 * Painting and hit testing share the same column count, first row and cell size, so a point finds
 * the cell drawn under it. Changes to the list, the size or the wheel position go through
 * ListChanged, which drops the thumbnails, limits the first row and resets the scroll bar. The two
 * functions at the end serve the pages: one forwards an applied favourite, the other runs the edit
 * menu and sends its command to a target window.
 */
#include "ui/color/color_favourites_wx.h"

#include "platform/command_ids_wx.h"
#include "ui/color/color_ids.h"
#include "ui/color/color_notify_wx.h"
#include "ui/color/color_page_model.h"
#include "ui/color/color_paint_wx.h"
#include "ui/color/swatch_model.h"
#include "ui/controls/control_ids.h"

#include <wx/dc.h>
#include <wx/menu.h>

#include <algorithm>

namespace {

// The scroll bar's width, left free at the right of the thumbnails.
constexpr int kScrollWidth = 15;

} // namespace

bool CColorFavouritesCtrl::Create(wxWindow* parent, int id, const wxRect& rect, int columns)
{
    // At least one column, because the cell size, the row count and the cell positions divide by
    // this number.
    m_columns = std::max(1, columns);
    if (!CreateControl(parent, id, rect, 0))
        return false;
    m_scroll = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    Bind(wxEVT_LEFT_DOWN, &CColorFavouritesCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CColorFavouritesCtrl::OnLeftDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CColorFavouritesCtrl::OnRightDown, this);
    Bind(wxEVT_MOTION, &CColorFavouritesCtrl::OnMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &CColorFavouritesCtrl::OnWheel, this);
    // These events are bound on the bar itself, while the mouse events above are bound on the
    // grid.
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

wxSize CColorFavouritesCtrl::CellSize() const
{
    const wxSize client = GetClientSize();
    // The height is divided by the column count too: a client area of 255 by 160 with 8 columns
    // gives cells of (255 - 15) / 8 = 30 by 160 / 8 = 20. The minimum of 4 keeps later divisions
    // by the cell size away from zero.
    return wxSize(std::max(4, (client.x - kScrollWidth) / m_columns), std::max(4, client.y / m_columns));
}

int CColorFavouritesCtrl::rowCount() const
{
    // Rounds up, so a partly filled row counts: 17 items in 8 columns give (17 + 7) / 8 = 3 rows,
    // and an empty list gives 0.
    return static_cast<int>((m_list.Size() + m_columns - 1) / m_columns);
}

int CColorFavouritesCtrl::visibleRows() const
{
    return std::max(1, GetClientSize().y / CellSize().y);
}

void CColorFavouritesCtrl::layout()
{
    const wxSize size = GetClientSize();
    m_scroll->SetSize(size.x - kScrollWidth, 0, kScrollWidth, size.y);
    ListChanged();
}

void CColorFavouritesCtrl::ListChanged()
{
    // The thumbnails are drawn when they are next shown: a hidden window
    // (the colour window at start-up) makes none.
    m_thumbnails.clear();
    // A flag of its own, because an empty list has no thumbnails either and would look out of date
    // at every paint.
    m_thumbnailsStale = true;
    // With 10 rows and 8 visible the last valid first row is 2, so a view left at row 5 after
    // removals moves back to 2. When everything fits it is 0.
    const int maxFirst = std::max(0, rowCount() - visibleRows());
    m_firstRow = std::clamp(m_firstRow, 0, maxFirst);
    m_scroll->SetScrollbar(m_firstRow, visibleRows(), std::max(rowCount(), 1), visibleRows());
    Refresh(false);
}

wxRect CColorFavouritesCtrl::CellRect(int index) const
{
    const wxSize cell = CellSize();
    // Counted from the first shown row, so cells scrolled off the top get a negative y. With cells
    // of 30 by 20 and first row 1, item 19 lies in column 3, shown row 1, at (90, 20).
    const int row = index / m_columns - m_firstRow;
    return wxRect((index % m_columns) * cell.x, row * cell.y, cell.x, cell.y);
}

int CColorFavouritesCtrl::IndexAt(const wxPoint& p) const
{
    const wxSize cell = CellSize();
    // The scroll bar and the pixels left over by the division lie right of the last column and
    // belong to no cell.
    if (p.x < 0 || p.y < 0 || p.x >= cell.x * m_columns)
        return -1;
    // The reverse of CellRect: with the same cells and first row 1, the point (95, 25) gives (1 +
    // 1) * 8 + 3 = 19.
    const int index = (p.y / cell.y + m_firstRow) * m_columns + p.x / cell.x;
    return index < static_cast<int>(m_list.Size()) ? index : -1;
}

void CColorFavouritesCtrl::ShowItem(int index)
{
    if (index < 0)
        return;
    // Scrolls no further than needed: a row above the view becomes the first, a row below it the
    // last. With 8 rows visible from row 0, row 9 makes the first row 2.
    const int row = index / m_columns;
    if (row < m_firstRow)
        m_firstRow = row;
    else if (row >= m_firstRow + visibleRows())
        m_firstRow = row - visibleRows() + 1;
    ListChanged();
}

void CColorFavouritesCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    if (m_thumbnailsStale) {
        m_thumbnailsStale = false;
        const wxSize cell = CellSize();
        // Renders the whole list, not just the visible rows, so dragging the scroll bar needs no
        // new pictures.
        for (const CMaterial& m : m_list.Items())
            m_thumbnails.push_back(
                qm::OpaqueBitmapFromPixels(qm::RenderSwatchPreview(m, 0, false, cell.x, cell.y), cell.x, cell.y));
    }
    const int first = m_firstRow * m_columns;
    for (int i = first; i < static_cast<int>(m_thumbnails.size()); ++i) {
        const wxRect r = CellRect(i);
        if (r.y >= size.y)
            break;
        dc.DrawBitmap(m_thumbnails[static_cast<size_t>(i)], r.x, r.y);
    }
    // Leaves out a selection scrolled off the top, and a negative one as well, since first is not
    // below zero.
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
    // The cast is there only because the payload parameter takes a non-const pointer.
    Sink().Notify(NTF_LIST_SELCHANGE, {}, const_cast<CMaterial*>(m_list.Selected()));
}

// The first click of the pair has already gone through OnLeftDown, so the receiver gets
// NTF_LIST_SELCHANGE before NTF_LIST_APPLY.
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
    // Sent for a press on empty space too, with the selection left alone, so the edit menu can be
    // reached while the list is empty.
    Sink().Notify(NTF_LIST_EDIT);
}

void CColorFavouritesCtrl::OnMotion(wxMouseEvent& event)
{
    const int index = IndexAt(event.GetPosition());
    const CMaterial* item = index < 0 ? nullptr : &m_list.Items()[static_cast<size_t>(index)];
    const wxString tip =
        item && item->m_kind == kMaterialColor ? wxString(qm::ColorFavouriteTip(item->m_color)) : wxString();
    // Set only when the text differs, so moving within one cell does not restart the tip.
    if (GetToolTipText() != tip)
        SetToolTip(tip);
    event.Skip();
}

void CColorFavouritesCtrl::OnWheel(wxMouseEvent& event)
{
    const int step = event.GetWheelRotation() > 0 ? -1 : 1;
    // Moves one row per event, however large the rotation. The value may be -1 or past the end for
    // a moment; ListChanged limits it.
    m_firstRow += step;
    ListChanged();
}

void CColorFavouritesCtrl::OnScroll(wxScrollEvent& event)
{
    // Needs no limit of its own, as ListChanged has given the bar its range. The thumbnails stay
    // valid because only the view moves.
    m_firstRow = event.GetPosition();
    Refresh(false);
}

namespace qm {

void PassFavouriteApply(const ControlNotifyEvent& event, wxWindow* target)
{
    // The original window and id go along, so the target sees the list as the sender and not the
    // page.
    if (event.GetPayload())
        SendNotifyRecord(target, event.GetFromWindow(), event.GetFromId(), NTF_LIST_APPLY, event.GetRecord(),
                         event.GetPayload());
}

void RunFavouritesMenu(wxWindow* page, wxWindow* target)
{
    wxMenu menu;
    menu.Append(toolkitMenuId(kFavouriteAddCommand), kFavouriteAddText);
    menu.Append(toolkitMenuId(kFavouriteRemoveCommand), kFavouriteRemoveText);
    menu.Append(toolkitMenuId(kFavouriteReplaceCommand), kFavouriteReplaceText);
    const int chosen = page->GetPopupMenuSelectionFromUser(menu);
    // Without a target the menu still opens, but the choice is dropped.
    if (chosen == wxID_NONE || !target)
        return;
    wxCommandEvent command(wxEVT_MENU, chosen);
    command.SetEventObject(page);
    // Runs the target's handlers before returning, so the command is finished when this function
    // ends.
    target->GetEventHandler()->ProcessEvent(command);
}

} // namespace qm
