/*
 * Lets the user drag out an ellipse object, and passes shape values between the option panel, the
 * tool and a selected ellipse. The tool's two angles and two flags are the settings for the next
 * ellipse: ShowOptionPanel writes them to the panel and ApplyOptions reads them back. A press
 * tracks a rubber band in window pixels, which is normalised, tested for size, converted to canvas
 * coordinates and made into an object. EditSelected bypasses those settings and changes the
 * selected ellipse directly.
 */
#include "tools/elipse_tool.h"

#include "geometry/interaction/ellipse_arc_approx.h"
#include "geometry/interaction/path_tracker.h"
#include "scene/objects/elipse_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/undo/undo_step.h"
#include "tools/shape_tool_options.h"
#include "tools/shape_tool_support.h"
#include "tools/tool_context.h"
#include "tools/tool_panel_values.h"

namespace qm {

namespace {
constexpr float kFullTurnDegrees = 360.0f;
// A box this narrow or low is a click.
constexpr int kMinElipseExtent = 2;
} // namespace

// Both angles are in degrees and are changed in place. An equal pair such as 45 and 45 becomes 45
// and 46, so the arc has some extent.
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
    qm::ToolPanel* panel = qm::ShowToolOptionPanel(*this, m_context);
    if (auto* values = qm::PanelValuesOf<qm::ElipseValues>(*this)) {
        // Reading first keeps the panel's width and height, which the tool does not store; the
        // four settings are then laid over them.
        qm::ElipseValues v = values->ReadValues();
        v.startAngle = m_startAngle;
        v.endAngle = m_endAngle;
        v.fan = m_fan;
        v.circle = m_circle;
        values->ShowValues(v);
    }
    return panel;
}

void CElipseTool::ApplyOptions(CGraphObject* selected)
{
    (void)selected;
    auto* values = qm::PanelValuesOf<qm::ElipseValues>(*this);
    if (!values)
        return;
    const qm::ElipseValues v = values->ReadValues();
    m_startAngle = v.startAngle;
    m_endAngle = v.endAngle;
    m_fan = v.fan;
    m_circle = v.circle;
}

CElipseObject* CElipseTool::SelectedElipse() const
{
    return dynamic_cast<CElipseObject*>(m_context.Scene().GetSelectedObject());
}

bool CElipseTool::EditSelected(const qm::ElipseValues& values)
{
    CElipseObject* object = SelectedElipse();
    if (!object)
        return false;
    // Taken before the first field changes, so that the step holds the old shape.
    qm::UndoStep step = qm::UndoStep::ObjectState(m_context.Scene(), *object);
    object->m_startAngle = values.startAngle;
    object->m_endAngle = values.endAngle;
    object->m_pie = values.fan;
    object->m_circle = values.circle;
    object->m_width = static_cast<int32_t>(values.width);
    object->m_height = static_cast<int32_t>(values.height);
    // Without a rectangle: the stored width and height are used.
    object->Rebuild(nullptr);
    object->Invalidate(1);
    m_context.Scene().RefreshEditFrames();
    m_context.Scene().NotifyViews(nullptr, qm::kNotifyObjects);
    return true;
}

int CElipseTool::OnLButtonDown(const qm::CanvasInput& input)
{
    qm::DragWindow* canvas = m_context.Canvas();
    if (!canvas)
        return 0;
    qm::Rect band;
    {
        // The gate is held while the drag runs and released with this block, before the object is
        // created.
        qm::ToolSessionGate::Scope running(m_context.SessionGate());
        TrackEllipseRubberBand(band, m_startAngle, m_fan, m_endAngle, input.pt, *canvas, qm::kRubberBandColor,
                               m_circle);
        canvas->clearFeedback();
    }
    // Dragged in any direction, the band shows the shape in the normalised
    // box; the ellipse is made in the box the user saw.
    band = qm::normalizeRect(band);
    // Without the normalising above, a drag to the left would have a negative width and count as a
    // click. The test is in window pixels: a band 40 wide and 1 high selects.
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
