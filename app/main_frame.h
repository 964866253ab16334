#pragma once

#include <wx/frame.h>

class CCanvasWnd;

// The program's top-level window holding the canvas window.
class CMainFrame : public wxFrame
{
public:
    CMainFrame();
    // Deletes the scene, which writes its settings blobs.
    ~CMainFrame() override;
    CCanvasWnd* GetCanvas() const { return m_canvas; }

private:
    CCanvasWnd* m_canvas = nullptr; // owned by wx as a child window
};
