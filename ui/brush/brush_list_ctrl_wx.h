#pragma once
// The "Brush Style" window's list: one column of brush thumbnails with a
// scroll bar and a small edit button at the right. The owner fills it with
// one picture per brush, in the order of its set, and reads the selection;
// the list tells its owner (else its parent) of a selection
// (NTF_LIST_SELCHANGE), a double click (NTF_LIST_APPLY) and a click on the
// edit button or with the right button (NTF_LIST_EDIT).
//
// It follows the thumbnail grid's rules ("ImageListCtrl": selection limits,
// appending scrolls to the end, removal moves the selection back from the
// end) for the one column the brush library uses.

#include "ui/controls/custom_control_wx.h"

#include <wx/bitmap.h>

#include <vector>

class CBmpBtnClass;
class wxScrollBar;
class wxScrollEvent;

class CBrushListCtrl : public qm::CustomControl
{
public:
    CBrushListCtrl() = default;
    bool Create(wxWindow* parent, int id, const wxRect& rect, long style);

    // Thumbnail size in pixels; the pictures are dropped.
    void SetCellSize(const wxSize& size);
    wxSize GetCellSize() const { return m_cell; }
    int GetCount() const { return static_cast<int>(m_images.size()); }

    int GetSelection() const { return m_selection; }
    // Limited to the list (-1 when empty); repaints, tells nobody.
    void SetSelection(int index);
    // index -1 appends and scrolls to the end; otherwise the picture goes
    // to index and the later ones move down. The first picture of an
    // empty selection becomes selected.
    void InsertImage(int index, const wxBitmap& bitmap);
    void ReplaceImage(int index, const wxBitmap& bitmap);
    // A selected last picture passes the selection back by one.
    void RemoveImage(int index);
    void RemoveAll();
    // The picture under a client point, or -1.
    int HitTest(const wxPoint& point) const;
    // Scrolls the least that shows the picture whole.
    void ShowItem(int index);

    int GetScrollPosition() const { return m_scroll; }
    // Bottom of the last picture (0 when empty).
    int GetScrollMaximum() const;
    // Height of the thumbnail area.
    int GetPageSize() const;

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    void layout();
    void updateScrollRange();
    void scrollTo(int position);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnScroll(wxScrollEvent& event);
    void OnSize(wxSizeEvent& event);

    std::vector<wxBitmap> m_images;
    wxSize m_cell{23, 23};
    int m_selection = -1;
    int m_scroll = 0;
    wxScrollBar* m_bar = nullptr;
    CBmpBtnClass* m_edit = nullptr;
};
