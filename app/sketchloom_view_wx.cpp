/*
 * Renders the whole canvas for paper and runs the print, page setup, preview and print-to-file
 * commands. A page is printed by CSketchloomPrintout, which scales the device context to print
 * units and calls the view's OnDraw; that renders a bitmap and stretches it onto the rectangle
 * worked out from m_placement. m_printData carries the printer settings from one command to the
 * next. The view also writes the document's name and modified state into the frame's title.
 */
#include "app/sketchloom_view_wx.h"

#include "app/canvas_wnd_wx.h"
#include "app/core/app_ids.h"
#include "app/core/document_ids.h"
#include "app/core/print_files.h"
#include "app/picture_output.h"
#include "app/print_preview_wx.h"
#include "app/print_to_file_wx.h"
#include "app/sketchloom_doc_wx.h"
#include "geometry/raster/pixel_buffer.h"
#include "platform/data_folder.h"
#include "render/images/dib_helpers_wx.h"
#include "scene/scene.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>

wxIMPLEMENT_DYNAMIC_CLASS(CSketchloomView, wxView);

namespace qm {

// The text must be UTF-8: wxString::FromUTF8 gives an empty string for invalid bytes, and the box
// would then show no reason.
void ShowCommandMessage(wxWindow* parent, const std::string& text)
{
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(kAppTitle), wxOK | wxICON_EXCLAMATION, parent);
}

} // namespace qm

CSketchloomView::CSketchloomView()
{
    // Only a starting value: an accepted page setup or a finished print job replaces m_printData
    // as a whole.
    m_printData.SetQuality(qm::kPrintResolution);
}

CSketchloomView::~CSketchloomView() = default;

bool CSketchloomView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    FitCanvasWnd();
    return true;
}

void CSketchloomView::FitCanvasWnd()
{
    if (!m_canvasWnd)
        return;
    // The canvas is the frame's centre pane: the dock lays it over the
    // client area; it only needs painting again.
    m_canvasWnd->Redraw();
}

// Sender and hint are ignored, so an update of the document's views repaints the whole canvas
// window.
void CSketchloomView::OnUpdate(wxView*, wxObject*)
{
    FitCanvasWnd();
}

bool CSketchloomView::OnClose(bool deleteWindow)
{
    (void)deleteWindow;
    // Tells the document manager that this view is no longer the active one; no window is
    // destroyed here, whatever deleteWindow says.
    Activate(false);
    return true;
}

void CSketchloomView::OnChangeFilename()
{
    wxWindow* frame = GetFrame();
    wxDocument* doc = GetDocument();
    if (!frame || !doc)
        return;
    // For a document named "Boat" the title ends in " - Boat", or " - Boat*" while it is modified.
    // The flag is read at this moment, so a change of it shows only when this runs again.
    wxString title = wxString::FromUTF8(qm::kAppTitle) + " - " + doc->GetUserReadableName();
    if (doc->IsModified())
        title += "*";
    frame->SetLabel(title);
}

wxBitmap CSketchloomView::RenderPrintBitmap()
{
    // The cast gives null for a missing document as well as for one of another class; both end in
    // an invalid bitmap.
    auto* doc = dynamic_cast<CSketchloomDoc*>(GetDocument());
    CScene* scene = doc ? doc->GetContext().scene : nullptr;
    if (!scene)
        return wxBitmap();
    // The canvas window makes the renderer at its first frame; a picture
    // printed before that gets it here.
    if (m_canvasWnd)
        m_canvasWnd->RenderFrame();
    CPixelBuffer pixels;
    const bool rendered = qm::RenderPictureAtOutputSize(*scene, pixels);
    // The render went through the canvas window's context: it shows the
    // picture again.
    if (m_canvasWnd)
        m_canvasWnd->Redraw();
    // Tested only after the Redraw above, so that a failed render gives the screen its picture
    // back too.
    if (!rendered)
        return wxBitmap();
    qm::PutOverPictureBackground(*scene, pixels, false);
    return CreateBitmapFromPixels(pixels, nullptr, /*topDown=*/true, /*premultiply=*/false);
}

void CSketchloomView::DrawPrintBitmap(wxDC& dc, const wxBitmap& picture) const
{
    if (!picture.IsOk())
        return;
    // The rectangle is in the device context's logical units, so the caller must have set the
    // scale to print units before.
    const qm::Rect dest = qm::printDestination(m_placement, picture.GetWidth(), picture.GetHeight());
    if (dest.isEmpty())
        return;
    // Selecting as a source only lets a const bitmap be used without wx making its own copy of the
    // pixels first.
    wxMemoryDC source;
    source.SelectObjectAsSource(picture);
    dc.StretchBlit(dest.left, dest.top, dest.width(), dest.height(), &source, 0, 0, picture.GetWidth(),
                   picture.GetHeight(), wxCOPY);
}

// Renders the picture anew at each call. Code that paints the same page repeatedly can keep the
// result of RenderPrintBitmap and pass it to DrawPrintBitmap instead.
void CSketchloomView::OnDraw(wxDC* dc)
{
    if (dc)
        DrawPrintBitmap(*dc, RenderPrintBitmap());
}

// The caller owns the printout. It keeps a plain pointer to this view, so it must not outlive the
// view.
wxPrintout* CSketchloomView::OnCreatePrintout()
{
    return new CSketchloomPrintout(this);
}

std::string CSketchloomView::PrintFilePath() const
{
    wxDocument* doc = GetDocument();
    if (!doc)
        return {};
    std::string lastFolder;
    if (wxDocManager* manager = doc->GetDocumentManager()) {
        lastFolder = manager->GetLastDirectory().utf8_string();
        // A new run remembers the last project through its recent files.
        if (lastFolder.empty() && manager->GetHistoryFilesCount() > 0)
            lastFolder = qm::folderOfPath(manager->GetHistoryFile(0).utf8_string());
    }
    // The folder and the name are joined as they are, so the folder has to bring its own closing
    // separator.
    return qm::PrintFileFolder(doc->GetFilename().utf8_string(), lastFolder, qm::homeFolder()) +
           qm::PrintFileName(doc->GetUserReadableName().utf8_string());
}

void CSketchloomView::OnFilePrint(bool prompt)
{
    // The dialog's file printer offers the project's folder and name.
    qm::OfferPrintFile(m_printData, PrintFilePath());
    // wx copies the settings into the dialog data and again into the printer, so what the user
    // changes in the dialog has to be fetched from the printer afterwards.
    wxPrintDialogData dialogData(m_printData);
    wxPrinter printer(&dialogData);
    CSketchloomPrintout printout(this);
    const bool printed = printer.Print(GetFrame(), &printout, prompt);
    // Print also returns false when the user cancels. The last error tells the two apart: a
    // cancelled job keeps the old settings and shows no message.
    if (printed)
        m_printData = printer.GetPrintDialogData().GetPrintData();
    else if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
        qm::ShowCommandMessage(GetFrame(), qm::kPrintJobFailedText);
}

void CSketchloomView::OnFilePrintSetup()
{
    // The dialog works on a copy, so leaving it with Cancel changes nothing in m_printData.
    wxPageSetupDialogData setup(m_printData);
    wxPageSetupDialog dialog(GetFrame(), &setup);
    if (dialog.ShowModal() == wxID_OK)
        m_printData = dialog.GetPageSetupDialogData().GetPrintData();
}

bool CSketchloomView::OnFilePrintPreview()
{
    if (qm::DoPrintPreviewWithBar(*this))
        return true;
    qm::ShowCommandMessage(GetFrame(), qm::kCommandFailedText);
    return false;
}

bool CSketchloomView::PrintToFile(const std::string& path)
{
    wxFileName name(wxString::FromUTF8(path));
    // A relative name is taken from the current directory: "out.pdf" in /work becomes
    // /work/out.pdf.
    name.MakeAbsolute();
    CSketchloomPrintout printout(this);
    return qm::PrintToPdfFile(printout, m_printData, name.GetFullPath().utf8_string());
}

// --- the printout -----------------------------------------------------------------------

CSketchloomPrintout::CSketchloomPrintout(CSketchloomView* view)
    : wxPrintout(wxString::FromUTF8(qm::kAppTitle)), m_view(view)
{}

bool CSketchloomPrintout::OnPrintPage(int page)
{
    // Returning false tells wx to stop the job.
    if (page != 1 || !m_view || !GetDC())
        return false;
    // A logical unit is a print unit, on every printer as in the preview:
    // the same length of paper whatever this printer's resolution.
    MapScreenSizeToDevice();
    int ppiX = 0;
    int ppiY = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    // Must follow MapScreenSizeToDevice, which sets a user scale of its own that this one
    // replaces. Each axis has its own factor, so a printer with 600 by 300 dots per inch still
    // keeps the picture's proportions.
    GetDC()->SetUserScale(qm::devicePixelsPerPrintUnit(ppiX), qm::devicePixelsPerPrintUnit(ppiY));
    m_view->OnDraw(GetDC());
    return true;
}

// One page exists and one is selected, in agreement with HasPage and the page test in OnPrintPage.
void CSketchloomPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = 1;
    *maxPage = 1;
    *pageFrom = 1;
    *pageTo = 1;
}
