#include "tools/tool_buttons_wx.h"

#include "ui/controls/bmp_btn_class_wx.h"
#include "ui/controls/menu_xp_wx.h"

#include <wx/window.h>

namespace qm {

CBmpBtnClass* WxToolButtons::FindButton(int buttonId) const
{
    return m_palette ? dynamic_cast<CBmpBtnClass*>(m_palette->FindWindow(PaletteButtonWindowId(buttonId))) : nullptr;
}

void WxToolButtons::SetUpButton(int buttonId, const std::string& imagePath, bool groupIndicator)
{
    CBmpBtnClass* button = FindButton(buttonId);
    if (!button)
        return;
    // No tooltip argument: the tooltip stays the button's own text.
    button->SetImage(imagePath, true, wxString());
    button->SetSubItemTriangle(groupIndicator);
    button->Refresh();
}

void WxToolButtons::ShowSubTool(int buttonId, const std::string& tooltip, const std::string& imagePath)
{
    CBmpBtnClass* button = FindButton(buttonId);
    if (!button)
        return;
    button->SetLabel(wxString::FromUTF8(tooltip));
    button->SetImage(imagePath, true, wxString());
    button->Refresh();
    button->Update();
}

void WxToolButtons::TrackSubToolMenu(int buttonId, const std::vector<SubToolMenuItem>& items)
{
    CBmpBtnClass* button = FindButton(buttonId);
    if (!button)
        return;
    CMenuXP menu;
    for (const SubToolMenuItem& item : items) {
        const unsigned flags = (item.checked ? CMenuXP::kChecked : 0u) | (item.enabled ? 0u : CMenuXP::kGrayed);
        menu.AppendItem(flags, CMenuXPItem::FromPicture(item.command, wxString::FromUTF8(item.text), item.imagePath));
    }
    button->SetCheck(1);
    // At the button's top-right corner, in the palette's coordinates.
    wxWindow* owner = button->GetParent();
    const wxRect r = button->GetRect();
    const wxPoint at(r.GetRight() + 1, r.GetTop());
    const int chosen = m_tracker ? m_tracker(menu, owner, at) : menu.Track(owner, at);
    if (chosen == 0)
        return;
    wxCommandEvent command(wxEVT_MENU, chosen);
    command.SetEventObject(button);
    // The menu opens from a long press, while the button's mouse session
    // still runs; that session's filter swallows user input, command events
    // among them, so the command goes to the palette past the filters.
    owner->GetEventHandler()->ProcessEventLocally(command);
}

} // namespace qm
