#pragma once

#include "scene/undo/focus_keeper_wx.h"

#include <wx/app.h>

// The application: start-up makes the scene and builds the main frame;
// shut-down keeps the current decoration for the next run.
class CSketchloomApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;

private:
    // The window with the keyboard focus, given it back after each undo.
    qm::WxFocusKeeper m_focusKeeper;
};

namespace qm {
// GTK on a Wayland desktop: the program draws through GLX, so it asks for
// the X11 back-end (XWayland) unless the user chose one.
void PreferX11Backend();
} // namespace qm
