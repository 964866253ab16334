#pragma once
// The option panels of the colour picker and the spray gun. The picker's
// shows the last picked colour and four check boxes that choose where a
// picked colour goes; the spray gun's its colour (a click on the swatch
// attaches the "Color And Texture" window), size, degree and "Transparent".
// Each change goes to the tool at once, read back through
// qm::ToolPanelValues<qm::AbsorbValues> or <qm::GunValues>.

#include "tools/paint_tool_options.h"
#include "tools/tool_option_panel_wx.h"

#include <cstdint>

class CToolManager;

namespace qm {
class WxToolOptionsHost;

// Both panels on the "Tool Option" page.
void RegisterColorToolPanels(WxToolOptionsHost& host, CToolManager& tools);
} // namespace qm

// A panel whose every change goes to the current tool.
class CColorToolPanelBase : public COptionPage
{
public:
    using COptionPage::COptionPage;
    // Where changes go: the tool manager's ApplyToolOptions; unset, nowhere.
    void SetToolManager(CToolManager* tools) { m_tools = tools; }

protected:
    // The controls into the fields, then the tool reads them.
    void ReadAndApply();

private:
    CToolManager* m_tools = nullptr;
};

class CAbsorbToolPanel : public CColorToolPanelBase
{
public:
    CAbsorbToolPanel();
    bool Create(wxWindow* parent);

    // Stores the colour and shows it in the swatch.
    void SetColor(uint32_t argb);

    int32_t m_addToLibrary = 1;
    int32_t m_toBrush = 1;
    int32_t m_toFill = 1;
    int32_t m_toGun = 1;
    uint32_t m_color = qm::kDefaultPickedColor;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;
};

class CGunToolPanel : public CColorToolPanelBase
{
public:
    CGunToolPanel();
    bool Create(wxWindow* parent);

    uint32_t m_color = qm::kDefaultPickedColor;
    int m_size = qm::kGunSizeRange[0];
    float m_degree = static_cast<float>(qm::kDefaultGunDegree);
    int32_t m_transparent = 0;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;
};
