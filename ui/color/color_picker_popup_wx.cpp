/*
 * Wraps a popup-style colour page in a dialog sized to fit it.
 */
#include "ui/color/color_picker_popup_wx.h"

#include "ui/color/color_ids.h"
#include "ui/color/color_page_wx.h"

#include <wx/sizer.h>

// Page() is null until this has run. The page is a child of the dialog and is destroyed with it,
// so callers must not delete it.
bool CColorPickerPopup::Create(wxWindow* parent)
{
    if (!wxDialog::Create(parent, qm::kColorPickerPopupId, wxString::FromUTF8(qm::kColorPickerCaption),
                          wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX))
        return false;
    m_page = new CColorPage;
    m_page->Create(this, qm::kColorPageId, true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_page, 1, wxEXPAND);
    SetSizerAndFit(sizer);
    // The close box hides the popup; it is made once and used again.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
    return true;
}
