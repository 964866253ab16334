/*
 * Turns a button-down mouse drag into a curve object in the scene. A press runs the whole job
 * inside OnLButtonDown: the drag is tracked into window points, Bezier nodes are fitted to them,
 * the path is mapped to canvas space, and the object is created, added and selected for the arrow
 * tool. The closed and open tools share this path and differ in the settings key and closed flag
 * they hand to the protected constructor. The width lives in the tool between construction, which
 * reads it, and destruction, which writes it back.
 */
#include "tools/free_hand_tool.h"

#include "geometry/bezier_fit.h"
#include "geometry/interaction/path_frame.h"
#include "geometry/interaction/path_tracker.h"
#include "scene/objects/curver_object.h"
#include "scene/scene.h"
#include "scene/tool_manager.h"
#include "tools/shape_tool_options.h"
#include "tools/shape_tool_support.h"
#include "tools/tool_context.h"
#include "tools/tool_drag.h"
#include "tools/tool_ids.h"
#include "tools/tool_panel_values.h"

namespace qm {

namespace {
// Fewer samples than this make no curve.
constexpr size_t kMinFreeHandSamples = 4;
// How far the fitted curve may leave the samples, in window pixels.
constexpr float kFreeHandFitError = 3.0f;
} // namespace

void FitFreeHandStroke(const std::vector<Point>& samples, int closed, CPathFrame& path)
{
    path.SetClosed(closed);
    // The closed flag is already set here, but no nodes are written, so a caller passing a fresh
    // path recognises a short stroke by its node count.
    if (samples.size() < kMinFreeHandSamples)
        return;
    CPointFArray points;
    for (const Point& p : samples)
        points.Add(CPointF(static_cast<float>(p.x), static_cast<float>(p.y)));
    CPathNodeArray nodes;
    PointsToBezierPath(points, nodes, kFreeHandFitError);
    path.SetNodes(nodes);
}

std::vector<Point> TrackFreeHandStroke(ToolContext& context, Point start, uint32_t colorRef)
{
    // Seeding with the press point keeps samples.back() valid on the first move.
    std::vector<Point> samples{start};
    ToolDrag drag(context, ToolDragOptions{OtherInput::Swallow, false});
    ToolDragEvent ev;
    while (drag.Next(ev)) {
        // Hovering with the button up leaves no gap to bridge later.
        if (ev.kind != MouseEventKind::Move || !ev.input.leftButton() || ev.input.pt == samples.back())
            continue;
        samples.push_back(ev.input.pt);
        DragFeedback line;
        line.colorRef = colorRef;
        // The whole stroke is sent each time, not just its newest segment.
        line.polylines.push_back(samples);
        drag.ShowFeedback(line);
    }
    return samples;
}

} // namespace qm

CFreeHandShapeTool::CFreeHandShapeTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : CFreeHandShapeTool(row, context, qm::kProfileKeyFreehandWidth, 1)
{}

CFreeHandShapeTool::CFreeHandShapeTool(const qm::SubToolRow& row, qm::ToolContext& context, const char* widthKey,
                                       int closed)
    : CNamedTool(row), m_closed(closed), m_context(context), m_widthKey(widthKey)
{
    // The key pointer is kept and used again in the destructor, so it must outlive the tool.
    m_width = context.GetProfile().GetInt(qm::kProfileSectionPaint, m_widthKey, 1);
}

CFreeHandShapeTool::~CFreeHandShapeTool()
{
    m_context.GetProfile().WriteInt(qm::kProfileSectionPaint, m_widthKey, m_width);
}

int CFreeHandShapeTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    (void)point;
    window.setCursor(qm::DragCursor::Cross);
    return 1;
}

int CFreeHandShapeTool::OnLButtonDown(const qm::CanvasInput& input)
{
    const std::vector<qm::Point> samples = qm::TrackFreeHandStroke(m_context, input.pt, qm::kRubberBandColor);
    CPathFrame path;
    qm::FitFreeHandStroke(samples, m_closed, path);
    // Leaving before ClearSelection means a mere click keeps the current selection.
    if (path.GetNodeCount() <= 1)
        return 0;

    CScene& scene = m_context.Scene();
    // Mapping comes after the fit, so the fit error is measured in window pixels whatever the
    // canvas zoom.
    m_context.WindowPathToCanvas(path);
    scene.ClearSelection();
    auto curve = std::make_unique<CCurverObject>(path, m_width, qm::ToolBrushOf(m_context));
    if (!curve->Refresh())
        return 0;
    curve->CenterOrigin();
    CGraphObject* added = qm::AddCreatedObject(m_context, std::move(curve));
    // The unique_ptr was moved from above, so only the returned pointer may be used here.
    static_cast<CCurverObject*>(added)->SetStrokeWidth(m_width);
    // The new object is ready to be moved or shaped at once.
    CToolManager& tools = scene.GetToolManager();
    tools.SelectTool(tools.FindTool(qm::kToolArrow));
    return 1;
}

CFreeHandLineTool::CFreeHandLineTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : CFreeHandShapeTool(row, context, qm::kProfileKeyArblineWidth, 0)
{}

qm::ToolPanel* CFreeHandLineTool::ShowOptionPanel()
{
    qm::ToolPanel* panel = qm::ShowToolOptionPanel(*this, m_context);
    if (auto* values = qm::PanelValuesOf<qm::LineWidthValues>(*this))
        values->ShowValues({static_cast<uint32_t>(m_width)});
    return panel;
}

void CFreeHandLineTool::ApplyOptions(CGraphObject* selected)
{
    (void)selected;
    // Without a line-width page the tool keeps its present width.
    if (auto* values = qm::PanelValuesOf<qm::LineWidthValues>(*this))
        m_width = static_cast<int32_t>(values->ReadValues().width);
}
