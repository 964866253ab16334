/*
 * Lets the main window's image commands reach the user and the document. The command router runs
 * closures that call the open and save routines, and those call back into the host for each
 * question: which file, which part, whether the current picture may go. The host answers by
 * running a modal dialog and copying its public members into a choice struct, with an empty
 * optional for a cancelled dialog. After an open it renames the document, and for an export it
 * renders the scene from its context.
 */
#include "app/image_file_commands_wx.h"

#include "app/core/command_router.h"
#include "app/commands/edit_commands.h"
#include "app/image_file_dlg_wx.h"
#include "app/commands/image_file_ids.h"
#include "app/load_part_dlg_wx.h"
#include "app/picture_output.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/window_disabler_wx.h"
#include "scene/scene.h"

#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace qm {

WxImageFileCommandHost::WxImageFileCommandHost(ImageFileContext context) : m_context(std::move(context))
{
    // chooseImageToOpen dereferences the profile without a test, so a context that brings none
    // gets one held in memory.
    if (!m_context.profile)
        m_context.profile = std::make_shared<MemoryProfile>();
}

std::optional<ImageOpenChoice> WxImageFileCommandHost::chooseImageToOpen(const std::string& initialFolder)
{
    CImageFileDlg dialog(/*open=*/true, wxEmptyString, 0, wxString::FromUTF8(caseBlindWildcard(kImageOpenFilter)),
                         m_context.frame, /*patternPreview=*/false, *m_context.profile);
    // The dialog's panel reads this flag when it is built, so it has to be set before ShowModal.
    dialog.m_showLoadPart = 1;
    dialog.SetMessage(wxString::FromUTF8(kImageOpenTitle));
    dialog.SetDirectory(wxString::FromUTF8(initialFolder));
    dialog.SetFilterIndex(0);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return ImageOpenChoice{dialog.GetPath().utf8_string(), dialog.m_loadPart != 0};
}

std::optional<Rect> WxImageFileCommandHost::choosePart(const std::string& path)
{
    CLoadPartOfImageDlg dialog(m_context.frame);
    dialog.SetPath(path);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetSelection();
}

std::optional<ImageExportChoice> WxImageFileCommandHost::chooseExportImage(const std::string& initialFolder)
{
    wxBusyCursor wait;
    CFrameSaveFileDlg dialog(/*open=*/false, wxEmptyString, 0, wxString::FromUTF8(caseBlindWildcard(kImageExportFilter)),
                             m_context.frame);
    dialog.SetMessage(wxString::FromUTF8(kImageExportTitle));
    dialog.SetDirectory(wxString::FromUTF8(initialFolder));
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    ImageExportChoice choice;
    choice.path = dialog.GetPath().utf8_string();
    choice.jpegQuality = static_cast<int>(dialog.m_jpegQuality);
    choice.colorCount = static_cast<int>(dialog.m_colorCount);
    choice.ditherPercent = static_cast<int>(dialog.m_dither);
    // wx counts filters from 0 and the program from 1: the first type comes back as 0 and is
    // passed on as 1.
    choice.filterIndex = dialog.GetFilterIndex() + 1;
    return choice;
}

bool WxImageFileCommandHost::mayReplacePicture()
{
    wxDocument* doc = m_context.docs ? m_context.docs->GetCurrentDocument() : nullptr;
    // OnSaveModified asks only when the document has unsaved changes, and returns false when the
    // user cancels, which keeps the present picture.
    return !doc || doc->OnSaveModified();
}

void WxImageFileCommandHost::pictureOpened(const std::string& path)
{
    wxDocument* doc = m_context.docs ? m_context.docs->GetCurrentDocument() : nullptr;
    if (!doc)
        return;
    const wxString file = wxString::FromUTF8(path);
    // The title goes in before the file name, since SetFilename notifies the views and they show
    // the title.
    doc->SetTitle(wxFileName(file).GetFullName());
    doc->SetFilename(file, /*notifyViews=*/true);
    // The picture came from an image, perhaps a part of it: Save asks for a
    // name instead of writing over the image.
    doc->SetDocumentSaved(false);
    // A picture just opened has no changes of its own, so mayReplacePicture asks nothing until it
    // is edited.
    doc->Modify(false);
    doc->UpdateAllViews();
}

bool WxImageFileCommandHost::exportPicture(const ImageExportChoice& choice, std::string& error)
{
    if (!m_context.scene)
        return false;
    wxBusyCursor wait;
    // Nothing else is done with the picture while it renders.
    const WindowDisabler disabler = WindowDisabler::AllTopLevel();
    // The busy cursor and the disabler are locals, so both last until the image is written and end
    // on either result.
    return WritePictureImage(*m_context.scene, choice.path, choice.jpegQuality, choice.colorCount, choice.ditherPercent,
                             error);
}

void WxImageFileCommandHost::redraw()
{
    if (m_context.redraw)
        m_context.redraw();
}

void BindImageFileCommands(CommandRouter& commands, CScene& scene, ImageFileCommandHost& host)
{
    // The router keeps the closures after this function returns. They hold plain pointers, so the
    // scene must outlive the binding just as the host must.
    CScene* picture = &scene;
    ImageFileCommandHost* h = &host;
    commands.bind(kCmdOpenImageFile, [picture, h] { openImageFile(*picture, *h, ImageOpenMode::NewPicture); });
    commands.bind(kCmdOpenImageAsPaintObject,
                  [picture, h] { openImageFile(*picture, *h, ImageOpenMode::AddPaintObject); });
    // Saving needs no scene here: exportPicture takes it from the host's context.
    commands.bind(kCmdSaveImageFileAs, [h] { saveImageFileAs(*h); });
}

} // namespace qm
