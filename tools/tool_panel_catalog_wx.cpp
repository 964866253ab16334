#include "tools/tool_panel_catalog_wx.h"

#include "tools/fill_panels_wx.h"
#include "tools/tool_options_host_wx.h"

namespace qm {

void RegisterBuiltToolPanels(WxToolOptionsHost& host)
{
    // The fill tool's and the magic wand's.
    RegisterFillPanels(host);
}

} // namespace qm
