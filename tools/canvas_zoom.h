#pragma once
// The canvas window's view as the zoom and pan tools, the wheel and the
// zoom panel change it: the zoom steps, the zoom to a dragged band, and the
// scroll bars kept in step with the pan offset. The canvas window shows its
// scroll bars through CanvasViewport; tests give a scripted one.
//
// The view maps a canvas point q to q * zoom + centre * (1 - zoom) + pan
// (CSceneForm), so the canvas's left edge lies at z.x + pan.x with
// z = centre * (1 - zoom): a scroll position is how far that edge lies left
// of the window, and the pan offset follows from it.

#include "geometry/point_f.h"
#include "platform/int_geometry.h"

class CScene;
class CSceneForm;

namespace qm {

enum class ScrollOrient
{
    Horizontal,
    Vertical,
};

// What the scroll sync needs of the canvas window.
class CanvasViewport
{
public:
    virtual ~CanvasViewport() = default;
    // The window's whole size, its scroll bars included.
    virtual void GetViewportWindowSize(int& width, int& height) const = 0;
    // The client area now, without the scroll bars shown.
    virtual void GetViewportClientSize(int& width, int& height) const = 0;
    virtual int GetScrollBarThickness() const = 0;
    virtual int GetScrollBarPosition(ScrollOrient orient) const = 0;
    // Range 0 .. range, the thumb page long at position; shown or hidden.
    virtual void SetScrollBar(ScrollOrient orient, int range, int page, int position, bool show) = 0;
    // The view changed: redraw the canvas now.
    virtual void ViewChanged() = 0;
    // The zoom changed: the status bar's zoom text.
    virtual void ZoomChanged() = 0;
    // The view the window shows (zoom, centre, pan), which the zoom steps
    // and the scroll bars change.
    virtual CSceneForm& ViewForm() const = 0;
};

// Zoom steps below 1 come from a table; from 1 up the zoom steps by whole
// numbers. A step out stops at the smallest step.
constexpr float kMinStepZoom = 0.01f;
// The zoom to a band goes no further.
constexpr float kMaxBandZoom = 100.0f;
float ZoomStepIn(float zoom);
float ZoomStepOut(float zoom);

// Keeps the scroll bars and the pan offset in step. fromView: the bars'
// positions come from the pan offset (after the view changed); otherwise
// the pan offset comes from the bars (after the user scrolled). A canvas
// narrower (lower) than the window is centred and shows no bar. Then the
// selected objects' frames follow and the canvas is redrawn.
void UpdateCanvasScrollBars(CanvasViewport& window, CScene& scene, int fromView);

// The bars for the view as it is, the pan offset left alone: a resized
// window and a view restored at start-up keep what the user last saw.
void ShowCanvasScrollBars(CanvasViewport& window, CScene& scene);

// The zoom centre on the middle of the canvas.
void CentreZoomOnCanvas(CSceneForm& form, const CScene& scene);

// One zoom step in or out about the canvas centre (the wheel over the
// canvas, the zoom tools' clicks), the scroll bars after the view, the
// status bar's zoom.
void StepCanvasZoom(CanvasViewport& window, CScene& scene, bool zoomIn);

// The view that shows a window band (normalised, client pixels) across the
// client area: its top-left corner at the window's top-left corner.
struct BandZoom
{
    float zoom = 1.0f;
    CPointF pan;
};
// The band's corner is found through the form as it is; the new view
// zooms about the canvas centre.
BandZoom ZoomToBand(const CSceneForm& form, const Rect& band, int canvasWidth, int canvasHeight, int clientWidth,
                    int clientHeight);

// The zoom panel's two buttons: zoom 1 (nothing when it is 1 already), and
// the whole canvas in the window. Both zoom about the canvas centre,
// resync the scroll bars and redraw.
void ZoomActualSize(CanvasViewport& window, CScene& scene);
void ZoomFullScreen(CanvasViewport& window, CScene& scene);

// The pan tool's step: the pan offset moved by (dx, dy), then clamped to
// the scroll range by the scroll sync.
void PanCanvasBy(CanvasViewport& window, CScene& scene, int dx, int dy);
// True when the whole canvas shows in the client area at the current zoom:
// nothing to pan.
bool IsWholeCanvasVisible(const CanvasViewport& window, const CScene& scene);

} // namespace qm
