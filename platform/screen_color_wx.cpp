#include "platform/screen_color_wx.h"

#include <gdk/gdk.h>
#include <wx/window.h>

namespace qm {

std::optional<uint32_t> readScreenColor(wxWindow* window, Point client)
{
    if (!window)
        return std::nullopt;
    const wxPoint screen = window->ClientToScreen(wxPoint(client.x, client.y));
    // The root window holds what every window shows, so one read covers the
    // canvas (drawn through OpenGL) and other programs alike.
    GdkWindow* root = gdk_get_default_root_window();
    if (!root || screen.x < 0 || screen.y < 0 || screen.x >= gdk_window_get_width(root) ||
        screen.y >= gdk_window_get_height(root))
        return std::nullopt;
    GdkPixbuf* pixel = gdk_pixbuf_get_from_window(root, screen.x, screen.y, 1, 1);
    if (!pixel)
        return std::nullopt;
    const guchar* p = gdk_pixbuf_get_pixels(pixel);
    const uint32_t rgb = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    g_object_unref(pixel);
    return rgb;
}

} // namespace qm
