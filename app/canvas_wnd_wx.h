#pragma once
// The "Scene" window: the scene drawn through OpenGL, and the only way from
// the user to the tools. Mouse and pen presses go to the current palette
// entry of the scene's tool list (the pen tablet is asked at each press for
// the pressure and which end touches); the arrow keys nudge the selection
// with undo, a double click chooses the tool that edits the object, the
// right button opens the object menu, the wheel steps the zoom and the
// middle button drags the view. The scroll bars move the view and follow
// it (tools/canvas_zoom.h).
//
// The GL context can only be made current once the window is on screen, so
// the window attaches itself to the scene (which makes the renderer on it)
// at the first paint. Drag feedback is drawn inverting over a re-composed
// frame (GTK cannot invert through a device context).

#include "app/core/wheel_notches.h"
#include "platform/int_geometry.h"
#include "platform/mouse_session.h"
#include "scene/canvas_input.h"
#include "scene/scene_services.h"
#include "scene/scene_view.h"
#include "tools/canvas_zoom.h"

#include <wx/glcanvas.h>
#include <wx/timer.h>

#include <memory>

class CGLRenderer;
class CScene;
class CTabletInput;
struct CTabletPacket;
class CTool;

namespace qm {
struct PenRoute;
// The process's tablet (GetTabletInput) as the scene opens it on the canvas
// window.
TabletInput* SceneTabletInput();
} // namespace qm

class CCanvasWnd : public wxGLCanvas, public qm::GlFeedbackHost, public qm::CanvasWindow, public qm::CanvasViewport
{
public:
    explicit CCanvasWnd(wxWindow* parent);
    ~CCanvasWnd() override;

    // The scene's renderer on this window; null until the first paint.
    CGLRenderer* GetRenderer() const;
    // Draws the scene into the back buffer without showing it (the paint
    // handler swaps); false when there is no working renderer yet.
    bool RenderFrame();

    // Deletes the scene's GL side (the renderer and the objects' textures)
    // with the context current, while this window still exists; no renderer
    // is made afterwards. Returns the GL error pending at that point (0: none).
    unsigned ReleaseGl();

    // This window as the window tools drag on.
    qm::DragWindow& GetDragWindow() { return *m_dragWindow; }
    CSceneView& GetSceneView() { return m_sceneView; }

    // --- the handlers' work, callable without a real event (tests) ----------------
    // A left press: the tablet is asked (100 ms at most) and the press goes
    // to the current tool, the erase tool or the pan tool.
    void OnButtonPress(const qm::CanvasInput& input);
    // A press of the pen's barrel button (a middle press on X11): the pan
    // tool takes it when the tablet says so; false when not a pen press.
    bool OnBarrelPress(const qm::CanvasInput& input);
    void OnDoubleClick(const qm::CanvasInput& input);
    // An arrow key or Delete; false for any other key.
    bool OnCanvasKey(int keyCode);
    // Stacking order commands (32784 to 32787) with undo.
    void OnStackingCommand(int command);
    // A vertical wheel rotation (wheelDelta a notch): one zoom step per
    // whole notch, fractions summed until they make one.
    void OnWheelRotation(int rotation, int wheelDelta);
    // One wheel notch: one zoom step, in for a positive rotation.
    void OnWheelNotch(int rotation);
    // The middle-button drag: the view moved by (dx, dy), within the
    // scroll range.
    void PanBy(int dx, int dy);
    // A scroll bar moved to position: the view follows.
    void ScrollTo(qm::ScrollOrient orient, int position);
    // After a new picture was opened: the whole canvas centred in the
    // window (scaled down when it is larger), and redrawn.
    void ShowWholeCanvas();
    // The size the view is set up for (the client size clamped).
    void GetViewSize(int& width, int& height) const override;
    bool GetPointerState(qm::PointerState& state) const override;

    // --- the scene's view of this window -----------------------------------------
    std::unique_ptr<qm::SceneGlSide> CreateRenderer(uint32_t backgroundArgb) override;
    using wxGLCanvas::GetClientSize;
    void GetClientSize(int& width, int& height) const override;
    // Coalesced: one frame on the next turn of the event loop, however many
    // edits of this turn asked for it.
    void Redraw() override;

    // --- the view's scroll bars ----------------------------------------------------
    void GetViewportWindowSize(int& width, int& height) const override;
    void GetViewportClientSize(int& width, int& height) const override;
    int GetScrollBarThickness() const override;
    int GetScrollBarPosition(qm::ScrollOrient orient) const override;
    void SetScrollBar(qm::ScrollOrient orient, int range, int page, int position, bool show) override;
    void ViewChanged() override;
    void ZoomChanged() override { showZoom(); }
    // The program's one view (GetSceneForm).
    CSceneForm& ViewForm() const override;

    bool beginFeedbackFrame() override;
    void endFeedbackFrame() override;
    void keepFeedback(const qm::DragFeedback& feedback) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnMiddleDown(wxMouseEvent& event);
    void OnMiddleUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnSetCursorEvent(wxSetCursorEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnScroll(wxScrollWinEvent& event);

    bool ensureAttached();
    // The frame a paint or a redraw draws.
    void drawFrame();
    // The frame Redraw posted.
    void drawPostedFrame();
    void nudgeSelection(float dx, float dy);
    void showZoom();
    // The bars after the view, once a scene is attached.
    void syncScrollBars();
    CTool* toolById(int id) const;
    // A press that came with a pen packet, to the tool the route names.
    void dispatchPen(qm::CanvasInput pen, const CTabletPacket& packet, const qm::PenRoute& route);
    static qm::CanvasInput inputFrom(const wxMouseEvent& event);

    std::unique_ptr<qm::DragWindow> m_dragWindow;
    CSceneView m_sceneView;
    bool m_glReleased = false;
    bool m_rendererFailed = false;
    // A redraw was asked for and not drawn yet; the event loop's source
    // that draws it (0: none posted).
    bool m_frameDue = false;
    unsigned m_frameSource = 0;
    // 1 while the context menu is open: the pointer is then the arrow.
    int m_menuUp = 0;
    // The middle-button drag of the view.
    bool m_panning = false;
    wxPoint m_panFrom;
    int m_maxViewport[2] = {0, 0};
    // Smooth scrolling's fractions of a notch, summed.
    qm::WheelNotchCounter m_wheelNotches;
    // A bar set while the bars are being set is not a user's scroll.
    bool m_settingBars = false;
    // The drag feedback shown now, drawn again over every repaint.
    qm::DragFeedback m_feedback;
    // Steps the selection area's marching ants while the area animates.
    wxTimer m_outlineTimer;
    void OnOutlineTimer(wxTimerEvent& event);
    wxDECLARE_EVENT_TABLE();
};
