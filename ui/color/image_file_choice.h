#pragma once
// Choosing image files for fills: what the image dialogs of the colour
// swatches and the image page ask for (title, filter, start folder, one or
// several files), what they give back, and the folders they remember. The
// dialog itself is the program's image open dialog, reached through an
// ImageFileChooser that the program installs at start-up (tests install a
// scripted one).

#include <optional>
#include <string>
#include <vector>

class wxWindow;

namespace qm {

// The image dialogs' filter list (the dialog form: text and patterns,
// separated by bars) and the one-based numbers of its filters.
inline constexpr const char* kImageDialogFilter =
    "All Formats|*.JPG;*.GIF;*.TGA;*.BMP;*.PCX;*.ICO;*.PNG;*.TIF;*.EMF;*.PSD;*.WMF;*.WBMP|JPG(*.JPG)|*.jpg|GIF(*.GIF)|"
    "*.gif|BMP(*.BMP)|*.bmp|TGA(*.TGA)|*.tga|PCX(*.PCX)|*.pcx|PNG(*.PNG)|*.png|PSD(*.PSD)|*.psd|WMF(*.WMF)|*.wmf|"
    "EMF(*.EMF)|*.emf|TIFF(*.TIF)|*.tif|ICO(*.ICO)|*.ico|WBMP(*.WBMP)|*.wbmp||";
constexpr int kImageFilterAllFormats = 1;
constexpr int kImageFilterJpg = 2;
constexpr int kImageFilterPng = 7;
inline constexpr const char* kImageDialogTitle = "Image File";
// The same words for a system whose language is Chinese.
inline constexpr const char* kImageDialogTitleChinese = "\xE5\x9B\xBE\xE5\x83\x8F\xE6\x96\x87\xE4\xBB\xB6";

// Folder blobs of the image dialogs.
inline constexpr const char* kImageFilePathBlob = "ImageFilePath";
inline constexpr const char* kMaskFilePathBlob = "MaskFilePath";

struct ImageFileRequest
{
    std::string title = kImageDialogTitle;
    std::string defaultExtension;
    std::string filter = kImageDialogFilter;
    std::string initialFolder;
    // One-based, as the filter list counts.
    int filterIndex = kImageFilterAllFormats;
    bool multiple = false;
    // The preview shows a pattern (grey, tiled) rather than the picture.
    bool patternPreview = false;
};

struct ImageFileChoice
{
    // Every file chosen, as full paths.
    std::vector<std::string> files;
    // What the dialog names as its result: the full path of one file, the
    // folder (without a closing '/') of several.
    std::string pathName;
};

class ImageFileChooser
{
public:
    virtual ~ImageFileChooser() = default;
    // Runs the dialog; empty when cancelled.
    virtual std::optional<ImageFileChoice> ChooseImageFiles(const ImageFileRequest& request, wxWindow* parent) = 0;
};

// Installed once at start-up; null removes it.
void SetImageFileChooser(ImageFileChooser* chooser);
// The installed chooser, or null (the callers report it).
ImageFileChooser* GetImageFileChooser();
inline constexpr const char* kNoImageChooserText = "No image file dialog is installed.";

// The folder to remember after a choice: the folder of the one file, or
// the folder of several files (itself, not its parent). Ends in '/'.
std::string ChosenImageFolder(const ImageFileChoice& choice);
// The files of a choice that exist, in order.
std::vector<std::string> ExistingImageFiles(const ImageFileChoice& choice);

// The image chooser of a swatch: its dialog and the blob that keeps its
// folder.
struct SwatchImageDialog
{
    std::string folderBlob;
    ImageFileRequest request;
};
// storedFolder: the blob's folder ("" when none); appDir: the program
// folder. A file style (folderFlag) remembers its folder apart from plain
// images, and the texture styles start in their own folders beside the
// program.
SwatchImageDialog SwatchImageDialogFor(long style, bool folderFlag, const std::string& storedFolder,
                                       const std::string& appDir, bool chineseTitle);

} // namespace qm
