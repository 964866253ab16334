/*
 * Saves pieces of a paint object's pixels and writes them back on replay. A capture collects
 * pieces while its step is open, Finish completes them and fixes the object's index, and Serialize
 * turns them into the blob. A record loaded from that blob has only the index, so Fits must
 * confirm the object and its size before Redo or Undo writes.
 */
#include "scene/undo/painter_undo_command.h"

#include "geometry/raster/pixel_buffer.h"
#include "platform/archive.h"
#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"

namespace {

// The smallest stored piece: its rectangle.
constexpr uint64_t kMinPieceBytes = 16;

// Null for an index outside the list, including the default -1, and for an object of another
// class.
CPainterObject* painterAt(const CScene& scene, int index)
{
    if (index < 0 || index >= scene.GetObjectCount())
        return nullptr;
    return dynamic_cast<CPainterObject*>(scene.GetObjectAt(index));
}

} // namespace

CPainterUndoCommand::CPainterUndoCommand() : CObjectCommand(qm::kUndoPainter, 0), qm::PixelCapture(nullptr, 0, 0, 0) {}

CPainterUndoCommand::CPainterUndoCommand(CScene& scene, CPainterObject& painter, int isBefore, int replace,
                                         int keepFirst)
    : CObjectCommand(qm::kUndoPainter, 0), qm::PixelCapture(&painter, isBefore, replace, keepFirst),
      m_objectIndex(scene.IndexOfObject(&painter)), m_scene(&scene)
{}

bool CPainterUndoCommand::Finish()
{
    Complete();
    if (!m_painter || !m_scene)
        return false;
    // Looked up again because the list may have changed since the capture was made.
    m_objectIndex = m_scene->IndexOfObject(m_painter);
    return m_objectIndex >= 0;
}

void CPainterUndoCommand::Redo(CScene& scene)
{
    CPainterObject* painter = painterAt(scene, m_objectIndex);
    if (!painter)
        return;
    const qm::Rect changed = RestorePixels(painter->GetPixels());
    painter->SetTextureDirtyRect(changed);
    painter->SetTextureDirty(1);
    painter->FreeSelectionMask();
    scene.NotifyViews(nullptr, qm::kNotifyObjects);
}

void CPainterUndoCommand::Undo(CScene& scene)
{
    // Both directions write the saved pieces back; whether that undoes or redoes depends on which
    // half was chosen to run.
    Redo(scene);
    scene.NotifyViews(nullptr, qm::kNotifyObjects);
}

void CPainterUndoCommand::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        writeTypeTwice(ar);
        ar.writeInt32(m_objectIndex);
        ar.writeInt32(static_cast<int32_t>(m_pieces.size()));
        for (const auto& piece : m_pieces)
            piece->Serialize(ar);
        return;
    }
    const int32_t type = ar.readInt32();
    const int32_t index = ar.readInt32();
    const int32_t count = ar.readInt32();
    // Rejects a bad count before any piece is made: 3 pieces need at least 48 bytes left. The
    // 64-bit product cannot overflow.
    if (count < 0 || static_cast<uint64_t>(count) * kMinPieceBytes > ar.remaining())
        throw qm::ArchiveError("undo record: the piece count runs past the data");
    std::deque<std::unique_ptr<CPixelBuffer>> pieces;
    for (int32_t i = 0; i < count; ++i) {
        auto piece = std::make_unique<CPixelBuffer>();
        piece->Serialize(ar);
        pieces.push_back(std::move(piece));
    }
    // Members change only after every piece was read, so a throw leaves the record as it was.
    m_type = type;
    m_objectIndex = index;
    m_pieces = std::move(pieces);
}

bool CPainterUndoCommand::Fits(const CScene& scene, bool, const CUndoCommand*) const
{
    const CPainterObject* painter = painterAt(scene, m_objectIndex);
    if (!painter)
        return false;
    const qm::Rect whole{0, 0, painter->GetPixels().Width(), painter->GetPixels().Height()};
    // A piece that sticks out is cut by the intersection and no longer equals itself, as when the
    // picture is now narrower than at capture.
    for (const auto& piece : m_pieces)
        if (qm::intersectRect(piece->m_rect, whole) != piece->m_rect)
            return false;
    return true;
}
