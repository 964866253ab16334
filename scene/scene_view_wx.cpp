#include "scene/scene_view_wx.h"

#include <wx/window.h>

namespace qm {

std::string WxPlacementWindow::GetCaption() const
{
    return m_window.GetLabel().utf8_string();
}

bool WxPlacementWindow::IsChild() const
{
    return !m_window.IsTopLevel();
}

Rect WxPlacementWindow::GetScreenRect() const
{
    const wxRect r = m_window.GetScreenRect();
    return Rect{r.x, r.y, r.x + r.width, r.y + r.height};
}

void WxPlacementWindow::MoveTo(const Rect& screenRect)
{
    if (!IsChild()) {
        // Only the frame's corner; the window keeps the size its own layout
        // gives it. A size given to a window not yet mapped is taken for its
        // client area (the frame is known only once the window manager has
        // framed it), and a window manager then places the resized window
        // where it likes (openbox: the screen's top-left corner), whatever
        // position was asked for.
        m_window.Move(screenRect.left, screenRect.top);
        return;
    }
    // The stored rectangle is on the screen; a child is placed in its
    // parent's client coordinates.
    wxPoint at(screenRect.left, screenRect.top);
    if (m_window.GetParent())
        at = m_window.GetParent()->ScreenToClient(at);
    m_window.SetSize(at.x, at.y, screenRect.width(), screenRect.height());
    m_window.Refresh();
}

void WxPlacementWindow::Show(bool show)
{
    m_window.Show(show);
}

} // namespace qm
