/*
 * Keeps an inner and an outer outline around an object, lets the user draw or edit them, and
 * mattes the selected object between them. Each outline exists twice, as a path of Bezier nodes
 * for editing and as a point list for drawing, saving and matting; both are in canvas coordinates,
 * and a change to the nodes must be followed by a new flattening. The pen mode decides whether a
 * press draws a new chosen outline or edits its path. During an edit the chosen path itself is in
 * window coordinates, marked by m_editing. The constructor loads the points and the destructor
 * saves them.
 */
#include "tools/extract_object_tool.h"

#include "geometry/bezier_fit.h"
#include "geometry/bezier_flatten.h"
#include "geometry/geometry2d.h"
#include "geometry/matrix3.h"
#include "geometry/raster/matting_solver.h"
#include "geometry/scene_form.h"
#include "geometry/view/gl_overlay.h"
#include "platform/data_folder.h"
#include "platform/work_progress.h"
#include "scene/objects/painter_object.h"
#include "scene/painter_commands.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/undo/undo_step.h"
#include "tools/free_hand_tool.h"
#include "tools/path_edit.h"
#include "tools/shape_tool_support.h"
#include "tools/tool_context.h"

#include <bit>
#include <cmath>

namespace qm {

namespace {

// Two four-byte floats, x and then y.
constexpr int kBytesPerPoint = 8;
constexpr int kMinFlattenedNodes = 4;
// Deleting nodes leaves a chosen outline of at least this many.
constexpr int kMinNodesToDelete = 3;
// The inverting line of a drawn outline.
constexpr uint32_t kOutlineStrokeColor = 0xFFFFFF;

float floatAt(const uint8_t* p)
{
    // The lowest byte comes first whatever the machine's own order: the bytes 00 00 80 3F give
    // 0x3F800000, which is 1.0.
    const uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return std::bit_cast<float>(bits);
}

void putFloat(std::vector<uint8_t>& out, float v)
{
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(bits >> shift));
}

// The matting of the paint object between the outlines as one undo step:
// its whole state before and after (the matting rewrites the alpha of
// every pixel, so pixel records of older steps must not paste over it).
// While it runs, the session gate and the modal progress keep every
// command and key away from the scene.
MattingReport matteAsOneStep(ToolContext& context, CPainterObject& painter, const CPointFArray& inner,
                             const CPointFArray& outer)
{
    CScene& scene = context.Scene();
    // Made before the matting, so that it holds the old state; End below closes it once the new
    // pixels are in place.
    UndoStep step = UndoStep::ObjectState(scene, painter);
    MattingReport report;
    {
        // The gate and the progress display are released with this block, before the object is
        // invalidated and the step is closed.
        ToolSessionGate::Scope running(context.SessionGate());
        const std::unique_ptr<WorkProgress> progress = context.BeginWorkProgress(kMattingStopHint);
        MattingOptions options;
        options.threads = context.WorkerThreads();
        options.progress = progress.get();
        report = painter.RunMatting(inner, outer, options);
    }
    painter.Invalidate(1);
    scene.SetModified(1);
    step.End();
    return report;
}

// The outline fitted to a stroke: a smooth stroke fits with one or two
// cubics, fewer nodes than an outline needs to flatten, so its segments are
// halved (the same curve) until there are enough.
void fitOutline(const CPointFArray& points, CPathNodeArray& nodes)
{
    nodes.RemoveAll();
    PointsToBezierPath(points, nodes, kOutlineFitError);
    // Each pass turns n nodes into 2n - 1, so 2 become 3 and then 5, and 3 become 5. With no node
    // or a single one there is no segment to halve, and the loop is skipped.
    while (nodes.GetSize() >= 2 && nodes.GetSize() < kMinFlattenedNodes) {
        CPathNodeArray halves;
        halves.Add(nodes[0]);
        for (int i = 0; i + 1 < nodes.GetSize(); ++i) {
            const CPointF q[4] = {nodes[i].m_anchor, nodes[i].m_outControl, nodes[i + 1].m_inControl,
                                  nodes[i + 1].m_anchor};
            // With x values 0, 30, 60, 90 the halves are 0, 15, 30, 45 and 45, 60, 75, 90. The new
            // node then has its anchor at 45 and its handles at 30 and 60.
            CPointF left[4], right[4];
            BezierSplitLeft(q, left, 0.5f);
            BezierSplitRight(q, right, 0.5f);
            // The node before the split is already in the new list and still has its long handle;
            // here it gets the shortened one. The end node's incoming handle is replaced below,
            // and its outgoing one when the next segment is split.
            halves[halves.GetSize() - 1].m_outControl = left[1];
            halves.Add(CPathNode{left[3], left[2], right[1], 1, 0});
            CPathNode next = nodes[i + 1];
            next.m_inControl = right[2];
            halves.Add(next);
        }
        nodes = halves;
    }
}

// The canvas view: canvas to window pixels, and back.
CMatrix3 canvasToWindow(const ToolContext& context)
{
    CMatrix3 m;
    context.View().GetViewMatrix(m);
    return m;
}
CMatrix3 windowToCanvas(const ToolContext& context)
{
    CMatrix3 m;
    context.View().GetInverseViewMatrix(m);
    return m;
}

void drawAntsInWindow(const CPointFArray& canvasPoints, const CMatrix3& view, unsigned phase)
{
    // The converted points go into a separate array, so the stored outline stays in canvas
    // coordinates.
    CPointFArray window;
    window.SetSize(canvasPoints.GetSize());
    for (int i = 0; i < canvasPoints.GetSize(); ++i)
        window[i] = view.Apply(canvasPoints[i]);
    GlDrawMarchingAntsLoop(window, 1, phase);
}

} // namespace

// Gives the whole outline or an empty one. A blob of 20 bytes is refused, since 20 leaves a
// remainder of 4 when divided by 8.
CPointFArray ReadOutlineBlob(const std::string& name)
{
    CPointFArray points;
    std::vector<uint8_t> bytes;
    if (!ReadDataBlob(name, bytes) || bytes.size() % kBytesPerPoint != 0)
        return points;
    for (size_t i = 0; i < bytes.size(); i += kBytesPerPoint) {
        const CPointF p(floatAt(&bytes[i]), floatAt(&bytes[i + 4]));
        // One infinite or NaN coordinate discards the points read so far as well.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return CPointFArray();
        points.Add(p);
    }
    return points;
}

int WriteOutlineBlob(const std::string& name, const CPointFArray& points)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(points.GetSize()) * kBytesPerPoint);
    for (int i = 0; i < points.GetSize(); ++i) {
        putFloat(bytes, points[i].x);
        putFloat(bytes, points[i].y);
    }
    return WriteDataBlob(name, bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace qm

// With fewer than four nodes, out is left as it was. Callers therefore empty it first, or the
// points of the previous shape would remain.
void FlattenOutline(const CPathNodeArray& nodes, CPointFArray& out)
{
    if (nodes.GetSize() < qm::kMinFlattenedNodes)
        return;
    // The open chain of segments, as a path flattens itself.
    CPathFrame path;
    path.SetNodes(nodes);
    path.FlattenToPoints(out);
}

CExtractObjectTool::CExtractObjectTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : CNamedTool(row), m_context(context)
{
    m_innerPoints = qm::ReadOutlineBlob(qm::kInnerOutlineBlob);
    m_outerPoints = qm::ReadOutlineBlob(qm::kOuterOutlineBlob);
    // Both outlines go through the same steps. Just the points are saved, so the nodes are fitted
    // again here; an outline without points keeps an empty path, which is still closed and given
    // its callback.
    for (auto [points, path] : {std::pair{&m_innerPoints, &m_innerPath}, std::pair{&m_outerPoints, &m_outerPath}}) {
        if (!points->IsEmpty()) {
            CPathNodeArray nodes;
            qm::fitOutline(*points, nodes);
            path->SetNodes(nodes);
        }
        path->SetClosed(1);
        // The callback keeps a reference to the context, which must outlive the paths.
        path->SetChangeCallback([&context](qm::DragWindow&) { context.Redraw(); });
    }
}

// The points are written, not the nodes, so edits to a path reach the next session through its
// flattened points.
CExtractObjectTool::~CExtractObjectTool()
{
    qm::WriteOutlineBlob(qm::kInnerOutlineBlob, m_innerPoints);
    qm::WriteOutlineBlob(qm::kOuterOutlineBlob, m_outerPoints);
}

qm::ToolPanel* CExtractObjectTool::ShowOptionPanel()
{
    qm::ToolPanel* panel = qm::ShowToolOptionPanel(*this, m_context);
    // A fresh panel starts with its own outline choice, so the tool takes it over. The pen mode
    // goes the other way, from the tool to the panel.
    if (auto* view = dynamic_cast<qm::ExtractObjectPanelView*>(panel))
        m_outlineChoice = view->GetOutlineChoice();
    return panel;
}

void CExtractObjectTool::ApplyOptions(CGraphObject* selected)
{
    (void)selected;
    if (auto* view = dynamic_cast<qm::ExtractObjectPanelView*>(GetOptionPanel())) {
        m_outlineChoice = view->GetOutlineChoice();
        m_penMode = view->GetPenMode();
    }
    // Both paths get the mode, so switching between the outlines needs no further setup.
    m_innerPath.SetEditMode(m_penMode);
    m_outerPath.SetEditMode(m_penMode);
    m_context.Redraw();
}

// Returns a copy to draw and hit-test, leaving the stored path in canvas coordinates.
CPathTracker CExtractObjectTool::windowPath()
{
    CPathTracker path;
    path.CopyFrom(chosenPath());
    path.SetClosed(1);
    // While an edit runs, the chosen path is already in window coordinates, and a second transform
    // would misplace it.
    if (!m_editing) {
        path.Transform(qm::canvasToWindow(m_context));
        path.UpdateBounds();
        // In the transform mode its frame is made around the window path.
        path.SetEditMode(qm::kEditSelectNodes);
        path.SetEditMode(m_penMode);
    }
    return path;
}

int CExtractObjectTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    // A new outline can start anywhere, so no hit test is needed.
    if (m_penMode == qm::kEditAddNodes) {
        window.setCursor(qm::DragCursor::Cross);
        return 1;
    }
    const CPathTracker path = windowPath();
    return qm::PathEditCursor(window, path, m_penMode, point, m_penMode == qm::kEditControls);
}

int CExtractObjectTool::OnLButtonDown(const qm::CanvasInput& input)
{
    return m_penMode == qm::kEditAddNodes ? drawOutline(input) : editOutline(input);
}

int CExtractObjectTool::drawOutline(const qm::CanvasInput& input)
{
    // Emptied before the stroke is tracked, so the old outline is gone from the canvas while the
    // new one is drawn.
    chosenPoints().RemoveAll();
    m_context.Redraw();
    const std::vector<qm::Point> samples = qm::TrackFreeHandStroke(m_context, input.pt, qm::kOutlineStrokeColor);
    // The samples are window pixels; the outline is stored in canvas coordinates so that it stays
    // on the picture when the view changes.
    const CMatrix3 toCanvas = qm::windowToCanvas(m_context);
    CPointFArray& points = chosenPoints();
    for (const qm::Point& p : samples)
        points.Add(toCanvas.Apply(CPointF(static_cast<float>(p.x), static_cast<float>(p.y))));
    // A stroke too short to fit leaves no outline, not the old one.
    CPathNodeArray nodes;
    qm::fitOutline(points, nodes);
    chosenPath().SetNodes(nodes);
    m_innerPath.SetClosed(1);
    m_outerPath.SetClosed(1);
    m_context.Redraw();
    return 1;
}

// Moves the chosen path into window coordinates, lets it handle the whole drag there, then moves
// it back and flattens it again. The order matters: m_editing may be set just while the path is in
// window coordinates, because windowPath and DrawFrameOutlines rely on it.
int CExtractObjectTool::editOutline(const qm::CanvasInput& input)
{
    qm::DragWindow* canvas = m_context.Canvas();
    if (!canvas)
        return 0;
    CPathTracker& path = chosenPath();
    path.SetClosed(1);
    path.Transform(qm::canvasToWindow(m_context));
    path.UpdateBounds();
    // The transform frame is made around the path as the window shows it.
    path.SetEditMode(qm::kEditSelectNodes);
    path.SetEditMode(m_penMode);
    m_editing = 1;
    {
        qm::ToolCanvasWindow window(*canvas);
        qm::ToolSessionGate::Scope running(m_context.SessionGate());
        path.OnLButtonDownEdit(window, input.pt);
    }
    path.Transform(qm::windowToCanvas(m_context));
    path.UpdateBounds();
    m_editing = 0;
    chosenPoints().RemoveAll();
    // The drag changed the nodes alone, so the points are made anew; below four nodes they stay
    // empty.
    FlattenOutline(path.Nodes(), chosenPoints());
    m_context.Redraw();
    return 1;
}

// While drawing, both outlines are shown as marching ants. In the edit modes just the other
// outline is, and the chosen one is drawn as a path with the current mode.
void CExtractObjectTool::DrawFrameOutlines(const qm::Rect& client)
{
    const CMatrix3 view = qm::canvasToWindow(m_context);
    if (m_penMode == qm::kEditAddNodes) {
        ++m_dashPhase;
        qm::drawAntsInWindow(m_innerPoints, view, static_cast<unsigned>(m_dashPhase));
        qm::drawAntsInWindow(m_outerPoints, view, static_cast<unsigned>(m_dashPhase));
    } else {
        qm::drawAntsInWindow(otherPoints(), view, static_cast<unsigned>(m_dashPhase));
    }
    // The phase is raised before drawing and reset after it, so the limit itself is still drawn
    // once before the count starts again.
    if (m_dashPhase >= qm::kOutlineDashPhases)
        m_dashPhase = 0;
    if (m_penMode == qm::kEditAddNodes)
        return;
    if (m_editing) {
        CPathTracker& path = chosenPath();
        // The nodes can move between two redraws of a running drag, so the bounds are renewed
        // before drawing.
        path.UpdateBounds();
        path.Draw(&client, 1);
    } else {
        windowPath().Draw(&client, 1);
    }
}

// Finds the paint object to matte, or null when nothing suitable is selected or the user declines
// the conversion.
CPainterObject* CExtractObjectTool::extractionTarget()
{
    CScene& scene = m_context.Scene();
    CGraphObject* selected = scene.GetSelectedObject();
    // A movie is turned down before any question is asked.
    if (!selected || selected->m_kind == qm::kKindMovie)
        return nullptr;
    if (auto* painter = dynamic_cast<CPainterObject*>(selected))
        return painter;
    // Without a way to ask, the conversion counts as declined.
    const auto& ask = scene.GetServices().askOkCancel;
    if (!ask || !ask(qm::kConvertToPainterPrompt))
        return nullptr;
    return MakePainterFromObject(scene, *selected);
}

void CExtractObjectTool::ExtractObject()
{
    // Flattened again from the nodes, because after drawing the lists hold the raw stroke samples
    // instead of the fitted curve.
    m_innerPoints.RemoveAll();
    FlattenOutline(m_innerPath.Nodes(), m_innerPoints);
    m_outerPoints.RemoveAll();
    FlattenOutline(m_outerPath.Nodes(), m_outerPoints);
    // Without both outlines every pixel would count as background.
    if (m_innerPoints.GetSize() < qm::kMinOutlinePoints || m_outerPoints.GetSize() < qm::kMinOutlinePoints) {
        m_context.ShowStatusText(qm::kOutlinesMissingText);
        return;
    }
    // Looked up after the outlines are checked, so no object is converted for an extraction that
    // cannot run.
    CPainterObject* painter = extractionTarget();
    if (!painter)
        return;
    qm::matteAsOneStep(m_context, *painter, m_innerPoints, m_outerPoints);
    CScene& scene = m_context.Scene();
    m_context.Redraw();
    scene.NotifyViews(nullptr, qm::kNotifyObjects);
}

void CExtractObjectTool::DeleteOutlinePoint()
{
    if (m_penMode != qm::kEditAddNodes) {
        CPathTracker& path = chosenPath();
        const int active = path.GetActiveNode();
        // An active node can be deleted from a path of three nodes, but not from one of two. When
        // fewer than four remain, the flattening below gives no points and the outline counts as
        // missing for ExtractObject.
        if (active >= 0 && path.GetNodeCount() >= qm::kMinNodesToDelete) {
            path.DeleteNodes(active);
            chosenPoints().RemoveAll();
            FlattenOutline(path.Nodes(), chosenPoints());
        }
    }
    m_context.Redraw();
}
