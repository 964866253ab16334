#include "ui/brush/abr_import.h"

#include "platform/data_folder.h"
#include "platform/image/ximage.h"
#include "platform/image_path.h"
#include "render/brushes/paint_brush.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace qm {

namespace {
constexpr const char* kTipFolderPrefix = "Photoshop_Brush_";
constexpr const char* kTipFilePrefix = "Brush_";
constexpr const char* kTipFileExtension = ".gif";
constexpr const char* kBrushNamePrefix = "Brush_";
constexpr float kCurveTop = 255.0f;

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
} // namespace

std::string PhotoshopTipFolder(const std::string& abrPath)
{
    const std::string name = fileNameOfPath(abrPath);
    if (name.empty() || name == "." || name == "..")
        return {};
    const std::string tail = std::string(kBrushTextureFolder) + kTipFolderPrefix + name + "/";
    const std::string beside = GetAppDir() + "/" + tail;
    if (folderIsWritable(beside))
        return beside;
    const std::string own = userDataFolder() + tail;
    return folderIsWritable(own) ? own : std::string();
}

std::string TipFilePath(const std::string& folder, int number)
{
    return folder + kTipFilePrefix + std::to_string(number) + kTipFileExtension;
}

bool WriteTipGif(const AbrTip& tip, const std::string& path)
{
    CxImage image;
    if (!image.Create(tip.width, tip.height, 8))
        return false;
    image.SetGrayPalette();
    // Grey bytes are palette indexes of the grey palette; the kit's rows
    // run bottom-up.
    for (int row = 0; row < tip.height; ++row)
        std::memcpy(image.GetBits(tip.height - 1 - row), tip.grey.data() + static_cast<size_t>(row) * tip.width,
                    static_cast<size_t>(tip.width));
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    GifWriteOptions options;
    options.loops = 1; // a single picture: no looping block
    options.comment = "";
    CxImage* frames[] = {&image};
    const bool written = CxImage::EncodeAnimatedGif(file.get(), frames, 1, options);
    return std::fclose(file.release()) == 0 && written;
}

CPaintBrush MakeImportedBrush(const AbrTip& tip, const std::string& tipPath)
{
    CPaintBrush brush;
    brush.m_transparencyPoints[0] = CPointF(0.0f, kCurveTop);
    brush.m_transparencyPoints[1] = CPointF(kCurveTop, kCurveTop);
    brush.m_transparencyCount = 2;
    brush.m_tipShape = kTipRectangular;
    brush.m_name = kBrushNamePrefix + std::to_string(tip.number + 1);
    brush.m_shapeTexture.m_path = tipPath;
    // The size the tip texture gives (SetSizeFromTexture): the mean side.
    const int size = (tip.width + tip.height) / 2;
    if (size > 0)
        brush.m_size = static_cast<float>(size);
    brush.m_spacing = kImportedBrushSpacing;
    brush.m_size = std::min(brush.m_size, kImportedBrushMaxSize);
    return brush;
}

} // namespace qm
