#pragma once
// wx cursors for the handle cursor ids: the stock sizing cursors, and the
// rotation cursor drawn from our own image.

#include "geometry/interaction/handle_cursor.h"

#include <wx/cursor.h>
#include <wx/image.h>

namespace qm {

// wxNullCursor for CursorId::None.
wxCursor MakeCursor(CursorId id);
// The stock cursor behind a sizing id; wxCURSOR_NONE for None and Rotate.
wxStockCursor StockCursorFor(CursorId id);
// The rotation cursor's picture with its hot spot set (the cross in the middle).
wxImage RotateCursorImage();

} // namespace qm
