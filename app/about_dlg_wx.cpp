/*
 * Builds a dialog in its constructor as one row of icon, texts and button, and hands the two label
 * texts back on request. The icon is optional: when its image cannot be loaded, the row starts
 * with the texts.
 */
#include "app/about_dlg_wx.h"

#include "app/core/app_ids.h"
#include "platform/data_folder.h"
#include "render/images/dib_helpers_wx.h"

#include <wx/button.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

// Room between the icon, the texts and the button (pixels).
constexpr int kAboutMargin = 12;
// The program's icon is shown this large.
constexpr int kAboutIconSide = 64;

wxBitmap aboutIcon()
{
    const wxBitmap icon = LoadImageFileBitmap(GetDataDir() + qm::kAppIconFileName);
    // An icon that failed to load goes back as it is for the constructor to test, and so does one
    // that already fits: 48 by 48 stays, while 256 by 256 becomes 64 by 64.
    if (!icon.IsOk() || (icon.GetWidth() <= kAboutIconSide && icon.GetHeight() <= kAboutIconSide))
        return icon;
    return wxBitmap(icon.ConvertToImage().Rescale(kAboutIconSide, kAboutIconSide, wxIMAGE_QUALITY_HIGH));
}

} // namespace

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(qm::kAboutCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wxBitmap icon = aboutIcon();
    if (icon.IsOk())
        row->Add(new wxStaticBitmap(this, wxID_ANY, icon), 0, wxALL | wxALIGN_TOP, kAboutMargin);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    m_version = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(qm::kAboutVersionText));
    m_notice = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(qm::kAboutNoticeText));
    texts->Add(m_version, 0, wxBOTTOM, kAboutMargin / 2);
    texts->Add(m_notice, 0);
    row->Add(texts, 1, wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL, kAboutMargin);
    // With the stock OK id wxDialog closes itself, so no handler is bound here.
    auto* ok = new wxButton(this, wxID_OK, wxString::FromUTF8(qm::kAboutOkText));
    ok->SetDefault();
    row->Add(ok, 0, wxALL | wxALIGN_TOP, kAboutMargin);
    // Fitting comes first, because centring needs the final size.
    SetSizerAndFit(row);
    CentreOnParent();
}

wxString CAboutDlg::GetVersionText() const
{
    return m_version->GetLabel();
}

wxString CAboutDlg::GetNoticeText() const
{
    return m_notice->GetLabel();
}
