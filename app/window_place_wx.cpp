#include "app/window_place_wx.h"

#include "app/core/window_rect.h"
#include "app/main_frame_wx.h"
#include "platform/int_geometry.h"
#include "ui/controls/control_paint_wx.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include <memory>

namespace qm {

Rect FrameRectOf(const wxWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    if (GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr; gdk && gdk_window_is_viewable(gdk)) {
        GdkRectangle frame;
        gdk_window_get_frame_extents(gdk, &frame);
        return Rect{frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
    }
    return RectFromWx(window.GetRect());
}

void PlaceOverOwnerWhenShown(wxTopLevelWindow& window, const wxWindow* owner, bool keepPlace)
{
    const std::vector<Rect> displays = displayWorkAreas();
    const wxWindow* top = owner ? wxGetTopLevelParent(const_cast<wxWindow*>(owner)) : nullptr;
    const Rect ownerRect = top ? FrameRectOf(*top) : (displays.empty() ? Rect{} : displays.front());
    const wxRect placed = WxFromRect(PlaceOverOwner(RectFromWx(window.GetRect()), keepPlace, ownerRect, displays));
    // wx takes a size given to a top-level window not yet shown for its
    // client area: a size is given only where the window must shrink onto
    // the screen.
    if (placed.GetSize() == window.GetSize())
        window.Move(placed.GetPosition());
    else
        window.SetSize(placed);
    // Once only: later the user moves the window where they like. Moved by
    // GTK alone: wx's Move would give the window again the size it has at
    // that moment, which the window manager has not settled yet (a few
    // pixels).
    auto pending = std::make_shared<bool>(true);
    window.Bind(wxEVT_SHOW, [&window, pending, at = placed.GetPosition()](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown() || !*pending)
            return;
        *pending = false;
        if (window.GetPosition() != at)
            gtk_window_move(GTK_WINDOW(window.GetHandle()), at.x, at.y);
    });
}

} // namespace qm
