#pragma once
// The button grid of the path edit modes that the mask and extraction
// panels share: "pen" (a new outline, with the panel's own tooltip),
// "pen_Modify", "pen_Add" and "pen_Total" as radio buttons bound to the
// panel's pen mode, then "Delete Selected Control Points" and, for the mask,
// "Delete Mask". Three 34-pixel cells a row.

#include <wx/gdicmn.h>

class CButtonGridCtrl;
class wxWindow;

namespace qm {

// The grid in place of the panel's placeholder (1342), its top left at the
// point; null when it cannot be made.
CButtonGridCtrl* CreatePathModeGrid(wxWindow* panel, const wxPoint& at, int* penMode, const char* newOutlineTip,
                                    bool deleteAll);
// "Delete Selected Control Points" enabled or not.
void EnablePathGridDelete(CButtonGridCtrl& grid, bool enable);

} // namespace qm
