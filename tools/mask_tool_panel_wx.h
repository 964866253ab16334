#pragma once
// The object mask tool's option panel: the pen mode of the mask outline
// (a new outline, move points, insert points, transform the whole outline),
// "Delete Selected Control Points", "Delete Mask", and the "Softness" of the
// selected object's mask edge. It follows the selected object (code 4).

#include "tools/tool_option_panel_wx.h"

#include <cstdint>

class CButtonGridCtrl;
class CObjectMaskTool;
class CToolManager;

namespace qm {
class WxToolOptionsHost;
} // namespace qm

class CMaskToolPanel : public COptionPage
{
public:
    CMaskToolPanel(CObjectMaskTool& tool, CToolManager& tools);

    // Builds the controls (the softness edit 1 to 64, the button grid) and
    // follows the scene.
    bool Create(wxWindow* parent);

    // Stores it and shows it on the grid.
    void SetPenMode(int mode);
    // The controls into the fields first.
    int GetPenMode();
    void SetSoftness(int softness);

    CButtonGridCtrl* GetGrid() const { return m_grid; }
    int m_penMode = 0;
    int m_softness = 0;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;
    // Code 4: in pen mode 1 the selected object's softness is shown and the
    // edit frames are prepared again.
    void UpdateFromObject(CGraphObject* selected) override;

private:
    void onGridCommand(wxCommandEvent& event);
    void onSoftnessCommitted(wxCommandEvent& event);
    void redrawCanvas();

    CObjectMaskTool& m_tool;
    CToolManager& m_tools;
    CButtonGridCtrl* m_grid = nullptr;
};

namespace qm {
// The mask tool's panel on the "Tool Option" page, read back by the tool
// through MaskToolPanelView.
void RegisterMaskToolPanel(WxToolOptionsHost& host, CToolManager& tools);
} // namespace qm
