#pragma once
// Numbers and texts of the style editors: the Eye & Light dialog, the
// shadow-cast dialog and the preview message both post to their page.

namespace qm {

// The preview the editors post to their target page after every change
// (WM_USER + 291); the page reads the editor's current values.
constexpr int kEditorPreviewMessage = 0x523;

// --- "Eye & Light Modify " ---
constexpr int kEyeLightTemplate = 103;
inline constexpr const char* kEyeLightCaption = "Eye & Light Modify ";
constexpr int kEyeLightWidthDu = 220;
constexpr int kEyeLightHeightDu = 302;
inline constexpr const char* kEyeLightPositionLabel = "Eye & Light Position (X - Y)";
constexpr int kIdLightPosition = 1073;
constexpr int kIdEyeZ = 228;
constexpr int kIdLightZ[3] = {231, 234, 237};
constexpr int kIdLightOn[3] = {1288, 1289, 1290};
constexpr int kIdLightColor[3] = {607, 608, 609};
inline constexpr const char* kEyeRowText = "Eye";
inline constexpr const char* kLightRowTexts[3] = {"Light 1", "Light 2", "Light 3"};
constexpr int kLightZMinimum = 1;
constexpr int kLightZMaximum = 10000;

// --- "Shadow cast point modify" ---
constexpr int kShadowCastTemplate = 11189;
inline constexpr const char* kShadowCastCaption = "Shadow cast point modify";
constexpr int kShadowCastWidthDu = 220;
constexpr int kShadowCastHeightDu = 253;
inline constexpr const char* kCastPointLabel = "Cast Point(X - Y)";
inline constexpr const char* kCastPointRowText = "Cast Point";
inline constexpr const char* kCastZText = "Z";
constexpr int kIdCastPoint = 1073;
constexpr int kIdCastZ = 228;
constexpr int kCastZMinimum = -100;
constexpr int kCastZMaximum = 100;

inline constexpr const char* kEditorOkText = "Ok";
inline constexpr const char* kEditorCancelText = "Cancel";

// What a semi-modal run returns when its target page went away (or the
// run could not start).
constexpr int kEditorEndedByTarget = -1;
constexpr int kEditorOk = 1;
constexpr int kEditorCancel = 2;

} // namespace qm
