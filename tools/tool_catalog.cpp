// The one place where tool classes join the palette: each tool's code adds
// its line here when it lands.
#include "tools/brush_tool.h"
#include "tools/fill_tool.h"
#include "tools/magic_wood_tool.h"
#include "tools/palette_table.h"
#include "tools/selection_area_tools.h"
#include "tools/tool_registry.h"

namespace qm {

namespace {

// A tool class made for its place in the palette: its row gives the names.
template <class Tool> void registerTool(ToolRegistry& registry, const char* className)
{
    registry.Register(className, [className](ToolContext& context) -> std::unique_ptr<CTool> {
        const std::optional<SubToolRow> row = ToolRowOf(className);
        if (!row)
            return nullptr;
        return std::make_unique<Tool>(*row, context);
    });
}

} // namespace

void RegisterBuiltTools(ToolRegistry& registry)
{
    registerTool<CBrushTool>(registry, "CBrushTool");
    // The selection area tools, the fill and the magic wand.
    registerTool<CRectangleSelectionTool>(registry, "CRectangleSelectionTool");
    registerTool<CElipseSelectionTool>(registry, "CElipseSelectionTool");
    registerTool<CFreeDrawSelectionTool>(registry, "CFreeDrawSelectionTool");
    registerTool<CCurveSelectionTool>(registry, "CCurveSelectionTool");
    registerTool<CFillTool>(registry, "CFillTool");
    registerTool<CMagicWoodTool>(registry, "CMagicWoodTool");
}

} // namespace qm
