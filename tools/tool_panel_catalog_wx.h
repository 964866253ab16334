#pragma once
// The one place where tools' option panels join the "Tool Option" page:
// each panel's code adds its maker here, under its tool's id, when it lands.

class CScene;
class CToolManager;

namespace qm {
class WxToolOptionsHost;

// The panels send their changes to the tool manager; those that follow the
// selected object listen to the scene.
void RegisterBuiltToolPanels(WxToolOptionsHost& host, CToolManager& tools, CScene& scene);
} // namespace qm
