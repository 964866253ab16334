/*
 * Runs the image open and save commands as a chain of checks, with the dialogs and the window work
 * left to the host. Each chain stops at the first cancel or failure and returns false; failures
 * found here are reported, cancels are silent. The folder of a chosen path is stored before the
 * path is checked. The remaining functions are plain calculations without state: the preview's
 * place, the file dialog's filter text and which export fields apply.
 */
#include "app/commands/image_file_commands.h"

#include "app/core/document_ids.h"
#include "app/commands/edit_commands.h"
#include "app/commands/image_file_ids.h"
#include "platform/data_folder.h"
#include "platform/error_report.h"
#include "platform/image_path.h"
#include "scene/scene.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace qm {

bool openImageFile(CScene& scene, ImageFileCommandHost& host, ImageOpenMode mode)
{
    const std::optional<ImageOpenChoice> choice = host.chooseImageToOpen(storedFolder(kImageOpenFolderBlob));
    if (!choice || choice->path.empty())
        return false;
    const std::string& path = choice->path;
    // The next dialog starts here, whether or not the file can be read.
    storeFolderOf(kImageOpenFolderBlob, path);
    // A name typed into the dialog may name nothing, or a file of no image
    // type: say so rather than do nothing.
    if (!pathExists(path)) {
        ReportError(path + kNoSuchImageText);
        return false;
    }
    if (ImageTypeFromExtension(path) == kImageTypeUnknown) {
        ReportError(path + kNotAnImageText);
        return false;
    }
    // Cancel in the part dialog takes the whole image.
    Rect part{};
    if (choice->loadPart) {
        if (const std::optional<Rect> chosen = host.choosePart(path))
            part = *chosen;
    }
    // The question about replacing the picture comes after the dialogs and just before the import,
    // so a user who cancels earlier is not asked. Importing into the present picture skips it.
    const bool newPicture = mode == ImageOpenMode::NewPicture;
    if (newPicture && !host.mayReplacePicture())
        return false;
    // The import reads the file before it changes anything: an image that
    // cannot be read is reported and the picture stays as it was.
    if (!scene.ImportImageFile(path, newPicture ? 0 : 1, part))
        return false;
    // The host learns the new path only after a successful import; adding an image to the present
    // picture does not report one.
    if (newPicture)
        host.pictureOpened(path);
    host.redraw();
    return true;
}

// The filter index counts from 1: 2 gives ".jpg", and anything outside 1 to 5, such as 0, falls
// back to ".bmp". A name that already contains a dot is kept, and saveImageFileAs then judges its
// type as typed.
std::string withExportExtension(const std::string& path, int filterIndex)
{
    static constexpr const char* kExtensions[] = {".bmp", ".jpg", ".tga", ".gif", ".png"};
    const std::string name = fileNameOfPath(path);
    if (name.empty() || name.find('.') != std::string::npos)
        return path;
    const int index = filterIndex >= 1 && filterIndex <= 5 ? filterIndex - 1 : 0;
    return path + kExtensions[index];
}

bool saveImageFileAs(ImageFileCommandHost& host)
{
    std::optional<ImageExportChoice> choice = host.chooseExportImage(storedFolder(kImageExportFolderBlob));
    if (!choice || choice->path.empty())
        return false;
    storeFolderOf(kImageExportFolderBlob, choice->path);
    // Written back into the choice, since exportPicture receives the whole choice and must see the
    // completed path.
    choice->path = withExportExtension(choice->path, choice->filterIndex);
    if (ImageTypeFromExtension(choice->path) == kImageTypeUnknown) {
        ReportError(choice->path + kNotAnExportTypeText);
        return false;
    }
    std::string error;
    const bool written = host.exportPicture(*choice, error);
    // The export rendered through the canvas window's context.
    host.redraw();
    if (!written) {
        // The reason in brackets is added only if the export gave one.
        ReportError(kSaveFailedText + choice->path + (error.empty() ? "" : " (" + error + ")"));
        return false;
    }
    return true;
}

Rect fitPreview(int imageWidth, int imageHeight, const Rect& area)
{
    // Both sizes serve as divisors below, so an image without a size gets an empty rectangle.
    if (imageWidth <= 0 || imageHeight <= 0)
        return Rect{};
    const int areaWidth = area.width();
    const int areaHeight = area.height();
    int width = areaWidth;
    int height = areaHeight;
    // 64-bit products: a 30000-pixel image in a large area stays exact.
    if (imageHeight < imageWidth)
        height = static_cast<int>(int64_t{imageHeight} * areaWidth / imageWidth);
    else
        width = static_cast<int>(int64_t{imageWidth} * areaHeight / imageHeight);
    // Half of the spare space goes before the image. A 400 x 100 image in a 200 x 200 area at the
    // origin becomes 200 x 50, with left 0 and top 75.
    const int left = area.left + (areaWidth - width) / 2;
    const int top = area.top + (areaHeight - height) / 2;
    return Rect{left, top, left + width, top + height};
}

namespace {

// Empty parts are kept, so "a||b" gives three parts and an empty text gives one empty part.
// caseBlindWildcard relies on this to keep descriptions and patterns in step.
std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// Lists each pattern in lower and upper case, once each: "*.jpg;*.JPG" comes back unchanged and
// "*.*" stays single. A mixed spelling such as "*.Jpg" is replaced by the two forms.
std::string caseBlindPatterns(const std::string& patterns)
{
    std::string out;
    std::vector<std::string> seen;
    const auto add = [&out, &seen](const std::string& pattern) {
        if (pattern.empty() || std::find(seen.begin(), seen.end(), pattern) != seen.end())
            return;
        seen.push_back(pattern);
        out += (out.empty() ? "" : ";") + pattern;
    };
    for (const std::string& pattern : splitAt(patterns, ';')) {
        std::string lower = pattern, upper = pattern;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        add(lower);
        add(upper);
    }
    return out;
}

} // namespace

// The closing bars are removed before splitting, or they would come back as empty fields.
// "Images|*.bmp||" becomes "Images|*.bmp;*.BMP".
std::string caseBlindWildcard(const std::string& filter)
{
    std::vector<std::string> fields = splitAt(toolkitWildcard(filter), '|');
    // Fields alternate: a description, then its patterns.
    for (size_t i = 1; i < fields.size(); i += 2)
        fields[i] = caseBlindPatterns(fields[i]);
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i)
        out += (i ? "|" : "") + fields[i];
    return out;
}

// At most one of the two flags is set; for a filter that is neither JPEG nor GIF both are false.
ExportFieldsShown exportFieldsShown(int filterIndex)
{
    return ExportFieldsShown{filterIndex == kExportFilterJpeg, filterIndex == kExportFilterGif};
}

} // namespace qm
