#pragma once
// Ids, codes and texts of the "Object List" window and its object tree.

#include "platform/command_ids.h"
#include "scene/scene_ids.h"

#include <cstdint>

namespace qm {

constexpr const char* kObjectListCaption = "Object List";
// The window's size in dialog units.
constexpr int kObjectListWidthDu = 127;
constexpr int kObjectListHeightDu = 173;
constexpr int kObjectListScrollBarId = 214;
constexpr int kObjectTreeWndId = 1000;
constexpr int kObjectListScrollBarWidth = 14;
// The toolbar is its buttons' height plus this.
constexpr int kObjectListToolBarExtra = 3;
constexpr int kObjectListButtonWidth = 16;
constexpr int kObjectListButtonHeight = 15;

// The tree tells its parent the height of its rows with this code.
constexpr int kTreeHeightChangedCode = 100;
// The root row's anchor before scrolling.
constexpr int kTreeIndentX = 8;
constexpr int kTreeIndentY = 8;
// One wheel notch scrolls this many pixels.
constexpr int kTreeWheelStep = 16;

// The row font.
constexpr const char* kTreeFontFace = "Ms Sans Serif";
constexpr int kTreeFontHeight = 16;
// Light stripes: the button face plus this, each channel at most the cap
// (green has its own cap).
constexpr int kStripeLighten = 18;
constexpr int kStripeCapRedBlue = 245;
constexpr int kStripeCapGreen = 238;
constexpr int kTooltipMaxWidth = 256;

// The context menu (its toolbar and menu commands are in platform/command_ids.h).
constexpr int kObjectTreeMenuId = 523;

// Kind names the context menu tests that no canvas object of this build has.
constexpr const char* kKindMovie = "Movie";

// Tooltips of the row buttons by kind (0 to 6).
constexpr const char* kTreeButtonTips[] = {
    "Extend/Collapse attribute",
    "Show/Hide object(attributes)",
    "Show/Hide keyframes",
    "Go to previous keyframe",
    "Go to next keyframe",
    "Add keyframe",
    "Delete all keyframes of this attribute",
};

// The failure making an eye button pattern.
constexpr const char* kPatternBitmapError = "Cann't load bitmat!";

} // namespace qm
