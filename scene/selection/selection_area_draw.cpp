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

// The ring's points at least a window pixel apart (the first and the last
// always kept): a traced outline of thousands of points steps a fraction of
// a pixel at a time when zoomed out, and those steps show nothing the ants
// would not.
template <class Points> void pixelSteps(const Points& points, float zoom, CPointFArray& out)
{
    const size_t n = points.size();
    out.SetSize(0);
    if (n == 0)
        return;
    const float least = zoom > 0.0f ? 1.0f / (zoom * zoom) : 0.0f;
    CPointF last = points[0];
    out.Add(last);
    for (size_t i = 1; i < n; ++i) {
        const CPointF& p = points[i];
        const float dx = p.x - last.x;
        const float dy = p.y - last.y;
        if (i + 1 == n || dx * dx + dy * dy >= least) {
            out.Add(p);
            last = p;
        }
    }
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
        pixelSteps(ring->m_points, view.GetZoom(), m_drawPoints);
        if (m_open)
            GlDrawMarchingAnts(m_drawPoints, dash, phase);
        else
            GlDrawMarchingAntsLoop(m_drawPoints, dash, phase);
    }
    gl.popMatrix();
}
