/*
 * Turns cursor ids into wx cursors. MakeCursor settles None and Rotate itself and passes the
 * sizing ids to StockCursorFor, while the rotation cursor is built from an XPM picture compiled
 * into the program.
 */
#include "geometry/interaction/handle_cursor_wx.h"

#include <wx/bitmap.h>
#include <wx/image.h>

namespace {

#include "res/rotate_cursor.xpm"

constexpr int kRotateHotSpot = 15;

} // namespace

namespace qm {

wxImage RotateCursorImage()
{
    wxImage image = wxBitmap(rotate_cursor_xpm).ConvertToImage();
    // The hot spot travels as image options, so it must be set before a wxCursor is constructed
    // from the image.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kRotateHotSpot);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kRotateHotSpot);
    return image;
}

wxStockCursor StockCursorFor(CursorId id)
{
    switch (id) {
    case CursorId::SizeWE:
        return wxCURSOR_SIZEWE;
    case CursorId::SizeNESW:
        return wxCURSOR_SIZENESW;
    case CursorId::SizeNS:
        return wxCURSOR_SIZENS;
    case CursorId::SizeNWSE:
        return wxCURSOR_SIZENWSE;
    case CursorId::SizeAll:
        return wxCURSOR_SIZING;
    case CursorId::None:
    case CursorId::Rotate:
        break;
    }
    return wxCURSOR_NONE;
}

wxCursor MakeCursor(CursorId id)
{
    if (id == CursorId::None)
        return wxNullCursor;
    // Has to come before the stock lookup, which answers wxCURSOR_NONE for Rotate.
    if (id == CursorId::Rotate) {
        // Built once: the image never changes.
        static const wxCursor rotate(RotateCursorImage());
        return rotate;
    }
    return wxCursor(StockCursorFor(id));
}

} // namespace qm
