#include "tools/elipse_tool.h"

#include "geometry/interaction/ellipse_arc_approx.h"
#include "geometry/interaction/path_tracker.h"
#include "scene/objects/elipse_object.h"
#include "scene/scene.h"
#include "tools/shape_tool_support.h"
#include "tools/tool_context.h"

namespace qm {

namespace {
constexpr float kFullTurnDegrees = 360.0f;
// A box this narrow or low is a click.
constexpr int kMinElipseExtent = 2;
} // namespace

void CorrectElipseAngles(float& start, float& end)
{
    if (start < end)
        return;
    if (start > end)
        start = kFullTurnDegrees - start;
    else
        end = start + 1.0f;
}

} // namespace qm

CElipseTool::CElipseTool(const qm::SubToolRow& row, qm::ToolContext& context) : CNamedTool(row), m_context(context) {}

qm::ToolPanel* CElipseTool::ShowOptionPanel()
{
    return qm::ShowToolOptionPanel(*this, m_context);
}

int CElipseTool::OnLButtonDown(const qm::CanvasInput& input)
{
    qm::DragWindow* canvas = m_context.Canvas();
    if (!canvas)
        return 0;
    qm::Rect band;
    {
        qm::ToolSessionGate::Scope running(m_context.SessionGate());
        TrackEllipseRubberBand(band, m_startAngle, m_fan, m_endAngle, input.pt, *canvas, qm::kRubberBandColor,
                               m_circle);
        canvas->clearFeedback();
    }
    // Dragged in any direction, the band shows the shape in the normalised
    // box; the ellipse is made in the box the user saw.
    band = qm::normalizeRect(band);
    if (band.width() < qm::kMinElipseExtent || band.height() < qm::kMinElipseExtent) {
        qm::ClickSelect(m_context, input);
        return 1;
    }
    const qm::Rect box = m_context.WindowRectToCanvas(band);
    auto object = std::make_unique<CElipseObject>();
    object->m_startAngle = m_startAngle;
    object->m_endAngle = m_endAngle;
    object->m_pie = m_fan;
    object->m_circle = m_circle;
    object->Rebuild(&box);
    object->SetPosition(CPointF(static_cast<float>(box.left), static_cast<float>(box.top)));
    qm::AddCreatedObject(m_context, std::move(object));
    return 1;
}
