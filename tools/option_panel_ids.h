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

// --- The path edit grid of the pen, mask and extraction panels ----------------
// The placeholder the button grid takes the place of.
constexpr int kIdPathGrid = 1342;
constexpr int kIdPenNew = 1121;
constexpr int kIdPenModify = 1124;
constexpr int kIdPenInsert = 1127;
constexpr int kIdPenTotal = 1128;
constexpr int kIdPenDelete = 1140;
constexpr int kPathGridCell = 34;
constexpr int kPathGridColumns = 3;
constexpr const char* kPenModifyTip = "Modify Points or Curve Segment Tool";
constexpr const char* kPenInsertTip = "Insert Point or Modify Continuity Tool";
constexpr const char* kPenTotalTip = "Total Modify Tool";
constexpr const char* kPenDeleteTip = "Delete Selected Control Points";

// --- The object mask tool's panel ---------------------------------------------
constexpr int kMaskToolPanelTemplate = 3160;
constexpr int kIdMaskSoftness = 1177;
constexpr int kIdDeleteMask = 5020;
constexpr const char* kMaskSoftnessLabel = "Softness";
constexpr const char* kPenNewMaskTip = "Create New Mask Tool";
constexpr const char* kDeleteMaskTip = "Delete Mask";
constexpr int kMaskSoftnessRange[2] = {1, 64};

// --- The extract object tool's panel ----------------------------------------
constexpr int kExtractObjectPanelTemplate = 11207;
constexpr int kIdInnerOutline = 178;
constexpr int kIdOuterOutline = 179;
constexpr int kIdBeginExtract = 180;
constexpr const char* kSelectOutlineText = "Select Outline ";
constexpr const char* kInnerOutlineText = "Inner";
constexpr const char* kOuterOutlineText = "Outer";
constexpr const char* kBeginExtractText = "Begin Extract Object";
constexpr const char* kPenNewObjectTip = "Create New Object Tool";
// The panel's picture (in the data folder).
constexpr const char* kExtractPictureName = "Mat_Picture";

// --- The shape tools' panels ---------------------------------------------------
// The curve tool's pen panel (its mode buttons are the path edit grid above).
constexpr int kPenToolPanelTemplate = 3156;
constexpr int kIdPenClose = 1114;
constexpr int kIdPenLineWidth = 1049;
constexpr int kIdPenSave = 1334;
constexpr int kIdPenSaveName = 1052;
constexpr const char* kPenCloseText = "Close Curve";
constexpr const char* kPenLineWidthText = "Line Width|P";
constexpr const char* kPenSaveText = "Save";
// The saved curve's data-file name: this, then the edit box's text.
constexpr const char* kSpecialGraphicPrefix = "SpecialGraphic";

// The free-hand line tool's line-width page.
constexpr int kLineWidthPageTemplate = 11094;
constexpr int kIdLineWidth = 1049;
constexpr const char* kLineWidthLabel = "Line Width ";

// "Select Shape", the rectangle tool's panel.
constexpr int kRectToolPanelTemplate = 11129;
constexpr int kIdRectShapeBar = 1170;
constexpr int kIdRectParameterLabel = 1271;
constexpr int kIdRectParameter = 1134;
constexpr int kIdRectShapeFirst = 4009; // 4009 + shape type, to 4016
constexpr int kRectShapeCount = 8;
constexpr int kRectShapeCell = 32;
constexpr int kRectShapeColumns = 4;
constexpr const char* kSelectShapeText = "Select Shape";
constexpr const char* kArcRadiusLabel = "Arc angle radius";
constexpr const char* kArcRadiusLabelRounded = "Arc Angle Radius";
constexpr const char* kBarWidthLabel = "Width";
// The shape pictures: this followed by the command id ("Shape4009").
constexpr const char* kRectShapeImagePrefix = "Shape";

// The ellipse tool's panel.
constexpr int kElipseToolPanelTemplate = 11157;
constexpr int kIdElipseStart = 1243;
constexpr int kIdElipseEnd = 1244;
constexpr int kIdElipseWidth = 1130;
constexpr int kIdElipseHeight = 1131;
constexpr int kIdElipseFan = 1245;
constexpr int kIdElipseCircle = 1246;
constexpr const char* kElipseStartLabel = "Start Angle";
constexpr const char* kElipseEndLabel = "End Angle";
constexpr const char* kElipseWidthLabel = "Width";
constexpr const char* kElipseHeightLabel = "Height";
constexpr const char* kElipseFanText = "Fan";
constexpr const char* kElipseCircleText = "Circle";

// The star tool's panel.
constexpr int kStarToolPanelTemplate = 11095;
constexpr int kIdStarSize = 1309;
constexpr int kIdStarEdgeCount = 1069;
constexpr int kIdStarRatio = 1048;
constexpr int kIdStarRoundness = 1049;
constexpr int kIdStarDirection = 1128;
constexpr int kIdStarDirectionLabel = 125;
constexpr const char* kStarSizeLabel = "Size";
constexpr const char* kStarEdgeCountLabel = "Edge Count";
constexpr const char* kStarRatioLabel = "Inner/Outer Ratio";
constexpr const char* kStarRoundnessLabel = "Roundness";
constexpr const char* kStarDirectionLabel = "Direction";

// --- The paint tools' panels (blur, erase, clone, light, saturation) ---------
constexpr int kBlurToolPanelTemplate = 11098;
constexpr int kEreaseToolPanelTemplate = 3169;
constexpr int kCloneToolPanelTemplate = 11209;
constexpr int kLightToolPanelTemplate = 11175;
constexpr int kSaturationToolPanelTemplate = 11210;
constexpr int kIdPaintSize = 1055;
constexpr int kIdPaintDegree = 1148;
// "Daub Mode", "Bright" or "Increase Saturation".
constexpr int kIdPaintFlag = 1059;
constexpr int kIdLightRange = 1206;
constexpr int kIdCloneMaterial = 1111;
// The tip shape commands: elliptical, rectangular.
constexpr int kIdTipShapeFirst = 3178;
constexpr int kIdTipShapeLast = 3179;
constexpr const char* kPaintSizeText = "Size|P";
constexpr const char* kPaintDegreeText = "Degree|%";
constexpr const char* kDaubModeText = "Daub Mode";
constexpr const char* kBrightText = "Bright";
constexpr const char* kIncreaseSaturationText = "Increase Saturation";
constexpr const char* kLightRangeTexts[] = {"Dark", "Medium", "Bright"};

// --- The colour picker's panel -------------------------------------------------
constexpr int kAbsorbToolPanelTemplate = 11169;
constexpr int kIdAbsorbToBrush = 1260;
constexpr int kIdAbsorbToLibrary = 1261;
constexpr int kIdAbsorbToFill = 1262;
constexpr int kIdAbsorbToGun = 1263;
constexpr int kIdAbsorbColor = 1264;
constexpr const char* kAbsorbToLibraryText = "Add the color to the  color library";
constexpr const char* kAbsorbToBrushText = "Set the color as brush tool color";
constexpr const char* kAbsorbToFillText = "Set the color as fill tool color";
constexpr const char* kAbsorbToGunText = "Set the color as gun fill tool color";

// --- The spray gun's panel -----------------------------------------------------
constexpr int kGunToolPanelTemplate = 11155;
constexpr int kIdGunColor = 1235;
constexpr int kIdGunSize = 1234;
constexpr int kIdGunDegree = 1148;
constexpr int kIdGunTransparent = 1055;
constexpr const char* kGunColorLabel = "Color";
constexpr const char* kGunSizeText = "Size|P";
constexpr const char* kGunDegreeText = "Degree|%";
constexpr const char* kGunTransparentText = "Transparent";

} // namespace qm
