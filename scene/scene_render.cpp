// The scene's render entry points: the picture into the canvas window or a
// pixel buffer (the GL work is the GL side's, scene_render_gl.cpp), the
// overlays of a repaint, the brush cursor and the geometry status text.
#include "scene/scene_render.h"

#include "geometry/scene_form.h"
#include "scene/objects/palette_ids.h"
#include "scene/scene.h"
#include "scene/tool.h"

#include <cstdio>

namespace qm {

std::string ObjectGeometryText(const Rect& bounds)
{
    char text[96];
    std::snprintf(text, sizeof text, kObjectGeometryFormat, bounds.left, bounds.top, bounds.right - bounds.left,
                  bounds.bottom - bounds.top);
    return text;
}

CPaintBrush* BrushOfTool(CTool* tool)
{
    if (!tool)
        return nullptr;
    switch (tool->GetId()) {
    case kToolBrush:
    case kToolErease:
    case kToolBlur:
        return tool->GetBrush();
    case kToolLight: {
        CTool* sub = tool->GetCurrentSubTool();
        return sub ? sub->GetBrush() : nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace qm

int CScene::Render(CPixelBuffer* target, int flip, int frame)
{
    return m_glSide ? m_glSide->RenderScene(*this, target, flip, frame) : 0;
}

void CScene::RenderToWindow(qm::CanvasWindow* window)
{
    // The picture has one canvas window, the one its renderer lives on.
    if (!window || window != m_canvasWnd || !m_glSide)
        return;
    Render(nullptr, 1, 0);
    DrawOverlays(window, GetCurrentTool());
    m_glSide->Present();
}

void CScene::DrawOverlays(qm::CanvasWindow* window, CTool* tool)
{
    UpdateTreeLabel();
    qm::PointerState pointer;
    if (window)
        window->GetPointerState(pointer);
    if (m_glSide)
        m_glSide->DrawOverlays(*this, tool, pointer);
    DrawBrushCursor(0);
}

int CScene::DrawBrushCursor(int redrawNow)
{
    const int wasShown = m_brushCursorShown;
    CPaintBrush* brush = qm::BrushOfTool(GetCurrentTool());
    qm::PointerState pointer;
    const bool known = m_canvasWnd && m_canvasWnd->GetPointerState(pointer);
    const bool active = known && pointer.leftDown && pointer.overWindow;
    if (!brush || !m_glSide) {
        m_brushCursorShown = 0;
        return wasShown;
    }
    const float zoom = GetSceneForm()->GetZoom();
    // Inverting: drawn again at the same place it disappears.
    if (redrawNow && m_brushCursorShown && active)
        m_glSide->DrawBrushOutline(*brush, qm::Point{m_brushCursorX, m_brushCursorY}, zoom);
    int width = 0;
    int height = 0;
    m_canvasWnd->GetClientSize(width, height);
    const qm::Point at = pointer.client;
    if (active && at.x >= 0 && at.y >= 0 && at.x < width && at.y < height) {
        m_brushCursorX = pointer.client.x;
        m_brushCursorY = pointer.client.y;
        m_glSide->DrawBrushOutline(*brush, pointer.client, zoom);
        m_brushCursorShown = 1;
        if (redrawNow)
            m_canvasWnd->Redraw();
        return wasShown;
    }
    m_brushCursorShown = 0;
    return wasShown;
}

std::string CScene::ObjectGeometryText(CGraphObject& object)
{
    // Canvas pixels at zoom 1, whatever the view shows.
    CSceneForm* form = GetSceneForm();
    const int identity = form->GetIdentityMode();
    form->SetIdentityMode(1);
    qm::Rect bounds;
    object.GetBoundingRect(bounds, object.m_transform, m_objectViews);
    form->SetIdentityMode(identity);
    return qm::ObjectGeometryText(bounds);
}

void CScene::ShowObjectGeometry(CGraphObject* object)
{
    if (!object)
        return;
    const std::string text = ObjectGeometryText(*object);
    if (m_services.showStatusText)
        m_services.showStatusText(text);
}
