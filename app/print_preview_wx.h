#pragma once
// File > Print Preview: the printed page in a preview frame over the main
// window, with the program's own bar at its bottom ("Print", "Close", the
// picture's "Size" in percent, "Page 1" and "Print to File"). The page is
// drawn without flicker (one blit per paint) with a frame and a shadow, the
// picture on it as the printer gets it; dragging the picture moves it on the
// page (the print origin shared with printing).

#include "app/core/print_placement.h"

#include <wx/bitmap.h>
#include <wx/print.h>

class CEditCtrl;
class CSketchloomView;
class wxStaticText;

// The preview's bar.
class CPreviewBar : public wxPreviewControlBar
{
public:
    CPreviewBar(wxPrintPreviewBase* preview, wxWindow* parent, CSketchloomView& view);

    void CreateButtons() override;
    void SetPageInfo(int minPage, int maxPage) override;
    // No zoom choice: the page is always shown whole.
    void SetZoomControl(int) override {}
    int GetZoomControl() override { return 100; }

    CEditCtrl* GetSizeEdit() const { return m_sizeEdit; }
    // The size field's value became the print percentage (its end
    // notification); the page is drawn again at the new size.
    void OnSizeChanged();

private:
    void OnPrintPressed(wxCommandEvent& event);
    void OnClosePressed(wxCommandEvent& event);
    void OnPrintToFilePressed(wxCommandEvent& event);

    CSketchloomView& m_view;
    CEditCtrl* m_sizeEdit = nullptr;
    wxStaticText* m_pageText = nullptr;
};

// The preview's page window.
class CMyPreviewView : public wxPreviewCanvas
{
public:
    CMyPreviewView(wxPrintPreviewBase* preview, wxWindow* parent, CSketchloomView& view);

    // The page's rectangle in this window and its size in print units.
    qm::PreviewPage GetPage() const;
    // The picture is rendered once, when the preview opens.
    const wxBitmap& GetPicture() const { return m_picture; }
    // What a paint shows: the framed page on the workspace, the picture on
    // it as the printer gets it; dc covers the client area.
    void DrawPage(wxDC& dc) const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent&) {}
    void OnLeftDown(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);

    CSketchloomView& m_view;
    // Owned by the frame, which outlives this window.
    wxPrintPreviewBase* m_preview;
    wxBitmap m_picture;
    wxDECLARE_EVENT_TABLE();
};

// The frame around the bar and the page.
class CPreviewFrame : public wxPreviewFrame
{
public:
    CPreviewFrame(wxPrintPreview* preview, wxWindow* parent, CSketchloomView& view);

    void CreateCanvas() override;
    void CreateControlBar() override;
    // Builds the bar and page window and puts the bar at the bottom.
    void InitializeWithBar();

    CPreviewBar* GetPreviewBar() const;
    CMyPreviewView* GetPageView() const;

private:
    void OnCharHook(wxKeyEvent& event);
    bool sizeFieldHasFocus() const;

    CSketchloomView& m_view;
};

namespace qm {
// Starts the preview of the view's picture; false when it cannot start (no
// printer set-up, for example). The preview frame closes itself.
bool DoPrintPreviewWithBar(CSketchloomView& view);
// The open preview frame of this process, or null.
CPreviewFrame* GetOpenPreviewFrame();
} // namespace qm
