#include "app/print_preview_wx.h"

#include "app/core/app_ids.h"
#include "app/core/document_ids.h"
#include "app/sketchloom_view_wx.h"
#include "platform/command_ids_wx.h"
#include "platform/mouse_session_wx.h"
#include "render/gl/gl_renderer.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// Space around the page in the preview window, in preview pixels.
constexpr int kPageMargin = 16;
constexpr int kPageFrameWidth = 2;
constexpr int kPageShadowWidth = 3;
// The size field: a whole percentage with spin buttons.
constexpr int kSizeEditWidth = 80;
constexpr int kSizeEditDigits = 4;
const wxSize kPreviewFrameSize(900, 700);

wxString fromUtf8(const char* text)
{
    return wxString::FromUTF8(text);
}

} // namespace

// --- the bar ----------------------------------------------------------------------------

CPreviewBar::CPreviewBar(wxPrintPreviewBase* preview, wxWindow* parent, CSketchloomView& view)
    : wxPreviewControlBar(preview, 0, parent, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "previewBar"),
      m_view(view)
{
    SetId(qm::kPreviewBarId);
}

void CPreviewBar::CreateButtons()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wxSizerFlags gap = wxSizerFlags().Border(wxALL, 5).Centre();

    auto* print = new wxButton(this, qm::toolkitMenuId(qm::kPreviewPrintId), fromUtf8(qm::kPreviewPrintText));
    print->SetDefault();
    row->Add(print, gap);
    m_closeButton = new wxButton(this, qm::toolkitMenuId(qm::kPreviewCloseId), fromUtf8(qm::kPreviewCloseText));
    row->Add(m_closeButton, gap);

    row->Add(new wxStaticText(this, wxID_ANY, fromUtf8(qm::kPreviewSizeText)), gap);
    m_sizeEdit = new CEditCtrl;
    m_sizeEdit->Create(qm::kEditStyleSpin | qm::kEditStyleArrows | qm::kEditStyleFrame,
                       wxRect(0, 0, kSizeEditWidth, GetCharHeight() + 10), this, qm::kPreviewSizeEditId);
    m_sizeEdit->SetFormat(kSizeEditDigits, 0);
    m_sizeEdit->SetRange(qm::kMinPrintPercentage, qm::kMaxPrintPercentage);
    m_sizeEdit->SetValue(m_view.GetPrintPlacement().percentage);
    m_sizeEdit->SetMinSize(wxSize(kSizeEditWidth, GetCharHeight() + 10));
    row->Add(m_sizeEdit, gap);
    row->Add(new wxStaticText(this, wxID_ANY, "%"), gap);

    m_pageText = new wxStaticText(this, wxID_ANY, wxString::Format(fromUtf8(qm::kPreviewPageFormat), 1u));
    row->Add(m_pageText, wxSizerFlags(gap).Border(wxLEFT | wxRIGHT, 20));
    auto* toFile = new wxButton(this, wxID_ANY, fromUtf8(qm::kPreviewPrintToFileText));
    row->Add(toFile, gap);

    SetSizer(row);
    row->Fit(this);

    Bind(wxEVT_BUTTON, &CPreviewBar::OnPrintPressed, this, print->GetId());
    Bind(wxEVT_BUTTON, &CPreviewBar::OnClosePressed, this, m_closeButton->GetId());
    Bind(wxEVT_BUTTON, &CPreviewBar::OnPrintToFilePressed, this, toFile->GetId());
    Bind(
        qm::CommandNotifyEvent(CCN_END), [this](wxCommandEvent&) { OnSizeChanged(); }, qm::kPreviewSizeEditId);
}

void CPreviewBar::SetPageInfo(int minPage, int)
{
    if (m_pageText)
        m_pageText->SetLabel(wxString::Format(fromUtf8(qm::kPreviewPageFormat), static_cast<unsigned>(minPage)));
}

void CPreviewBar::OnSizeChanged()
{
    if (!m_sizeEdit)
        return;
    m_view.GetPrintPlacement().percentage = qm::clampPrintPercentage(static_cast<float>(m_sizeEdit->GetValue()));
    // The page above the bar is drawn again at the new size.
    if (auto* frame = dynamic_cast<CPreviewFrame*>(GetParent()); frame && frame->GetPageView())
        frame->GetPageView()->Refresh(false);
}

void CPreviewBar::OnPrintPressed(wxCommandEvent&)
{
    // The preview closes and the print dialog takes over, the picture
    // placed as shown.
    CSketchloomView* view = &m_view;
    GetParent()->Close(true);
    wxTheApp->CallAfter([view] { view->OnFilePrint(/*prompt=*/true); });
}

void CPreviewBar::OnClosePressed(wxCommandEvent&)
{
    GetParent()->Close(true);
}

void CPreviewBar::OnPrintToFilePressed(wxCommandEvent&)
{
    // In the project's folder, named after it.
    const wxFileName proposed(wxString::FromUTF8(m_view.PrintFilePath()));
    wxFileDialog dialog(GetParent(), fromUtf8(qm::kPreviewPrintToFileText), proposed.GetPath(), proposed.GetFullName(),
                        fromUtf8(qm::kPrintToFileFilter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxString path = dialog.GetPath();
    if (!path.Lower().EndsWith(".pdf"))
        path += ".pdf";
    if (!m_view.PrintToFile(path.utf8_string()))
        qm::ShowCommandMessage(GetParent(), qm::kPrintJobFailedText);
}

// --- the page window ------------------------------------------------------------------

// clang-format off
wxBEGIN_EVENT_TABLE(CMyPreviewView, wxPreviewCanvas)
    EVT_PAINT(CMyPreviewView::OnPaint)
    EVT_ERASE_BACKGROUND(CMyPreviewView::OnEraseBackground)
    EVT_LEFT_DOWN(CMyPreviewView::OnLeftDown)
    EVT_SIZE(CMyPreviewView::OnSize)
wxEND_EVENT_TABLE()
    // clang-format on

    CMyPreviewView::CMyPreviewView(wxPrintPreviewBase* preview, wxWindow* parent, CSketchloomView& view)
    : wxPreviewCanvas(preview, parent, wxDefaultPosition, wxDefaultSize, 0, "CMyPreviewView"), m_view(view),
      m_preview(preview)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_picture = m_view.RenderPrintBitmap();
}

qm::PreviewPage CMyPreviewView::GetPage() const
{
    qm::PreviewPage page;
    wxPrintout* printout = m_preview ? m_preview->GetPrintout() : nullptr;
    if (!printout)
        return page;
    // The page in print units: the preview's printer may have any
    // resolution (the last print's), the placement is the same on paper.
    int pixelsX = 0;
    int pixelsY = 0;
    int ppiX = 0;
    int ppiY = 0;
    printout->GetPageSizePixels(&pixelsX, &pixelsY);
    printout->GetPPIPrinter(&ppiX, &ppiY);
    page.horzRes = qm::printUnitsOfDevicePixels(pixelsX, ppiX);
    page.vertRes = qm::printUnitsOfDevicePixels(pixelsY, ppiY);
    if (page.horzRes <= 0 || page.vertRes <= 0)
        return page;
    // The whole page, as large as the window holds it.
    const wxSize client = GetClientSize();
    const double scale = std::min(static_cast<double>(client.x - 2 * kPageMargin) / page.horzRes,
                                  static_cast<double>(client.y - 2 * kPageMargin) / page.vertRes);
    if (scale <= 0.0)
        return page;
    const int width = static_cast<int>(page.horzRes * scale);
    const int height = static_cast<int>(page.vertRes * scale);
    const int left = (client.x - width) / 2;
    const int top = (client.y - height) / 2;
    page.shown = qm::Rect{left, top, left + width, top + height};
    return page;
}

void CMyPreviewView::OnPaint(wxPaintEvent&)
{
    // Drawn off screen and shown with one blit.
    wxAutoBufferedPaintDC dc(this);
    DrawPage(dc);
}

void CMyPreviewView::DrawPage(wxDC& dc) const
{
    // The workspace grey of the canvas window: GTK's application-workspace
    // colour is white, and the white page would not stand out on it.
    dc.SetBackground(wxBrush(wxColour(qm::kWorkspaceGrey, qm::kWorkspaceGrey, qm::kWorkspaceGrey)));
    dc.Clear();
    const qm::PreviewPage page = GetPage();
    const qm::Rect& r = page.shown;
    if (r.isEmpty())
        return;
    // The shadow along the right and bottom edges, then the framed page.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawRectangle(r.right, r.top + kPageShadowWidth, kPageShadowWidth, r.height());
    dc.DrawRectangle(r.left + kPageShadowWidth, r.bottom, r.width(), kPageShadowWidth);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME), kPageFrameWidth));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(r.left, r.top, r.width(), r.height());

    // The picture as the printer gets it: a logical unit is a print unit.
    wxDCClipper clip(dc, wxRect(r.left + 1, r.top + 1, r.width() - 2, r.height() - 2));
    dc.SetDeviceOrigin(r.left, r.top);
    dc.SetUserScale(static_cast<double>(r.width()) / page.horzRes, static_cast<double>(r.height()) / page.vertRes);
    m_view.DrawPrintBitmap(dc, m_picture);
    dc.SetUserScale(1.0, 1.0);
    dc.SetDeviceOrigin(0, 0);
}

void CMyPreviewView::OnLeftDown(wxMouseEvent& event)
{
    const qm::PreviewPage page = GetPage();
    if (page.shown.isEmpty())
        return;
    qm::WxDragWindow window(this);
    qm::DragPictureOnPage(window, m_view.GetPrintPlacement(), qm::Point{event.GetX(), event.GetY()}, page, [this] {
        Refresh(false);
        Update();
    });
}

void CMyPreviewView::OnSize(wxSizeEvent& event)
{
    Refresh(false);
    event.Skip();
}

// --- the frame --------------------------------------------------------------------------

CPreviewFrame::CPreviewFrame(wxPrintPreview* preview, wxWindow* parent, CSketchloomView& view)
    : wxPreviewFrame(preview, parent, fromUtf8(qm::kPreviewTitle), wxDefaultPosition, kPreviewFrameSize), m_view(view)
{
    Bind(wxEVT_CHAR_HOOK, &CPreviewFrame::OnCharHook, this);
}

void CPreviewFrame::CreateCanvas()
{
    m_previewCanvas = new CMyPreviewView(m_printPreview, this, m_view);
}

void CPreviewFrame::CreateControlBar()
{
    m_controlBar = new CPreviewBar(m_printPreview, this, m_view);
    m_controlBar->CreateButtons();
}

void CPreviewFrame::InitializeWithBar()
{
    InitializeWithModality(wxPreviewFrame_AppModal);
    // The bar sits under the page, as the program's bars do.
    if (wxSizer* sizer = GetSizer(); sizer && m_controlBar && sizer->Detach(m_controlBar)) {
        sizer->Add(m_controlBar, wxSizerFlags().Expand());
        Layout();
    }
    // The page window shows the page whole: no scrolling.
    m_previewCanvas->SetScrollbars(0, 0, 0, 0);
}

CPreviewBar* CPreviewFrame::GetPreviewBar() const
{
    return static_cast<CPreviewBar*>(m_controlBar);
}

CMyPreviewView* CPreviewFrame::GetPageView() const
{
    return static_cast<CMyPreviewView*>(m_previewCanvas);
}

bool CPreviewFrame::sizeFieldHasFocus() const
{
    CPreviewBar* bar = GetPreviewBar();
    for (wxWindow* focus = FindFocus(); bar && bar->GetSizeEdit() && focus; focus = focus->GetParent())
        if (focus == bar->GetSizeEdit())
            return true;
    return false;
}

void CPreviewFrame::OnCharHook(wxKeyEvent& event)
{
    // Escape closes; Page Up and Page Down have one page to go to.
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Enter in the size field takes the size; it does not print.
        if (sizeFieldHasFocus()) {
            m_previewCanvas->SetFocus();
            GetPreviewBar()->OnSizeChanged();
            return;
        }
        event.Skip();
        break;
    case WXK_ESCAPE:
        Close(true);
        break;
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
        break;
    default:
        event.Skip();
    }
}

namespace qm {

bool DoPrintPreviewWithBar(CSketchloomView& view)
{
    if (CPreviewFrame* open = GetOpenPreviewFrame()) {
        open->Raise();
        return true;
    }
    wxPrintDialogData data(view.GetPrintData());
    auto* preview = new wxPrintPreview(view.OnCreatePrintout(), view.OnCreatePrintout(), &data);
    if (!preview->IsOk()) {
        delete preview;
        return false;
    }
    auto* frame = new CPreviewFrame(preview, view.GetFrame(), view);
    frame->InitializeWithBar();
    frame->Centre(wxBOTH);
    frame->Show();
    return true;
}

CPreviewFrame* GetOpenPreviewFrame()
{
    // A closed preview stays in the list until the next idle time deletes
    // it: it is no longer open.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<CPreviewFrame*>(window);
            frame && !frame->IsBeingDeleted() && !wxTheApp->IsScheduledForDestruction(frame))
            return frame;
    return nullptr;
}

} // namespace qm
