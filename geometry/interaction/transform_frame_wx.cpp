// The system side of the frame's cursors.
#include "geometry/interaction/transform_frame.h"

#include "geometry/interaction/handle_cursor_wx.h"

#include <wx/gdicmn.h>

int CTransformFrame::SetCursor(int hit, int handle) const
{
    const qm::CursorId id = CursorForHandle(hit, handle);
    if (id == qm::CursorId::None)
        return 0;
    wxSetCursor(qm::MakeCursor(id));
    return 1;
}
