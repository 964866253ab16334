#pragma once
// What the tools need of the "Tool" palette's buttons: the palette window
// implements it over its bitmap buttons (tools/tool_buttons_wx.h); without a
// palette the tools work and nothing is shown.

#include <string>
#include <vector>

namespace qm {

// One item of a group's sub-tool menu.
struct SubToolMenuItem
{
    int command = 0;
    std::string text;
    // The item's picture: the sub-tool's icon file.
    std::string imagePath;
    bool checked = false;
    // Off for a sub-tool this build does not have yet.
    bool enabled = true;
};

class ToolButtons
{
public:
    virtual ~ToolButtons() = default;
    // Gives the button with the id its picture (highlighted when hot), the
    // sub-tool indicator for groups, and the push-like owner-drawn style,
    // and redraws it.
    virtual void SetUpButton(int buttonId, const std::string& imagePath, bool groupIndicator) = 0;
    // A group's button follows its current sub-tool: tooltip and picture,
    // redrawn at once.
    virtual void ShowSubTool(int buttonId, const std::string& tooltip, const std::string& imagePath) = 0;
    // Shows the button pressed, then the sub-tool menu at its top-right
    // corner, owned by the palette, which receives the chosen command.
    virtual void TrackSubToolMenu(int buttonId, const std::vector<SubToolMenuItem>& items) = 0;
};

} // namespace qm
