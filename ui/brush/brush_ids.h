#pragma once
// Numbers and texts of the brush library window ("Brush Style"), the brush
// editor ("Brush Edit") with its four pages, and the "Brush Name" dialog:
// control ids, notification codes, profile keys and what users read.

namespace qm {

// --- "Brush Edit" (template 108, 306 x 148 dialog units). ---
constexpr int kBrushEditDlgId = 108;
constexpr int kBrushEditWidthDu = 306;
constexpr int kBrushEditHeightDu = 148;
constexpr int kBrushEditTabsId = 710;
constexpr int kBrushEditPreviewId = 107;
inline constexpr const char* kBrushEditCaption = "Brush Edit";
inline constexpr const char* kBrushEditOkText = "Ok";
inline constexpr const char* kBrushEditCancelText = "Cancel";
inline constexpr const char* kBrushEditTabTexts[] = {"Base", "Material", "Shape", "Pressure"};
// What every page sends its dialog after it changed the brush.
constexpr int kBrushPageChangedCode = 1001;
// Page size in dialog units (the "Material" page is 221 x 149).
constexpr int kBrushPageWidthDu = 232;
constexpr int kBrushPageHeightDu = 137;

// --- "Base" page (template 11213). ---
constexpr int kBrushBasePageId = 11213;
constexpr int kIdBrushStyle = 1321;
constexpr int kIdTrackDirection = 1328;
constexpr int kIdEditWidth = 709;
constexpr int kIdEditAspect = 802;
constexpr int kIdEditAngle = 805;
constexpr int kIdEditSpacing = 808;
constexpr int kIdEditDensity = 809;
constexpr int kIdEditDistribute = 810;
inline constexpr const char* kStyleLabel = "Style";
inline constexpr const char* kTrackDirectionText = "Track Stroke Direction";
inline constexpr const char* kEditWidthText = "Width|P";
inline constexpr const char* kEditAspectText = "Aspect|%";
inline constexpr const char* kEditAngleText = "Angle|A";
inline constexpr const char* kEditSpacingText = "Spacing|%";
inline constexpr const char* kEditDensityText = "Density|%";
inline constexpr const char* kEditDistributeText = "Distribute|%";

// --- "Shape" page (template 11215). ---
constexpr int kBrushShapePageId = 11215;
constexpr int kIdTipShape = 704;
constexpr int kIdTransparencyCurve = 109;
constexpr int kIdShapeTexture = 1111;
constexpr int kIdShapeTextureDegree = 110;
constexpr int kIdShapeTextureScale = 1322;
constexpr int kIdSetAsBrushSize = 3;
inline constexpr const char* kShapeLabel = "Shape";
inline constexpr const char* kTipShapeNames[] = {"Ellipitical", "Rectangular"};
inline constexpr const char* kTransparencyText = "Transparency";
inline constexpr const char* kTextureGroupText = "Texture";
inline constexpr const char* kScaleText = "Scale";
inline constexpr const char* kSetAsBrushSizeText = "Set As Brush Size";
// Brush texture files, taken from "BrushTexture/" (or "Material/").
constexpr long kShapeTextureSwatchStyle = 0x404;

// --- "Material" page (template 11214, 221 x 149). ---
constexpr int kBrushMaterialPageId = 11214;
constexpr int kMaterialPageWidthDu = 221;
constexpr int kMaterialPageHeightDu = 149;
constexpr int kIdTextureSwatch = 1111;
constexpr int kIdTextureDegree = 110;
constexpr int kIdTextureScale = 1330;
constexpr int kIdToneSwatch = 1110;
constexpr int kIdToneDegree = 1293;
constexpr int kIdToneScale = 113;
constexpr int kIdToneReverse = 1329;
inline constexpr const char* kToneGroupText = "Tone";
inline constexpr const char* kDegreeText = "Degree|%";
inline constexpr const char* kScalePercentText = "Scale|%";
inline constexpr const char* kReverseText = "Reverse";
constexpr long kTextureSwatchStyle = 0x104;
constexpr long kToneSwatchStyle = 0x44;
constexpr int kMinTextureScale = 10;
constexpr int kMaxTextureScale = 200;

// --- "Pressure" page (template 11216). ---
constexpr int kBrushPressurePageId = 11216;
constexpr int kIdSizeCurve = 109;
constexpr int kIdAlphaCurve = 1329;
constexpr int kIdStartIncrease = 812;
constexpr int kIdEndDecrease = 811;
inline constexpr const char* kSizeSensitivityText = "Size Sensitivity";
inline constexpr const char* kAlphaSensitivityText = "Alpha Sensitivity";
inline constexpr const char* kSimulatePressureText = "Simulate Pressure";
inline constexpr const char* kStartIncreaseText = "Start Increase|%";
inline constexpr const char* kEndDecreaseText = "End Decrease|%";

// --- The five buttons under a curve (Shape: 1315.., Pressure: 1315.. and
// 1320..): line/curve, vertical mirror, horizontal mirror, delete, reset. ---
constexpr int kCurveButtonCount = 5;
constexpr int kIdCurveButtons = 1315;
constexpr int kIdAlphaCurveButtons = 1320;
inline constexpr const char* kCurveButtonPictures[kCurveButtonCount] = {"IDB_CURVE_C", "IDB_SYMTRY_V", "IDB_SYMTRY_H",
                                                                        "IDB_DELETE_C", "IDB_RESET_C"};
inline constexpr const char* kCurveButtonTexts[kCurveButtonCount] = {
    "switch curve to line or revese", "Symmetry Verticle", "Symmetry Horizon", "Delete Control Point",
    "Reset Control Point"};

// --- "Brush Name" (template 141). ---
constexpr int kBrushNameDlgId = 141;
constexpr int kIdBrushName = 1052;
inline constexpr const char* kBrushNameCaption = "Brush Name";
inline constexpr const char* kBrushNameLabel = "Name";

// --- "Brush Style" (template 58). ---
constexpr int kBrushStyleDlgId = 58;
constexpr int kIdBrushList = 3162;
inline constexpr const char* kBrushStyleCaption = "Brush Style";
inline constexpr const char* kBrushListTip = "Double click to set this brush as current brush";
// Thumbnails: (list width - 16) x 42 pixels, a sample stroke of 40.
constexpr int kBrushThumbnailHeight = 42;
constexpr int kBrushThumbnailInset = 16;
constexpr int kBrushThumbnailStroke = 40;
// Its menu (138).
constexpr int kCmdBrushEdit = 32984;
constexpr int kCmdBrushRename = 32983;
constexpr int kCmdBrushAdd = 32770;
constexpr int kCmdBrushImport = 32985;
constexpr int kCmdBrushRemove = 32769;
constexpr int kCmdBrushNothing = 32768;
inline constexpr const char* kBrushEditText = "Edit";
inline constexpr const char* kBrushRenameText = "Rename";
inline constexpr const char* kBrushAddText = "Add";
inline constexpr const char* kBrushImportText = "Import Photoshop Brushs";
inline constexpr const char* kBrushRemoveText = "Remove";
inline constexpr const char* kNoSelectedBrushText = "There is not selected brush in the favorate style libray!";
// Where the window stands: profile keys in the section named after the caption.
inline constexpr const char* kBrushStyleLeftKey = "Left";
inline constexpr const char* kBrushStyleTopKey = "Top";
// The import's file dialog and the blob with its folder.
inline constexpr const char* kAbrDialogTitle = "PhotoShop Brush File";
inline constexpr const char* kAbrDefaultExtension = "ABR";
inline constexpr const char* kAbrFolderBlob = "Photoshop brush";

} // namespace qm
