/*
 * Lets the user choose a rectangle of an image by dragging or by typing its size. The path must be
 * set before the init event, which loads the image scaled to the preview area, centres it and
 * fills the fields. From then on the crop frame holds the one selection: a drag changes it and the
 * fields follow, a committed field changes it and the preview is repainted. Painting only reads
 * that state, drawing the picture and the red frame into an off-screen bitmap first.
 */
#include "app/load_part_dlg_wx.h"

#include "app/commands/image_file_ids.h"
#include "geometry/raster/dib_wx.h"
#include "platform/mouse_session_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <cmath>

namespace {

constexpr int kEditWidth = 70;
// A red of the frame, and the pen's width.
const wxColour kFrameColour(255, 0, 0);

// There is no default label, so a cursor value without a case of its own falls out of the switch
// and gives the arrow.
wxStockCursor stockCursor(qm::CropCursor cursor)
{
    switch (cursor) {
    case qm::CropCursor::SizeNwSe:
        return wxCURSOR_SIZENWSE;
    case qm::CropCursor::SizeNeSw:
        return wxCURSOR_SIZENESW;
    case qm::CropCursor::SizeNs:
        return wxCURSOR_SIZENS;
    case qm::CropCursor::SizeWe:
        return wxCURSOR_SIZEWE;
    case qm::CropCursor::Move:
        return wxCURSOR_SIZING;
    case qm::CropCursor::Arrow:
        break;
    }
    return wxCURSOR_ARROW;
}

// The area the preview and its frame are drawn in; presses and the pointer
// shape go to the dialog.
class PreviewArea : public wxWindow
{
public:
    PreviewArea(CLoadPartOfImageDlg* dialog, int side)
        : wxWindow(dialog, wxID_ANY, wxDefaultPosition, wxSize(side, side)), m_dialog(dialog)
    {
        // The buffered paint DC in onPaint requires this style; it also keeps the toolkit from
        // erasing the background before each paint.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &PreviewArea::onPaint, this);
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { m_dialog->OnLButtonDown(e.GetX(), e.GetY()); });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
            SetCursor(wxCursor(stockCursor(m_dialog->GetCropFrame().CursorAt(e.GetX(), e.GetY()))));
            e.Skip();
        });
    }

private:
    void onPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        // DrawCropFrame reads this brush back from the DC to fill its own bitmap, so it must be
        // set before that call.
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        DrawCropFrame(m_dialog->GetCropFrame(), dc);
    }

    CLoadPartOfImageDlg* m_dialog;
};

// Drops the fraction towards zero: 120.9 gives 120 pixels.
int truncatedValue(const CEditCtrl* edit)
{
    return static_cast<int>(std::trunc(edit->GetValue()));
}

} // namespace

void DrawFrameWithHandles(const qm::Rect& r, wxDC& dc)
{
    dc.SetPen(wxPen(kFrameColour, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const wxPoint corners[] = {
        {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    // DrawLines leaves a polyline open, so the first corner is repeated as the fifth point to
    // close the outline.
    dc.DrawLines(5, corners);
    for (const qm::Point& p : GetFrameHandlePoints(r)) {
        // The odd side centres the square on its point: a half of 2 would give a side of 5, from p
        // - 2 to p + 2.
        const int side = 2 * qm::kCropHandleHalf + 1;
        dc.DrawRectangle(p.x - qm::kCropHandleHalf, p.y - qm::kCropHandleHalf, side, side);
    }
}

void DrawCropFrame(const CCropFrame& frame, wxDC& dc)
{
    // The margin leaves room for the handles, which stick out past the preview when the selection
    // reaches its edge.
    const qm::Rect widened = qm::inflateRect(frame.GetPreviewRect(), qm::kCropDrawMargin, qm::kCropDrawMargin);
    if (widened.isEmpty())
        return;
    // Drawn off screen first so that a drag does not flicker.
    wxBitmap buffer(widened.width(), widened.height());
    {
        // The inner block ends the memory DC before the bitmap is drawn below; a bitmap should not
        // be drawn while it is still selected into a DC.
        wxMemoryDC memory(buffer);
        memory.SetBackground(dc.GetBackground());
        memory.Clear();
        if (frame.HasPreview()) {
            const CPixelBuffer& preview = frame.Preview();
            const wxBitmap bitmap = CreateDib32(preview.Data(), preview.Width(), preview.Height());
            memory.DrawBitmap(bitmap, qm::kCropDrawMargin, qm::kCropDrawMargin, /*useMask=*/true);
        }
        // The selection counts from the preview's top left corner, so only the margin is added.
        // With a margin of 3, a left edge of 10 lands at 13 in the buffer, which is 10 from the
        // preview's left edge once the buffer is placed at widened.left.
        const qm::Rect& s = frame.GetPreviewSelection();
        if (s.width() > 0 && s.height() > 0)
            DrawFrameWithHandles(qm::offsetRect(s, qm::kCropDrawMargin, qm::kCropDrawMargin), memory);
    }
    dc.DrawBitmap(buffer, widened.left, widened.top);
}

CLoadPartOfImageDlg::CLoadPartOfImageDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(qm::kLoadPartTitle))
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_area = new PreviewArea(this, qm::kLoadPartClientWidth);
    column->Add(m_area);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* total = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8(qm::kLoadPartTotalText));
    m_totalText =
        new wxStaticText(total->GetStaticBox(), qm::kLoadPartTotalId, wxString::FromUTF8(qm::kLoadPartTotalText));
    total->Add(m_totalText, wxSizerFlags().Border(wxALL, 6));
    row->Add(total, wxSizerFlags().Border(wxALL, 6).Expand());

    auto* selection = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString::FromUTF8(qm::kLoadPartSelectionText));
    wxWindow* box = selection->GetStaticBox();
    const int height = GetCharHeight() + 10;
    // Both fields are made alike and report to the same handler. The event binding outlives the
    // constructor, so it captures only the dialog, while this lambda may borrow the locals.
    const auto addEdit = [&](const char* label, int id) {
        selection->Add(new wxStaticText(box, wxID_ANY, wxString::FromUTF8(label)),
                       wxSizerFlags().Border(wxLEFT, 6).CentreVertical());
        auto* edit = new CEditCtrl;
        edit->Create(qm::kEditStyleSpin | qm::kEditStyleArrows | qm::kEditStyleFrame, wxRect(0, 0, kEditWidth, height),
                     box, id);
        edit->SetFormat(4, 0);
        // Zero can be entered; DrawCropFrame draws no frame for a selection without width or
        // height.
        edit->SetRange(0, qm::kLoadPartMaxSide);
        edit->SetMinSize(wxSize(kEditWidth, height));
        selection->Add(edit, wxSizerFlags().Border(wxALL, 4));
        // Committed changes of the fields come to the dialog (they are
        // sent to the box the edits sit in, and travel up from there).
        box->Bind(
            qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent&) { OnSizeEdit(); }, id);
        return edit;
    };
    m_width = addEdit(qm::kLoadPartWidthText, qm::kLoadPartWidthEditId);
    m_height = addEdit(qm::kLoadPartHeightText, qm::kLoadPartHeightEditId);
    row->Add(selection, wxSizerFlags().Border(wxALL, 6).Expand());
    column->Add(row);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, wxString::FromUTF8(qm::kLoadPartOkText));
    ok->SetDefault();
    buttons->Add(ok, wxSizerFlags().Border(wxALL, 6));
    buttons->Add(new wxButton(this, wxID_CANCEL, wxString::FromUTF8(qm::kLoadPartCancelText)),
                 wxSizerFlags().Border(wxALL, 6));
    column->Add(buttons, wxSizerFlags().Expand());
    SetSizerAndFit(column);
    Bind(wxEVT_INIT_DIALOG, &CLoadPartOfImageDlg::OnInitDialog, this);
}

// The event is not skipped, so the base class's own transfer to the fields does not run; the call
// below does it, once the image is loaded.
void CLoadPartOfImageDlg::OnInitDialog(wxInitDialogEvent&)
{
    // The preview fits the area less the frame's margin on both sides.
    const int side = m_area->GetClientSize().x;
    const int maximum = side - 2 * qm::kCropDrawMargin;
    {
        wxBusyCursor wait;
        m_cropFrame.LoadImage(m_path, maximum, maximum);
    }
    // Centres the preview: in an area of 406 with a margin of 3, a 400 by 300 preview starts at
    // (3, 53). The longest side allowed still leaves the margin free on both sides.
    m_cropFrame.SetPreviewOrigin((side - m_cropFrame.PreviewWidth()) / 2, (side - m_cropFrame.PreviewHeight()) / 2);
    m_total = wxString::Format(wxString::FromUTF8(qm::kLoadPartTotalFormat), m_cropFrame.ImageWidth(),
                               m_cropFrame.ImageHeight());
    TransferDataToWindow();
    m_area->Refresh();
}

bool CLoadPartOfImageDlg::TransferDataToWindow()
{
    m_totalText->SetLabel(m_total);
    m_width->SetValue(m_cropFrame.SelectionWidth());
    m_height->SetValue(m_cropFrame.SelectionHeight());
    // The total text may have changed its length, so the sizers place the controls again.
    Layout();
    return true;
}

// The toolkit also calls this on OK, so sizes still in the fields are taken then; returning true
// lets the dialog close.
bool CLoadPartOfImageDlg::TransferDataFromWindow()
{
    m_cropFrame.SetSelectionSize(truncatedValue(m_width), truncatedValue(m_height));
    return true;
}

void CLoadPartOfImageDlg::OnLButtonDown(int x, int y)
{
    qm::WxDragWindow window(m_area);
    m_cropFrame.TrackHandle(window, x, y, [this] {
        m_area->Refresh(false);
        // Paints at once instead of waiting for the event loop, so the frame keeps up with the
        // pointer while TrackHandle has not yet returned.
        m_area->Update();
        // The fields follow the drag.
        m_width->SetValue(m_cropFrame.SelectionWidth());
        m_height->SetValue(m_cropFrame.SelectionHeight());
    });
    // Sets the fields once more from the selection the drag ended with, whether or not the
    // callback ran.
    TransferDataToWindow();
}

// Either field's commit applies both sizes. Nothing is written back, so the fields keep what was
// typed.
void CLoadPartOfImageDlg::OnSizeEdit()
{
    TransferDataFromWindow();
    m_area->Refresh(false);
}
