// The selection outline drawn over the rendered canvas: marching ants under
// the canvas view, through the GL seam.
#include "scene/selection/selection_area.h"

#include "geometry/matrix3.h"
#include "geometry/scene_form.h"
#include "geometry/view/gl_overlay.h"
#include "platform/gl_api.h"
#include "scene/selection/selection_area_host.h"
#include "scene/selection/selection_ids.h"

#include <algorithm>

namespace {

// Canvas to window as a column-major GL matrix: translate by the pan, then
// by the zoom centre times (1 - zoom), then scale by the zoom.
void canvasToWindow(const CSceneForm& view, float m[16])
{
    const float zoom = view.GetZoom();
    const CPointF pan = view.GetPanOffset();
    const CPointF centre = view.GetZoomCenter();
    std::fill(m, m + 16, 0.0f);
    m[0] = zoom;
    m[5] = zoom;
    m[10] = 1.0f;
    m[12] = pan.x + centre.x * (1.0f - zoom);
    m[13] = pan.y + centre.y * (1.0f - zoom);
    m[15] = 1.0f;
}

} // namespace

void CSelectionArea::Draw(int dash)
{
    RefreshOutlineCache();
    const CSceneForm& view = m_host.view();
    if (m_frameShown && !m_polygons.empty()) {
        CMatrix3 viewMatrix;
        view.GetViewMatrix(viewMatrix);
        m_frame.Draw(viewMatrix, qm::Point{0, 0}, 1);
    }

    qm::GlApi& gl = qm::CurrentGl();
    float matrix[16];
    canvasToWindow(view, matrix);
    gl.matrixMode(qm::kGlModelView);
    // The overlays drawn after the outline work in window pixels again.
    gl.pushMatrix();
    gl.loadMatrixf(matrix);
    if (m_hover)
        m_antsPhase = m_antsPhase + 1 >= qm::kAntsPhaseCount ? 0 : m_antsPhase + 1;
    const unsigned phase = static_cast<unsigned>(m_antsPhase);
    for (const auto& ring : m_outlineCache) {
        m_drawPoints.SetSize(ring->Count());
        std::copy(ring->m_points.begin(), ring->m_points.end(), m_drawPoints.begin());
        if (m_open)
            GlDrawMarchingAnts(m_drawPoints, dash, phase);
        else
            GlDrawMarchingAntsLoop(m_drawPoints, dash, phase);
    }
    gl.popMatrix();
}
