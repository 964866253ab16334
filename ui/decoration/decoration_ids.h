#pragma once
// Numbers and texts of the "Decoration" window, its decoration pages and
// its border pages: templates, control ids, the kind menu's commands, the
// notifications between the windows and the texts the user sees.

#include "render/decorations/decoration.h"

namespace qm {

// --- The window. ---
constexpr int kDecorationDlgTemplate = 212;
constexpr const char* kDecorationDlgCaption = "Decoration";
constexpr int kDecorationDlgWidthDu = 297;
constexpr int kDecorationDlgHeightDu = 197;

constexpr int kIdDecorationList = 713;
constexpr int kIdDecorationGrid = 1342;
constexpr int kIdDecorationPagePlace = 918;
constexpr int kIdBorderStyle = 124;
constexpr int kIdBorderPagePlace = 121;
constexpr int kIdBackground = 1124;
constexpr int kIdMaskTexture = 1110;
constexpr int kIdMaskDegree = 1293;
constexpr int kIdMaterialTexture = 1111;
constexpr int kIdMaterialDegree = 110;
constexpr int kIdAntiAlias = 1143;
constexpr int kIdSeparator = 1255;

constexpr long kBackgroundSwatchStyle = 0x5000;
constexpr long kMaskSwatchStyle = 0x84;
constexpr long kTextureSwatchStyle = 0x104;
constexpr long kMaskSliderStyle = 0x85;
constexpr long kTextureSliderStyle = 0x105;

constexpr const char* kDecorateGroupText = "Decorate";
constexpr const char* kBorderGroupText = "Border";
constexpr const char* kBackgroundText = "Background";
constexpr const char* kMaskText = "Mask";
constexpr const char* kTextureText = "Texture";
constexpr const char* kTransparencyText = "Transparency";
constexpr const char* kAntiAliasText = "Anti-Alias";
constexpr const char* kLastDecorationText = "There is at least one decoration!";

constexpr const char* kBorderStyleTexts[] = {"None", "Concave Convex", "3D Style", "Drill", "Emboss"};
constexpr int kBorderStyleCount = 5;
constexpr const char* kAntiAliasTexts[] = {"Small Text Process", "Normal Anti-Alias", "Sharp", "Smooth"};
constexpr int kAntiAliasCount = 4;

// The button grid: Add, Delete, Move Front, Move Back.
constexpr int kCmdDecorationAdd = 812;
constexpr int kCmdDecorationDelete = 815;
constexpr int kCmdDecorationMoveFront = 816;
constexpr int kCmdDecorationMoveBack = 817;
constexpr int kDecorationGridCell = 20;
constexpr int kDecorationGridColumns = 6;

// The kind menu (menu 519): its commands and texts by menu position, and
// the position of each decoration kind's text.
constexpr int kDecorationKindMenu = 519;
struct DecorationKindItem
{
    int command;
    const char* text;
    int kind;
};
constexpr DecorationKindItem kDecorationKindMenuItems[] = {
    {32778, "Face", kDecorationFace},   {32779, "Edge", kDecorationEdge},  {32773, "Shadow", kDecorationShadow},
    {32927, "Brush", kDecorationBrush}, {32987, "Pipe", kDecorationPipe}, {32988, "Frame", kDecorationFrame},
};
// The kinds whose objects take no decorations from the window.
constexpr const char* kUndecoratedKinds[] = {"Movie", "Image", "Painter", "Compound", "Simulate Control"};

// The Decoration window tells the attribute window that the set changed.
constexpr int kNotifyDecorationEdited = 100;
// A border page sends its effect record to the Decoration window.
constexpr int kNotifyBorderChanged = 200;
// What a decoration page reports to the attribute window.
constexpr int kDecorationEditedCode = 7;

// --- Decoration pages. ---
constexpr int kFacePageTemplate = 711;
constexpr int kEdgePageTemplate = 715;
constexpr int kShadowPageTemplate = 618;
constexpr int kFramePageTemplate = 11212;
constexpr int kBrushPageTemplate = 11165;
constexpr int kPipePageTemplate = 11211;

constexpr int kIdPageShow = 912;
constexpr int kIdPageSoftness = 714;
constexpr int kIdPageColor = 606;
constexpr int kIdPageType = 915;
constexpr int kIdPageLength = 813;
constexpr int kIdPageDirection = 610;
constexpr int kIdCastPointButton = 1298;
constexpr int kIdFrameExtent = 1325;
constexpr int kIdFrameExtentX = 1326;
constexpr int kIdFrameArcRadius = 1134;
constexpr int kIdFrameCut = 913;
constexpr int kIdBrushWidth = 709;
constexpr int kIdBrushSpacing = 808;
constexpr int kIdBrushAspect = 802;
constexpr int kIdBrushPreviewCtrl = 107;

constexpr long kPageSwatchStyle = 0x4000;

constexpr const char* kShowText = "Show";
constexpr const char* kSoftnessText = "Softness";
constexpr const char* kColorText = "Color";
constexpr const char* kTypeText = "Type";
constexpr const char* kLengthText = "Length";
constexpr const char* kDirectionText = "Direction";
constexpr const char* kCastPointText = "Cast Point";
constexpr const char* kBoundExtendText = "Bound Extend";
constexpr const char* kExtentXText = "X";
constexpr const char* kArcRadiusText = "Arc Radius";
constexpr const char* kThickText = "Thick";
constexpr const char* kCutText = "Cut";
constexpr const char* kWidthText = "Width";
constexpr const char* kSpacingText = "Spacing";
constexpr const char* kAspectText = "Aspect";

constexpr const char* kEdgeTypeTexts[] = {"Inner", "Outer", "Border", "Fill"};
constexpr const char* kShadowTypeTexts[] = {"Drop", "Offset", "Cast"};
constexpr const char* kBrushTypeTexts[] = {"Inner", "Outer", "All"};

// --- Border pages. ---
constexpr int kNoBorderPageTemplate = 328;
constexpr int kConcaveConvexPageTemplate = 229;
constexpr int k3DStylePageTemplate = 11183;

constexpr int kIdBevelHeight = 222;
constexpr int kIdBevelSoftness = 224;
constexpr int kIdBevelDirection = 129;
constexpr int kIdBevelColor = 606;
constexpr int kIdBevelBright = 1324;
constexpr int kIdLightStyle = 915;
constexpr int kIdLightWidth = 224;
constexpr int kIdLightHeight = 222;
constexpr int kIdLightFocus = 1291;
constexpr int kIdLightSpecular = 606;
constexpr int kIdLightButton = 1146;

constexpr const char* kHeightText = "Height";
constexpr const char* kBrightText = "Bright";
constexpr const char* kStyleText = "Style";
constexpr const char* kFocusText = "Focus";
constexpr const char* kSpecularColorText = "Specular Color";
constexpr const char* kLightText = "Light";
constexpr const char* kLightStyleTexts[] = {"Liner", "Circle Up", "Circle Down", "Smooth"};

} // namespace qm
