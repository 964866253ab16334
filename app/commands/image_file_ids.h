#pragma once
// Texts, names and numbers of the image open and export commands, the image
// file dialogs and the "Load Part of Image" dialog. Texts are the program's
// own, as users see them.

namespace qm {

// Data blobs: the folder of the last image opened, and of the last image
// exported (text with its terminating zero, ending in '/').
constexpr const char* kImageOpenFolderBlob = "gifFilePath";
constexpr const char* kImageExportFolderBlob = "RenderFRAMEFilePath";

// The open dialog's filter list (the dialog form: text and patterns,
// separated by bars, closed by an empty pair).
constexpr const char* kImageOpenFilter =
    "All Formats|*.JPG;*.GIF;*.TGA;*.BMP;*.PCX;*.ICO;*.PNG;*.PSD;*.TIF;*.EMF;*.WMF;*.WBMP|JPG(*.JPG)|*.jpg|GIF(*.GIF)|"
    "*.gif|BMP(*.BMP)|*.bmp|TGA(*.TGA)|*.tga|PCX(*.PCX)|*.pcx|PNG(*.PNG)|*.png|PSD(*.PSD)|*.psd|WMF(*.WMF)|*.wmf|"
    "EMF(*.EMF)|*.emf|TIFF(*.TIF)|*.tif|ICO(*.ICO)|*.ico|WBMP(*.WBMP)|*.wbmp||";
constexpr const char* kImageOpenTitle = "Image File";
// The export dialog's filter list, and its one-based filter numbers that
// show extra fields.
constexpr const char* kImageExportFilter =
    "BMP(*.BMP)|*.BMP|JPG(*.JPG)|*.JPG|TGA(*.TGA)|*.TGA|GIF(*.GIF)|*.GIF|PNG(*.PNG)|*.PNG||";
constexpr const char* kImageExportTitle = "Select Image File";
constexpr int kExportFilterJpeg = 2;
constexpr int kExportFilterGif = 4;

// The export settings the dialog starts with (the JPEG quality is the image
// file's own default, kDefaultJpegQuality), and their ranges.
constexpr int kDefaultColorCount = 256;
constexpr int kDefaultDitherPercent = 100;
constexpr int kMinJpegQuality = 1;
constexpr int kMaxJpegQuality = 100;
constexpr int kMinColorCount = 2;
constexpr int kMaxColorCount = 256;
constexpr int kMinDitherPercent = 0;
constexpr int kMaxDitherPercent = 100;

// The open dialog's "Load Part" check, kept in the settings file.
constexpr const char* kImageProfileSection = "Image";
constexpr const char* kLoadPartProfileKey = "LoadPart";

// The open dialog's own controls.
constexpr int kImagePreviewId = 24400;
constexpr int kImagePreviewCheckId = 24401;
constexpr int kImageLoadPartCheckId = 24402;
constexpr int kImageSizeTextId = 1309;
constexpr const char* kImagePreviewText = "Preview";
constexpr const char* kImageLoadPartText = "Load Part";
constexpr const char* kImageSizeLabel = "Size:";
constexpr const char* kImageSizeUnknown = "Unknown";
constexpr const char* kImageSizeFormat = "[%d X %d]";
// The preview area of the open dialog, in pixels.
constexpr int kImagePreviewSide = 144;

// The export dialog's own controls.
constexpr int kJpegQualityTextId = 3221;
constexpr int kJpegQualityEditId = 3222;
constexpr int kColorCountTextId = 1044;
constexpr int kColorCountEditId = 3223;
constexpr int kDitherTextId = 1232;
constexpr int kDitherEditId = 3224;
constexpr const char* kJpegQualityText = "JPEG Compress quality";
constexpr const char* kColorCountText = "Color Count";
constexpr const char* kDitherText = "Dither";

// "Load Part of Image".
constexpr const char* kLoadPartTitle = "Load Part of Image";
constexpr const char* kLoadPartOkText = "Ok";
constexpr const char* kLoadPartCancelText = "Cancel";
constexpr const char* kLoadPartTotalText = "Total";
constexpr const char* kLoadPartSelectionText = "Selection";
constexpr const char* kLoadPartWidthText = "W";
constexpr const char* kLoadPartHeightText = "H";
constexpr const char* kLoadPartTotalFormat = "%d X %d";
constexpr int kLoadPartTotalId = 1305;
constexpr int kLoadPartWidthEditId = 1130;
constexpr int kLoadPartHeightEditId = 1131;
constexpr int kLoadPartMaxSide = 4096;
// The preview area's side in pixels (the dialog's client width).
constexpr int kLoadPartClientWidth = 380;

// Messages.
constexpr const char* kNotAnImageText = " is not an image file of a type the program reads.";
constexpr const char* kNoSuchImageText = " does not exist.";
constexpr const char* kNotAnExportTypeText = " : images are written as BMP, JPG, TGA, GIF or PNG.";

} // namespace qm
