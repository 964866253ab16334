/*
 * Builds the shared grid of path mode buttons for a panel and switches its delete button on or
 * off.
 */
#include "tools/path_mode_grid_wx.h"

#include "tools/option_panel_ids.h"
#include "ui/controls/button_grid_ctrl_wx.h"

#include <vector>

namespace qm {

CButtonGridCtrl* CreatePathModeGrid(wxWindow* panel, const wxPoint& at, int* penMode, const char* newOutlineTip,
                                    const std::vector<CButtonGridItem>& panelButtons)
{
    std::vector<CButtonGridItem> items = {
        {"pen", kIdPenNew, newOutlineTip, kGridItemRadio, penMode},
        {"pen_Modify", kIdPenModify, kPenModifyTip, kGridItemRadio, penMode},
        {"pen_Add", kIdPenInsert, kPenInsertTip, kGridItemRadio, penMode},
        {"pen_Total", kIdPenTotal, kPenTotalTip, kGridItemRadio, penMode},
        {"pen_Delete", kIdPenDelete, kPenDeleteTip, kGridItemPush, nullptr},
    };
    items.insert(items.end(), panelButtons.begin(), panelButtons.end());
    auto* grid = new CButtonGridCtrl;
    grid->SetItems(items.data(), static_cast<int>(items.size()), kPathGridCell, kPathGridColumns);
    // A grid whose window could not be made has no parent to destroy it, so it is deleted here.
    if (!grid->Create(panel, kIdPathGrid, wxRect(at, wxSize(0, 0)))) {
        delete grid;
        return nullptr;
    }
    return grid;
}

void EnablePathGridDelete(CButtonGridCtrl& grid, bool enable)
{
    if (wxWindow* button = grid.FindWindow(kIdPenDelete))
        button->Enable(enable);
}

} // namespace qm
