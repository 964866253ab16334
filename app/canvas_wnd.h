#pragma once

#include <wx/glcanvas.h>

#include <memory>

class CGLRenderer;

// The window that shows the scene, drawn through the renderer. The GL
// context can only be made current once the window is on screen, so the
// renderer is created by the first paint.
class CCanvasWnd : public wxGLCanvas
{
public:
    explicit CCanvasWnd(wxWindow* parent);
    ~CCanvasWnd() override;

    // Null until the first paint.
    CGLRenderer* GetRenderer() const { return m_renderer.get(); }
    // Draws the frame into the back buffer without showing it (the paint
    // handler swaps); false when there is no working renderer yet.
    bool RenderFrame();

private:
    void OnPaint(wxPaintEvent& event);
    void ensureRenderer();

    std::unique_ptr<CGLRenderer> m_renderer;
    bool m_rendererFailed = false;
    wxDECLARE_EVENT_TABLE();
};
