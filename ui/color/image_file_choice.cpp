/*
 * Holds the installed image chooser and prepares and evaluates its dialogs. A caller builds a
 * request, for a swatch with SwatchImageDialogFor, passes it to the chooser, then takes from the
 * choice the folder to remember and the files that exist.
 */
#include "ui/color/image_file_choice.h"

#include "platform/data_folder.h"
#include "platform/image_path.h"
#include "ui/color/color_ids.h"

namespace qm {

namespace {

// The pointer is only stored, never deleted here, so whoever installs a chooser keeps it alive and
// passes null before destroying it.
ImageFileChooser*& chooserSlot()
{
    static ImageFileChooser* chooser = nullptr;
    return chooser;
}

} // namespace

void SetImageFileChooser(ImageFileChooser* chooser)
{
    chooserSlot() = chooser;
}

ImageFileChooser* GetImageFileChooser()
{
    return chooserSlot();
}

std::string ChosenImageFolder(const ImageFileChoice& choice)
{
    // With several files pathName is already the folder, so "/a/b" becomes "/a/b/"; taking its
    // parent would lose the last part. A single choice without a pathName falls back on its file.
    if (choice.files.size() > 1) {
        std::string folder = choice.pathName;
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        return folder;
    }
    return folderOfPath(choice.pathName.empty() && !choice.files.empty() ? choice.files.front() : choice.pathName);
}

std::vector<std::string> ExistingImageFiles(const ImageFileChoice& choice)
{
    std::vector<std::string> found;
    for (const std::string& file : choice.files)
        if (!file.empty() && pathExists(file))
            found.push_back(file);
    return found;
}

SwatchImageDialog SwatchImageDialogFor(long style, bool folderFlag, const std::string& storedFolder,
                                       const std::string& appDir, bool chineseTitle)
{
    SwatchImageDialog d;
    d.folderBlob = folderFlag ? kMaskFilePathBlob : kImageFilePathBlob;
    ImageFileRequest& r = d.request;
    r.title = chineseTitle ? kImageDialogTitleChinese : kImageDialogTitle;
    r.defaultExtension = "*.jpg";
    r.patternPreview = (style & kSwatchStylePattern) != 0;
    const std::string base = appDir.empty() || appDir.back() == '/' ? appDir : appDir + '/';
    r.initialFolder = storedFolder.empty() ? base + kImageFolder : storedFolder;
    // A texture style replaces the stored folder, and the first match in this chain wins.
    if (style & kSwatchStyleBrushTexture)
        r.initialFolder = base + kBrushTextureFolder;
    else if (style & kSwatchStyleMask)
        r.initialFolder = base + kMaskFolder;
    else if (style & kSwatchStylePattern)
        r.initialFolder = base + kPatternFolder;
    else if (style & (kSwatchStyleTexture | kSwatchStyleGreyTexture))
        r.initialFolder = base + kMaterialFolder;
    // Tested apart from the chain, so the wipe style overrides whatever folder was set before.
    if (style & kSwatchStyleWipe)
        r.initialFolder = base + kWipeFolder;
    r.filterIndex = kImageFilterAllFormats;
    // A file style starts on the PNG filter, except for brush textures, which keep all formats.
    if (folderFlag)
        r.filterIndex = (style & kSwatchStyleBrushTexture) ? kImageFilterAllFormats : kImageFilterPng;
    return d;
}

} // namespace qm
