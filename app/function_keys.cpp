#include "app/function_keys.h"

#include "app/app_ids.h"

namespace qm {

int functionKeyCommand(int n)
{
    // F1 is the help item's own accelerator; F9 and F11 run nothing.
    switch (n) {
    case 2:
        return kCmdToggleTitleBar;
    case 3:
        return kCmdViewBrushStyle;
    case 4:
        return kCmdViewDecoration;
    case 5:
        return kCmdViewObjectList;
    case 6:
        return kCmdCaptureDesktop;
    case 7:
        return kCmdCaptureWindow;
    case 8:
        return kCmdCaptureRegion;
    case 10:
        return kCmdConvertToPaintObject;
    case 12:
        return kCmdNewEmptyPaintObject;
    default:
        return 0;
    }
}

} // namespace qm
