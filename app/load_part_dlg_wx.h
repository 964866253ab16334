#pragma once
// "Load Part of Image": the whole image in a preview with a red selection
// frame of eight handles; dragging the frame or a handle, or typing the
// width and height, chooses the part of the image to import (in image
// pixels; the import clips it to the image).

#include "app/commands/crop_frame.h"

#include <wx/dialog.h>

#include <string>

class CEditCtrl;
class wxDC;
class wxStaticText;

class CLoadPartOfImageDlg : public wxDialog
{
public:
    explicit CLoadPartOfImageDlg(wxWindow* parent);

    // Before the dialog runs.
    void SetPath(const std::string& path) { m_path = path; }
    // The selection in image pixels (left, top, right, bottom).
    qm::Rect GetSelection() const { return m_cropFrame.GetSelection(); }

    // The image is loaded and the fields filled when the dialog starts
    // (ShowModal sends the init event; tests call InitDialog).
    void OnInitDialog(wxInitDialogEvent& event);
    // The fields take the frame's selection, or the frame the typed sizes.
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    CCropFrame& GetCropFrame() { return m_cropFrame; }
    wxWindow* GetPreviewArea() const { return m_area; }
    CEditCtrl* GetWidthEdit() const { return m_width; }
    CEditCtrl* GetHeightEdit() const { return m_height; }
    // A press in the preview area (client coordinates of the area).
    void OnLButtonDown(int x, int y);
    // A committed width or height.
    void OnSizeEdit();

private:
    std::string m_path;
    wxString m_total;
    CCropFrame m_cropFrame;
    wxWindow* m_area = nullptr;
    wxStaticText* m_totalText = nullptr;
    CEditCtrl* m_width = nullptr;
    CEditCtrl* m_height = nullptr;
};

// The crop frame drawn as the dialog shows it: the preview and, when the
// selection has an area, its frame with handles, over a margin of 3 pixels.
void DrawCropFrame(const CCropFrame& frame, wxDC& dc);
// A red one-pixel outline through the rectangle's corners and a small
// square at each of its eight handle points.
void DrawFrameWithHandles(const qm::Rect& r, wxDC& dc);
