#pragma once
// The File menu's image commands over the scene: "Open Image File" (a new
// picture of the image's size), "&Open Image File As Paint Object" (the
// image as a paint object of the open picture, one undo step) and "Save
// Image File &As..." (the picture rendered at its output size and written
// by extension).
//
// What the commands need beyond the scene (the file dialogs, the "Load Part
// of Image" dialog, the document, the export render) comes through
// ImageFileCommandHost; the wx side (image_file_commands_wx.h) implements
// it with the real dialogs. Pure: the tests run the commands with scripted
// choices.

#include "platform/int_geometry.h"

#include <optional>
#include <string>

class CScene;

namespace qm {

// What the image open dialog gave: the path and its "Load Part" check.
struct ImageOpenChoice
{
    std::string path;
    bool loadPart = false;
};

// What the export dialog gave: the path and the three export settings.
struct ImageExportChoice
{
    std::string path;
    int jpegQuality = 75;
    int colorCount = 256;
    int ditherPercent = 100;
    // The one-based filter chosen (BMP 1, JPG 2, TGA 3, GIF 4, PNG 5); a name
    // without an extension takes its type.
    int filterIndex = 1;
};

class ImageFileCommandHost
{
public:
    virtual ~ImageFileCommandHost() = default;
    // The image open dialog, starting in initialFolder; empty when cancelled.
    virtual std::optional<ImageOpenChoice> chooseImageToOpen(const std::string& initialFolder) = 0;
    // "Load Part of Image" on path: the part in image pixels, or empty when
    // cancelled (the whole image is taken then).
    virtual std::optional<Rect> choosePart(const std::string& path) = 0;
    // The export dialog, starting in initialFolder; empty when cancelled.
    virtual std::optional<ImageExportChoice> chooseExportImage(const std::string& initialFolder) = 0;
    // Before the picture is replaced by an image: whether it may go (the
    // modified picture was saved or given up); false keeps it.
    virtual bool mayReplacePicture() { return true; }
    // The picture now is the image at path (title, name).
    virtual void pictureOpened(const std::string&) {}
    // Renders the picture and writes it; false with the reason.
    virtual bool exportPicture(const ImageExportChoice& choice, std::string& error) = 0;
    // The canvas shows the picture again.
    virtual void redraw() {}
};

enum class ImageOpenMode
{
    NewPicture,    // "Open Image File"
    AddPaintObject // "&Open Image File As Paint Object"
};

// Runs an image open command; true when an image was imported.
bool openImageFile(CScene& scene, ImageFileCommandHost& host, ImageOpenMode mode);
// Runs "Save Image File &As..."; true when a file was written.
bool saveImageFileAs(ImageFileCommandHost& host);

// The export path with the chosen filter's extension when it has none.
std::string withExportExtension(const std::string& path, int filterIndex);

// Where a preview of an image is drawn in an area: the image scaled to the
// area's full width (wider images) or full height, proportions kept
// (integer arithmetic), centred along both axes. Empty for an empty image.
Rect fitPreview(int imageWidth, int imageHeight, const Rect& area);

// A filter list as the toolkit takes it (no closing empty pair) with every
// pattern in both letter cases, lower case first: file names on Linux keep
// their case, and the toolkit's dialog matches patterns exactly.
std::string caseBlindWildcard(const std::string& filter);

// Which of the export dialog's fields a one-based filter shows.
struct ExportFieldsShown
{
    bool jpegQuality = false;
    bool colorAndDither = false;
};
ExportFieldsShown exportFieldsShown(int filterIndex);

} // namespace qm
