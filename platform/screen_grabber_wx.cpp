/*
 * Reads the root window of GTK's X11 display into a ScreenShot and polls the state of windows
 * around such a read. A grab first asks ScreenReadBlocker, then fetches the pixels, then walks the
 * root's children for the window rectangles, and converts the image last. The waits share one loop
 * that tests a condition, handles events other than user input and sleeps until a deadline. In the
 * grab and the unmap wait, GDK error traps catch the X errors that a refused image or a vanished
 * window causes.
 */
#include "platform/screen_grabber_wx.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace qm {
namespace {

// How often the waits look again.
constexpr int kPollMs = 10;

// Null when GTK has no display or draws on a backend other than X11, so callers must test it
// before any Xlib call.
Display* x11Display()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return nullptr;
    return gdk_x11_display_get_xdisplay(display);
}

// Either variable is enough. This is asked apart from x11Display because a program can have an X11
// display inside a Wayland session, through XWayland. An empty WAYLAND_DISPLAY counts as unset.
bool isWaylandSession()
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return (wayland && *wayland) || (session && std::strcmp(session, "wayland") == 0);
}

// The shift that brings a channel mask's lowest bit to bit 0, and the
// channel's top value.
struct Channel
{
    int shift = 0;
    unsigned long max = 0;
};

// For the mask 0xF800 the loop shifts 11 times and leaves 31, so shift is 11 and max is 31. A zero
// mask returns early, as the loop would never meet a set bit.
Channel channelOf(unsigned long mask)
{
    Channel c;
    if (!mask)
        return c;
    while (!(mask & 1)) {
        mask >>= 1;
        ++c.shift;
    }
    c.max = mask;
    return c;
}

// Scales a channel to 0 to 255, rounding down: 16 of a top value of 31 gives 16 * 255 / 31 = 131.
// A channel with no mask gives 0 instead of a division by zero.
uint32_t to8Bits(unsigned long pixel, const Channel& c)
{
    if (!c.max)
        return 0;
    return static_cast<uint32_t>(((pixel >> c.shift) & c.max) * 255 / c.max);
}

// Pixels of a true-colour image as 0xFFRRGGBB, row by row.
void convertImage(XImage* image, ScreenShot& shot)
{
    const Channel red = channelOf(image->red_mask);
    const Channel green = channelOf(image->green_mask);
    const Channel blue = channelOf(image->blue_mask);
    // When the image already holds 0xRRGGBB in 32-bit words, only the alpha has to be added. Other
    // layouts take the slower path, a call to XGetPixel for each pixel.
    const bool plain = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                       image->blue_mask == 0xFF && image->byte_order == LSBFirst;
    for (int y = 0; y < shot.height; ++y) {
        uint32_t* out = shot.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(shot.width);
        if (plain) {
            // Rows are stepped by bytes_per_line, not by the width, because an XImage may pad its
            // rows.
            const auto* in = reinterpret_cast<const uint32_t*>(
                image->data + static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line));
            for (int x = 0; x < shot.width; ++x)
                out[x] = in[x] | 0xFF000000u;
            continue;
        }
        for (int x = 0; x < shot.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            out[x] = 0xFF000000u | to8Bits(p, red) << 16 | to8Bits(p, green) << 8 | to8Bits(p, blue);
        }
    }
}

// A window's place in the tree: its root, its parent and its children
// (bottom-most first). False when the server does not know the window.
struct TreeNode
{
    Window root = 0;
    Window parent = 0;
    std::vector<Window> children;
};

bool queryTree(Display* display, Window window, TreeNode& node)
{
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &node.root, &node.parent, &children, &count))
        return false;
    node.children.assign(children, children + count);
    if (children)
        XFree(children);
    return true;
}

// The mapped top-level windows, top-most first.
std::vector<Rect> topLevelWindows(Display* display, Window root)
{
    std::vector<Rect> out;
    TreeNode node;
    if (!queryTree(display, root, node))
        return out;
    // The server lists the children bottom-most first, hence the reverse walk. A window that went
    // after the list was read fails the attribute query and is skipped, as are input-only windows,
    // which show nothing.
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, *it, &a) || a.map_state != IsViewable || a.c_class != InputOutput)
            continue;
        // X counts the width without the border, while x and y are the border's outer corner. At x
        // 10 with width 100 and border 2, the right edge is 10 + 100 + 4 = 114.
        out.push_back(Rect{a.x, a.y, a.x + a.width + 2 * a.border_width, a.y + a.height + 2 * a.border_width});
    }
    return out;
}

class X11ScreenGrabber : public ScreenGrabber
{
public:
    bool Grab(ScreenShot& shot, std::string& error) override
    {
        // This must come first: an empty answer means that x11Display gave a display, which the
        // calls below use without a test.
        error = ScreenReadBlocker();
        if (!error.empty())
            return false;
        Display* display = x11Display();
        const Window root = DefaultRootWindow(display);
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, root, &a) || a.width <= 0 || a.height <= 0) {
            error = "the X server does not describe its screen";
            return false;
        }
        GdkDisplay* gdkDisplay = gdk_display_get_default();
        // XGetImage can raise an X error, and Xlib's default handler would end the program.
        // Popping the trap waits for the server and returns the error code, so a failure is known
        // here.
        gdk_x11_display_error_trap_push(gdkDisplay);
        XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                                  AllPlanes, ZPixmap);
        const int failed = gdk_x11_display_error_trap_pop(gdkDisplay);
        if (!image || failed) {
            if (image)
                XDestroyImage(image);
            error = "the X server did not hand out the screen's pixels";
            return false;
        }
        // Windows may go while the list is read.
        gdk_x11_display_error_trap_push(gdkDisplay);
        shot.topLevels = topLevelWindows(display, root);
        gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
        // The shot is filled only once the image is in hand, so a failed grab leaves the caller's
        // shot as it was. The pixels need their full size before convertImage writes through their
        // data pointer.
        shot.width = a.width;
        shot.height = a.height;
        shot.pixels.assign(static_cast<size_t>(a.width) * static_cast<size_t>(a.height), 0);
        convertImage(image, shot);
        XDestroyImage(image);
        return true;
    }
};

// Gives 0 for a null window, a widget that has no GdkWindow yet or one that is not on X11. Callers
// take 0 as no window.
Window xWindowOf(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr;
    return gdk && GDK_IS_X11_WINDOW(gdk) ? GDK_WINDOW_XID(gdk) : 0;
}

// The window's ancestor right under the root: the window manager's frame,
// or the window itself without one.
Window frameOf(Display* display, Window window)
{
    Window current = window;
    for (;;) {
        TreeNode node;
        if (!queryTree(display, current, node))
            return window;
        // With the tree root, frame, holder, window, the climb stops at the frame, whose parent is
        // the root. If a query fails on the way up, the starting window itself is returned.
        if (!node.parent || node.parent == node.root)
            return current;
        current = node.parent;
    }
}

// A window the server no longer knows counts as unmapped, so waiting for a destroyed window to go
// away ends.
int mapState(Display* display, Window window)
{
    XWindowAttributes a;
    return XGetWindowAttributes(display, window, &a) ? a.map_state : IsUnmapped;
}

// Handles waiting events (no user input) and sleeps one poll.
void pollOnce()
{
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_TIMER | wxEVT_CATEGORY_THREAD);
    wxMilliSleep(kPollMs);
}

// The condition is tested before the clock, so it is checked at least once even with a timeout of
// 0, and once more after the last sleep.
template <class Done> bool waitFor(Done done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        pollOnce();
    }
}

} // namespace

std::string ScreenReadBlocker()
{
    if (!x11Display())
        return "the program does not run on an X11 display";
    if (isWaylandSession())
        return "a Wayland session does not let programs read the screen";
    return {};
}

std::unique_ptr<ScreenGrabber> MakeX11ScreenGrabber()
{
    return std::make_unique<X11ScreenGrabber>();
}

bool WaitUntilUnmapped(const std::vector<wxWindow*>& windows, int timeoutMs, int settleMs)
{
    Display* display = x11Display();
    if (!display)
        return false;
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    struct Watched
    {
        Window window;
        Window frame;
    };
    std::vector<Watched> watched;
    gdk_x11_display_error_trap_push(gdkDisplay);
    // The frames are looked up once, before the wait, since a window manager may take a window out
    // of its frame when it is unmapped. Windows without an X id are left out, and with none left
    // the wait succeeds at once.
    for (wxWindow* window : windows)
        if (const Window xid = xWindowOf(window))
            watched.push_back({xid, frameOf(display, xid)});
    const bool done = waitFor(
        [&] {
            XSync(display, False);
            for (const Watched& w : watched)
                if (mapState(display, w.window) != IsUnmapped || mapState(display, w.frame) == IsViewable)
                    return false;
            return true;
        },
        timeoutMs);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    // A condition that is never true makes this a plain delay that still handles events. It runs
    // after a timeout too, and done keeps the first wait's result.
    waitFor([] { return false; }, settleMs);
    return done;
}

// Viewable means that the window and all its ancestors are mapped, so a mapped window inside a
// frame that is still hidden keeps the wait going. A window without an X id fails at once.
bool WaitUntilViewable(wxWindow* window, int timeoutMs)
{
    Display* display = x11Display();
    const Window xid = xWindowOf(window);
    if (!display || !xid)
        return false;
    return waitFor(
        [&] {
            XSync(display, False);
            return mapState(display, xid) == IsViewable;
        },
        timeoutMs);
}

// Does nothing for a window that has no GdkWindow yet.
void RaiseWithoutFocus(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (GdkWindow* gdk = widget ? gtk_widget_get_window(widget) : nullptr)
        gdk_window_raise(gdk);
}

} // namespace qm
