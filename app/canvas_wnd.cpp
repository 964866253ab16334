#include "app/canvas_wnd.h"

#include "app/app_ids.h"
#include "platform/gl/gl_surface.h"
#include "platform/gl/gl_surface_wx.h"
#include "platform/gl_api.h"
#include "render/gl/gl_renderer.h"

#include <wx/dcclient.h>

namespace {

// The picture's background until a scene supplies the project's.
constexpr uint32_t kDefaultPictureBackground = 0xFFFFFFFFu;

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CCanvasWnd, wxGLCanvas)
    EVT_PAINT(CCanvasWnd::OnPaint)
wxEND_EVENT_TABLE()
    // clang-format on

    CCanvasWnd::CCanvasWnd(wxWindow* parent)
    : wxGLCanvas(parent, qm::CanvasGlAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE,
                 qm::kCanvasWindowName)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

CCanvasWnd::~CCanvasWnd()
{
    if (GetCurrentRenderer() == m_renderer.get())
        SetCurrentRenderer(nullptr);
}

void CCanvasWnd::ensureRenderer()
{
    if (m_renderer || m_rendererFailed || !IsShownOnScreen())
        return;
    auto renderer = std::make_unique<CGLRenderer>();
    renderer->Create(qm::CreateWxGlSurface(this), kDefaultPictureBackground);
    // A renderer without a context would report again on every paint.
    if (!renderer->IsCreated()) {
        m_rendererFailed = true;
        return;
    }
    m_renderer = std::move(renderer);
    if (!GetCurrentRenderer())
        SetCurrentRenderer(m_renderer.get());
}

bool CCanvasWnd::RenderFrame()
{
    ensureRenderer();
    if (!m_renderer)
        return false;
    int width = 0;
    int height = 0;
    m_renderer->GetSurface()->clientSize(width, height);
    // No scene lays out a picture yet: the whole window is the picture.
    m_renderer->SetTargetRect(qm::Rect{0, 0, width, height});
    m_renderer->MakeCurrent(0);
    m_renderer->SetupView(width, height, -1, -1, 0);
    return true;
}

bool CCanvasWnd::beginFeedbackFrame()
{
    if (!RenderFrame())
        return false;
    int width = 0;
    int height = 0;
    m_renderer->GetSurface()->clientSize(width, height);
    // Feedback comes in client pixels, top-down.
    qm::LoadWindowPixelView(qm::CurrentGl(), width, height);
    return true;
}

void CCanvasWnd::endFeedbackFrame()
{
    if (m_renderer)
        m_renderer->FinishAndSwap();
}

void CCanvasWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (RenderFrame())
        m_renderer->FinishAndSwap();
}
