#include "scene/undo/selection_area_command.h"

#include "platform/archive.h"
#include "scene/scene.h"

CSelectionAreaCommand::CSelectionAreaCommand(CScene& scene, int phase) : CSelectionAreaCommand()
{
    scene.GetSelectionArea().CopyPolygons(m_polygons);
    push(scene, phase);
}

void CSelectionAreaCommand::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        writeTypeTwice(ar);
        qm::writeAreaPolygons(ar, m_polygons);
        return;
    }
    const int32_t type = ar.readInt32();
    qm::PolygonArray polygons = qm::readAreaPolygons(ar);
    m_type = type;
    m_polygons = std::move(polygons);
}

void CSelectionAreaCommand::install(CScene& scene)
{
    scene.GetSelectionArea().SetLoadedPolygons(m_polygons);
    scene.SelectionAreaChanged();
    if (qm::CanvasWindow* window = scene.GetCanvasWnd())
        window->Redraw();
}
