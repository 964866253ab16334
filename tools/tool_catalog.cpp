// The one place where tool classes join the palette: each tool's code adds
// its line here when it lands.
#include "tools/absorb_tool.h"
#include "tools/area_edit_tools.h"
#include "tools/area_tools.h"
#include "tools/arrow_tool.h"
#include "tools/brush_tool.h"
#include "tools/curve_tool.h"
#include "tools/elipse_tool.h"
#include "tools/erase_tool.h"
#include "tools/extract_object_tool.h"
#include "tools/figure_edit_tool.h"
#include "tools/fill_tool.h"
#include "tools/free_hand_tool.h"
#include "tools/gun_tool.h"
#include "tools/magic_wood_tool.h"
#include "tools/object_mask_tool.h"
#include "tools/paint_object_tool.h"
#include "tools/palette_table.h"
#include "tools/rect_tool.h"
#include "tools/selection_area_tools.h"
#include "tools/star_tool.h"
#include "tools/text_arrange_tool.h"
#include "tools/text_tool.h"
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
    // The selection area tools, the fill, the magic wand, the line
    // selection and the area's modify tool.
    registerTool<CRectangleSelectionTool>(registry, "CRectangleSelectionTool");
    registerTool<CElipseSelectionTool>(registry, "CElipseSelectionTool");
    registerTool<CFreeDrawSelectionTool>(registry, "CFreeDrawSelectionTool");
    registerTool<CCurveSelectionTool>(registry, "CCurveSelectionTool");
    registerTool<CFillTool>(registry, "CFillTool");
    registerTool<CMagicWoodTool>(registry, "CMagicWoodTool");
    registerTool<CHLineSelectTool>(registry, "CHLineSelectTool");
    registerTool<CVLineSelectTool>(registry, "CVLineSelectTool");
    registerTool<CSelectionModifyTool>(registry, "CSelectionModifyTool");
    // The shape tools.
    registerTool<CRectTool>(registry, "CRectTool");
    registerTool<CElipseTool>(registry, "CElipseTool");
    registerTool<CStarTool>(registry, "CStarTool");
    registerTool<CCurveTool>(registry, "CCurveTool");
    registerTool<CFreeHandLineTool>(registry, "CFreeHandLineTool");
    registerTool<CFreeHandShapeTool>(registry, "CFreeHandShapeTool");
    registerTool<CTextTool>(registry, "CTextTool");
    registerTool<CTextArrangeTool>(registry, "CTextArrangeTool");
    registerTool<CFigureEditTool>(registry, "CFigureEditTool");
    // The paint tools over the area strokes and the colour picker.
    registerTool<CEreaseTool>(registry, "CEreaseTool");
    registerTool<CBlurTool>(registry, "CBlurTool");
    registerTool<CLightTool>(registry, "CLightTool");
    registerTool<CCloneTool>(registry, "CCloneTool");
    registerTool<CSaturationTool>(registry, "CSaturationTool");
    registerTool<CAbsorbTool>(registry, "CAbsorbTool");
    registerTool<CGunTool>(registry, "CGunTool");
    registerTool<CArrowTool>(registry, "CArrowTool");
    registerTool<CZoomInTool>(registry, "CZoomInTool");
    registerTool<CZoomOutTool>(registry, "CZoomOutTool");
    registerTool<CPanTool>(registry, "CPanTool");
    registerTool<CPaintObjectTool>(registry, "CPaintObjectTool");
    registerTool<CObjectMaskTool>(registry, "CObjectMaskTool");
    registerTool<CExtractObjectTool>(registry, "CExtractObjectTool");
}

} // namespace qm
