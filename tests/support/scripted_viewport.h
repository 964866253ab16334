#pragma once
// A canvas window for the zoom and scroll tests: its scroll bars take their
// thickness out of the client area when shown, and it counts the redraws
// and zoom changes it is told of. SavedView puts the process's view back
// after a test.

#include "geometry/scene_form.h"
#include "tools/canvas_zoom.h"

namespace qm::test {

// A canvas window whose scroll bars take their thickness out of the client
// area when shown.
class ScriptedViewport : public CanvasViewport
{
public:
    int width = 800;
    int height = 600;
    int thickness = 15;
    int position[2] = {0, 0};
    bool shown[2] = {false, false};
    int range[2] = {0, 0};
    int page[2] = {0, 0};
    int viewChanges = 0;
    int zoomChanges = 0;

    void GetViewportWindowSize(int& w, int& h) const override
    {
        w = width;
        h = height;
    }
    void GetViewportClientSize(int& w, int& h) const override
    {
        w = width - (shown[1] ? thickness : 0);
        h = height - (shown[0] ? thickness : 0);
    }
    int GetScrollBarThickness() const override { return thickness; }
    int GetScrollBarPosition(qm::ScrollOrient o) const override { return position[index(o)]; }
    void SetScrollBar(qm::ScrollOrient o, int r, int p, int pos, bool show) override
    {
        range[index(o)] = r;
        page[index(o)] = p;
        position[index(o)] = pos;
        shown[index(o)] = show;
    }
    void ViewChanged() override { ++viewChanges; }
    void ZoomChanged() override { ++zoomChanges; }
    // The process's view, as the program's canvas window shows it.
    CSceneForm& ViewForm() const override { return *GetSceneForm(); }

private:
    static int index(qm::ScrollOrient o) { return o == qm::ScrollOrient::Horizontal ? 0 : 1; }
};

// The process's view, put back after the test.
class SavedView
{
public:
    SavedView() : m_saved(*GetSceneForm()) {}
    ~SavedView() { *GetSceneForm() = m_saved; }

private:
    CSceneForm m_saved;
};

} // namespace qm::test
