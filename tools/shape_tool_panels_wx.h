#pragma once
// The shape tools' option panels on the "Tool Option" page: the curve
// tool's pen panel (edit mode grid, "Close Curve", "Line Width|P", delete
// points and the hidden "Save"), the free-hand line tool's line-width page,
// "Select Shape" of the rectangle tool, and the ellipse and star panels.
// Each committed change goes to the tool at once (its ApplyOptions reads
// the panel); the pen, ellipse and star panels also edit a selected object
// of their tool's kind, each edit one undo step ("Close Curve" excepted).

#include "tools/shape_tool_options.h"
#include "tools/tool_option_panel_wx.h"

class CButtonGridCtrl;
class CCurveTool;
class CElipseTool;
class CFreeHandLineTool;
class CRectTool;
class CScene;
class CStarTool;
class CToolManager;

namespace qm {
class WxToolOptionsHost;
} // namespace qm

class CPenToolPanel : public COptionPage
{
public:
    CPenToolPanel(CCurveTool& tool, CToolManager& tools);
    // The grid, the width slider and the hidden "Save" with its name box;
    // the panel hears code 4 from the scene.
    bool Create(wxWindow* parent, CScene& scene);

    qm::PenValues ReadValues();
    void ShowValues(const qm::PenValues& values);
    // Code 4: a selected curve's closed flag becomes the panel's.
    void UpdateFromObject(CGraphObject* selected) override;

    qm::PenValues m_values;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    void OnGridCommand(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void apply();

    CCurveTool& m_tool;
    CToolManager& m_tools;
    CButtonGridCtrl* m_grid = nullptr;
};

class CLineWidthPage : public COptionPage
{
public:
    explicit CLineWidthPage(CToolManager& tools);
    bool Create(wxWindow* parent);

    void SetLineWidth(unsigned int width);
    unsigned int GetLineWidth();
    qm::LineWidthValues ReadValues() { return {GetLineWidth()}; }
    void ShowValues(const qm::LineWidthValues& values) { SetLineWidth(values.width); }

    unsigned int m_width = 10;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    CToolManager& m_tools;
};

// A dialog of its own rather than an option page: Enter reads the controls,
// Escape shows the fields again; neither closes it.
class CRectToolPanel : public wxPanel
{
public:
    explicit CRectToolPanel(CToolManager& tools);
    bool Create(wxWindow* parent);

    qm::RectShapeValues ReadValues();
    void ShowValues(const qm::RectShapeValues& values);

    qm::RectShapeValues m_values;

private:
    void exchange(bool save);
    // The parameter's label and field: shown for the rounded rectangle
    // ("Arc Angle Radius") and the bar ("Width") only.
    void showParameter();
    void OnShape(wxCommandEvent& event);

    CToolManager& m_tools;
    CButtonGridCtrl* m_grid = nullptr;
};

class CElipseToolPanel : public COptionPage
{
public:
    explicit CElipseToolPanel(CElipseTool& tool);
    bool Create(wxWindow* parent, CScene& scene);

    qm::ElipseValues ReadValues();
    void ShowValues(const qm::ElipseValues& values);
    // Code 4: a selected ellipse's size, angles, fan and circle shown and
    // given to the tool.
    void UpdateFromObject(CGraphObject* selected) override;

    qm::ElipseValues m_values;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    // A committed change: angles corrected, the selected ellipse edited,
    // the tool told.
    void commit();

    CElipseTool& m_tool;
};

class CStarToolPanel : public COptionPage
{
public:
    CStarToolPanel(CStarTool& tool, CToolManager& tools);
    bool Create(wxWindow* parent, CScene& scene);

    qm::StarValues ReadValues();
    void ShowValues(const qm::StarValues& values);
    // Code 4: a selected star's values shown.
    void UpdateFromObject(CGraphObject* selected) override;

    qm::StarValues m_values;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    // A ratio outside the typed range (a second drag can make it above 1
    // or 0) is shown as it is, not clipped, so that an edit of another
    // field does not change it.
    void fitRatioRange();
    void commit();

    CStarTool& m_tool;
    CToolManager& m_tools;
};

namespace qm {
// The five panels' makers under their tools' ids.
void RegisterShapeToolPanels(WxToolOptionsHost& host, CToolManager& tools, CScene& scene);
} // namespace qm
