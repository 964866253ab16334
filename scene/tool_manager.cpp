/*
 * Owns the palette's tools in order and switches between them. FindTool turns a button id into a
 * code, and SelectTool takes that code apart again: codes below kSubToolCodeBase are palette
 * indices, higher ones name a sub-tool within a group.
 */
#include "scene/tool_manager.h"

#include "scene/tool.h"

CToolManager::CToolManager() = default;
CToolManager::~CToolManager() = default;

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

// Adding 1 to i keeps the first entry's sub-tools clear of the plain indices. Sub-tools are tried
// before their entry, so they win when ids are equal.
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

void CToolManager::SetCurrentIndex(int index)
{
    // Choosing the current tool again skips Deactivate but still calls Activate.
    if (index != m_current)
        if (CTool* old = GetTool(m_current))
            old->Deactivate();
    if (CTool* next = GetTool(index)) {
        m_current = index;
        next->Activate();
    } else {
        m_current = -1;
    }
}

int CToolManager::SelectTool(int code)
{
    // Without a current tool even a valid code selects nothing.
    if (!GetTool(m_current))
        return m_current;
    int index = code;
    if (code >= qm::kSubToolCodeBase) {
        index = code / qm::kSubToolCodeBase - 1;
        if (CTool* group = GetTool(index))
            group->SelectSubTool(code % qm::kSubToolCodeBase);
    }
    // When set, this callback decides the outcome, and m_current is not changed here.
    if (m_paletteSelect)
        return m_paletteSelect(index);
    SetCurrentIndex(index);
    return m_current;
}
