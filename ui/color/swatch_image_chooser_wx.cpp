/*
 * Runs the image open dialog for a swatch and gives the swatch the first chosen file that exists.
 * The parent's controls are read before the dialog opens and written back just before the swatch
 * changes, so what the user had entered there is kept.
 */
#include "ui/color/swatch_image_chooser_wx.h"

#include "platform/data_folder.h"
#include "platform/error_report.h"
#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/color/image_file_choice.h"

#include <wx/intl.h>

namespace {

bool systemSpeaksChinese()
{
    // The lookup gives null for a language wxWidgets has no entry for, which counts as not
    // Chinese. The prefix matches zh_CN and zh_TW alike.
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(wxLocale::GetSystemLanguage());
    return info && info->CanonicalName.StartsWith("zh");
}

} // namespace

bool ChooseSwatchImage(CColorIconCtrl* swatch, bool folderFlag)
{
    if (!swatch)
        return false;
    qm::ImageFileChooser* chooser = qm::GetImageFileChooser();
    if (!chooser) {
        qm::ReportError(qm::kNoImageChooserText);
        return false;
    }
    // The dialog holding the swatch keeps what its controls show first.
    wxWindow* parent = swatch->GetParent();
    if (parent)
        parent->TransferDataFromWindow();
    const char* blob = folderFlag ? qm::kMaskFilePathBlob : qm::kImageFilePathBlob;
    const qm::SwatchImageDialog dialog = qm::SwatchImageDialogFor(
        swatch->GetControlStyle(), folderFlag, ReadTextBlob(blob), GetAppDir(), systemSpeaksChinese());
    const std::optional<qm::ImageFileChoice> choice = chooser->ChooseImageFiles(dialog.request, parent);
    if (!choice)
        return false;
    // The next dialog starts where this one ended, whatever was chosen.
    WriteTextBlob(dialog.folderBlob, qm::ChosenImageFolder(*choice));
    // If none of the chosen files exists, the swatch stays unchanged and the result is false,
    // although the folder has already been stored.
    const std::vector<std::string> files = qm::ExistingImageFiles(*choice);
    if (files.empty())
        return false;
    if (parent)
        parent->TransferDataToWindow();
    swatch->SetImageFile(files.front());
    swatch->Refresh(false);
    return true;
}
