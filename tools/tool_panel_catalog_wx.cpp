#include "tools/tool_panel_catalog_wx.h"

#include "tools/tool_options_host_wx.h"

namespace qm {

void RegisterBuiltToolPanels(WxToolOptionsHost& host)
{
    (void)host;
}

} // namespace qm
