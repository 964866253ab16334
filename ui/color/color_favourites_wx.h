#pragma once
// A fill page's favourites: thumbnails of the favourite fill styles in a
// number of columns (eight for colours, four for gradients) with a scroll
// bar at the right; a thumbnail is (width - 15) / columns wide and
// height / columns high. A click selects
// (NTF_LIST_SELCHANGE), a double click applies (NTF_LIST_APPLY with the
// favourite as the payload), the right button asks for the edit menu
// (NTF_LIST_EDIT); over a colour the tip shows its bytes.

#include "ui/color/favourite_list.h"
#include "ui/controls/custom_control_wx.h"

#include <wx/scrolbar.h>

class CColorFavouritesCtrl : public qm::CustomControl
{
public:
    CColorFavouritesCtrl() = default;
    bool Create(wxWindow* parent, int id, const wxRect& rect, int columns);

    qm::FavouriteList& List() { return m_list; }
    // After the list changed: thumbnails, scroll range, repaint.
    void ListChanged();
    // The favourite at a client point, or -1.
    int IndexAt(const wxPoint& p) const;
    wxRect CellRect(int index) const;
    wxSize CellSize() const;
    int Columns() const { return m_columns; }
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
    int m_columns = 8;
    int m_firstRow = 0;
    std::vector<wxBitmap> m_thumbnails;
    bool m_thumbnailsStale = true;
};

namespace qm {
// The favourites commands of a fill page, which the colour window routes
// to the page of the shown kind.
class FavouritesPage
{
public:
    virtual ~FavouritesPage() = default;
    virtual void AddCurrent() = 0;
    virtual void ReplaceSelected() = 0;
    virtual void RemoveSelected() = 0;
};

// The pages' handling of their favourites list: a double click's favourite
// goes on to the colour window (target) unchanged; the edit menu ("Add",
// "Remove", "Replace") runs at the pointer and its command goes to target.
void PassFavouriteApply(const ControlNotifyEvent& event, wxWindow* target);
void RunFavouritesMenu(wxWindow* page, wxWindow* target);
} // namespace qm
