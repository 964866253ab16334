#pragma once
// The one place where tools' option panels join the "Tool Option" page:
// each panel's code adds its maker here, under its tool's id, when it lands.

namespace qm {
class WxToolOptionsHost;

void RegisterBuiltToolPanels(WxToolOptionsHost& host);
} // namespace qm
