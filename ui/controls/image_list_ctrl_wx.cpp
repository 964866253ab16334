/*
 * Shows a scrolling grid of pictures and reports clicks, edits and drags to the owner. The model
 * keeps count, selection, cell geometry and scroll position, while m_images keeps the pictures,
 * and both must agree index for index. Changes to the list or the scroll position go to the model
 * first and then through changed(), which refits the scroll bar and repaints. Notifications run
 * the owner's code, so state is brought up to date before they are sent.
 */
#include "ui/controls/image_list_ctrl_wx.h"

#include "render/material/material.h"
#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/color_ref.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/control_paint_wx.h"
#include "ui/controls/material_drop_wx.h"

#include <wx/dc.h>
#include <wx/scrolbar.h>
#include <wx/weakref.h>

namespace {

using Action = qm::ImageListModel::ScrollAction;

} // namespace

CImageListCtrl::CImageListCtrl() = default;
CImageListCtrl::~CImageListCtrl() = default;

bool CImageListCtrl::Create(wxWindow* parent, int id, const wxRect& rect, long style)
{
    const bool noEdit = (style & qm::kImageListStyleNoEditButton) != 0;
    if (!CreateControl(parent, id, rect, style))
        return false;
    m_scroll = new wxScrollBar(this, qm::kImageListScrollId, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    m_edit = new CBmpBtnClass;
    m_edit->Create(wxString(), qm::kBmpBtnStylePushOwnerDraw, wxRect(0, 0, 0, 0), this, qm::kImageListEditButtonId);
    m_edit->SetImage(qm::kImageListEditPicture, false, wxString());
    m_edit->SetCheck(0);
    m_edit->SetEdgeWhenChecked(0);
    // The button is created for every style and merely hidden, so layout can ask it for its state
    // without a null test.
    m_edit->Show(!noEdit);
    if (style & qm::kImageListStyleTips)
        SetToolTip(qm::kImageListTip);

    Bind(wxEVT_LEFT_DOWN, &CImageListCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CImageListCtrl::OnDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CImageListCtrl::OnRightDown, this);
    Bind(wxEVT_MOUSEWHEEL, &CImageListCtrl::OnWheel, this);
    Bind(wxEVT_MOTION, &CImageListCtrl::OnMotion, this);
    // Bound on the scroll bar itself, with one handler that tells the actions apart by event type.
    for (const auto& type :
         {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
          wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE})
        m_scroll->Bind(type, &CImageListCtrl::OnScroll, this);
    // The edit button's click reaches its parent, this grid.
    Bind(qm::NotifyEvent(NTF_BUTTON_CLICK), [this](qm::ControlNotifyEvent& event) {
        if (event.GetFromWindow() == m_edit)
            Sink().Notify(NTF_LIST_EDIT);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        layout();
        e.Skip();
    });
    layout();
    return true;
}

// A control narrower than the scroll bar gives an empty area rather than a negative width, and
// HitTest then finds nothing.
wxRect CImageListCtrl::GetAreaRect() const
{
    const wxSize size = GetClientSize();
    return wxRect(0, 0, std::max(0, size.x - qm::kImageListBarWidth), size.y);
}

void CImageListCtrl::layout()
{
    const wxSize size = GetClientSize();
    const int bar = qm::kImageListBarWidth;
    // IsShown is the button's own flag, so this also works while the dialog around it is still
    // hidden. With the button shown, the bar starts one bar width lower, as the button is a square
    // of that size.
    const int top = m_edit->IsShown() ? bar : 0;
    m_scroll->SetSize(size.x - bar, top, bar, std::max(0, size.y - top));
    if (m_edit->IsShown())
        m_edit->SetSize(size.x - bar, 0, bar, bar);
    else
        m_edit->SetSize(size.x - bar, 0, bar, 0);
    // The height has to reach the model before syncScrollBar recalculates the scroll range.
    m_model.SetAreaHeight(size.y);
    syncScrollBar();
}

void CImageListCtrl::syncScrollBar()
{
    // The range is updated before page, maximum and position are read, so that the bar gets values
    // that belong together. The lower limits of 1 keep range and page step above zero for an empty
    // list.
    m_model.UpdateScrollRange();
    const int page = m_model.ScrollPage();
    const int maximum = m_model.ScrollMaximum();
    m_scroll->SetScrollbar(m_model.ScrollPos(), page, std::max(maximum, 1), std::max(page, 1));
    m_scroll->Enable(m_model.ScrollEnabled());
}

void CImageListCtrl::changed()
{
    syncScrollBar();
    Refresh(false);
}

void CImageListCtrl::SetColumns(int columns)
{
    m_model.SetColumns(columns);
    changed();
}

void CImageListCtrl::SetCellSize(int width, int height)
{
    m_model.SetCellSize(width, height);
    // PaintControl indexes m_images up to the model's count, so this relies on the model giving up
    // its entries when the cell size changes.
    m_images.clear();
    changed();
}

void CImageListCtrl::SetSelection(int index)
{
    m_model.SetSelection(index);
    Refresh(false);
}

void CImageListCtrl::InsertImage(int index, const wxBitmap& bitmap, bool whiteTransparent)
{
    wxBitmap picture = bitmap;
    // The bitmap takes ownership of the new mask. A bitmap that isn't valid gets none but is still
    // inserted; its cell then shows only the frame.
    if (whiteTransparent && picture.IsOk())
        picture.SetMask(new wxMask(picture, *wxWHITE));
    // The model decides the actual position and the picture follows it, which keeps the two lists
    // aligned. With three entries, index -1 appends, so the picture goes in at 3.
    const int at = m_model.Insert(index);
    m_images.insert(m_images.begin() + at, picture);
    changed();
}

void CImageListCtrl::ReplaceImage(int index, const wxBitmap& bitmap)
{
    // An index out of range is ignored. The model needs no change, since count and order stay the
    // same.
    if (index < 0 || index >= static_cast<int>(m_images.size()))
        return;
    m_images[static_cast<size_t>(index)] = bitmap;
    Refresh(false);
}

void CImageListCtrl::RemoveImage(int index)
{
    // The model rejects a bad index first, so the erase below is reached only after a removal, and
    // a refused call sends no notification.
    if (!m_model.Remove(index))
        return;
    m_images.erase(m_images.begin() + index);
    changed();
    Sink().Notify(NTF_LIST_SELCHANGE);
}

void CImageListCtrl::RemoveAll()
{
    m_model.RemoveAll();
    m_images.clear();
    changed();
    // Sent even if the list was empty already.
    Sink().Notify(NTF_LIST_SELCHANGE);
}

void CImageListCtrl::Scroll(qm::ImageListModel::ScrollAction action, int thumbPos)
{
    m_model.Scroll(action, thumbPos);
    changed();
}

void CImageListCtrl::ShowItem(int index)
{
    m_model.ShowItem(index);
    changed();
}

int CImageListCtrl::HitTest(const wxPoint& p) const
{
    // Points over the scroll bar column are refused here, before the model is asked about cells.
    if (!GetAreaRect().Contains(p))
        return -1;
    return m_model.HitTest(qm::Point{p.x, p.y});
}

wxRect CImageListCtrl::GetCellRect(int index) const
{
    return qm::WxFromRect(m_model.CellRect(index));
}

void CImageListCtrl::PaintControl(wxDC& dc, const wxSize& size)
{
    const wxRect area = GetAreaRect();
    // Keeps cells from being painted into the scroll bar column.
    dc.SetClippingRegion(area);
    const wxColour frame = qm::ColourFromArgb(qm::ArgbFromColorRef(qm::kImageListFrameColorRef));
    for (int i = 0; i < m_model.Count(); ++i) {
        const qm::Rect r = m_model.CellRect(i);
        // Skips cells wholly outside the view: one with bottom 0 is left out, while one with
        // bottom 1 still shows a row of pixels.
        if (r.bottom <= 0 || r.top >= area.height)
            continue;
        const wxBitmap& picture = m_images[static_cast<size_t>(i)];
        if (picture.IsOk())
            dc.DrawBitmap(picture, r.left, r.top, true);
        qm::Draw3dRect(dc, r, frame, frame);
        const qm::Rect inner = qm::inflateRect(r, -1, -1);
        qm::Draw3dRect(dc, inner, frame, frame);
        // The selected cell is the one that passes false, and this edge is all that sets it apart.
        qm::DrawEdge(dc, inner, i != m_model.Selection());
    }
    // Lifted before the outer frame is drawn, because that frame spans the full width including
    // the scroll bar column.
    dc.DestroyClippingRegion();
    // Without the edit button the grid has a frame of its own.
    if (HasControlStyle(qm::kImageListStyleNoEditButton))
        qm::Draw3dRect(dc, qm::Rect{0, 0, size.x, size.y}, *wxBLACK, *wxBLACK);
}

void CImageListCtrl::OnLeftDown(wxMouseEvent& event)
{
    // A press beside the cells passes -1 to the model, unlike a right click, which leaves the
    // selection alone there.
    m_model.Click(HitTest(event.GetPosition()));
    Refresh(false);
    // The owner may destroy the grid while handling the notification or during the drag, so the
    // reference is tested before each further use of the grid.
    wxWeakRef<CImageListCtrl> self(this);
    Sink().Notify(NTF_LIST_SELCHANGE);
    // The drag works on a copy of the material, so it doesn't depend on the source's object
    // staying alive while events are handled.
    if (self && m_dragSource)
        if (const CMaterial* material = m_dragSource(*this))
            runDrag(CMaterial(*material));
    if (self)
        event.Skip();
}

void CImageListCtrl::runDrag(const CMaterial& material)
{
    std::unique_ptr<qm::MouseSession> session = StartMouseSession();
    qm::WxDropHost desktop(this);
    // The desktop host serves unless SetDropHost gave another one, which must then outlive the
    // drag.
    qm::DropHost& host = m_dropHost ? *m_dropHost : desktop;
    m_lastDrag = qm::DragMaterial(*session, host, material);
    // The mouse session ends before the owner is notified, so that a handler which opens a dialog
    // doesn't find the mouse still taken.
    session.reset();
    // The session took the double click that the press began.
    if (m_lastDrag == qm::DragOutcome::DoubleClick)
        Sink().Notify(NTF_LIST_APPLY);
}

// Serves presses that start no drag; after a drag session runDrag sends the same notification
// itself.
void CImageListCtrl::OnDoubleClick(wxMouseEvent& /*event*/)
{
    Sink().Notify(NTF_LIST_APPLY);
}

void CImageListCtrl::OnRightDown(wxMouseEvent& event)
{
    // A shortcut to the edit button's menu, on the entry under the pointer.
    const int hit = HitTest(event.GetPosition());
    if (hit >= 0) {
        m_model.Click(hit);
        Refresh(false);
        Sink().Notify(NTF_LIST_SELCHANGE);
    }
    // Sent for a click on empty space too, where it concerns the selection as it was.
    Sink().Notify(NTF_LIST_EDIT);
}

void CImageListCtrl::OnWheel(wxMouseEvent& event)
{
    m_model.Wheel(event.GetWheelRotation());
    changed();
}

void CImageListCtrl::OnScroll(wxScrollEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLL_TOP)
        m_model.Scroll(Action::Top);
    else if (type == wxEVT_SCROLL_BOTTOM)
        m_model.Scroll(Action::Bottom);
    else if (type == wxEVT_SCROLL_LINEUP)
        m_model.Scroll(Action::LineUp);
    else if (type == wxEVT_SCROLL_LINEDOWN)
        m_model.Scroll(Action::LineDown);
    else if (type == wxEVT_SCROLL_PAGEUP)
        m_model.Scroll(Action::PageUp);
    else if (type == wxEVT_SCROLL_PAGEDOWN)
        m_model.Scroll(Action::PageDown);
    else
        m_model.Scroll(Action::Thumb, event.GetPosition());
    // Thumb tracking and thumb release both end in the last branch above. The bar is then set from
    // the model, so it shows the position the model settled on, not the one requested.
    changed();
    event.Skip(false);
}

wxString CImageListCtrl::GetTip() const
{
    return GetToolTipText();
}

void CImageListCtrl::OnMotion(wxMouseEvent& event)
{
    if (HasControlStyle(qm::kImageListStyleTips) && m_tipSource) {
        wxString tip = GetToolTipText();
        // The source gets the current tip and may alter it in place, with -1 as the index when the
        // pointer is over no entry. The tip is set again only if the text differs, as motion
        // events arrive in quick succession.
        m_tipSource(*this, tip, HitTest(event.GetPosition()));
        if (tip != GetToolTipText())
            SetToolTip(tip);
    }
    event.Skip();
}
