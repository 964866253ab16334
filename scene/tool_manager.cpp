#include "scene/tool_manager.h"

#include "platform/profile.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/tool.h"

CToolManager::CToolManager(CScene* scene) : m_scene(scene) {}

CToolManager::~CToolManager()
{
    DeleteTools();
    if (m_profile)
        m_profile->WriteInt(qm::kToolProfileSection, qm::kCurrentToolKey, m_current);
}

void CToolManager::AddTool(std::unique_ptr<CTool> tool)
{
    if (tool)
        m_tools.push_back(std::move(tool));
}

void CToolManager::DeleteTools()
{
    m_tools.clear();
}

CTool* CToolManager::GetTool(int index) const
{
    return index >= 0 && index < GetCount() ? m_tools[static_cast<size_t>(index)].get() : nullptr;
}

CTool* CToolManager::GetCurrentTool() const
{
    if (CTool* current = GetTool(m_current))
        return current;
    return GetTool(0);
}

int CToolManager::FindTool(int buttonId) const
{
    for (int i = 0; i < GetCount(); ++i) {
        CTool& entry = *m_tools[static_cast<size_t>(i)];
        const int subTools = entry.GetSubToolCount();
        for (int j = 0; j < subTools; ++j)
            if (CTool* sub = entry.GetSubTool(j); sub && sub->GetId() == buttonId)
                return qm::kSubToolCodeBase * (i + 1) + j;
        if (entry.GetId() == buttonId)
            return i;
    }
    return -1;
}

CTool* CToolManager::GetToolById(int buttonId) const
{
    const int code = FindTool(buttonId);
    if (code < qm::kSubToolCodeBase)
        return GetTool(code);
    CTool* group = GetTool(code / qm::kSubToolCodeBase - 1);
    return group ? group->GetSubTool(code % qm::kSubToolCodeBase) : nullptr;
}

void CToolManager::SetCurrentIndex(int index)
{
    CTool* next = GetTool(index);
    if (next && !next->IsBuilt())
        return;
    if (index != m_current)
        if (CTool* old = GetTool(m_current))
            old->Deactivate();
    if (next) {
        m_current = index;
        next->Activate();
    } else {
        m_current = -1;
    }
}

bool CToolManager::canSelect(int code) const
{
    if (code < qm::kSubToolCodeBase) {
        const CTool* entry = GetTool(code);
        return entry && entry->IsBuilt();
    }
    CTool* group = GetTool(code / qm::kSubToolCodeBase - 1);
    const int index = code % qm::kSubToolCodeBase;
    if (!group || index >= group->GetSubToolCount())
        return false;
    const CTool* sub = group->GetSubTool(index);
    return sub && sub->IsBuilt();
}

int CToolManager::SelectTool(int code)
{
    if (!GetTool(m_current))
        return m_current;
    if (!canSelect(code))
        return -1;
    int index = code;
    if (code >= qm::kSubToolCodeBase) {
        index = code / qm::kSubToolCodeBase - 1;
        GetTool(index)->SelectSubTool(code % qm::kSubToolCodeBase);
    }
    return selectEntry(index);
}

int CToolManager::selectEntry(int index)
{
    if (m_paletteSelect)
        return m_paletteSelect(index);
    const int previous = m_current;
    SetCurrentIndex(index);
    announceToolChange();
    return previous;
}

void CToolManager::NotifyTools()
{
    for (const std::unique_ptr<CTool>& tool : m_tools)
        tool->OnSceneNotify();
}

void CToolManager::ApplyToolOptions()
{
    if (CTool* tool = GetCurrentTool())
        tool->ApplyOptions(m_scene ? m_scene->GetSelectedObject() : nullptr);
    announceToolChange();
}

void CToolManager::OnDeleteKey()
{
    if (m_current == qm::kPanToolIndex && m_scene)
        m_scene->DeleteSelectedObjects();
}

void CToolManager::announceToolChange()
{
    if (m_announce)
        m_announce();
    else if (m_scene)
        m_scene->NotifyViews(nullptr, qm::kNotifyTool);
}
