/*
 * Runs a page with one current image, its path and preview, above a list of image favourites.
 * m_path is the state behind the upper part: it is loaded from a text blob in Create, changed by
 * SetPath and Browse, and written back when the page is destroyed. showPath brings the edit and
 * the preview into line with it and has to follow each change. Browse picks the current image and
 * sends it on, while AddCurrent only adds favourites.
 */
#include "ui/color/image_texture_page_wx.h"

#include "platform/data_folder.h"
#include "platform/error_report.h"
#include "platform/image_path.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/color/color_ids.h"
#include "ui/color/color_notify_wx.h"
#include "ui/color/image_file_choice.h"
#include "ui/color/material_record.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/image_list_ctrl_wx.h"

#include <wx/button.h>
#include <wx/textctrl.h>

namespace {

// Layout in pixels, as wide as the other pages.
constexpr int kMargin = 6;
constexpr int kPageWidth = 254;
constexpr int kPreviewSide = 96;
constexpr int kBrowseWidth = 40;
constexpr int kEditHeight = 28;
// Comes to 6 + 96 + 8 = 110, which makes the page 110 + 200 + 6 = 316 high.
constexpr int kFavouritesTop = kMargin + kPreviewSide + 8;
constexpr int kFavouritesHeight = 200;

// The folder the image dialogs of this page start in.
std::string startFolder()
{
    const std::string stored = ReadTextBlob(qm::kImageFilePathBlob);
    return stored.empty() ? GetAppDir() + "/" + qm::kImageFolder : stored;
}

// Gives nothing both when the user cancels and when no chooser is installed; only the second case
// is reported. The request's start folder is always replaced here, so callers need not set it.
std::optional<qm::ImageFileChoice> askForImages(qm::ImageFileRequest request, wxWindow* parent)
{
    qm::ImageFileChooser* chooser = qm::GetImageFileChooser();
    if (!chooser) {
        qm::ReportError(qm::kNoImageChooserText);
        return std::nullopt;
    }
    request.initialFolder = startFolder();
    return chooser->ChooseImageFiles(request, parent);
}

} // namespace

CImageTexturePage::~CImageTexturePage()
{
    WriteTextBlob(qm::kImageTexturePathBlob, m_path);
}

bool CImageTexturePage::Create(wxWindow* parent, int id)
{
    if (!wxPanel::Create(parent, id, wxDefaultPosition,
                         wxSize(kPageWidth, kFavouritesTop + kFavouritesHeight + kMargin)))
        return false;
    m_preview = new CColorIconCtrl;
    m_preview->Create(this, qm::kImagePreviewSwatchId, wxRect(kMargin, kMargin, kPreviewSide, kPreviewSide),
                      qm::kSwatchStyleImage | qm::kSwatchStyleColor);
    const int fieldLeft = kMargin + kPreviewSide + 6;
    m_pathEdit = new wxTextCtrl(this, qm::kImagePathEditId, wxString(), wxPoint(fieldLeft, kMargin),
                                wxSize(kPageWidth - kMargin - fieldLeft, kEditHeight * 2),
                                wxTE_READONLY | wxTE_MULTILINE | wxTE_NO_VSCROLL);
    auto* browse = new wxButton(this, qm::kImageBrowseButtonId, qm::kImageBrowseText,
                                wxPoint(kPageWidth - kMargin - kBrowseWidth, kMargin + kEditHeight * 2 + 6),
                                wxSize(kBrowseWidth, kEditHeight));
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
    // Enter and Esc never close the page (nor the window around it).
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
        // Skipping passes a key on to normal handling; the keys named here are not skipped and so
        // end at this page.
        if (e.GetKeyCode() != WXK_RETURN && e.GetKeyCode() != WXK_ESCAPE && e.GetKeyCode() != WXK_NUMPAD_ENTER)
            e.Skip();
    });
    CreateList(wxRect(kMargin, kFavouritesTop, kPageWidth - 2 * kMargin, kFavouritesHeight), qm::kImageListStyleTips);

    // The path is shown only now because showPath writes to the edit and the preview, which must
    // both exist.
    m_path = ReadTextBlob(qm::kImageTexturePathBlob);
    showPath();
    SetListFile(qm::kImageFavouritesFile);
    LoadList(qm::kImageFavouriteColumns);
    return true;
}

// The resolved path is what gets stored, so the destructor also saves that one and not the name
// passed in.
void CImageTexturePage::SetPath(const std::string& path)
{
    // A file the image folders do not find keeps its name.
    const std::string resolved = ResolveImagePath(path);
    m_path = resolved.empty() ? path : resolved;
    showPath();
}

void CImageTexturePage::showPath()
{
    // SetPath can come before the controls are made. The preview is created before the edit, so
    // testing the edit covers both.
    if (!m_pathEdit)
        return;
    // ChangeValue, unlike SetValue, sends no text event. The text keeps the path of a missing
    // file, while the preview is given an empty name.
    m_pathEdit->ChangeValue(wxString::FromUTF8(m_path));
    const bool exists = !m_path.empty() && qm::pathExists(m_path);
    m_preview->SetImageFile(exists ? m_path : std::string());
}

void CImageTexturePage::UpdatePageMaterial()
{
    // Starting from a fresh material drops any part or setting left from the previous one.
    m_pageMaterial = CMaterial();
    m_pageMaterial.m_kind = kMaterialImage;
    m_pageMaterial.SetImagePath(m_path);
}

void CImageTexturePage::Browse()
{
    qm::ImageFileRequest request;
    request.defaultExtension = "*.tga";
    const std::optional<qm::ImageFileChoice> choice = askForImages(request, this);
    if (!choice)
        return;
    // The folder is remembered before the files are checked, so it is kept even if none of them
    // exists.
    WriteTextBlob(qm::kImageFilePathBlob, qm::ChosenImageFolder(*choice));
    const std::vector<std::string> files = qm::ExistingImageFiles(*choice);
    if (files.empty())
        return;
    // Only one image can be current, so the first existing file is taken. It was just found on
    // disk, so it does not go through ResolveImagePath.
    m_path = files.front();
    showPath();
    // The record carries the kind and the path, and names the preview swatch as its source.
    qm::MaterialRecord record;
    record.subKind = qm::kMaterialRecordImage;
    record.path = m_path;
    qm::SendMaterialRecord(NotifyTarget(), m_preview, qm::kImagePreviewSwatchId, record);
}

void CImageTexturePage::AddCurrent()
{
    qm::ImageFileRequest request;
    request.defaultExtension = "*.tga";
    request.multiple = true;
    request.filterIndex = qm::kImageFilterJpg;
    const std::optional<qm::ImageFileChoice> choice = askForImages(request, this);
    if (!choice)
        return;
    // Each existing file becomes a favourite of its own, in the order chosen. The page material is
    // set before each append and so ends as the last file added; the current path and the preview
    // do not change.
    for (const std::string& file : qm::ExistingImageFiles(*choice)) {
        CMaterial favourite;
        favourite.m_kind = kMaterialImage;
        favourite.SetImagePath(file);
        m_pageMaterial = favourite;
        AppendFavourite(favourite);
    }
    // Runs after a choice even if no file was added, so the next dialog starts in the folder just
    // visited.
    WriteTextBlob(qm::kImageFilePathBlob, qm::ChosenImageFolder(*choice));
}
