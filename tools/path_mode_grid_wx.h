#pragma once
// The button grid of the path edit modes that the curve tool's pen panel
// and the mask and extraction panels share: "pen" (a new outline, with the
// panel's own tooltip), "pen_Modify", "pen_Add" and "pen_Total" as radio
// buttons bound to the panel's pen mode, then "Delete Selected Control
// Points" and the panel's own buttons after it ("Delete Mask", "Close
// Curve"). Three 34-pixel cells a row.

#include "ui/controls/button_grid_model.h"

#include <wx/gdicmn.h>

#include <vector>

class CButtonGridCtrl;
class wxWindow;

namespace qm {

// The grid in place of the panel's placeholder (1342), its top left at the
// point; null when it cannot be made.
CButtonGridCtrl* CreatePathModeGrid(wxWindow* panel, const wxPoint& at, int* penMode, const char* newOutlineTip,
                                    const std::vector<CButtonGridItem>& panelButtons = {});
// "Delete Selected Control Points" enabled or not.
void EnablePathGridDelete(CButtonGridCtrl& grid, bool enable);

} // namespace qm
