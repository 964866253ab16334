#pragma once
// The colour page's favourites: thumbnails of the favourite colours in
// eight columns with a scroll bar at the right. A click selects
// (NTF_LIST_SELCHANGE), a double click applies (NTF_LIST_APPLY with the
// favourite as the payload), the right button asks for the edit menu
// (NTF_LIST_EDIT); the tip shows the colour under the pointer.

#include "ui/color/favourite_list.h"
#include "ui/controls/custom_control_wx.h"

#include <wx/scrolbar.h>

class CColorFavouritesCtrl : public qm::CustomControl
{
public:
    CColorFavouritesCtrl() = default;
    bool Create(wxWindow* parent, int id, const wxRect& rect, long style = 0);

    qm::FavouriteList& List() { return m_list; }
    // After the list changed: thumbnails, scroll range, repaint.
    void ListChanged();
    // The favourite at a client point, or -1.
    int IndexAt(const wxPoint& p) const;
    wxRect CellRect(int index) const;
    int CellSize() const;
    // Scrolls so that the item shows.
    void ShowItem(int index);

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnScroll(wxScrollEvent& event);
    void layout();
    int visibleRows() const;
    int rowCount() const;

    qm::FavouriteList m_list;
    wxScrollBar* m_scroll = nullptr;
    int m_firstRow = 0;
    std::vector<wxBitmap> m_thumbnails;
};
