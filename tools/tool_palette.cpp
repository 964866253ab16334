// The palette's entries, built by the tool manager from the palette table.
#include "scene/tool_manager.h"

#include "tools/palette_table.h"
#include "tools/tool_buttons.h"
#include "tools/tool_context.h"
#include "tools/tool_group.h"
#include "tools/tool_ids.h"
#include "tools/tool_registry.h"

#include <string_view>

namespace {

template <class Group> std::unique_ptr<CTool> makeGroupOf(qm::ToolContext& context, const qm::ToolRegistry& registry)
{
    return std::make_unique<Group>(context, registry);
}

std::unique_ptr<CTool> makeGroup(const qm::PaletteRow& row, qm::ToolContext& context, const qm::ToolRegistry& registry)
{
    using Maker = std::unique_ptr<CTool> (*)(qm::ToolContext&, const qm::ToolRegistry&);
    static const std::pair<std::string_view, Maker> groups[] = {
        {"CRectToolGroup", &makeGroupOf<CRectToolGroup>},   {"CCurveToolGroup", &makeGroupOf<CCurveToolGroup>},
        {"CTextToolGroup", &makeGroupOf<CTextToolGroup>},   {"CZoomToolGroup", &makeGroupOf<CZoomToolGroup>},
        {"CMaskToolGroup", &makeGroupOf<CMaskToolGroup>},   {"CClipToolGroup", &makeGroupOf<CClipToolGroup>},
        {"CLightToolGroup", &makeGroupOf<CLightToolGroup>},
    };
    for (const auto& [name, make] : groups)
        if (name == row.className)
            return make(context, registry);
    return std::make_unique<CToolGroup>(context, row, registry);
}

std::unique_ptr<CTool> makeSingle(const qm::PaletteRow& row, qm::ToolContext& context, const qm::ToolRegistry& registry)
{
    // Every single place's button is set up here, built tool or not, so
    // that no tool repeats it in its constructor.
    if (qm::ToolButtons* buttons = context.Buttons())
        buttons->SetUpButton(row.id, context.IconPath(row.icon), false);
    if (std::unique_ptr<CTool> tool = registry.Make(row.className, context))
        return tool;
    return std::make_unique<qm::PendingTool>(qm::SingleToolRow(row));
}

} // namespace

void CToolManager::CreateTools(qm::ToolContext& context)
{
    const qm::ToolRegistry& registry = context.Registry();
    for (const qm::PaletteRow& row : qm::PaletteRows())
        AddTool(row.isGroup() ? makeGroup(row, context, registry) : makeSingle(row, context, registry));
    SetProfile(context.SharedProfile());
    SetCurrentIndex(context.GetProfile().GetInt(qm::kToolProfileSection, qm::kCurrentToolKey, qm::kDefaultCurrentTool));
    // The arrow is current after every start; the stored index only decided
    // which entry was activated (and is deactivated again) on the way.
    selectEntry(FindTool(qm::kToolArrow));
}
