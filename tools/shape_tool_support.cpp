/*
 * Gives the shape tools their shared steps: selecting by a click, finding the brush, turning a
 * path into a preview line, and filling a new object and adding it to the scene. LivePathWindow
 * stands between a path being edited and the canvas: each change of the path is flattened by
 * PathFeedback and shown, and the last preview is kept so that a repaint can put it back.
 */
#include "tools/shape_tool_support.h"

#include "geometry/bezier_flatten.h"
#include "geometry/interaction/path_frame.h"
#include "geometry/interaction/path_tracker.h"
#include "geometry/matrix3.h"
#include "geometry/scene_form.h"
#include "render/brushes/paint_brush.h"
#include "render/decorations/decoration.h"
#include "render/decorations/decoration_set.h"
#include "render/material/material.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/tool.h"
#include "scene/tool_manager.h"
#include "tools/tool_context.h"
#include "tools/tool_ids.h"

#include <cmath>

namespace qm {

namespace {

// Rounds to the nearest pixel, halves away from zero: 2.5 gives 3 and -2.5 gives -3. A plain cast
// would pull both towards zero.
Point roundPoint(const CPointF& p)
{
    return Point{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

} // namespace

void ClickSelect(ToolContext& context, const CanvasInput& press)
{
    CScene& scene = context.Scene();
    HitRecord hit;
    CGraphObject* object = scene.HitTestObjects(press.pt, hit);
    // A click on nothing clears the selection even with Control held. Control only matters on an
    // unselected object, which then joins the others; a click on a selected one leaves the whole
    // selection as it is.
    if (!object) {
        scene.ClearSelection();
        scene.NotifyViews(nullptr, kNotifyObjects);
    } else if (!object->m_selected) {
        if (!press.control())
            scene.ClearSelection();
        object->SetSelected(1);
        scene.NotifyViews(nullptr, kNotifyObjects);
    }
    context.Redraw();
}

const CPaintBrush& ToolBrushOf(ToolContext& context)
{
    // Static because a reference is returned; the fallback must outlive the call.
    static const CPaintBrush fallback;
    CTool* brushTool = context.Scene().GetToolManager().GetToolById(kToolBrush);
    if (brushTool && brushTool->GetBrush())
        return *brushTool->GetBrush();
    return fallback;
}

DragFeedback PathFeedback(const CPathFrame& path)
{
    DragFeedback feedback;
    feedback.colorRef = kRubberBandColor;
    CPointFArray points;
    path.FlattenToPoints(points);
    if (points.GetSize() == 0)
        return feedback;
    std::vector<Point> line;
    line.reserve(static_cast<size_t>(points.GetSize()) + 1);
    for (int i = 0; i < points.GetSize(); ++i)
        line.push_back(roundPoint(points[i]));
    if (path.IsClosed() && path.GetNodeCount() > 1) {
        // The closing segment, curved when the end nodes carry handles.
        const CPathNodeArray& nodes = path.Nodes();
        // With three nodes the closing piece runs from node 2 to node 0, using the way out of the
        // one and the way into the other.
        const int n = nodes.GetSize();
        const CPointF q[4] = {nodes[n - 1].m_anchor, nodes[n - 1].m_outControl, nodes[0].m_inControl,
                              nodes[0].m_anchor};
        CPointFArray closing;
        FlattenBezier(q, closing);
        for (int i = 0; i < closing.GetSize(); ++i)
            line.push_back(roundPoint(closing[i]));
        // Repeats the first pixel, so the outline meets itself exactly.
        line.push_back(line.front());
    }
    feedback.polylines.push_back(std::move(line));
    return feedback;
}

void FillWithCurrentStyle(const ToolContext& context, CGraphObject& object)
{
    CMaterial fill;
    if (!context.ReadMaterial(fill))
        return;
    CDecorationSet& set = object.GetDecorationSet();
    bool changed = false;
    for (int i = 0; i < set.GetCount(); ++i) {
        CDecoration* decoration = set.GetAt(i);
        if (decoration && decoration->GetKind() == kDecorationFace) {
            decoration->m_material = fill;
            changed = true;
        }
    }
    // Invalidated once after the loop, and not at all when the object has no face.
    if (changed)
        object.Invalidate(1);
}

CGraphObject* AddCreatedObject(ToolContext& context, std::unique_ptr<CGraphObject> object)
{
    CScene& scene = context.Scene();
    CGraphObject* raw = object.get();
    // Filled before it is added, so the material is already there when the step is made. The
    // object must not be null; afterwards the scene owns it and the result is a plain pointer.
    FillWithCurrentStyle(context, *raw);
    scene.AddObjectAsStep(std::move(object));
    raw->SetFrame(scene.GetCurrentFrame(), 1);
    context.Redraw();
    scene.NotifyViews(nullptr, kNotifyObjects);
    return raw;
}

LivePathWindow::LivePathWindow(DragWindow& canvas, CPathTracker& path) : ToolCanvasWindow(canvas), m_path(path)
{
    m_path.SetChangeCallback([this](DragWindow&) { showFeedback(PathFeedback(m_path)); });
    showFeedback(PathFeedback(m_path));
}

LivePathWindow::~LivePathWindow()
{
    // The callback holds this window's address, so it has to go before the window does.
    m_path.SetChangeCallback(nullptr);
    clearFeedback();
}

void LivePathWindow::repaint(const Rect* area)
{
    // The canvas paints first and the preview is shown again on top.
    m_canvas.repaint(area);
    if (!m_shown.empty())
        m_canvas.showFeedback(m_shown);
}

void LivePathWindow::showFeedback(const DragFeedback& feedback)
{
    m_shown = feedback;
    m_canvas.showFeedback(feedback);
}

void LivePathWindow::clearFeedback()
{
    // Emptied first, so that a repaint during the clearing finds nothing to show again.
    m_shown = DragFeedback{};
    m_canvas.clearFeedback();
}

} // namespace qm
