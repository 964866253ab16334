// The scene's clipboard commands and the other edits of the selection:
// copy, cut, paste, the size probe of what a paste would make, delete, and
// new paint objects from a bitmap or covering the canvas.
#include "scene/scene.h"

#include "platform/archive.h"
#include "platform/error_report.h"
#include "platform/image_limits.h"
#include "scene/clipboard.h"
#include "scene/objects/compound_object.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/painter_object.h"
#include "scene/scene_ids.h"

#include <utility>

namespace {

// A paste refused because the clipboard's record could not be read whole.
constexpr const char* kDamagedClipboardRecord = "The clipboard's picture data is damaged; nothing was pasted.";

// The selection area as it was, put back when the scope ends: a paste and
// the size probe load the clipboard's area to take the stored pixels out,
// and the area in force stays the one of its own object.
class SelectionAreaKeeper
{
public:
    explicit SelectionAreaKeeper(CSelectionArea& area)
        : m_area(area), m_active(area.IsActive()), m_backup(area.GetBackupPolygons())
    {
        area.CopyPolygons(m_polygons);
    }
    ~SelectionAreaKeeper() { m_area.RestoreSnapshot(std::move(m_polygons), m_active, std::move(m_backup)); }
    SelectionAreaKeeper(const SelectionAreaKeeper&) = delete;
    SelectionAreaKeeper& operator=(const SelectionAreaKeeper&) = delete;

private:
    CSelectionArea& m_area;
    qm::PolygonArray m_polygons;
    int m_active;
    qm::PolygonArray m_backup;
};

void installArea(CSelectionArea& area, qm::PolygonArray polygons)
{
    if (polygons.empty())
        area.FreeMask();
    else
        area.SetLoadedPolygons(std::move(polygons));
}

// The pixels of the piece as a bitmap for other programs.
qm::ClipboardBitmap bitmapOf(const CPixelBuffer& pixels)
{
    qm::ClipboardBitmap bitmap;
    bitmap.width = pixels.Width();
    bitmap.height = pixels.Height();
    bitmap.pixels.assign(pixels.Data(), pixels.Data() + pixels.PixelCount());
    return bitmap;
}

} // namespace

CPainterObject* CScene::paintPieceSource(int objectsOnly)
{
    if (objectsOnly || GetSelectionArea().IsEmpty())
        return nullptr;
    for (const auto& o : m_objects)
        if (o->m_selected && o->m_kind == qm::kKindPainter)
            if (auto* painter = dynamic_cast<CPainterObject*>(o.get()))
                return painter;
    return nullptr;
}

CGraphObject* CScene::AddObjectAsStep(std::unique_ptr<CGraphObject> object, bool keepSelection,
                                      const std::function<void(CGraphObject&)>& place)
{
    CGraphObject* raw = object.get();
    if (!keepSelection)
        ClearSelection();
    raw->SetSelected(1);
    AddObject(std::move(object));
    qm::UndoStep step = qm::UndoStep::AddedObject(*this, *raw);
    if (place)
        place(*raw);
    return raw;
}

int CScene::CopySelection(qm::Clipboard& clipboard, int cut, int asBitmap, int objectsOnly)
{
    if (!GetSelectedObject()) {
        qm::ReportError(qm::kSelectAtLeastOneObject);
        return 0;
    }
    CPainterObject* piece = paintPieceSource(objectsOnly);
    if (piece && asBitmap) {
        // Cut has no effect here: the bitmap is a copy for other programs.
        qm::ClipboardSession session(clipboard);
        if (!session.isOpen())
            return 0;
        CPainterObject selected;
        selected.CopySelectionFrom(*piece);
        if (!selected.GetPixels().PixelCount())
            return 0;
        return clipboard.SetBitmap(bitmapOf(selected.GetPixels())) ? 1 : 0;
    }

    std::vector<uint8_t> bytes;
    if (piece) {
        qm::PolygonArray area;
        GetSelectionArea().CopyPolygons(area);
        bytes = qm::EncodePaintPiece(*piece, area);
    } else {
        std::vector<CGraphObject*> selected;
        for (const auto& o : m_objects)
            if (o->m_selected)
                selected.push_back(o.get());
        bytes = qm::EncodeObjectRecords(selected);
    }
    {
        qm::ClipboardSession session(clipboard);
        // A cut whose data could not be placed would lose what it removes.
        if (!session.isOpen() || !clipboard.SetPrivateData(bytes))
            return 0;
    }
    if (!cut)
        return 1;
    if (piece) {
        piece->ClearSelectedArea();
        GetSelectionArea().FreeMask();
    } else {
        DeleteSelectedWithUndo();
    }
    NotifyViews(nullptr, qm::kNotifyObjects);
    return 1;
}

int CScene::PasteFromClipboard(qm::Clipboard& clipboard)
{
    qm::ClipboardSession session(clipboard);
    if (!session.isOpen())
        return 0;
    std::vector<uint8_t> bytes;
    if (!clipboard.GetPrivateData(bytes)) {
        qm::ClipboardBitmap bitmap;
        if (!clipboard.HasBitmap() || !clipboard.GetBitmap(bitmap))
            return 0;
        return AddPaintObjectFromBitmap(bitmap) ? 1 : 0;
    }
    // Decoded whole before the picture changes: a record that fails
    // anywhere pastes nothing.
    qm::ClipboardContent content;
    try {
        content = qm::DecodeClipboardRecord(bytes, m_factory);
    } catch (const qm::ArchiveError&) {
        qm::ReportError(kDamagedClipboardRecord);
        return 0;
    }

    int added = 0;
    if (content.paintPiece) {
        std::unique_ptr<CGraphObject> loaded = std::move(content.objects.front());
        auto piece = std::make_unique<CPainterObject>();
        {
            // The stored area picks the pixels out of the stored paint
            // object; the area in force belongs to an object of this picture
            // and stays as it was.
            SelectionAreaKeeper keep(GetSelectionArea());
            installArea(GetSelectionArea(), std::move(content.selection));
            loaded->SetHost(&m_host);
            piece->CopySelectionFrom(static_cast<CPainterObject&>(*loaded));
            loaded->SetHost(nullptr);
        }
        loaded.reset();
        if (piece->GetPixels().PixelCount()) {
            AddObjectAsStep(std::move(piece), false, [this](CGraphObject& raw) {
                if (GetObjectCount() != 1)
                    return;
                // Alone in the picture it goes to the canvas's top-left
                // corner, measured on its rendered pixels.
                Render(nullptr, 1, 0);
                GetSelectionArea().FreeMask();
                const std::vector<CGraphObject*> only{&raw};
                AlignObjects(only, qm::kAlignLeft, m_objectViews, m_projectSet.m_canvasWidth,
                             m_projectSet.m_canvasHeight);
                AlignObjects(only, qm::kAlignTop, m_objectViews, m_projectSet.m_canvasWidth,
                             m_projectSet.m_canvasHeight);
            });
            added = 1;
        }
    } else {
        // Each object is its own undo step; what the paste added is what is
        // selected afterwards, all of it and nothing else.
        for (auto& object : content.objects) {
            AddObjectAsStep(std::move(object), added > 0);
            ++added;
        }
    }
    NotifyViews(nullptr, qm::kNotifyObjects);
    return added;
}

qm::ClipboardSize CScene::GetClipboardContentSize(qm::Clipboard& clipboard)
{
    qm::ClipboardSession session(clipboard);
    if (!session.isOpen())
        return {};
    std::vector<uint8_t> bytes;
    if (!clipboard.GetPrivateData(bytes)) {
        qm::ClipboardBitmap bitmap;
        if (clipboard.HasBitmap() && clipboard.GetBitmap(bitmap) && bitmap.isValid())
            return {bitmap.width, bitmap.height};
        return {};
    }
    qm::ClipboardContent content;
    try {
        content = qm::DecodeClipboardRecord(bytes, m_factory);
    } catch (const qm::ArchiveError&) {
        return {};
    }
    if (content.paintPiece) {
        // The probe measures with the stored area and leaves the picture's
        // own area as it found it.
        SelectionAreaKeeper keep(GetSelectionArea());
        installArea(GetSelectionArea(), std::move(content.selection));
        CGraphObject& loaded = *content.objects.front();
        CPainterObject piece;
        loaded.SetHost(&m_host);
        piece.CopySelectionFrom(static_cast<CPainterObject&>(loaded));
        loaded.SetHost(nullptr);
        const qm::Rect r = piece.GetPixelRect();
        return {r.width(), r.height()};
    }
    // Only the first object counts.
    CGraphObject& first = *content.objects.front();
    first.RenderIfChanged(m_objectViews);
    const CPixelBuffer* pixels = first.GetRenderedPixels(m_objectViews);
    if (!pixels || !pixels->PixelCount())
        return {};
    return {pixels->Width(), pixels->Height()};
}

void CScene::DeleteSelection(int objectsOnly)
{
    if (CPainterObject* piece = paintPieceSource(objectsOnly); piece && piece == GetSelectedObject()) {
        // Clearing records its own pixel pair: one undo step brings the
        // pixels back.
        piece->ClearSelectedArea();
    } else {
        DeleteSelectedWithUndo();
    }
    NotifyViews(nullptr, qm::kNotifyObjects);
}

CPainterObject* CScene::AddPaintObjectFromBitmap(const qm::ClipboardBitmap& bitmap)
{
    if (!bitmap.isValid() || !qm::imageSizeAllowed(bitmap.width, bitmap.height))
        return nullptr;
    CPixelBuffer pixels(qm::Rect{0, 0, bitmap.width, bitmap.height});
    uint32_t* out = pixels.Data();
    for (size_t i = 0; i < bitmap.pixels.size(); ++i)
        out[i] = bitmap.pixels[i] | 0xFF000000u;
    auto painter = std::make_unique<CPainterObject>();
    painter->CreateFromPixels(std::move(pixels));
    auto* raw = static_cast<CPainterObject*>(AddObjectAsStep(std::move(painter)));
    NotifyViews(nullptr, qm::kNotifyObjects);
    return raw;
}

CPainterObject* CScene::AddEmptyPaintObject()
{
    const int w = m_projectSet.m_canvasWidth;
    const int h = m_projectSet.m_canvasHeight;
    auto pixels = std::make_unique<CPixelBuffer>(qm::Rect{-(w / 2), -(h / 2), w - w / 2, h - h / 2});
    pixels->Fill(0);
    auto painter = std::make_unique<CPainterObject>();
    painter->AttachPixelBuffer(std::move(pixels));
    painter->m_transform.m_position += CPointF(static_cast<float>(w / 2), static_cast<float>(h / 2));
    return static_cast<CPainterObject*>(AddObjectAsStep(std::move(painter)));
}
