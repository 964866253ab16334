#include "tools/tool_panel_catalog_wx.h"

#include "tools/brush_tool_panel_wx.h"
#include "tools/tool_options_host_wx.h"

namespace qm {

void RegisterBuiltToolPanels(WxToolOptionsHost& host, CToolManager& tools)
{
    RegisterBrushToolPanel(host, tools);
}

} // namespace qm
