#pragma once
// The "Tool" palette as data: its 18 places in palette order, each a single
// tool or a group with its sub-tools, with the ids, class names, icon names
// and the texts users see (typos included). The tool manager builds its
// entries from it; a tool whose class is not built yet still takes its place
// here, so that ids are found and the buttons show.

#include "scene/tool.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace qm {

struct SubToolRow
{
    int id;
    const char* className;
    // Names the icon file and the menu's picture.
    const char* internalName;
    // The item text in the group's sub-tool menu.
    const char* displayName;
    // The group button's tooltip while this sub-tool is current.
    const char* hint;
    int editFlag;
    FrameOverlay overlay;
};

struct PaletteRow
{
    int index;
    int id;
    const char* className;
    const char* icon;
    // The button's tooltip as the palette starts.
    const char* tooltip;
    // 1 for the groups that work on the selected paint object in place.
    int editFlag;
    // Empty for a single tool.
    std::span<const SubToolRow> subTools;
    // A single tool's frame overlay (groups take their sub-tool's).
    FrameOverlay overlay;

    bool isGroup() const { return !subTools.empty(); }
};

const std::array<PaletteRow, 18>& PaletteRows();

// The row of a tool class: a sub-tool's own, or a single entry's as a tool
// row (its icon names it, its tooltip is its name and hint); none for the
// groups and unknown names.
std::optional<SubToolRow> ToolRowOf(std::string_view className);
// A single palette entry as the row of its tool.
SubToolRow SingleToolRow(const PaletteRow& row);

} // namespace qm
