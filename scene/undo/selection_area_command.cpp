/*
 * Snapshots the scene's selection area, its backup and its owner's index, and puts them back. Undo
 * and redo run the same install, so the direction lies only in which recorded half is run.
 */
#include "scene/undo/selection_area_command.h"

#include "platform/archive.h"
#include "scene/scene.h"

CSelectionAreaCommand::CSelectionAreaCommand(CScene& scene, int phase) : CSelectionAreaCommand()
{
    Capture(scene);
    push(scene, phase);
}

void CSelectionAreaCommand::Capture(CScene& scene)
{
    const CSelectionArea& area = scene.GetSelectionArea();
    m_polygons.clear();
    area.CopyPolygons(m_polygons);
    m_active = area.IsActive();
    m_backup = area.GetBackupPolygons();
    m_owner = scene.IndexOfObject(scene.GetSelectionAreaOwner());
}

void CSelectionAreaCommand::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        writeTypeTwice(ar);
        qm::writeAreaPolygons(ar, m_polygons);
        ar.writeInt32(m_active);
        qm::writeAreaPolygons(ar, m_backup);
        ar.writeInt32(m_owner);
        return;
    }
    // Everything is read into locals first, so an exception from a damaged blob leaves the
    // record's members as they were.
    const int32_t type = ar.readInt32();
    qm::PolygonArray polygons = qm::readAreaPolygons(ar);
    const int32_t active = ar.readInt32();
    qm::PolygonArray backup = qm::readAreaPolygons(ar);
    const int32_t owner = ar.readInt32();
    m_type = type;
    m_polygons = std::move(polygons);
    m_active = active;
    m_backup = std::move(backup);
    m_owner = owner;
}

void CSelectionAreaCommand::install(CScene& scene)
{
    scene.RestoreSelectionArea(m_owner, {m_polygons, m_active, m_backup});
    scene.SelectionAreaChanged();
    // A scene may have no canvas window; the area is then restored without a redraw.
    if (qm::CanvasWindow* window = scene.GetCanvasWnd())
        window->Redraw();
}
