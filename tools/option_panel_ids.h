#pragma once
// Control ids and texts of the tools' option panels, and the texts the
// panels show.

namespace qm {

// --- Every paint tool's panel -------------------------------------------------
// The brush preview ("BrushDrawCtrl").
constexpr int kIdBrushPreview = 107;
// The command that opens the brush editor (a button of some panels).
constexpr int kIdBrushChooser = 1253;
// The "Line" check box: one straight line from the press.
constexpr int kIdLineCheck = 1054;
constexpr const char* kLineCheckText = "Line";

// --- The brush tool's panel ---------------------------------------------------
constexpr int kBrushToolPanelTemplate = 3166;
constexpr int kIdBrushColor = 1062;
constexpr int kIdBrushSize = 709;
constexpr int kIdBrushAspect = 802;
constexpr int kIdBrushAngle = 805;
constexpr int kIdBrushSpacing = 808;
constexpr int kIdNotDrawOnTransparent = 1055;
constexpr const char* kBrushColorLabel = "Color";
constexpr const char* kBrushSizeText = "Size|P";
constexpr const char* kBrushAspectText = "Aspect|%";
constexpr const char* kBrushAngleText = "Angle|A";
constexpr const char* kBrushSpacingText = "Spacing|%";
constexpr const char* kNotDrawOnTransparentText = "Not Draw on the Transparent";
// Slider ranges: size in pixels, aspect in percent, angle in degrees,
// spacing in percent of the size.
constexpr int kBrushSizeRange[2] = {1, 255};
constexpr int kBrushAspectRange[2] = {0, 100};
constexpr int kBrushAngleRange[2] = {0, 360};
constexpr int kBrushSpacingRange[2] = {1, 1000};

} // namespace qm
