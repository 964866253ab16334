#pragma once
// The zoom group's two tools and the pan tool. A zoom-in click steps the
// zoom in (Ctrl: out), a dragged band fills the window; a zoom-out click
// steps out; the pan tool drags the view (and the pen's second button pans
// one step per press). Each keeps the canvas window's scroll bars in step
// (tools/canvas_zoom.h).

#include "tools/named_tool.h"

namespace qm {
class CanvasViewport;
class ToolContext;
struct SubToolRow;
} // namespace qm

// Shared by both zoom tools: the zoom panel ("Actual Size", "Full Screen")
// and the magnifier.
class CZoomTool : public CNamedTool
{
public:
    CZoomTool(const qm::SubToolRow& row, qm::ToolContext& context);

    void Activate() override { ShowOptionPanel(); }
    qm::ToolPanel* ShowOptionPanel() override;
    void ApplyOptions(CGraphObject* selected) override { (void)selected; }
    // What the zoom panel works on.
    qm::ToolContext& Context() const { return m_context; }

protected:
    // Null without a canvas window.
    qm::CanvasViewport* viewport() const;
    qm::ToolContext& m_context;
};

class CZoomInTool : public CZoomTool
{
public:
    using CZoomTool::CZoomTool;
    int OnLButtonDown(const qm::CanvasInput& input) override;
    int SetCursor(qm::DragWindow& window, qm::Point point) override;
};

class CZoomOutTool : public CZoomTool
{
public:
    using CZoomTool::CZoomTool;
    int OnLButtonDown(const qm::CanvasInput& input) override;
    int SetCursor(qm::DragWindow& window, qm::Point point) override;
};

class CPanTool : public CNamedTool
{
public:
    CPanTool(const qm::SubToolRow& row, qm::ToolContext& context);

    // Nothing to drag while the whole canvas shows; a drag stops at the
    // canvas's edges.
    int OnLButtonDown(const qm::CanvasInput& input) override;
    // One step: the pointer's move from the press to the next event.
    void OnPenAltDown(const qm::CanvasInput& input) override;
    int SetCursor(qm::DragWindow& window, qm::Point point) override;

private:
    qm::ToolContext& m_context;
};
