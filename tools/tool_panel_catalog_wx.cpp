/*
 * Fills the host's table of panel makers by calling each panel family's registration function in
 * turn. It has to run before a tool asks for its panel, since CreatePanel returns null for an id
 * without a maker. A maker registered later under the same id replaces the earlier one.
 */
#include "tools/tool_panel_catalog_wx.h"

#include "tools/brush_tool_panel_wx.h"
#include "tools/color_tool_panels_wx.h"
#include "tools/extract_object_panel_wx.h"
#include "tools/fill_panels_wx.h"
#include "tools/mask_tool_panel_wx.h"
#include "tools/paint_object_panel_wx.h"
#include "tools/paint_tool_panels_wx.h"
#include "tools/shape_tool_panels_wx.h"
#include "tools/text_pages_wx.h"
#include "tools/tool_options_host_wx.h"
#include "tools/zoom_tool_panel_wx.h"

namespace qm {

void RegisterBuiltToolPanels(WxToolOptionsHost& host, CToolManager& tools, CScene& scene)
{
    // The fill tool's and the magic wand's.
    RegisterFillPanels(host);
    RegisterBrushToolPanel(host, tools);
    RegisterZoomToolPanel(host);
    RegisterPaintObjectPanel(host);
    RegisterMaskToolPanel(host, tools);
    RegisterExtractObjectPanel(host, tools);
    RegisterShapeToolPanels(host, tools, scene);
    RegisterTextToolPanels(host, tools, scene);
    RegisterPaintToolPanels(host, tools);
    RegisterColorToolPanels(host, tools);
}

} // namespace qm
