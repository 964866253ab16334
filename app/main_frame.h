#pragma once

#include <wx/frame.h>

#include <memory>

class CCanvasWnd;

namespace qm {
class ToolContext;
class ToolSessionGuard;
class WxDragWindow;
} // namespace qm

// The program's top-level window holding the canvas window.
class CMainFrame : public wxFrame
{
public:
    // Makes the canvas window and fills the scene's tool list, the canvas
    // being the window the tools drag on.
    CMainFrame();
    // Deletes the tools, then the scene, which writes its settings blobs
    // and the current tool.
    ~CMainFrame() override;
    CCanvasWnd* GetCanvas() const { return m_canvas; }
    qm::ToolContext& GetToolContext() const { return *m_toolContext; }

private:
    CCanvasWnd* m_canvas = nullptr; // owned by wx as a child window
    std::unique_ptr<qm::WxDragWindow> m_canvasDrag;
    std::unique_ptr<qm::ToolContext> m_toolContext;
    // Keeps scene-changing commands out while a tool drags.
    std::unique_ptr<qm::ToolSessionGuard> m_sessionGuard;
};
