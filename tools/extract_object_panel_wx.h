#pragma once
// The extract object tool's option panel: which outline the canvas draws or
// edits ("Inner" or "Outer" under "Select Outline "), the pen mode grid with
// "Delete Selected Control Points", a picture of the two outlines around an
// object, and "Begin Extract Object". Enter takes the controls into the
// fields and Escape puts the fields back; neither closes the panel.

#include "tools/tool_option_panel_wx.h"

class CButtonGridCtrl;
class CExtractObjectTool;
class CToolManager;

namespace qm {
class WxToolOptionsHost;
} // namespace qm

class CExtractObjectPanel : public COptionPage
{
public:
    CExtractObjectPanel(CExtractObjectTool& tool, CToolManager& tools);

    bool Create(wxWindow* parent);

    void SetPenMode(int mode);
    // The controls into the fields first.
    int GetPenMode();
    int GetOutlineChoice();

    CButtonGridCtrl* GetGrid() const { return m_grid; }
    // 0 "Inner", 1 "Outer"; starts at 0.
    int m_outlineChoice = 0;
    int m_penMode = 0;

protected:
    void DoDataExchange(qm::DataExchange& dx) override;

private:
    void onChoice(wxCommandEvent& event);
    void onGridCommand(wxCommandEvent& event);
    void onKey(wxKeyEvent& event);

    CExtractObjectTool& m_tool;
    CToolManager& m_tools;
    CButtonGridCtrl* m_grid = nullptr;
};

namespace qm {
// The extract object tool's panel on the "Tool Option" page, read back by
// the tool through ExtractObjectPanelView.
void RegisterExtractObjectPanel(WxToolOptionsHost& host, CToolManager& tools);
} // namespace qm
