#pragma once
// The document's view. The picture is on screen in the canvas window, which
// covers the main frame's client area; the view itself draws nothing there.
// It renders the picture for the printer and the print preview: the whole
// canvas at the output size, placed on the page by the print placement the
// preview shares, and it runs the print commands.

#include "app/core/print_placement.h"

#include <wx/cmndata.h>
#include <wx/docview.h>
#include <wx/print.h>

#include <string>

class CCanvasWnd;
class wxBitmap;

class CSketchloomView : public wxView
{
public:
    CSketchloomView();
    ~CSketchloomView() override;

    // The canvas window that covers the view; null until start-up sets it.
    void SetCanvasWnd(CCanvasWnd* canvas) { m_canvasWnd = canvas; }
    CCanvasWnd* GetCanvasWnd() const { return m_canvasWnd; }
    // Lays the canvas window over the whole client area again and repaints it.
    void FitCanvasWnd();

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    // The frame stays: the program keeps one document and one view, and the
    // main frame closes the program.
    bool OnClose(bool deleteWindow) override;
    // "Quillmarrow - name", with a star while the picture is modified.
    void OnChangeFilename() override;
    // The picture on a printer or preview device context whose logical units
    // are print units (see CSketchloomPrintout).
    void OnDraw(wxDC* dc) override;
    wxPrintout* OnCreatePrintout() override;

    // The whole canvas at the output size over white, for one page; an
    // invalid bitmap when nothing could be rendered.
    wxBitmap RenderPrintBitmap();
    // The picture stretched onto the device at the print placement.
    void DrawPrintBitmap(wxDC& dc, const wxBitmap& picture) const;

    // --- printing ----------------------------------------------------------------
    qm::PrintPlacement& GetPrintPlacement() { return m_placement; }
    wxPrintData& GetPrintData() { return m_printData; }
    // File > Print (the print dialog) and print direct (the last printer).
    void OnFilePrint(bool prompt);
    // File > Print Setup: the page setup dialog.
    void OnFilePrintSetup();
    // File > Print Preview: false when the preview could not start ("Command
    // failed." has been shown).
    bool OnFilePrintPreview();
    // Prints the picture into a PDF file without a dialog; false when the
    // job failed.
    bool PrintToFile(const std::string& path);
    // The file a print to a file proposes: in the project's folder, named
    // after it (app/core/print_files.h); "" without a document.
    std::string PrintFilePath() const;

private:
    CCanvasWnd* m_canvasWnd = nullptr;
    qm::PrintPlacement m_placement;
    wxPrintData m_printData;

    wxDECLARE_DYNAMIC_CLASS(CSketchloomView);
};

// One page: the view's picture, with the device context mapped so that a
// logical unit is a print unit (app/core/print_placement.h).
class CSketchloomPrintout : public wxPrintout
{
public:
    explicit CSketchloomPrintout(CSketchloomView* view);

    bool OnPrintPage(int page) override;
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

private:
    CSketchloomView* m_view;
};

namespace qm {
// Shows a failure of the document or print commands in a message box.
void ShowCommandMessage(wxWindow* parent, const std::string& text);
} // namespace qm
