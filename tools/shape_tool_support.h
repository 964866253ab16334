#pragma once
// What the tools that create vector objects share: the click that selects
// instead of creating, mapping a path drawn in window pixels onto the
// canvas, the brush an open curve is stroked with, the path shown as drag
// feedback, and adding a new object as one undo step, selected alone.

#include "platform/int_geometry.h"
#include "platform/mouse_session.h"
#include "scene/canvas_input.h"

#include <memory>

class CGraphObject;
class CPaintBrush;
class CPathFrame;
class CPathTracker;
class CScene;

namespace qm {

class ToolContext;

// A press that did not become a drag: the object under the point joins the
// selection (Ctrl held) or becomes the selection (otherwise); on empty canvas
// the selection is cleared. The views hear code 4, the canvas is redrawn.
void ClickSelect(ToolContext& context, const CanvasInput& press);

// The brush tool's brush (an open curve's stroke starts from it), or a
// default brush while the palette has no brush tool.
const CPaintBrush& ToolBrushOf(ToolContext& context);

// The path as dotted feedback lines (closed paths return to their start).
DragFeedback PathFeedback(const CPathFrame& path);

// A new shape's body (its Face decorations) takes the current fill style of
// the "Color And Texture" window, the colour the painter has chosen; its
// other decorations keep theirs, and a curve stroked with the brush tool's
// brush (an open one) has no body. Nothing while there is no such window.
void FillWithCurrentStyle(const ToolContext& context, CGraphObject& object);

// The new object, its body filled with the current fill style, joins the
// scene in front of all others as one undo step,
// selected alone with its edit frame prepared, brought up to date for the
// current frame; the views hear code 4 and the canvas is redrawn. The
// object as it now lives in the scene.
CGraphObject* AddCreatedObject(ToolContext& context, std::unique_ptr<CGraphObject> object);

// The canvas as the tools' drags see it. Every session runs with other
// input swallowed: in the program a session that dispatches other input
// while a canvas press is being handled receives no events at all (the
// path tracker's edit loops ask for that mode), so the tools never ask for
// it. The rest goes to the canvas as it is.
class ToolCanvasWindow : public DragWindow
{
public:
    explicit ToolCanvasWindow(DragWindow& canvas) : m_canvas(canvas) {}

    std::unique_ptr<MouseSession> startMouseSession(OtherInput other) override
    {
        (void)other;
        return m_canvas.startMouseSession(OtherInput::Swallow);
    }
    bool hasCapture() const override { return m_canvas.hasCapture(); }
    void releaseAnyCapture() override { m_canvas.releaseAnyCapture(); }
    void warpPointer(Point client) override { m_canvas.warpPointer(client); }
    void setCursor(DragCursor cursor) override { m_canvas.setCursor(cursor); }
    void notifyParent(int message, int wParam) override { m_canvas.notifyParent(message, wParam); }
    void repaint(const Rect* area) override { m_canvas.repaint(area); }
    void showFeedback(const DragFeedback& feedback) override { m_canvas.showFeedback(feedback); }
    void clearFeedback() override { m_canvas.clearFeedback(); }

protected:
    DragWindow& m_canvas;
};

// The canvas as a path tracker draws a new path on it: every change of the
// path shows it as feedback, and a repaint of part of the canvas (the
// tracker repaints what the path left) draws the feedback again over the
// fresh frame. The feedback goes with it.
class LivePathWindow : public ToolCanvasWindow
{
public:
    LivePathWindow(DragWindow& canvas, CPathTracker& path);
    ~LivePathWindow() override;
    LivePathWindow(const LivePathWindow&) = delete;
    LivePathWindow& operator=(const LivePathWindow&) = delete;

    void repaint(const Rect* area) override;
    void showFeedback(const DragFeedback& feedback) override;
    void clearFeedback() override;

private:
    CPathTracker& m_path;
    DragFeedback m_shown;
};

} // namespace qm
