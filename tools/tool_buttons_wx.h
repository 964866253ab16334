#pragma once
// The palette's bitmap buttons as the tools see them: found by id among the
// palette window's children, given their pictures, and a group's sub-tool
// menu (CMenuXP) opened at its button. The chosen entry reaches the palette
// as a menu command (40000 + sub-tool index) from the button.

#include "tools/tool_buttons.h"

#include <functional>

#include <wx/gdicmn.h>

class CBmpBtnClass;
class CMenuXP;
class wxWindow;

namespace qm {

// The window id of a palette button: wx takes window ids below 32767 only,
// so the one palette id above (the paint-object tool's 61213) is moved down
// by 32768, where no other palette button sits.
constexpr int PaletteButtonWindowId(int buttonId)
{
    return buttonId < 32767 ? buttonId : buttonId - 32768;
}

class WxToolButtons : public ToolButtons
{
public:
    // palette must outlive this object.
    explicit WxToolButtons(wxWindow* palette) : m_palette(palette) {}

    void SetUpButton(int buttonId, const std::string& imagePath, bool groupIndicator) override;
    void ShowSubTool(int buttonId, const std::string& tooltip, const std::string& imagePath) override;
    void TrackSubToolMenu(int buttonId, const std::vector<SubToolMenuItem>& items) override;

    // The palette's button with the id, or null.
    CBmpBtnClass* FindButton(int buttonId) const;

    // Opens the menu and answers the chosen command (0: none); the menu's own
    // Track unless a test chooses instead.
    using MenuTracker = std::function<int(CMenuXP& menu, wxWindow* owner, const wxPoint& at)>;
    void SetMenuTracker(MenuTracker tracker) { m_tracker = std::move(tracker); }

private:
    wxWindow* m_palette;
    MenuTracker m_tracker;
};

} // namespace qm
