#pragma once
// Numbers and texts of the canvas tools: the palette buttons' ids (each
// tool's identity), the sub-tool menu's commands, the icon files and the
// profile keys. The palette's entries with their names and texts are in
// tools/palette_table.h.

#include "scene/objects/palette_ids.h"
#include "scene/scene_ids.h"

namespace qm {

// --- Button ids of the tools (ids need not be unique: two selection
// sub-tools share 325) -----------------------------------------------------
constexpr int kToolRect = 511;
constexpr int kToolElipse = 517;
constexpr int kToolStar = 336;
constexpr int kToolCurve = 311;
constexpr int kToolFreeHandLine = 318;
constexpr int kToolFreeHandShape = 321;
constexpr int kToolText = 319;
constexpr int kToolZoomIn = 317;
constexpr int kToolZoomOut = 61212;
constexpr int kToolPan = 316;
constexpr int kToolObjectMask = 611;
constexpr int kToolRectangleSelection = 323;
constexpr int kToolElipseSelection = 325;
constexpr int kToolFreeDrawSelection = 325;
constexpr int kToolCurveSelection = 326;
constexpr int kToolHLineSelect = 61215;
constexpr int kToolVLineSelect = 61216;
constexpr int kToolMagicWood = 3163;
constexpr int kToolFill = 3165;
constexpr int kToolAbsorb = 3167;
constexpr int kToolClone = 3256;
constexpr int kToolSaturation = 3257;
constexpr int kToolGun = 3166;
constexpr int kToolSelectionModify = 334;
constexpr int kToolPaintObject = 61213;

// Group buttons carry the id of their first sub-tool's place.
constexpr int kRectToolGroupId = 511;
constexpr int kCurveToolGroupId = 311;
constexpr int kTextToolGroupId = 319;
constexpr int kZoomToolGroupId = 317;
constexpr int kMaskToolGroupId = 611;
constexpr int kClipToolGroupId = 323;
constexpr int kLightToolGroupId = 3169;

// --- The palette ------------------------------------------------------------
constexpr int kPaletteEntryCount = 18;
// The palette index activated at start when the profile holds none (the
// magic wand's place).
constexpr int kDefaultCurrentTool = 9;
// The sub-tool menu's commands: first + index within the group. The palette
// takes eleven of them, so a group holds at most eleven sub-tools.
constexpr int kSubToolMenuFirst = 40000;
constexpr int kMaxSubTools = 11;

// Icons of buttons and menu items: "T_" + icon name + ".tga" in the data folder.
constexpr const char* kToolIconPrefix = "T_";

// --- The paint tools ----------------------------------------------------------
// The brush tool's brush between runs: "Data/BrushTool.dat".
constexpr const char* kBrushToolDataFile = "BrushTool";
// A fresh brush tool's brush size, before its data file is read.
constexpr float kBrushToolDefaultSize = 30.0f;
// A paint tool pressed where there is no paint object to paint.
constexpr const char* kNoPainterToPaintMessage = "There is not selected painter object for paint!";
// How long a pen stroke waits for the pen's next packet before it ends.
constexpr int kPenPacketWaitMs = 100;

// --- The shape tools ------------------------------------------------------------
// The settings file's section and keys of the line widths of new curves.
constexpr const char* kProfileSectionPaint = "Paint";
constexpr const char* kProfileKeyFreehandWidth = "Freehand";
constexpr const char* kProfileKeyArblineWidth = "Arbline";
constexpr const char* kProfileKeyCurveWidth = "Curve";
// A new curve drawn node by node is this wide until the settings say otherwise.
constexpr int kDefaultCurveWidth = 2;
// The text tool fits the font to the dragged box while this is set.
constexpr const char* kProfileSectionTextTool = "Text Tool";
constexpr const char* kProfileKeyTextAreaLimit = "Recaclulate Font Size";
// The status bar while a new shape is refreshed.
constexpr const char* kCreateObjectsStatus = "Create objects!";

} // namespace qm
