#pragma once

#include "platform/mouse_session.h"

#include <wx/glcanvas.h>

#include <memory>

class CGLRenderer;

// The window that shows the scene, drawn through the renderer. The GL
// context can only be made current once the window is on screen, so the
// renderer is created by the first paint. Drag feedback is drawn inverting
// over a re-composed frame (GTK cannot invert through a device context).
class CCanvasWnd : public wxGLCanvas, public qm::GlFeedbackHost
{
public:
    explicit CCanvasWnd(wxWindow* parent);
    ~CCanvasWnd() override;

    // Null until the first paint.
    CGLRenderer* GetRenderer() const { return m_renderer.get(); }
    // Draws the frame into the back buffer without showing it (the paint
    // handler swaps); false when there is no working renderer yet.
    bool RenderFrame();

    // Deletes the renderer and what it holds in the GL context, with the
    // context current, while this window still exists; no renderer is made
    // afterwards. Returns the GL error pending at that point (0: none).
    unsigned ReleaseGl();

    bool beginFeedbackFrame() override;
    void endFeedbackFrame() override;

private:
    void OnPaint(wxPaintEvent& event);
    void ensureRenderer();

    std::unique_ptr<CGLRenderer> m_renderer;
    bool m_rendererFailed = false;
    bool m_glReleased = false;
    wxDECLARE_EVENT_TABLE();
};
