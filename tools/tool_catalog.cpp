// The one place where tool classes join the palette: each tool's code adds
// its line here when it lands.
#include "tools/absorb_tool.h"
#include "tools/area_tools.h"
#include "tools/brush_tool.h"
#include "tools/curve_tool.h"
#include "tools/elipse_tool.h"
#include "tools/free_hand_tool.h"
#include "tools/erase_tool.h"
#include "tools/gun_tool.h"
#include "tools/palette_table.h"
#include "tools/rect_tool.h"
#include "tools/star_tool.h"
#include "tools/text_arrange_tool.h"
#include "tools/text_tool.h"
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
    // The shape tools.
    registerTool<CRectTool>(registry, "CRectTool");
    registerTool<CElipseTool>(registry, "CElipseTool");
    registerTool<CStarTool>(registry, "CStarTool");
    registerTool<CCurveTool>(registry, "CCurveTool");
    registerTool<CFreeHandLineTool>(registry, "CFreeHandLineTool");
    registerTool<CFreeHandShapeTool>(registry, "CFreeHandShapeTool");
    registerTool<CTextTool>(registry, "CTextTool");
    registerTool<CTextArrangeTool>(registry, "CTextArrangeTool");
    // The paint tools over the area strokes and the colour picker.
    registerTool<CEreaseTool>(registry, "CEreaseTool");
    registerTool<CBlurTool>(registry, "CBlurTool");
    registerTool<CLightTool>(registry, "CLightTool");
    registerTool<CCloneTool>(registry, "CCloneTool");
    registerTool<CSaturationTool>(registry, "CSaturationTool");
    registerTool<CAbsorbTool>(registry, "CAbsorbTool");
    registerTool<CGunTool>(registry, "CGunTool");
}

} // namespace qm
