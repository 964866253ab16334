#pragma once
// Numbers and texts of the palette's attribute window: its two pages, the
// transform page's controls and the notifications its pages send it.

namespace qm {

// Templates (also the pages' ids).
constexpr int kAttributeDlgTemplate = 118;
constexpr int kToolOptionHostTemplate = 11168;
constexpr int kTransformPageTemplate = 1053;
// The attribute window's size in dialog units.
constexpr int kAttributeDlgWidthDu = 212;
constexpr int kAttributeDlgHeightDu = 392;

// Page indexes and titles; kNoAttributePage shows none.
constexpr int kToolOptionPage = 0;
constexpr int kTransformPage = 1;
constexpr int kNoAttributePage = 3;
constexpr const char* kToolOptionPageTitle = "Tool Option";
constexpr const char* kTransformPageTitle = "Set Transform and Alpha Attribute";

// Notifications of the pages to the attribute window.
constexpr int kNotifyWarpEdited = 100;       // no data: the warp points changed
constexpr int kNotifyTransformEdited = 505;  // a CObjectTransform
constexpr int kNotifyTransparencyEdited = 506; // one byte, 0 to 255

// The transform page's controls.
constexpr int kIdPositionX = 1111;
constexpr int kIdPositionY = 1115;
constexpr int kIdScaleX = 1117;
constexpr int kIdScaleY = 1119;
constexpr int kIdOffsetX = 1122;
constexpr int kIdOffsetY = 1125;
constexpr int kIdRotate = 1128;
constexpr int kIdTransparency = 1130;
constexpr int kIdSkewX = 1295;
constexpr int kIdSkewY = 1296;
constexpr int kIdTrapeziumT = 1297;
constexpr int kIdTrapeziumB = 1298;

constexpr const char* kPositionLabel = "Position";
constexpr const char* kScaleLabel = "Scale";
constexpr const char* kOffsetLabel = "Offset";
constexpr const char* kRotateLabel = "Rotate:";
constexpr const char* kTransparencyText = "Transpancy|%";
constexpr const char* kSkewLabel = "Skirl";
constexpr const char* kTrapeziumLabel = "TrapeZia";

// A warp value that would make the selected object larger than the program
// draws is refused with this text.
constexpr const char* kWarpTooLargeText =
    "The object would be too large to draw with this warp. The value is not applied.";

// Ranges of the warp points, in percent.
constexpr double kSkewLimit = 200.0;
constexpr double kTrapeziumLimit = 100.0;

} // namespace qm
