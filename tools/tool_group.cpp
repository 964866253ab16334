/*
 * Presents a row of sub-tools as one tool by forwarding activation, presses, moves, cursor and
 * option calls to the sub-tool at the current index. The constructor fills the list in row order,
 * and that position is the number which menu commands, selection and SubToolCodeForCommand share.
 * SelectSubTool is the one place that changes the current index, and it moves activation and the
 * button's picture along with it.
 */
#include "tools/tool_group.h"

#include "scene/tool_manager.h"
#include "tools/named_tool.h"
#include "tools/palette_table.h"
#include "tools/tool_buttons.h"
#include "tools/tool_context.h"
#include "tools/tool_ids.h"
#include "tools/tool_registry.h"

namespace {

const qm::PaletteRow& rowOf(int index)
{
    return qm::PaletteRows()[static_cast<size_t>(index)];
}

// The sub-tool's names as CNamedTool holds them; empty for a tool without.
const CNamedTool* named(const CTool* tool)
{
    return dynamic_cast<const CNamedTool*>(tool);
}

} // namespace

CToolGroup::CToolGroup(qm::ToolContext& context, const qm::PaletteRow& row, const qm::ToolRegistry& registry)
    : CTool(row.id), m_context(context)
{
    m_groupFlag = 1;
    m_editFlag = row.editFlag;
    if (qm::ToolButtons* buttons = context.Buttons())
        buttons->SetUpButton(row.id, context.IconPath(row.icon), true);
    for (const qm::SubToolRow& sub : row.subTools) {
        std::unique_ptr<CTool> tool = registry.Make(sub.className, context);
        // A class the registry cannot make still takes its place in the list; skipping it would
        // shift the index, and so the menu command, of the sub-tools after it.
        if (!tool)
            tool = std::make_unique<qm::PendingTool>(sub);
        m_subTools.push_back(std::move(tool));
    }
}

CToolGroup::CToolGroup(qm::ToolContext& context, int paletteIndex, const qm::ToolRegistry& registry)
    : CToolGroup(context, rowOf(paletteIndex), registry)
{}

CTool* CToolGroup::GetSubTool(int index)
{
    // Null for an index out of range is what lets the forwarding methods fall back to 0, null or
    // doing nothing when the row gave no sub-tools.
    return index >= 0 && index < GetSubToolCount() ? m_subTools[static_cast<size_t>(index)].get() : nullptr;
}

int CToolGroup::GetCurrentSubToolId() const
{
    const auto index = static_cast<size_t>(m_currentSubTool);
    return index < m_subTools.size() ? m_subTools[index]->GetId() : m_id;
}

void CToolGroup::Activate()
{
    if (CTool* sub = GetCurrentSubTool())
        sub->Activate();
}

void CToolGroup::Deactivate()
{
    if (CTool* sub = GetCurrentSubTool())
        sub->Deactivate();
}

int CToolGroup::OnLButtonDown(const qm::CanvasInput& input)
{
    CTool* sub = GetCurrentSubTool();
    return sub ? sub->OnLButtonDown(input) : 0;
}

qm::ToolPanel* CToolGroup::ShowOptionPanel()
{
    CTool* sub = GetCurrentSubTool();
    return sub ? sub->ShowOptionPanel() : nullptr;
}

void CToolGroup::ApplyOptions(CGraphObject* selected)
{
    if (CTool* sub = GetCurrentSubTool())
        sub->ApplyOptions(selected);
}

int CToolGroup::SetCursor(qm::DragWindow& window, qm::Point point)
{
    CTool* sub = GetCurrentSubTool();
    return sub ? sub->SetCursor(window, point) : 0;
}

int CToolGroup::OnMouseMove(qm::DragWindow& window, qm::Point point)
{
    CTool* sub = GetCurrentSubTool();
    return sub ? sub->OnMouseMove(window, point) : 0;
}

qm::FrameOverlay CToolGroup::GetFrameOverlay()
{
    CTool* sub = GetCurrentSubTool();
    return sub ? sub->GetFrameOverlay() : qm::FrameOverlay::ByEditFlag;
}

bool CToolGroup::IsBuilt() const
{
    const size_t index = static_cast<size_t>(m_currentSubTool);
    return index < m_subTools.size() && m_subTools[index]->IsBuilt();
}

void CToolGroup::SelectSubTool(int index)
{
    CTool* next = GetSubTool(index);
    // Refused before anything is deactivated, so a failed choice leaves the old sub-tool active,
    // and choosing the current one again does not restart it.
    if (index == m_currentSubTool || !next || !next->IsBuilt())
        return;
    // GetCurrentSubTool still resolves to the old sub-tool here, so this must come before the
    // index is changed.
    if (CTool* old = GetCurrentSubTool())
        old->Deactivate();
    m_currentSubTool = index;
    next->Activate();
    qm::ToolButtons* buttons = m_context.Buttons();
    const CNamedTool* names = named(next);
    if (buttons && names)
        buttons->ShowSubTool(GetId(), names->m_hint, m_context.IconPath(names->m_internalName));
}

int CToolGroup::ShowSubToolMenu()
{
    std::vector<qm::SubToolMenuItem> items;
    // Commands run from 40000 to 40010; a twelfth sub-tool would get no item, since
    // SubToolCodeForCommand refuses index 11.
    for (int i = 0; i < GetSubToolCount() && i < qm::kMaxSubTools; ++i) {
        const CTool* sub = GetSubTool(i);
        qm::SubToolMenuItem item;
        item.command = qm::kSubToolMenuFirst + i;
        if (const CNamedTool* names = named(sub)) {
            item.text = names->m_displayName;
            item.imagePath = m_context.IconPath(names->m_internalName);
        }
        item.checked = i == m_currentSubTool;
        item.enabled = sub->IsBuilt();
        items.push_back(std::move(item));
    }
    if (qm::ToolButtons* buttons = m_context.Buttons())
        buttons->TrackSubToolMenu(GetId(), items);
    return 1;
}

int qm::SubToolCodeForCommand(int groupIndex, int command)
{
    // Command 40003 on group 2 gives index 3 and the code kSubToolCodeBase * 3 + 3; the added 1
    // makes group 0 start at kSubToolCodeBase itself.
    const int index = command - kSubToolMenuFirst;
    if (groupIndex < 0 || index < 0 || index >= kMaxSubTools)
        return -1;
    return kSubToolCodeBase * (groupIndex + 1) + index;
}
