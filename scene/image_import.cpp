#include "scene/image_import.h"

#include "platform/error_report.h"
#include "platform/image_limits.h"
#include "platform/image_path.h"
#include "render/images/dib_pixels.h"
#include "render/images/image_file.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/tool.h"

#include <new>

namespace qm {

ImageImportResult readImagePixels(const std::string& path, const Rect& part, CPixelBuffer& pixels)
{
    if (!pathExists(path) || ImageTypeFromExtension(path) == kImageTypeUnknown)
        return ImageImportResult::Missing;
    CImageFile image;
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (!image.Open(path) || !image.GetInfo(x, y, width, height) || !imageSizeAllowed(width, height))
        return ImageImportResult::Unreadable;
    const Rect whole{0, 0, width, height};
    // The empty rectangle means the whole picture; any other part is taken
    // as far as it lies on the picture, and a part that misses it gives no
    // object at all (a picture of no pixels cannot be painted on).
    const Rect piece = part == Rect{} ? whole : intersectRect(part, whole);
    if (piece.isEmpty())
        return ImageImportResult::EmptyPart;
    // Decoded into the block the paint object keeps, outside the picture
    // cache: the pixels are held once.
    CPixelBuffer decoded;
    try {
        if (!image.ReadPicture(decoded))
            return ImageImportResult::Unloadable;
    } catch (const std::bad_alloc&) {
        return ImageImportResult::Unloadable;
    }
    image.Close();
    if (piece == whole) {
        pixels = std::move(decoded);
        return ImageImportResult::Read;
    }
    CPixelBuffer cut;
    cut.CopyRegion(decoded, piece);
    cut.m_rect = Rect{0, 0, piece.width(), piece.height()};
    pixels = std::move(cut);
    return ImageImportResult::Read;
}

std::string imageImportMessage(const std::string& path, ImageImportResult result)
{
    switch (result) {
    case ImageImportResult::Unreadable:
        return path + kCouldNotReadSuffix;
    case ImageImportResult::Unloadable:
        return path + kCouldNotLoadSuffix;
    case ImageImportResult::EmptyPart:
        return path + ": the part to take lies outside the picture.";
    default:
        return "";
    }
}

} // namespace qm

int CScene::ImportImageFile(const std::string& path, int addToCurrent, const qm::Rect& part)
{
    // The file is read before anything changes: a picture that cannot be
    // read leaves the open one as it was, even when a new picture was asked
    // for.
    CPixelBuffer pixels;
    const qm::ImageImportResult result = qm::readImagePixels(path, part, pixels);
    if (result != qm::ImageImportResult::Read) {
        const std::string message = qm::imageImportMessage(path, result);
        if (!message.empty())
            qm::ReportError(message);
        return 0;
    }
    const int size[2] = {pixels.Width(), pixels.Height()};
    if (!addToCurrent) {
        Reset(0);
        // The old picture's undo steps address objects that are gone.
        ClearHistory();
    }
    auto painter = std::make_unique<CPainterObject>();
    painter->CreateFromPixels(std::move(pixels));
    painter->SetSelected(1);
    painter->Invalidate(1);
    // Added beside what is selected already.
    CGraphObject* raw = AddObjectAsStep(std::move(painter), true, [&](CGraphObject&) {
        if (!addToCurrent)
            SetCanvasSize(size);
    });
    raw->SetFrame(m_currentFrame, 1);
    if (!addToCurrent && m_services.layoutCanvas)
        m_services.layoutCanvas();
    NotifyViews(nullptr, qm::kNotifyObjects);
    if (!addToCurrent) {
        if (CTool* tool = GetCurrentTool())
            tool->Activate();
        SetModified(0);
        if (m_services.addRecentFile)
            m_services.addRecentFile(path);
    }
    return 1;
}
