#pragma once
// A main window as start-up builds it (its own document manager, the canvas
// window as its centre pane), for the GUI tests of the shell.

#include "app/canvas_wnd_wx.h"
#include "app/main_frame_wx.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/utils.h>

#include <memory>
#include <string>
#include <vector>

namespace qm::test {

// Records what the main window asks of its owner.
class FakeOwner : public qm::MainFrameOwner
{
public:
    void DeleteToolWindows() override
    {
        ++deleteCalls;
        if (frame && canvas) {
            // The GL resources must be gone while the canvas still stands.
            rendererAliveAtDelete = canvas->GetRenderer() != nullptr;
            frame->DetachCanvas();
            canvas->Destroy();
            canvas = nullptr;
        }
    }
    void OpenDocumentFile(const std::string& path) override { opened.push_back(path); }
    void ImportImageFiles(const std::vector<std::string>& paths) override { imported.push_back(paths); }

    CMainFrame* frame = nullptr;
    CCanvasWnd* canvas = nullptr;
    int deleteCalls = 0;
    bool rendererAliveAtDelete = false;
    std::vector<std::string> opened;
    std::vector<std::vector<std::string>> imported;
};

// Owns the document manager the frame needs; the frame itself is a
// top-level window that destroys itself.
template <class Frame = CMainFrame> class TestFrame
{
public:
    TestFrame() : m_docs(std::make_unique<wxDocManager>(0, false))
    {
        frame = new Frame(m_docs.get(), &owner);
        canvas = new CCanvasWnd(frame);
        frame->AttachCanvas(canvas);
        owner.frame = frame;
        owner.canvas = canvas;
    }
    ~TestFrame()
    {
        if (frame && !frame->IsBeingDeleted())
            frame->Destroy();
        wxYield();
    }

    // Shows the frame and waits for the first paint (which makes the renderer).
    void showAndPaint()
    {
        frame->Show();
        for (int i = 0; i < 300 && !canvas->GetRenderer(); ++i) {
            wxYield();
            wxMilliSleep(10);
        }
    }
    // Closes as the user does; the frame is gone afterwards.
    void close()
    {
        frame->Close();
        wxYield();
        frame = nullptr;
        canvas = nullptr;
    }

    FakeOwner owner;
    Frame* frame = nullptr;
    CCanvasWnd* canvas = nullptr;

private:
    std::unique_ptr<wxDocManager> m_docs;
};

} // namespace qm::test
