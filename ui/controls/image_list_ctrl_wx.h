#pragma once
// "ImageListCtrl": the scrolling grid of small pictures behind every
// favourites list (colours, gradients, image textures, brushes, styles).
// The owner fills it with one picture per entry of its own list, in the
// same order, and reads the selection. The owner (else the parent) hears
// NTF_LIST_SELCHANGE after a click, a removal or clearing, NTF_LIST_APPLY
// on a double click and NTF_LIST_EDIT when the small edit button at the top
// right (or the right button) is clicked. An owner that gives a drag source
// lets the user drag the selected entry's fill style out of the grid onto a
// colour swatch (material_drag.h); a tip source sets the tip per entry.
//
// Style bits: 0x1 tooltips, 0x10 no edit button (the scroll bar reaches the
// top and the grid has a border).

#include "ui/controls/custom_control_wx.h"
#include "ui/controls/image_list_model.h"
#include "ui/controls/material_drag.h"

#include <wx/bitmap.h>

#include <functional>
#include <memory>
#include <vector>

class CBmpBtnClass;
class CMaterial;
class wxScrollBar;
class wxScrollEvent;

class CImageListCtrl : public qm::CustomControl
{
public:
    // The fill style to drag out of the grid (null: no drag).
    using DragSource = std::function<const CMaterial*(CImageListCtrl& grid)>;
    // May change the tip for the entry under the pointer (-1: none).
    using TipSource = std::function<void(CImageListCtrl& grid, wxString& tip, int index)>;

    CImageListCtrl();
    ~CImageListCtrl() override;

    bool Create(wxWindow* parent, int id, const wxRect& rect, long style);

    void SetColumns(int columns);
    // The pictures are dropped: the owner inserts them again at that size.
    void SetCellSize(int width, int height);
    wxSize GetCellSize() const { return wxSize(m_model.CellWidth(), m_model.CellHeight()); }
    int GetSelection() const { return m_model.Selection(); }
    // Limited to the list; no notification.
    void SetSelection(int index);

    // Index -1 appends and scrolls to the end. With whiteTransparent the
    // picture's pure white shows the face colour behind it; pictures that
    // are opaque throughout (fill-style thumbnails) pass false.
    void InsertImage(int index, const wxBitmap& bitmap, bool whiteTransparent = true);
    // Keeps the picture as it is (no transparency).
    void ReplaceImage(int index, const wxBitmap& bitmap);
    void RemoveImage(int index);
    void RemoveAll();
    // Scrolls as the bar's actions do (Top after filling a whole list).
    void Scroll(qm::ImageListModel::ScrollAction action, int thumbPos = 0);
    int GetImageCount() const { return m_model.Count(); }
    // The picture a cell shows (index in range).
    const wxBitmap& GetImage(int index) const { return m_images[static_cast<size_t>(index)]; }
    // Scrolls the least that shows thumbnail i whole.
    void ShowItem(int index);
    // The thumbnail under a client point, or -1.
    int HitTest(const wxPoint& p) const;
    // Thumbnail i in client pixels (moved by the scroll position).
    wxRect GetCellRect(int index) const;
    // The client area less the scroll bar.
    wxRect GetAreaRect() const;

    void SetDragSource(DragSource source) { m_dragSource = std::move(source); }
    void SetTipSource(TipSource source) { m_tipSource = std::move(source); }
    // Where drags look for windows to drop on; null: the desktop around the
    // grid. Tests put scripted targets here.
    void SetDropHost(qm::DropHost* host) { m_dropHost = host; }
    // How the last drag ended.
    qm::DragOutcome LastDragOutcome() const { return m_lastDrag; }

    const qm::ImageListModel& Model() const { return m_model; }
    wxScrollBar* GetScrollBar() const { return m_scroll; }
    CBmpBtnClass* GetEditButton() const { return m_edit; }
    // The tip the grid shows now.
    wxString GetTip() const;

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    void layout();
    void syncScrollBar();
    void changed();
    void OnLeftDown(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnScroll(wxScrollEvent& event);
    void runDrag(const CMaterial& material);

    qm::ImageListModel m_model;
    std::vector<wxBitmap> m_images;
    wxScrollBar* m_scroll = nullptr;
    CBmpBtnClass* m_edit = nullptr;
    DragSource m_dragSource;
    TipSource m_tipSource;
    qm::DropHost* m_dropHost = nullptr;
    qm::DragOutcome m_lastDrag = qm::DragOutcome::NoMove;
};
