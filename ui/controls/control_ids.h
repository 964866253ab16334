#pragma once
// Names and numbers of the custom control library: window class names,
// private messages, notification codes, style bits, child ids and timers.
// Dialogs, panels and tools rely on these exact numbers.

#include <cstdint>

// --- Private messages to the controls (wParam / lParam as documented on
// each control). ---
constexpr int WM_SWATCH_DROP = 0x430;
constexpr int WM_SWATCH_MATERIAL = 0x500;
// To a "BrushDrawCtrl": wParam 1 shows the CPaintBrush lParam points to;
// any other wParam copies the control's brush into it. Answers 1.
constexpr int WM_BRUSH_DRAW = 0x501;
constexpr int WM_SLIDER_VALUE = 0x521;
constexpr int WM_EDIT_SETRANGE = 0x7E9;
constexpr int WM_EDIT_GETRANGE = 0x7EB;
constexpr int WM_EDIT_STEPUP = 0x7EE;
constexpr int WM_EDIT_STEPDOWN = 0x7EF;
constexpr int WM_EDIT_SETFORMAT = 0x7F0;
constexpr int WM_EDIT_GETFORMAT = 0x7F1;
constexpr int WM_EDIT_SETSTEP = 0x7F3;
constexpr int WM_EDIT_NOTIFYMASK = 0x88D;
constexpr int WM_EDIT_FOCUSEDIT = 0x8B0;
// From the numeric edit's inner box and popup slider to the "EditCtrl".
constexpr int WM_VALUE_BEGIN = 0x888;
constexpr int WM_VALUE_CHANGING = 0x889;
constexpr int WM_VALUE_END = 0x88A;
// From the angle dial to its "EditCtrl".
constexpr int WM_KNOB_CHANGING = 0x88E;
constexpr int WM_KNOB_END = 0x88F;

// --- Command notifications (sent as commands: code and control id). ---
constexpr int CCN_BEGIN = 2184;
constexpr int CCN_CHANGING = 2185;
constexpr int CCN_END = 2186;

// --- Notification codes (records after the sender header). ---
constexpr int NTF_SLIDER_CHANGING = 21;
constexpr int NTF_SLIDER_END = 22;
constexpr int NTF_COLOR_BROADCAST = 30;
constexpr int NTF_COLOR_CHANGING = 33;
constexpr int NTF_MATERIAL = 35;
constexpr int NTF_POINT_RELEASED = 57;
constexpr int NTF_BUTTON_CLICK = 81;
constexpr int NTF_BUTTON_HOLD = 83;
constexpr int NTF_EFFECT = 135;
constexpr int NTF_BRUSH_PICKED = 501;
constexpr int NTF_ARROW_PRESSED = 1028;
constexpr int NTF_ARROW_RELEASED = 1029;
constexpr int NTF_LIST_EDIT = 2050;
constexpr int NTF_LIST_SELCHANGE = 2060;
constexpr int NTF_LIST_APPLY = 2070;

namespace qm {

// --- Window class names, in the order RegisterControlClasses registers them. ---
inline constexpr const char* kClassBmpBtn = "BmpBtnClass";
inline constexpr const char* kClassColorIcon = "ColorIconCtrl";
inline constexpr const char* kClassColorPal = "ColorPalCtrl";
inline constexpr const char* kClassColorBar = "ColorBarCtrl";
inline constexpr const char* kClassSliderBarCtrl = "CSliderBarCtrl";
inline constexpr const char* kClassCurver = "CurverCtrl";
inline constexpr const char* kClassVaryColorBar = "VaryColorBar";
inline constexpr const char* kClassEdit = "EditCtrl";
inline constexpr const char* kClassBrushDraw = "BrushDrawCtrl";
inline constexpr const char* kClassImageList = "ImageListCtrl";
inline constexpr const char* kClassTLCurver = "TLCurverCtrl";
inline constexpr const char* kClassLight = "LightCtrl";
inline constexpr const char* kClassSliderCtrlBar = "CSliderCtrlBar";
inline constexpr const char* kClassShadowEye = "ShadowEyeCtrl";
inline constexpr const char* kClassSliderCtrlEdit = "CSliderCtrlEdit";
inline constexpr const char* kClassHistogram = "HistogramCtrl";
inline constexpr const char* kControlClassOrder[] = {
    kClassBmpBtn,        kClassColorIcon, kClassColorPal,       kClassColorBar,  kClassSliderBarCtrl, kClassCurver,
    kClassVaryColorBar,  kClassEdit,      kClassBrushDraw,      kClassImageList, kClassTLCurver,      kClassLight,
    kClassSliderCtrlBar, kClassShadowEye, kClassSliderCtrlEdit, kClassHistogram,
};

// --- Numeric edit ("EditCtrl") style bits and children. ---
constexpr long kEditStyleArrows = 0x100;
constexpr long kEditStyleFrame = 0x400;
constexpr long kEditStyleThinInset = 0x800;
constexpr long kEditStyleSpin = 0x1000;
constexpr long kEditStyleDial = 0x2000;
constexpr int kEditInnerId = 1;
constexpr int kEditFirstArrowId = 2;
constexpr int kEditSecondArrowId = 3;
constexpr int kEditDialId = 1002;
constexpr int kSpinUpTimer = 1001;
constexpr int kSpinDownTimer = 1002;
constexpr int kSpinFirstDelayMs = 500;
constexpr int kSpinRepeatMs = 30;
// Notify mask bits: which commits send the end notification.
constexpr int kNotifyEndOnFocusLoss = 1;
constexpr int kNotifyEndOnKeyOrSpinRelease = 2;
constexpr int kNotifyEndOnDragEnd = 4;
// The popup slider of the dropdown style: template size in dialog units,
// its slider's id and style, and the slider's position range.
constexpr int kPopupSliderTemplate = 11184;
constexpr int kPopupWidthDu = 84;
constexpr int kPopupHeightDu = 11;
constexpr int kPopupSliderId = 109;
constexpr long kPopupSliderStyle = 0x7;
constexpr int kPopupPositionRange = 1000;
constexpr int kPopupMinLeft = 10;
constexpr int kPopupBottomMargin = 30;

// --- Sliders. ---
constexpr long kSliderStylePopup = 0x2;
// "CSliderBarCtrl" channel styles, tested in this order.
constexpr long kSliderChannelAlpha = 0x2;
constexpr long kSliderChannelRed = 0x4;
constexpr long kSliderChannelGreen = 0x8;
constexpr long kSliderChannelBlue = 0x10;
constexpr int kSliderEditId = 1100;
// Labelled slider: the slider strip's rows at the bottom of the control.
constexpr int kSliderEditStripRows = 16;

// --- Bitmap buttons and button grid. ---
constexpr long kBmpBtnStyleLongPress = 0x200;
// BS_PUSHLIKE | BS_OWNERDRAW: the style grid buttons and palette buttons get.
constexpr long kBmpBtnStylePushOwnerDraw = 0x100B;
constexpr int kLongPressTimer = 101;
constexpr int kLongPressMs = 200;
// ARGB face behind the picture of a checked highlight button.
constexpr uint32_t kBmpBtnSelectedArgb = 0xffeadd64;
constexpr int kBmpBtnTipWidth = 256;
constexpr int kGridMaxItems = 10;
constexpr int kGridDefaultColumns = 6;
constexpr int kGridDefaultCell = 34;

// --- Thumbnail grid ("ImageListCtrl"). ---
constexpr long kImageListStyleTips = 0x1;
constexpr long kImageListStyleNoEditButton = 0x10;
constexpr int kImageListScrollId = 1000;
constexpr int kImageListEditButtonId = 1001;
// The scroll bar's width at the right and the edit button's side above it.
constexpr int kImageListBarWidth = 14;
inline constexpr const char* kImageListEditPicture = "IDB_EDIT_BTN_U";
inline constexpr const char* kImageListTip = "Double Click to appliy it";
// The frame around every thumbnail (0x00BBGGRR).
constexpr uint32_t kImageListFrameColorRef = 0xCECECE;
constexpr int kImageListTipWidth = 200;

// --- Brush preview ("BrushDrawCtrl"). ---
// The command notification asking the owner to open the brush editor.
constexpr int kBrushEditRequest = 1524;
// Style bit: no edit button.
constexpr long kBrushDrawStyleNoEditButton = 0x8;
constexpr int kBrushDrawEditButtonId = 512;
constexpr int kBrushDrawEditButtonSide = 14;
inline constexpr const char* kBrushDrawEditPicture = "Brush_Edit";
inline constexpr const char* kBrushDrawEditTip = "Edit Brush Details";
inline constexpr const char* kBrushDrawTip = "Click to set it as current brush,double click to edit it";
// Its context menu.
constexpr int kBrushMenuEdit = 32984;
constexpr int kBrushMenuShowLibrary = 32976;
constexpr int kBrushMenuAddToLibrary = 32770;
constexpr int kBrushMenuReplaceInLibrary = 32768;
inline constexpr const char* kBrushMenuEditText = "Edit";
inline constexpr const char* kBrushMenuShowLibraryText = "Favorate Style Libray";
inline constexpr const char* kBrushMenuAddToLibraryText = "Add to Favorate Style Libray";
inline constexpr const char* kBrushMenuReplaceInLibraryText = "Replace the Current of the Favorate Style Libray";

// --- Owner-drawn menu. ---
constexpr uint32_t kMenuXPSignature = 0x505a0a0;
constexpr int kMenuXPIconSize = 16;
// Sub-tool menu entries: command id = base + sub-tool index.
constexpr int kSubToolMenuBaseId = 40000;

} // namespace qm
