#pragma once
// The one place where tools' option panels join the "Tool Option" page:
// each panel's code adds its maker here, under its tool's id, when it lands.

class CToolManager;

namespace qm {
class WxToolOptionsHost;

// The panels send their changes to the tool manager.
void RegisterBuiltToolPanels(WxToolOptionsHost& host, CToolManager& tools);
} // namespace qm
