/*
 * Turns a press and two left-button drags into a star, and gives panel values to a star already
 * selected. The whole gesture runs inside OnLButtonDown: trackStar loops over the drag's events,
 * rebuilds the outline in window pixels and leaves ratio, direction and centre in the tool's
 * fields. The outer radius it returns decides between a click and a new object, whose path is
 * mapped to the canvas only then. The option panel shows and sets the same fields, so a dragged
 * ratio carries over to the next star.
 */
#include "tools/star_tool.h"

#include "geometry/angles.h"
#include "geometry/interaction/path_frame.h"
#include "scene/objects/star_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/undo/undo_step.h"
#include "tools/shape_tool_options.h"
#include "tools/shape_tool_support.h"
#include "tools/tool_context.h"
#include "tools/tool_panel_values.h"
#include "tools/tool_drag.h"

#include <cmath>

namespace {

// The first drag must span an outer radius this large to go on to the second.
constexpr float kMinStarRadiusForSecondDrag = 2.0f;
// And this large to make a star.
constexpr float kMinStarRadius = 3.0f;

CPointF toPointF(qm::Point p)
{
    return CPointF(static_cast<float>(p.x), static_cast<float>(p.y));
}

float distance(const CPointF& a, const CPointF& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

CStarTool::CStarTool(const qm::SubToolRow& row, qm::ToolContext& context) : CNamedTool(row), m_context(context) {}

qm::ToolPanel* CStarTool::ShowOptionPanel()
{
    qm::ToolPanel* panel = qm::ShowToolOptionPanel(*this, m_context);
    if (auto* values = qm::PanelValuesOf<qm::StarValues>(*this))
        values->ShowValues(Values());
    return panel;
}

qm::StarValues CStarTool::Values() const
{
    // The braces fill StarValues by position, so this order must follow the struct's fields.
    return {m_ratio, static_cast<uint32_t>(m_edgeCount), m_roundness, m_direction, m_size};
}

void CStarTool::ApplyOptions(CGraphObject* selected)
{
    (void)selected;
    auto* values = qm::PanelValuesOf<qm::StarValues>(*this);
    if (!values)
        return;
    const qm::StarValues v = values->ReadValues();
    m_edgeCount = static_cast<int32_t>(v.edgeCount);
    m_roundness = v.roundness;
    m_direction = v.direction;
    m_ratio = v.ratio;
    m_size = v.size;
}

CStarObject* CStarTool::SelectedStar() const
{
    return dynamic_cast<CStarObject*>(m_context.Scene().GetSelectedObject());
}

bool CStarTool::EditSelected(const qm::StarValues& values)
{
    CStarObject* star = SelectedStar();
    if (!star)
        return false;
    qm::UndoStep step = qm::UndoStep::ObjectState(m_context.Scene(), *star);
    star->SetSize(values.size);
    // The final 1 has the outline rebuilt from the new values; a freshly dragged star passes 0.
    star->SetParameters(values.ratio, static_cast<int>(values.edgeCount), values.roundness, values.direction, 1);
    star->Invalidate(1);
    m_context.Scene().RefreshEditFrames();
    m_context.Scene().NotifyViews(nullptr, qm::kNotifyObjects);
    return true;
}

int CStarTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    (void)point;
    window.setCursor(qm::DragCursor::Cross);
    return 1;
}

float CStarTool::trackStar(qm::Point press, CPathFrame& path)
{
    // Both drags are one tool drag: the mouse stays captured between them.
    // The right button gives up the second drag with the star as it is.
    qm::ToolDragOptions options;
    // The first release must reach the loop below, where it starts the second phase instead of
    // ending the drag.
    options.endOnLeftUp = false;
    qm::ToolDrag drag(m_context, options);
    const float n = static_cast<float>(m_edgeCount);
    // Ratio 1 puts the inner radius at outer * cosStep, the distance from the centre to the middle
    // of a regular n-gon's side. With 5 edges cosStep is about 0.809, so outer 50 gives inner
    // 40.5.
    const float cosStep = std::cos(qm::kStarPi / n);
    int phase = 1;
    float outer = 0.0f;
    CPointF corner = toPointF(press);
    qm::ToolDragEvent ev;
    while (drag.Next(ev)) {
        if (ev.kind == qm::MouseEventKind::LeftUp) {
            if (phase == 2 || outer < kMinStarRadiusForSecondDrag)
                break;
            // The second drag waits for its press; moves without the
            // button change nothing meanwhile.
            phase = 2;
            continue;
        }
        const qm::CanvasInput& in = ev.input;
        if (ev.kind != qm::MouseEventKind::Move || !in.leftButton() || in.pt == press)
            continue;
        const CPointF p = toPointF(in.pt);
        if (phase == 1)
            corner = p;
        // Press and corner are the ends of a diameter: (100,100) and (160,180) give centre
        // (130,140) and radius 50. The corner stays put in phase 2, and so do centre and outer
        // radius.
        m_centre =
            CPointF((static_cast<float>(press.x) + corner.x) * 0.5f, (static_cast<float>(press.y) + corner.y) * 0.5f);
        outer = distance(corner, m_centre);
        const float toPointer = distance(p, m_centre);
        const float inner = phase == 1 ? outer * cosStep * m_ratio : toPointer;
        if (toPointer > 0.0f) {
            // acos covers only 0 to 180 degrees, so a pointer above the centre (smaller y) takes
            // the full turn minus the angle: an offset of (30,-40) gives 53.1, then 306.9 degrees.
            const float a = std::acos((p.x - m_centre.x) / toPointer);
            m_direction = (p.y - m_centre.y < 0.0f ? 2.0f * qm::kStarPi - a : a) * qm::kRadToDeg;
        }
        BuildStarPath(path, m_centre, outer, inner, m_edgeCount, m_roundness, m_direction);
        drag.ShowFeedback(qm::PathFeedback(path));
        if (phase == 2 && outer * cosStep != 0.0f)
            m_ratio = inner / (outer * cosStep);
        // The panel follows the direction as the star turns.
        if (auto* values = qm::PanelValuesOf<qm::StarValues>(*this))
            values->ShowValues(Values());
    }
    return outer;
}

int CStarTool::OnLButtonDown(const qm::CanvasInput& input)
{
    CPathFrame path;
    path.SetClosed(1);
    const float outer = trackStar(input.pt, path);
    if (outer < kMinStarRadius) {
        qm::ClickSelect(m_context, input);
        return 1;
    }
    m_context.WindowPathToCanvas(path);
    m_context.Scene().ClearSelection();
    auto star = std::make_unique<CStarObject>(path, qm::ToolBrushOf(m_context));
    // The radius is in window pixels: 50 pixels at zoom 2 make a size of 25.
    star->SetSize(outer / m_context.Zoom());
    // On failure the star is destroyed here, and the selection stays cleared.
    if (!star->Refresh())
        return 0;
    star->CenterOrigin();
    // Without rebuilding: the dragged outline is the star's shape.
    star->SetParameters(m_ratio, m_edgeCount, m_roundness, m_direction, 0);
    qm::AddCreatedObject(m_context, std::move(star));
    return 1;
}
