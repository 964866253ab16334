#pragma once
// The option panels of the brush-based paint tools that change the pixels
// already there: blur, erase, clone, light and saturation. Each shows the
// panel's brush in the preview (a double click opens the brush editor, a
// brush picked in the brush library takes its shape), its size ("Size|P")
// and the tool's own settings; every committed change goes to the tool at
// once (the tool manager has the tool read the panel back through
// qm::ToolPanelValues<qm::AreaToolValues>).

#include "tools/paint_tool_options.h"
#include "tools/tool_option_panel_wx.h"

#include <cstdint>

class CToolManager;

namespace qm {
class WxToolOptionsHost;

// Which of the shared controls a panel shows.
struct AreaPanelLayout
{
    int templateId;
    // Check box 1059; null: none.
    const char* flagText;
    // Slider 1148 "Degree|%".
    bool degree;
    // Combo box 1206 "Dark", "Medium", "Bright".
    bool range;
    // Colour swatch 1111 (the clone's fill style).
    bool material;
    // The "Line" check box is made on every panel; some keep it hidden.
    bool lineShown;
};

class AreaToolPanel : public CToolOptionPanel
{
public:
    explicit AreaToolPanel(const AreaPanelLayout& layout);

    // Builds the controls with their ranges, makes the panel the receiver
    // of brushes picked in the brush library, and shows the panel's brush.
    bool Create(wxWindow* parent);

    // The controls into the fields: the values the tool takes.
    AreaToolValues ReadValues();
    // The tool's values into the fields and the controls.
    void ShowValues(const AreaToolValues& values);

    const AreaPanelLayout& GetPanelLayout() const { return m_layout; }

protected:
    // The panel's own fields from and into the values (the brush is the
    // base's).
    virtual void takeValues(const AreaToolValues& values) = 0;
    virtual void putValues(AreaToolValues& values) const = 0;
    // Size (and the line flag when exchanged) both ways.
    void exchangeBrush(DataExchange& dx, bool line);

private:
    void OnControlEnd(wxCommandEvent& event);
    void OnTipShape(int id);

    AreaPanelLayout m_layout;
};

// The brush-based paint tools' panels on the "Tool Option" page.
void RegisterPaintToolPanels(WxToolOptionsHost& host, CToolManager& tools);

} // namespace qm

class CBlurToolPanel : public qm::AreaToolPanel
{
public:
    CBlurToolPanel();

    int32_t m_daub = 0;
    float m_degree = qm::kDefaultToolDegreeF;

protected:
    // "Degree" shows only while "Daub Mode" is ticked, in either direction.
    void DoDataExchange(qm::DataExchange& dx) override;
    void takeValues(const qm::AreaToolValues& values) override;
    void putValues(qm::AreaToolValues& values) const override;
};

class CEreaseToolPanel : public qm::AreaToolPanel
{
public:
    CEreaseToolPanel();

protected:
    void DoDataExchange(qm::DataExchange& dx) override;
    void takeValues(const qm::AreaToolValues& values) override { (void)values; }
    void putValues(qm::AreaToolValues& values) const override { (void)values; }
};

class CCloneToolPanel : public qm::AreaToolPanel
{
public:
    CCloneToolPanel();

    CMaterial m_material;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;
    void takeValues(const qm::AreaToolValues& values) override;
    void putValues(qm::AreaToolValues& values) const override;
};

class CLightToolPanel : public qm::AreaToolPanel
{
public:
    CLightToolPanel();

    int32_t m_range = qm::kLightRangeMedium;
    float m_degree = qm::kDefaultToolDegreeF;
    int32_t m_bright = 1;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;
    void takeValues(const qm::AreaToolValues& values) override;
    void putValues(qm::AreaToolValues& values) const override;
};

class CSaturationToolPanel : public qm::AreaToolPanel
{
public:
    CSaturationToolPanel();

    float m_degree = qm::kDefaultToolDegreeF;
    int32_t m_increase = 1;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;
    void takeValues(const qm::AreaToolValues& values) override;
    void putValues(qm::AreaToolValues& values) const override;
};
