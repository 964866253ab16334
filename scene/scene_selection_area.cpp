// The scene's selection area and the paint object it belongs to. The area in
// force is the one of the selected paint object; the areas of paint objects
// that are not selected, are hidden or wait in a group stay aside until
// their object is selected and shown again, and go when it is deleted. So
// the ants, the arrow keys and every edit through the area reach the object
// the user sees selected, never one that is hidden or was selected before.
#include "scene/scene.h"

#include "scene/objects/compound_object.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/painter_object.h"

#include <algorithm>

namespace {

bool isPainter(const CGraphObject* object)
{
    return object && object->m_kind == qm::kKindPainter;
}

// Polygons, the flag of an area in force, or dropped polygons to reselect.
bool holdsAnything(const CSelectionArea& area)
{
    return !area.GetPolygons().empty() || area.IsActive() || !area.GetBackupPolygons().empty();
}

} // namespace

CSelectionArea& CScene::GetSelectionArea()
{
    settleSelectionArea();
    return m_selectionArea;
}

CGraphObject* CScene::GetSelectionAreaOwner()
{
    settleSelectionArea();
    return m_areaOwner;
}

CGraphObject* CScene::areaHolder() const
{
    CGraphObject* first = GetSelectedObject();
    return isPainter(first) && first->IsVisible() ? first : nullptr;
}

void CScene::settleSelectionArea()
{
    CGraphObject* holder = areaHolder();
    if (holder == m_areaOwner)
        return;
    if (!m_areaOwner && holdsAnything(m_selectionArea)) {
        // Made while no paint object was the selected one (a hidden one's, a
        // file loaded): it is the area of the one selected now, in place of
        // what that object held.
        std::erase_if(m_heldAreas, [holder](const HeldArea& held) { return held.owner == holder; });
        m_areaOwner = holder;
        return;
    }
    if (m_areaOwner && holdsAnything(m_selectionArea))
        m_heldAreas.push_back({m_areaOwner, m_selectionArea.Snapshot()});
    const auto waiting = std::find_if(m_heldAreas.begin(), m_heldAreas.end(),
                                      [holder](const HeldArea& held) { return held.owner == holder; });
    if (holder && waiting != m_heldAreas.end()) {
        m_selectionArea.RestoreSnapshot(std::move(waiting->area));
        m_heldAreas.erase(waiting);
    } else if (holdsAnything(m_selectionArea)) {
        m_selectionArea.RestoreSnapshot({});
    }
    m_areaOwner = holder;
}

qm::AreaSnapshot CScene::SelectionAreaOf(const CGraphObject& object)
{
    settleSelectionArea();
    if (&object == m_areaOwner)
        return m_selectionArea.Snapshot();
    for (const HeldArea& held : m_heldAreas)
        if (held.owner == &object)
            return held.area;
    return {};
}

bool CScene::holdsObject(const CGraphObject* object) const
{
    std::vector<const CGraphObject*> pending;
    for (const auto& o : m_objects)
        pending.push_back(o.get());
    std::vector<CGraphObject*> members;
    while (!pending.empty()) {
        const CGraphObject* o = pending.back();
        pending.pop_back();
        if (o == object)
            return true;
        if (const auto* group = dynamic_cast<const CCompoundObject*>(o)) {
            members.clear();
            group->GetChildren(members);
            pending.insert(pending.end(), members.begin(), members.end());
        }
    }
    return false;
}

void CScene::forgetAreasOfGoneObjects()
{
    if (m_areaOwner && !holdsObject(m_areaOwner)) {
        if (holdsAnything(m_selectionArea))
            m_selectionArea.RestoreSnapshot({});
        m_areaOwner = nullptr;
    }
    std::erase_if(m_heldAreas, [this](const HeldArea& held) { return !holdsObject(held.owner); });
}

std::unique_ptr<CGraphObject> CScene::ReplaceObjectAt(int index, std::unique_ptr<CGraphObject> object)
{
    const CGraphObject* old = GetObjectAt(index);
    CGraphObject* next = object.get();
    // Another version of a paint object keeps its area; any other kind has
    // none, and the area goes with the old object.
    if (isPainter(next)) {
        if (m_areaOwner == old)
            m_areaOwner = next;
        for (HeldArea& held : m_heldAreas)
            if (held.owner == old)
                held.owner = next;
    }
    std::unique_ptr<CGraphObject> taken = TakeObjectAt(index);
    InsertObject(std::move(object), index);
    return taken;
}

void CScene::RestoreSelectionArea(int ownerIndex, qm::AreaSnapshot snapshot)
{
    settleSelectionArea();
    const CGraphObject* owner = ownerIndex >= 0 && ownerIndex < GetObjectCount() ? GetObjectAt(ownerIndex) : nullptr;
    // A snapshot taken while the area belonged to no object is of the area
    // in force, whichever object has taken it since.
    if (!isPainter(owner) || owner == m_areaOwner) {
        m_selectionArea.RestoreSnapshot(std::move(snapshot));
        return;
    }
    std::erase_if(m_heldAreas, [owner](const HeldArea& held) { return held.owner == owner; });
    if (snapshot.holdsAnything())
        m_heldAreas.push_back({owner, std::move(snapshot)});
}

void CScene::ForgetSelectionArea()
{
    // The areas and the ones kept for Reselect were drawn on the picture
    // that is gone; a new one starts without any.
    m_selectionArea.RestoreSnapshot({});
    m_heldAreas.clear();
    m_areaOwner = nullptr;
}

void CScene::SelectionAreaChanged()
{
    if (auto* painter = dynamic_cast<CPainterObject*>(GetSelectedObject()))
        painter->UpdateSelectionMask();
    NotifyViews(nullptr, qm::kNotifyObjects);
}
