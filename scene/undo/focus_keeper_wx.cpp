/*
 * Remembers the focused wx window in a token and focuses it again on Restore, unless the weak
 * reference has become null because the window was destroyed meanwhile.
 */
#include "scene/undo/focus_keeper_wx.h"

#include <wx/weakref.h>
#include <wx/window.h>

namespace qm {
namespace {

class WxFocusToken : public FocusToken
{
public:
    explicit WxFocusToken(wxWindow* window) : m_window(window) {}
    void Restore() override
    {
        if (m_window)
            m_window->SetFocus();
    }

private:
    wxWeakRef<wxWindow> m_window;
};

} // namespace

std::unique_ptr<FocusToken> WxFocusKeeper::Capture()
{
    wxWindow* focused = wxWindow::FindFocus();
    return focused ? std::make_unique<WxFocusToken>(focused) : nullptr;
}

} // namespace qm
