// The one place where tool classes join the palette: each tool's code adds
// its line here when it lands.
#include "tools/arrow_tool.h"
#include "tools/brush_tool.h"
#include "tools/paint_object_tool.h"
#include "tools/palette_table.h"
#include "tools/tool_registry.h"
#include "tools/zoom_tools.h"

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
    registerTool<CArrowTool>(registry, "CArrowTool");
    registerTool<CZoomInTool>(registry, "CZoomInTool");
    registerTool<CZoomOutTool>(registry, "CZoomOutTool");
    registerTool<CPanTool>(registry, "CPanTool");
    registerTool<CPaintObjectTool>(registry, "CPaintObjectTool");
}

} // namespace qm
