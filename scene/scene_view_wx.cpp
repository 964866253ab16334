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
    wxPoint at(screenRect.left, screenRect.top);
    // The stored rectangle is on the screen; a child is placed in its
    // parent's client coordinates.
    if (IsChild() && m_window.GetParent())
        at = m_window.GetParent()->ScreenToClient(at);
    m_window.SetSize(at.x, at.y, screenRect.width(), screenRect.height());
    if (IsChild())
        m_window.Refresh();
}

void WxPlacementWindow::Show(bool show)
{
    m_window.Show(show);
}

} // namespace qm
