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

std::unique_ptr<CTool> makeGroup(const qm::PaletteRow& row, qm::ToolContext& context, const qm::ToolRegistry& registry)
{
    using Maker = std::unique_ptr<CTool> (*)(qm::ToolContext&, const qm::ToolRegistry&);
    static const std::pair<std::string_view, Maker> groups[] = {
        {"CRectToolGroup",
         [](auto& c, auto& r) -> std::unique_ptr<CTool> { return std::make_unique<CRectToolGroup>(c, r); }},
        {"CCurveToolGroup",
         [](auto& c, auto& r) -> std::unique_ptr<CTool> { return std::make_unique<CCurveToolGroup>(c, r); }},
        {"CTextToolGroup",
         [](auto& c, auto& r) -> std::unique_ptr<CTool> { return std::make_unique<CTextToolGroup>(c, r); }},
        {"CZoomToolGroup",
         [](auto& c, auto& r) -> std::unique_ptr<CTool> { return std::make_unique<CZoomToolGroup>(c, r); }},
        {"CMaskToolGroup",
         [](auto& c, auto& r) -> std::unique_ptr<CTool> { return std::make_unique<CMaskToolGroup>(c, r); }},
        {"CClipToolGroup",
         [](auto& c, auto& r) -> std::unique_ptr<CTool> { return std::make_unique<CClipToolGroup>(c, r); }},
        {"CLightToolGroup",
         [](auto& c, auto& r) -> std::unique_ptr<CTool> { return std::make_unique<CLightToolGroup>(c, r); }},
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
