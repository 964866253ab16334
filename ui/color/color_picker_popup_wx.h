#pragma once
// The "Color Pic" popup: a colour page in a small window of its own that a
// colour swatch of the popup style (0x10, the gradient page's stop colour)
// opens under the "Color And Texture" window. The swatch becomes the page's
// owner, so the page's changes go to the swatch. It stays alive, hidden
// between uses; Esc or its close box hides it.

#include <wx/dialog.h>

class CColorPage;

class CColorPickerPopup : public wxDialog
{
public:
    CColorPickerPopup() = default;
    bool Create(wxWindow* parent);
    CColorPage* Page() const { return m_page; }

private:
    CColorPage* m_page = nullptr;
};
