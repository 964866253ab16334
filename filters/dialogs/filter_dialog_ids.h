/*
 * Compile-time constants that the dialogs take their window ids, texts, limits and sizes from,
 * grouped by dialog. An id needs to be unique only within its own dialog, where its events are
 * bound: 1124 and 1146 each stand in two groups. Sizes have to pass through DialogUnitsToPixels
 * before they are used as pixels.
 */
#pragma once
// Templates, control ids, texts and sizes (dialog units) of the paint
// filters' parameter dialogs.

namespace qm {

// "Filter Setup": one Degree with an edit box and a slider; the taller
// variant shows the histogram of the pixels above the slider.
constexpr int kFilterSetupTemplate = 11171;
// CFilterSetupDlg hands one of these two numbers to wxDialog as the window id, chosen by its
// histogram argument.
constexpr int kFilterSetupHistogramTemplate = 11202;
inline constexpr const char kFilterSetupCaption[] = "Filter Setup";
inline constexpr const char kDegreeLabel[] = "Degree";
// The slider is created, its notifications bound and its value exchanged under this one id, so all
// three must keep using the constant.
constexpr int kDegreeSliderId = 1269;
constexpr int kDegreeEditId = 1270;
constexpr int kRangeMinTextId = 1243;
constexpr int kRangeMaxTextId = 1244;
constexpr int kHistogramId = 1311;
constexpr int kFilterSetupWidth = 217;
constexpr int kFilterSetupHeight = 65;
constexpr int kFilterSetupHistogramHeight = 162;
constexpr int kHistogramWidth = 204;
constexpr int kHistogramHeight = 100;

// "Color Fill".
constexpr int kColorFillTemplate = 11208;
inline constexpr const char kColorFillCaption[] = "Color Fill";
inline constexpr const char kFillColorLabel[] = "Fill Color";
constexpr int kFillSwatchId = 1124;
constexpr long kFillSwatchStyle = 0x4000;

// "Saturation/Hue Adjust" and "Brightness/Contrast Adjust".
constexpr int kSaturationHueTemplate = 11199;
inline constexpr const char kSaturationHueCaption[] = "Saturation/Hue Adjust";
constexpr int kBrightnessContrastTemplate = 11203;
inline constexpr const char kBrightnessContrastCaption[] = "Brightness/Contrast Adjust";
constexpr int kHueSliderId = 1049;
constexpr int kSaturationSliderId = 1050;
constexpr int kBrightnessSliderId = 1146;
constexpr int kContrastSliderId = 1147;
inline constexpr const char kHueText[] = "Hue";
inline constexpr const char kSaturationText[] = "Saturation";
inline constexpr const char kBrightnessText[] = "Brightness";
inline constexpr const char kContrastText[] = "Contrast";
// The limits are symmetric, which puts 0 in the middle of the range.
constexpr int kAdjustMin = -100;
constexpr int kAdjustMax = 100;

// "Curve Adjust".
constexpr int kCurveAdjustTemplate = 11200;
inline constexpr const char kCurveAdjustCaption[] = "Curve Adjust";
inline constexpr const char kChannelLabel[] = "Channel";
constexpr int kChannelComboId = 1310;
// The position in the list is the index of the curve: choosing "Green" gives 2 and edits
// curves[2]. Reordering the names would relabel the curves without moving them.
inline constexpr const char* kChannelNames[] = {"Red Green Blue", "Red", "Green", "Blue"};
constexpr int kChannelCurveId = 109;
inline constexpr const char kChannelCurveText[] = "Channle Curve";
constexpr int kChannelCurveWidth = 202;
constexpr int kChannelCurveHeight = 151;
// Differs from wxID_OK and wxID_CANCEL, which the base class binds to ending the dialog, so Reset
// leaves it open.
constexpr int kResetButtonId = 3;
inline constexpr const char kResetText[] = "Reset";

// "Color Emboss".
constexpr int kColorEmbossTemplate = 11201;
inline constexpr const char kColorEmbossCaption[] = "Color Emboss";
inline constexpr const char kStyleLabel[] = "Style";
constexpr int kStyleComboId = 915;
constexpr int kWidthSliderId = 224;
constexpr int kHeightSliderId = 222;
constexpr int kFocusSliderId = 1291;
inline constexpr const char kWidthText[] = "Width|%";
inline constexpr const char kHeightText[] = "Height|%";
inline constexpr const char kFocusText[] = "Focus";
constexpr int kSpecularLabelId = 226;
inline constexpr const char kSpecularLabel[] = "Specular";
constexpr int kSpecularSwatchId = 606;
constexpr int kLightButtonId = 1146;
inline constexpr const char kLightText[] = "Light";
inline constexpr const char kBackgroundLabel[] = "Background";
constexpr int kBackgroundSwatchId = 1124;
// The Width, Height and Focus limits all start at 1, so 0 lies outside each of them; only Height
// goes beyond 100.
constexpr int kWidthMin = 1;
constexpr int kWidthMax = 99;
constexpr int kHeightMin = 1;
constexpr int kHeightMax = 200;
constexpr int kFocusMin = 1;
constexpr int kFocusMax = 100;

// The buttons of every filter dialog ("OK" on the two adjustment dialogs).
inline constexpr const char kOkText[] = "Ok";
inline constexpr const char kOkUpperText[] = "OK";
// MakeButtons takes the spelling of OK from its caller but uses this text for Cancel itself.
inline constexpr const char kCancelText[] = "Cancel";

} // namespace qm
