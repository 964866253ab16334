#pragma once
// The image file dialogs: the system file dialog with a panel of the
// program's own below its controls.
// - CImageFileDlg opens images: a live preview of the file under the
//   pointer (check "Preview"), its size, and an optional "Load Part" check
//   kept in the settings file.
// - CFrameSaveFileDlg saves rendered images: the JPEG quality shows for the
//   JPG type, the colour count and dither for GIF.
// The panels follow the dialog's current file and type by polling the GTK
// file chooser (wx tells neither on GTK while the dialog runs).

#include "platform/profile.h"
#include "ui/color/image_file_choice.h"

#include <wx/filedlg.h>

#include <memory>
#include <string>

class CImageFileDlg : public wxFileDialog
{
public:
    // Open or save; saving always asks before overwriting, whatever flags
    // the caller adds (the toolkit's dialog has no default extension).
    CImageFileDlg(bool open, const wxString& fileName, long flags, const wxString& filter, wxWindow* parent,
                  bool patternPreview, qm::Profile& profile);

    // Whether the preview is on (1 at construction).
    int m_preview = 1;
    // Whether the "Load Part" check is offered (0 at construction).
    int m_showLoadPart = 0;
    // The "Load Part" check, read from the settings at construction and
    // written there whenever the user ticks it.
    int m_loadPart = 0;

    qm::Profile& GetProfile() { return m_profile; }
    bool IsPatternPreview() const { return m_patternPreview; }

private:
    static wxWindow* CreatePanel(wxWindow* parent);

    qm::Profile& m_profile;
    bool m_patternPreview;
};

class CFrameSaveFileDlg : public wxFileDialog
{
public:
    CFrameSaveFileDlg(bool open, const wxString& fileName, long flags, const wxString& filter, wxWindow* parent);

    // Runs the dialog; the three values are those of the fields at OK.
    int ShowModal() override;

    unsigned m_jpegQuality;
    unsigned m_colorCount;
    unsigned m_dither;

private:
    static wxWindow* CreatePanel(wxWindow* parent);
};

namespace qm {

// The image open dialog as the fill pages and the colour swatches ask for
// it (one file, or several for the image favourites).
class WxImageFileChooser final : public ImageFileChooser
{
public:
    std::optional<ImageFileChoice> ChooseImageFiles(const ImageFileRequest& request, wxWindow* parent) override;
};

// The GTK file chooser's current file (empty when none) and its current
// filter, one-based as the program counts them (0 when unknown).
std::string currentChooserFile(wxFileDialog& dialog);
int currentChooserFilter(wxFileDialog& dialog);

} // namespace qm
