/*
 * Holds constants and no running code, so that the controls, their parents and the stored settings
 * agree on the same numbers and strings. Ids link a child control to the handler bound for it, as
 * with the swatch's effect button. Style bits are combined in one long and tested bit by bit or
 * through the masks defined after them. The notification codes stand in the global namespace, the
 * rest in qm.
 */
#pragma once
// Numbers and names of the "Color And Texture" window, its colour page and
// the colour controls: control ids, notification codes, swatch style bits,
// settings blobs and the texts users see. Dialogs, tools and stored
// settings rely on these exact values.

#include <cstdint>

// --- Notification codes of the colour controls (records after the sender
// header; see color_page_model.h). ---
constexpr int NTF_COLOR_MODE = 10;
// Global like the other NTF_ names, which the swatch's code uses without a qm:: prefix.
constexpr int NTF_COLOR_PICKED = 34;
constexpr int NTF_STOP_COLOR = 41;

namespace qm {

// --- Windows. ---
constexpr int kColorAndTextureDlgId = 3159;
constexpr int kColorPageId = 44;
constexpr int kColorPickerPopupId = 11079;
constexpr int kColorTabControlId = 710;
// "inline" gives the pointer one shared definition across all sources that include this header,
// where plain constexpr would make a separate copy in each.
inline constexpr const char* kColorAndTextureCaption = "Color And Texture";
inline constexpr const char* kColorTabCaptions[] = {"Color", "Gradient", "Image"};

// --- The colour page's children. ---
constexpr int kColorFieldId = 202;
constexpr int kColorBarId = 207;
constexpr int kColorPageSwatchId = 301;
constexpr int kAlphaSliderId = 903;
constexpr int kRedSliderId = 309;
constexpr int kGreenSliderId = 403;
constexpr int kBlueSliderId = 305;
constexpr int kAlphaEditId = 406;
// Also serves as kColorBroadcastSourceId below, so a new value here changes the source id that
// page broadcasts carry.
constexpr int kRedEditId = 409;
constexpr int kGreenEditId = 503;
constexpr int kBlueEditId = 507;
constexpr int kColorFavouritesId = 1180;
// The id a page broadcast carries as its source.
constexpr int kColorBroadcastSourceId = kRedEditId;
constexpr int kColorFavouriteColumns = 8;

// --- The favourites' edit menu; its commands go to the colour window. ---
constexpr int kFavouriteAddCommand = 32770;
// The commands count down in menu text order: Add 32770, Remove 32769, Replace 32768. The colour
// field's mode commands start right above them at 32771, so there is no free number between the
// two groups.
constexpr int kFavouriteRemoveCommand = 32769;
constexpr int kFavouriteReplaceCommand = 32768;
inline constexpr const char* kFavouriteAddText = "Add";
inline constexpr const char* kFavouriteRemoveText = "Remove";
inline constexpr const char* kFavouriteReplaceText = "Replace";

// --- The gradient page. ---
constexpr int kGradientPageId = 38;
constexpr int kGradientBarId = 504;
constexpr int kStopColorSwatchId = 501;
constexpr int kGradientTypeComboId = 809;
constexpr int kGradientFrequencyEditId = 508;
constexpr int kGradientDirectionEditId = 603;
constexpr int kGradientFavouriteColumns = 4;
constexpr int kGradientMinFrequency = 1;
constexpr int kGradientMaxFrequency = 32;
// Entries carry no number of their own and can be told apart by position alone; a name inserted in
// the middle shifts those after it.
inline constexpr const char* kGradientTypeNames[] = {"Line",
                                                     "Circle",
                                                     "Angle",
                                                     "Radial  ( Liner )",
                                                     "Radial  ( Circle Up )",
                                                     "Radial  ( Circle Down)",
                                                     "Radial  ( Smooth )"};
inline constexpr const char* kGradientTypeLabel = "Type";
inline constexpr const char* kGradientFrequencyLabel = "Frequency";
inline constexpr const char* kGradientDirectionLabel = "Direction";
inline constexpr const char* kColorPickerCaption = "Color Pic";

// --- The image page. ---
constexpr int kImagePageId = 719;
constexpr int kImagePreviewSwatchId = 602;
constexpr int kImagePathEditId = 607;
constexpr int kImageBrowseButtonId = 701;
constexpr int kImageFavouriteColumns = 2;
inline constexpr const char* kImageBrowseText = "...";

// --- "Texture Effect Setup" and "Image Attribute Adjust". ---
constexpr int kTextureEffectDlgId = 11223;
constexpr int kTextureEffectListId = 1340;
inline constexpr const char* kTextureEffectCaption = "Texture Effect Setup";
inline constexpr const char* kTextureEffectLabel = "Effect";
inline constexpr const char* kTextureEffectOkText = "Ok";
inline constexpr const char* kTextureEffectCancelText = "Cancel";
// The swatch hands this picture name and the tip below to its corner button when it is created.
inline constexpr const char* kSwatchEffectPicture = "Texture_Edit";
inline constexpr const char* kSwatchEffectTip = "Edit Texture Effect";
constexpr int kImageAttributeDlgId = 11188;
inline constexpr const char* kImageAttributeCaption = "Image Attribute Adjust";
constexpr int kImageFillStyleListId = 1297;
constexpr int kImageBrightnessId = 1146;
constexpr int kImageHueId = 1049;
constexpr int kImageSaturationId = 1050;
constexpr int kImageContrastId = 1147;
constexpr int kImageFlipId = 1052;
constexpr int kImageMirrorId = 1053;
inline constexpr const char* kImageFillStyleLabel = "Fill Style";
// Some names end in a blank, which counts when the text is compared or looked up.
inline constexpr const char* kImageFillStyleNames[] = {"Full Screen",
                                                       "Normal repeat ",
                                                       "Top to bottom repeat ",
                                                       "Left bottom to right top repeat",
                                                       "Left top to right bottom repeat ",
                                                       "Center repeat",
                                                       "Symmtry"};
inline constexpr const char* kImageBrightnessText = "Brightness|%";
inline constexpr const char* kImageHueText = "Hue|%";
inline constexpr const char* kImageSaturationText = "Saturation|%";
inline constexpr const char* kImageContrastText = "Contrast|%";
inline constexpr const char* kImageFlipText = "Flip";
inline constexpr const char* kImageMirrorText = "Mirror";
constexpr int kImageAdjustMin = -100;
constexpr int kImageAdjustMax = 100;

// --- The colour field's mode menu. ---
constexpr int kColorModeMenuHueSaturation = 32771;
// The numbers skip 32772, so a mode cannot be computed as command minus 32771: this command would
// give 2, but saturation against value is mode 1. Map each command by name.
constexpr int kColorModeMenuSaturationValue = 32773;
constexpr int kColorModeMenuHueValue = 32774;
// Listed in the order of ColorFieldModel's modes 0, 1 and 2; the length has to match
// kColorModeCount.
inline constexpr const char* kColorModeNames[] = {"Hue vs Saturation", "Saturation vs Value", "Hue vs Value"};

// --- Colour swatch ("ColorIconCtrl") style bits. ---
constexpr long kSwatchStyleKeepKind = 0x1;
// Each style is a single bit, so styles combine with |: 0x40 | 0x1000 gives 0x1040, a grey texture
// swatch with a transparent box.
constexpr long kSwatchStyleGradient = 0x2;
constexpr long kSwatchStyleImage = 0x4;
// Turns off the right button and, unless 0x10 is set too, the click that opens an editor.
constexpr long kSwatchStyleColor = 0x8;
constexpr long kSwatchStylePopupPicker = 0x10;
// Together with 0x400 and 0x800 this lets the right button toggle an image swatch's material even
// when HasFile finds no file.
constexpr long kSwatchStyleGreyTexture = 0x40;
constexpr long kSwatchStyleMask = 0x80;
constexpr long kSwatchStyleTexture = 0x100;
constexpr long kSwatchStyleWipe = 0x200;
constexpr long kSwatchStyleBrushTexture = 0x400;
constexpr long kSwatchStylePattern = 0x800;
// Lies outside kSwatchKindBits, since 0x1000 & 0xFFF is 0. It wins over the file box when a swatch
// has both, because the corner code tests it first.
constexpr long kSwatchStyleTransparentBox = 0x1000;
// Read once, in CColorIconCtrl::Create; setting the bit later adds no button.
constexpr long kSwatchStyleEffectButton = 0x4000;
// Bits below 0x1000: the swatch keeps its kind and restricts drops.
constexpr long kSwatchKindBits = 0xFFF;
// Adds up to 0xFC0, which lies wholly inside kSwatchKindBits.
constexpr long kSwatchFileStyles = 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800;
// A subset of the file styles, 0xCC0: texture 0x100 and wipe 0x200 are left out. A new file style
// has to be considered for both masks.
constexpr long kSwatchRemovableStyles = 0x40 | 0x80 | 0x400 | 0x800;
// Side in pixels of both the box at the top right and the effect button at the bottom right, each
// one pixel inside. A swatch that has both needs a client height of at least 26 to keep them
// apart.
constexpr int kSwatchCornerBoxSize = 12;
// Used both to create the button and to bind its click, so the two must go on sharing this
// constant.
constexpr int kSwatchEffectButtonId = 1024;

// Checkerboard cells under swatches and the gradient strip.
constexpr uint32_t kCheckerDark = 0xFF040404;
// The top byte FF makes both checker colours opaque; the cells are near black and near white, not
// pure.
constexpr uint32_t kCheckerLight = 0xFFFAFAFA;

// --- Texts. ---
inline constexpr const char* kSwatchColorTipFormat = "Alpha = %d,R = %d,G = %d,B = %d   ";
inline constexpr const char* kSwatchColorTipEdit =
    "Edit: first click to set it as the current color of the color and texture picker, Second use the color and "
    "texture picker to edit it.";
inline constexpr const char* kSwatchFileTip =
    "Click left Mouse button to set the file,click right Mouse button to remove the file ";
inline constexpr const char* kSwatchAttributesTip = "Click right Mouse button to set the texture attributes";
inline constexpr const char* kSwatchTransparentTip = "Set Transparent Color";
inline constexpr const char* kSwatchRemoveFileTip = "Remove the Current File";
inline constexpr const char* kSwatchRestoreFileTip = "Restore the Orignal File";
inline constexpr const char* kThumbnailRenderFailedText = "NormalRender exception";
// This text and the next begin with a blank because they are made to follow other text.
inline constexpr const char* kFavouritesDamagedText = " is damaged: ";
inline constexpr const char* kFavouritesKeptText = " favourites could be read and are kept.";
// Takes red, green, blue, then alpha, in hexadecimal, whereas kSwatchColorTipFormat takes alpha
// first and in decimal. Swapping the formats without reordering the arguments would mislabel the
// values: 255 shows as ff here and as 255 there.
inline constexpr const char* kColorFavouriteTipFormat = "R = %x,G = %x,B = %x,Alpha = %x,Double Click to appliy it";

// --- Settings: data blobs and data files ("Data/<name>.dat"). ---
inline constexpr const char* kPaletteRectBlob = "Palette_Rect";
inline constexpr const char* kPaletteVisibleBlob = "Palette_Visible";
// A bare name without folder or extension: "Material" stands for Data/Material.dat. Renaming one
// of these makes existing user data unreachable under the new name.
inline constexpr const char* kMaterialDataFile = "Material";
inline constexpr const char* kColorFavouritesFile = "Color";
inline constexpr const char* kGradientFavouritesFile = "VaryColor";
inline constexpr const char* kImageFavouritesFile = "ImageTexture";
// The image page's path, text with its terminating zero.
inline constexpr const char* kImageTexturePathBlob = "ImageTexRegName";

} // namespace qm
