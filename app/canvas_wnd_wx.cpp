#include "app/canvas_wnd_wx.h"

#include "app/command_ids_wx.h"
#include "app/commands/canvas_nudge.h"
#include "app/commands/edit_commands.h"
#include "app/core/app_ids.h"
#include "app/core/canvas_rules.h"
#include "app/main_status_bar_wx.h"
#include "filters/framework/filter_run.h"
#include "geometry/interaction/handle_cursor_wx.h"
#include "geometry/interaction/path_frame.h"
#include "geometry/scene_form.h"
#include "platform/gl/gl_surface.h"
#include "platform/gl/gl_surface_wx.h"
#include "platform/gl_api.h"
#include "platform/mouse_session_wx.h"
#include "platform/tablet_input.h"
#include "render/gl/gl_renderer.h"
#include "scene/objects/object_ids.h"
#include "scene/scene.h"
#include "scene/scene_gl_side_gl.h"
#include "scene/selection/selection_ids.h"
#include "scene/tool.h"
#include "tools/curve_tool.h"
#include "tools/tool_ids.h"

#include <GL/gl.h>
#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdlib>

namespace {

// How long a press waits for the tablet's packet.
constexpr int kTabletWaitMs = 100;
// A new picture is shown whole within these zoom limits.
constexpr float kMinZoom = 0.05f;
constexpr float kMaxZoom = 32.0f;
// The hit code a right click's hit test starts from.
constexpr int kContextMenuHitCode = 10;
// A nudge of the arrow keys, in canvas pixels.
constexpr float kNudgeStep = 1.0f;

// The scene of this process, when it has one and this window is its canvas.
CScene* attachedScene(const CCanvasWnd* window)
{
    CScene* scene = GetExistingScene();
    return scene && scene->GetCanvasWnd() == window ? scene : nullptr;
}

// The canvas as the window tools drag on: the rotation cursor is the
// program's own picture.
class CanvasDragWindow : public qm::WxDragWindow
{
public:
    using WxDragWindow::WxDragWindow;
    void setCursor(qm::DragCursor cursor) override
    {
        if (cursor == qm::DragCursor::Rotate)
            GetWxWindow()->SetCursor(qm::MakeCursor(qm::CursorId::Rotate));
        else
            WxDragWindow::setCursor(cursor);
    }
};

class SceneTablet : public qm::TabletInput
{
public:
    int Open(qm::CanvasWindow& window, int digitizing) override
    {
        return GetTabletInput()->Open(&window, digitizing) ? 1 : 0;
    }
    bool WaitPressure(float& pressure, int timeoutMs) override
    {
        CTabletInput* tablet = GetTabletInput();
        if (tablet->GetDevice())
            tablet->GetDevice()->noteInputEvent();
        CTabletPacket packet;
        if (!tablet->WaitPacket(packet, timeoutMs))
            return false;
        pressure = packet.pressure;
        return true;
    }
};

} // namespace

qm::TabletInput* qm::SceneTabletInput()
{
    static SceneTablet tablet;
    return &tablet;
}

// clang-format off
wxBEGIN_EVENT_TABLE(CCanvasWnd, wxGLCanvas)
    EVT_PAINT(CCanvasWnd::OnPaint)
    EVT_LEFT_DOWN(CCanvasWnd::OnLeftDown)
    EVT_LEFT_UP(CCanvasWnd::OnLeftUp)
    EVT_LEFT_DCLICK(CCanvasWnd::OnLeftDClick)
    EVT_MIDDLE_DOWN(CCanvasWnd::OnMiddleDown)
    EVT_MIDDLE_UP(CCanvasWnd::OnMiddleUp)
    EVT_MOTION(CCanvasWnd::OnMotion)
    EVT_MOUSEWHEEL(CCanvasWnd::OnWheel)
    EVT_RIGHT_DOWN(CCanvasWnd::OnRightDown)
    EVT_SET_CURSOR(CCanvasWnd::OnSetCursorEvent)
    EVT_KEY_DOWN(CCanvasWnd::OnKeyDown)
    EVT_SIZE(CCanvasWnd::OnSize)
    EVT_MENU(wxID_ANY, CCanvasWnd::OnMenuCommand)
    EVT_UPDATE_UI(wxID_ANY, CCanvasWnd::OnUpdateCommand)
    EVT_MOUSE_CAPTURE_LOST(CCanvasWnd::OnCaptureLost)
    EVT_SCROLLWIN(CCanvasWnd::OnScroll)
wxEND_EVENT_TABLE()
    // clang-format on

    CCanvasWnd::CCanvasWnd(wxWindow* parent)
    : wxGLCanvas(parent, qm::CanvasGlAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS | wxHSCROLL | wxVSCROLL, qm::kCanvasWindowName)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // GTK's overlay scroll bars fade in and out over the picture, and every
    // step of that animation exposes the window: a zoomed canvas under a
    // still pointer painted itself several times a second. Classic bars
    // beside the picture expose nothing while nothing changes.
    if (GtkWidget* widget = GetHandle(); widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
    m_dragWindow = std::make_unique<CanvasDragWindow>(this);
    m_sceneView.m_placement.m_name = qm::kCanvasWindowName;
    m_sceneView.SetRefreshCallback([this] { Redraw(); });
    // The area animates only while a selection tool has set it going (its
    // hover flag); every other tick costs a flag test.
    m_outlineTimer.SetOwner(this, qm::kSelectionOutlineTimerId);
    Bind(wxEVT_TIMER, &CCanvasWnd::OnOutlineTimer, this, qm::kSelectionOutlineTimerId);
    m_outlineTimer.Start(qm::kSelectionOutlineTimerMs);
}

void CCanvasWnd::OnOutlineTimer(wxTimerEvent& event)
{
    (void)event;
    if (CScene* scene = GetExistingScene(); scene && !m_glReleased && IsShownOnScreen())
        scene->GetSelectionArea().OnOutlineTimer();
}

CCanvasWnd::~CCanvasWnd()
{
    if (m_frameSource != 0)
        g_source_remove(m_frameSource);
    // The scene must not draw into a window that is going.
    ReleaseGl();
}

// --- the scene's side -------------------------------------------------------------------

std::unique_ptr<qm::SceneGlSide> CCanvasWnd::CreateRenderer(uint32_t backgroundArgb)
{
    return qm::MakeSceneGlSide(qm::CreateWxGlSurface(this), backgroundArgb);
}

void CCanvasWnd::GetClientSize(int& width, int& height) const
{
    wxGLCanvas::GetClientSize(&width, &height);
}

void CCanvasWnd::Redraw()
{
    // Drawn on the next turn of the loop, so that the edits of this one
    // cost one frame. Not through Refresh: the toolkit holds invalidated
    // windows back for its frame clock, which showed an edit's frame up to
    // 30 ms after the loop had nothing else to do. The frame comes before
    // the toolkit lays out and paints the other windows (the edit's page,
    // the lists), after input. GL draws into the window at any time once
    // its first paint set it up (before that, and for any paint the system
    // asks for, OnPaint draws).
    m_frameDue = true;
    if (m_frameSource != 0)
        return;
    m_frameSource = g_idle_add_full(
        G_PRIORITY_HIGH_IDLE,
        [](gpointer data) -> gboolean {
            static_cast<CCanvasWnd*>(data)->drawPostedFrame();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

void CCanvasWnd::drawPostedFrame()
{
    m_frameSource = 0;
    if (!m_frameDue)
        return;
    if (attachedScene(this) && IsShownOnScreen())
        drawFrame();
    else
        Refresh(false);
}

bool CCanvasWnd::ensureAttached()
{
    if (attachedScene(this))
        return GetRenderer() != nullptr;
    if (m_glReleased || m_rendererFailed || !IsShownOnScreen())
        return false;
    CScene* scene = GetScene();
    // One canvas window per process: another one keeps the scene.
    if (scene->GetCanvasWnd())
        return false;
    scene->AttachCanvasWnd(this);
    if (!scene->GetGlSide()) {
        // A renderer without a context would report again on every paint.
        m_rendererFailed = true;
        scene->DetachCanvasWnd();
        return false;
    }
    if (!m_sceneView.GetScene())
        m_sceneView.Attach(scene);
    // The bars show the view the window starts with (not from inside the
    // paint: setting them lays the window out again).
    CallAfter([this] { syncScrollBars(); });
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    m_maxViewport[0] = dims[0];
    m_maxViewport[1] = dims[1];
    return true;
}

CGLRenderer* CCanvasWnd::GetRenderer() const
{
    CScene* scene = attachedScene(this);
    return scene && scene->GetGlSide() ? &scene->GetGlSide()->Renderer() : nullptr;
}

unsigned CCanvasWnd::ReleaseGl()
{
    m_glReleased = true;
    CScene* scene = attachedScene(this);
    if (!scene)
        return 0;
    unsigned error = 0;
    if (CGLRenderer* renderer = GetRenderer(); renderer && renderer->GetSurface()->makeCurrent(qm::kWindowTarget)) {
        // Report the first error, then drain the rest so none is left behind.
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
            if (!error)
                error = e;
    }
    // The textures, then the renderer, in this window's context.
    scene->DetachCanvasWnd();
    return error;
}

void CCanvasWnd::GetViewSize(int& width, int& height) const
{
    // The GL window's own size: the client area beside the scroll bars
    // (GTK would lay overlay bars over it, the window keeping its whole
    // size), else the picture would sit lower than the scroll sync puts it.
    if (GdkWindow* drawing = GTKGetDrawingWindow()) {
        width = gdk_window_get_width(drawing);
        height = gdk_window_get_height(drawing);
    } else {
        wxGLCanvas::GetClientSize(&width, &height);
    }
    const double scale = GetContentScaleFactor();
    width = static_cast<int>(width * scale);
    height = static_cast<int>(height * scale);
    qm::ClampViewSize(width, height, m_maxViewport[0] > 0 ? m_maxViewport[0] : width,
                      m_maxViewport[1] > 0 ? m_maxViewport[1] : height);
}

bool CCanvasWnd::RenderFrame()
{
    if (!ensureAttached())
        return false;
    CScene* scene = GetScene();
    if (!scene->Render(nullptr, 1, 0))
        return false;
    scene->DrawOverlays(this, scene->GetCurrentTool());
    return true;
}

namespace {

// Whether the pointer is over the window itself, as the display sees it (a
// window lying over it hides it). The display is asked rather than every
// window of the program measured: a frame that is being shown has windows
// the toolkit has not made yet, which cannot be measured (each one writes a
// debug line) and could not be under the pointer anyway.
bool pointerIsOver(const wxWindow& window)
{
    GdkWindow* own = window.GTKGetDrawingWindow();
    if (!own)
        return false;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(own));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    return pointer && gdk_device_get_window_at_position(pointer, nullptr, nullptr) == own;
}

} // namespace

bool CCanvasWnd::GetPointerState(qm::PointerState& state) const
{
    const wxMouseState mouse = wxGetMouseState();
    const wxPoint screen(mouse.GetX(), mouse.GetY());
    const wxPoint client = ScreenToClient(screen);
    state.client = qm::Point{client.x, client.y};
    state.leftDown = mouse.LeftIsDown();
    state.overWindow = pointerIsOver(*this);
    state.captured = HasCapture();
    return true;
}

bool CCanvasWnd::beginFeedbackFrame()
{
    if (!RenderFrame())
        return false;
    int width = 0;
    int height = 0;
    GetViewSize(width, height);
    // Feedback comes in client pixels, top-down.
    qm::LoadWindowPixelView(qm::CurrentGl(), width, height);
    return true;
}

void CCanvasWnd::endFeedbackFrame()
{
    if (CGLRenderer* renderer = GetRenderer())
        renderer->FinishAndSwap();
}

void CCanvasWnd::keepFeedback(const qm::DragFeedback& feedback)
{
    m_feedback = feedback;
}

void CCanvasWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    drawFrame();
}

void CCanvasWnd::drawFrame()
{
    m_frameDue = false;
    if (!ensureAttached())
        return;
    // A drag's feedback (the drag holds the mouse) is part of every frame
    // until the drag clears it. Feedback shown without a drag (the brush
    // outline under the pointer) is the overlays' to draw again.
    if (!m_feedback.empty() && HasCapture()) {
        if (beginFeedbackFrame()) {
            qm::DrawFeedbackGl(m_feedback);
            endFeedbackFrame();
        }
        return;
    }
    GetScene()->RenderToWindow(this);
}

void CCanvasWnd::OnSize(wxSizeEvent& event)
{
    event.Skip();
    syncScrollBars();
    Redraw();
}

// --- the scroll bars ------------------------------------------------------------------

void CCanvasWnd::GetViewportWindowSize(int& width, int& height) const
{
    const wxSize size = GetSize();
    width = size.x;
    height = size.y;
}

void CCanvasWnd::GetViewportClientSize(int& width, int& height) const
{
    wxGLCanvas::GetClientSize(&width, &height);
}

int CCanvasWnd::GetScrollBarThickness() const
{
    const int thickness = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    return thickness > 0 ? thickness : 0;
}

int CCanvasWnd::GetScrollBarPosition(qm::ScrollOrient orient) const
{
    return GetScrollPos(orient == qm::ScrollOrient::Horizontal ? wxHORIZONTAL : wxVERTICAL);
}

void CCanvasWnd::SetScrollBar(qm::ScrollOrient orient, int range, int page, int position, bool show)
{
    m_settingBars = true;
    // A thumb as long as the range hides the bar.
    SetScrollbar(orient == qm::ScrollOrient::Horizontal ? wxHORIZONTAL : wxVERTICAL, position,
                 show ? std::max(1, page) : std::max(1, range), std::max(1, range), true);
    m_settingBars = false;
}

CSceneForm& CCanvasWnd::ViewForm() const
{
    return *GetSceneForm();
}

void CCanvasWnd::ViewChanged()
{
    Redraw();
    m_sceneView.NotifyOthers(qm::kNotifyEditing);
}

void CCanvasWnd::syncScrollBars()
{
    if (CScene* scene = attachedScene(this))
        qm::ShowCanvasScrollBars(*this, *scene);
}

void CCanvasWnd::OnScroll(wxScrollWinEvent& event)
{
    if (m_settingBars)
        return;
    ScrollTo(event.GetOrientation() == wxHORIZONTAL ? qm::ScrollOrient::Horizontal : qm::ScrollOrient::Vertical,
             event.GetPosition());
}

void CCanvasWnd::ScrollTo(qm::ScrollOrient orient, int position)
{
    CScene* scene = attachedScene(this);
    if (!scene)
        return;
    SetScrollPos(orient == qm::ScrollOrient::Horizontal ? wxHORIZONTAL : wxVERTICAL, position);
    qm::UpdateCanvasScrollBars(*this, *scene, 0);
}

// --- input -------------------------------------------------------------------------------

qm::CanvasInput CCanvasWnd::inputFrom(const wxMouseEvent& event)
{
    qm::CanvasInput input;
    input.pt = qm::Point{event.GetX(), event.GetY()};
    if (event.LeftIsDown() || event.GetEventType() == wxEVT_LEFT_DOWN || event.GetEventType() == wxEVT_LEFT_DCLICK)
        input.flags |= qm::kMouseLeftButton;
    if (event.RightIsDown())
        input.flags |= qm::kMouseRightButton;
    if (event.MiddleIsDown())
        input.flags |= qm::kMouseMiddleButton;
    if (event.ShiftDown())
        input.flags |= qm::kMouseShift;
    if (event.ControlDown())
        input.flags |= qm::kMouseControl;
    if (event.AltDown())
        input.flags |= qm::kMouseAlt;
    return input;
}

CTool* CCanvasWnd::toolById(int id) const
{
    CScene* scene = GetExistingScene();
    return scene ? scene->GetToolManager().GetToolById(id) : nullptr;
}

void CCanvasWnd::OnButtonPress(const qm::CanvasInput& mouse)
{
    // The tools draw and hit-test through the renderer made at the first
    // paint.
    if (!ensureAttached())
        return;
    CScene* scene = GetScene();
    // The selection's outline stands still while a tool works and marches
    // again once it is done, whichever tool made the area (the magic wand
    // leaves it paused).
    CSelectionArea& area = scene->GetSelectionArea();
    area.SetHoverOutline(0);
    CTabletPacket packet;
    CTabletInput* tablet = scene->GetTabletInput() ? GetTabletInput() : nullptr;
    if (tablet && tablet->GetDevice())
        tablet->GetDevice()->noteInputEvent();
    if (tablet && tablet->WaitPacket(packet, kTabletWaitMs))
        dispatchPen(mouse, packet, qm::RoutePenPress(qm::PenButton::Left, packet.cursor, packet.buttons));
    else if (CTool* tool = scene->GetCurrentTool())
        tool->OnLButtonDown(mouse);
    // The tool's drag (if any) is over.
    if (wxWindow::FindFocus() != this)
        SetFocus();
    area.SetHoverOutline(1);
    Redraw();
}

bool CCanvasWnd::OnBarrelPress(const qm::CanvasInput& input)
{
    CScene* scene = GetScene();
    CTabletInput* tablet = scene->GetTabletInput() ? GetTabletInput() : nullptr;
    if (!tablet)
        return false;
    if (tablet->GetDevice())
        tablet->GetDevice()->noteInputEvent();
    CTabletPacket packet;
    // The barrel button's press comes with its packet: no wait.
    if (!tablet->ReadLastPacket(packet))
        return false;
    const qm::PenRoute route = qm::RoutePenPress(qm::PenButton::Middle, packet.cursor, packet.buttons);
    if (!route.handled)
        return false;
    dispatchPen(input, packet, route);
    Redraw();
    return true;
}

void CCanvasWnd::dispatchPen(qm::CanvasInput pen, const CTabletPacket& packet, const qm::PenRoute& route)
{
    pen.pressure = packet.pressure;
    pen.hasPressure = true;
    pen.device = route.device;
    CTool* tool = route.toolId ? toolById(route.toolId) : GetScene()->GetCurrentTool();
    if (!tool)
        return;
    if (route.setCursor)
        tool->SetCursor(*m_dragWindow, pen.pt);
    if (route.alternate)
        tool->OnPenAltDown(pen);
    else
        tool->OnPenDown(pen);
}

void CCanvasWnd::OnLeftDown(wxMouseEvent& event)
{
    OnButtonPress(inputFrom(event));
}

void CCanvasWnd::OnLeftUp(wxMouseEvent& event)
{
    // The brush outline shows only while the button is down: once it is up
    // the next frame is drawn without it (a paint object being worked on is
    // redrawn by its tool).
    if (CScene* scene = attachedScene(this); scene && scene->m_brushCursorShown && !qm::GetSelectedPainter(*scene))
        Redraw();
    event.Skip();
}

void CCanvasWnd::OnMiddleDown(wxMouseEvent& event)
{
    if (OnBarrelPress(inputFrom(event)))
        return;
    m_panning = true;
    m_panFrom = event.GetPosition();
    if (!HasCapture())
        CaptureMouse();
}

void CCanvasWnd::OnMiddleUp(wxMouseEvent& event)
{
    (void)event;
    m_panning = false;
    if (HasCapture())
        ReleaseMouse();
}

void CCanvasWnd::OnCaptureLost(wxMouseCaptureLostEvent& event)
{
    (void)event;
    m_panning = false;
}

void CCanvasWnd::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    if (m_panning) {
        const wxPoint at = event.GetPosition();
        PanBy(at.x - m_panFrom.x, at.y - m_panFrom.y);
        m_panFrom = at;
        return;
    }
    if (CScene* scene = GetExistingScene())
        if (CTool* tool = scene->GetCurrentTool())
            tool->OnMouseMove(*m_dragWindow, qm::Point{event.GetX(), event.GetY()});
}

void CCanvasWnd::OnSetCursorEvent(wxSetCursorEvent& event)
{
    // Tools hit-test the objects, which needs the renderer: before the
    // first paint the window keeps its own cursor.
    CScene* scene = attachedScene(this);
    CTool* tool = scene && GetRenderer() ? scene->GetCurrentTool() : nullptr;
    if (!m_menuUp && tool && tool->SetCursor(*m_dragWindow, qm::Point{event.GetX(), event.GetY()})) {
        event.SetCursor(GetCursor());
        return;
    }
    if (m_menuUp)
        event.SetCursor(wxCursor(wxCURSOR_ARROW));
    else
        event.Skip();
}

void CCanvasWnd::OnLeftDClick(wxMouseEvent& event)
{
    OnDoubleClick(inputFrom(event));
}

void CCanvasWnd::OnDoubleClick(const qm::CanvasInput& input)
{
    CScene* scene = GetScene();
    CToolManager& tools = scene->GetToolManager();
    CTool* entry = scene->GetCurrentTool();
    CGraphObject* selected = scene->GetSelectedObject();
    qm::DoubleClickState state;
    state.hasSelection = selected != nullptr;
    state.kind = selected ? selected->GetKindName() : std::string();
    state.entryId = entry ? entry->GetId() : 0;
    state.subToolId = entry ? entry->GetCurrentSubToolId() : 0;
    state.shift = input.shift();
    const qm::DoubleClickChoice choice = qm::ChooseDoubleClickTool(state);
    if (!choice.handled || !choice.selectId)
        return;
    // The curve tool leaves its edit mode before the arrow takes over, and
    // starts modifying nodes once it is the curve group's current sub-tool.
    auto curveToolOf = [](CTool* group) {
        return dynamic_cast<CCurveTool*>(group ? group->GetCurrentSubTool() : nullptr);
    };
    if (choice.curveEditMode == 0) {
        if (CCurveTool* curve = curveToolOf(entry))
            curve->SetEditMode(qm::kEditAddNodes);
    }
    tools.SelectTool(tools.FindTool(choice.selectId));
    if (choice.curveEditMode == 1) {
        if (CCurveTool* curve = curveToolOf(scene->GetCurrentTool()))
            curve->SetEditMode(qm::kEditSelectNodes);
    }
    Redraw();
}

void CCanvasWnd::OnWheel(wxMouseEvent& event)
{
    // Sideways scrolling does not zoom.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL)
        return;
    if (wxWindow::FindFocus() != this)
        SetFocus();
    OnWheelRotation(event.GetWheelRotation(), event.GetWheelDelta());
}

void CCanvasWnd::OnWheelRotation(int rotation, int wheelDelta)
{
    // One step per whole notch: smooth scrolling's fractions add up first.
    const int notches = m_wheelNotches.add(rotation, wheelDelta);
    for (int i = 0; i < std::abs(notches); ++i)
        OnWheelNotch(notches);
}

void CCanvasWnd::OnWheelNotch(int rotation)
{
    if (CScene* scene = attachedScene(this))
        qm::StepCanvasZoom(*this, *scene, rotation > 0);
}

void CCanvasWnd::ShowWholeCanvas()
{
    CScene* scene = GetExistingScene();
    if (!scene)
        return;
    int canvas[2] = {0, 0};
    scene->GetCanvasSize(canvas);
    int width = 0;
    int height = 0;
    GetViewSize(width, height);
    const qm::CanvasFit fit = qm::FitCanvasInView(canvas[0], canvas[1], width, height);
    CSceneForm* form = GetSceneForm();
    form->SetZoom(std::clamp(fit.zoom, kMinZoom, kMaxZoom));
    form->SetZoomCenter(CPointF(fit.centreX, fit.centreY));
    form->SetPanOffset(CPointF(fit.panX, fit.panY));
    showZoom();
    if (scene->GetCanvasWnd() == this) {
        qm::UpdateCanvasScrollBars(*this, *scene, 1);
    } else {
        scene->RefreshEditFrames();
        Redraw();
    }
}

void CCanvasWnd::PanBy(int dx, int dy)
{
    if (CScene* scene = attachedScene(this))
        qm::PanCanvasBy(*this, *scene, dx, dy);
}

void CCanvasWnd::showZoom()
{
    if (CStatusProgress* status = GetStatusProgress())
        status->ShowZoom();
}

void CCanvasWnd::OnKeyDown(wxKeyEvent& event)
{
    if (!OnCanvasKey(event.GetKeyCode()))
        event.Skip();
}

bool CCanvasWnd::OnCanvasKey(int keyCode)
{
    float dx = 0.0f;
    float dy = 0.0f;
    switch (keyCode) {
    case WXK_DELETE:
        if (CScene* scene = GetScene(); scene->GetSelectedObject()) {
            scene->GetToolManager().OnDeleteKey();
            Redraw();
        }
        // Delete also runs its command (the main window's key).
        return false;
    case WXK_LEFT:
        dx = -kNudgeStep;
        break;
    case WXK_RIGHT:
        dx = kNudgeStep;
        break;
    case WXK_UP:
        dy = -kNudgeStep;
        break;
    case WXK_DOWN:
        dy = kNudgeStep;
        break;
    default:
        return false;
    }
    nudgeSelection(dx, dy);
    return true;
}

void CCanvasWnd::nudgeSelection(float dx, float dy)
{
    const qm::NudgeTarget moved = qm::NudgeSelection(*GetScene(), dx, dy);
    if (moved == qm::NudgeTarget::Nothing)
        return;
    Redraw();
    if (moved == qm::NudgeTarget::Objects)
        m_sceneView.NotifyOthers(qm::kNotifyEditing);
}

void CCanvasWnd::OnRightDown(wxMouseEvent& event)
{
    event.Skip();
    CScene* scene = GetScene();
    qm::HitRecord hit;
    hit.code = kContextMenuHitCode;
    if (!scene->HitTestObjects(qm::Point{event.GetX(), event.GetY()}, hit))
        return;
    CGraphObject* selected = scene->GetSelectedObject();
    qm::ContextMenuState state;
    state.hasSelection = selected != nullptr;
    state.kind = selected ? selected->GetKindName() : std::string();
    wxMenu menu;
    for (const qm::ContextMenuItem& item : qm::ObjectContextMenu()) {
        if (!item.command) {
            menu.AppendSeparator();
            continue;
        }
        wxMenuItem* added = menu.Append(qm::toolkitMenuId(item.command), wxString::FromUTF8(item.text));
        added->Enable(qm::IsContextItemEnabled(item.command, state));
    }
    m_menuUp = 1;
    PopupMenu(&menu, event.GetPosition());
    m_menuUp = 0;
}

void CCanvasWnd::OnMenuCommand(wxCommandEvent& event)
{
    const int command = qm::programCommandId(event.GetId());
    switch (command) {
    case qm::kCmdBringForward:
    case qm::kCmdSendBackward:
    case qm::kCmdBringToFront:
    case qm::kCmdSendToBack:
        OnStackingCommand(command);
        return;
    case qm::kCmdDelete:
        // The selected pixels of a paint object, else the selected objects.
        if (CScene* scene = GetScene(); scene->GetSelectedObject()) {
            scene->DeleteSelection(0);
            Redraw();
        }
        return;
    default:
        // Align, clipboard, convert: the main window's commands.
        event.Skip();
    }
}

void CCanvasWnd::OnUpdateCommand(wxUpdateUIEvent& event)
{
    // The object menu's commands this window carries out itself; the rest
    // are the main window's to enable.
    switch (qm::programCommandId(event.GetId())) {
    case qm::kCmdBringForward:
    case qm::kCmdSendBackward:
    case qm::kCmdBringToFront:
    case qm::kCmdSendToBack:
    case qm::kCmdDelete:
        event.Enable(GetScene()->GetSelectedObject() != nullptr);
        return;
    default:
        event.Skip();
    }
}

void CCanvasWnd::OnStackingCommand(int command)
{
    CScene* scene = GetScene();
    if (!scene->GetSelectedObject())
        return;
    qm::reorderSelectedObject(*scene, command);
    Redraw();
    m_sceneView.NotifyOthers(qm::kNotifyObjects);
    SetFocus();
}
