/*
 * Holds an editable path as an array of nodes, each an anchor with an incoming and an outgoing
 * control point, and builds, edits, scales and stores it. A segment runs from one anchor through
 * that node's out control and the next node's in control to the next anchor; a closed path has one
 * more, from the last node back to node 0. Edits of the geometry finish with UpdateBounds, which
 * recomputes the bounds from the nodes but keeps their mirrored state. Three nodes of the arc type
 * are instead read as points on a circle, found by CircleThroughPoints. An index of -1 stands for
 * no node.
 */
#include "geometry/interaction/path_frame.h"

#include "geometry/bezier_flatten.h"
#include "geometry/geometry2d.h"
#include "platform/archive.h"
#include "platform/version_record.h"

#include <algorithm>
#include <cmath>

namespace qm {
uint32_t g_pathLineColor = kDefaultPathLineColor;
uint32_t g_pathSelectedColor = kDefaultPathSelectedColor;

namespace {
// While no query is installed the modifier counts as up, so selecting replaces the old selection.
ModifierQuery g_modifierQuery = nullptr;

// A circle bigger than this counts as none: the three points are as good as
// collinear.
constexpr float kMaxArcRadius = 1000.0f;
// A type 8 node move stops bisecting once the last good position and the
// rejected one are this close.
constexpr float kArcMoveResolution = 2.0f;
// Controls no farther than this from their anchor count as retracted.
constexpr float kRetractedDistance = 0.1f;
constexpr float kExtendLength = 20.0f;
constexpr float kEpsilon = 1e-6f;
constexpr float kMirrorEpsilon = 0.0001f;
// Both the old and the new control arm must be longer than this for a smooth node to turn its
// other arm.
constexpr float kTurnMinLength = 1.0f;
constexpr float kOnAnchorEpsilon = 1e-8f;
// Bytes of one node in the record when its selected flag is present / absent.
constexpr uint64_t kNodeRecordBytesOld = 28;

int32_t roundAway(float v)
{
    // std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3; the truncation
    // then only changes the type.
    return truncToInt(std::round(v));
}

void offsetNode(CPathNode& n, const CPointF& d)
{
    // Controls are stored as absolute positions, not relative to the anchor, so they have to move
    // with it to keep the curve's shape.
    n.m_anchor += d;
    n.m_inControl += d;
    n.m_outControl += d;
}

bool circleExists(const CPointF& a, const CPointF& b, const CPointF& c)
{
    const qm::Rect r = CircleThroughPoints(a, b, c, nullptr, nullptr);
    // Failure is reported as an empty rect. A circle whose radius truncates to 0 has equal edges
    // too and also counts as none.
    return r.left != r.right;
}

CPathNode makeNode(float x, float y)
{
    // Value initialisation clears the smooth and selected flags; with both controls on the anchor
    // the node adds no bend of its own.
    CPathNode n{};
    n.m_anchor = CPointF(x, y);
    n.m_inControl = n.m_anchor;
    n.m_outControl = n.m_anchor;
    return n;
}

CPathNode makeNode(float x, float y, CPointF in, CPointF out)
{
    CPathNode n = makeNode(x, y);
    n.m_inControl = in;
    n.m_outControl = out;
    return n;
}

} // namespace

void SetSelectionModifierQuery(ModifierQuery query)
{
    g_modifierQuery = query;
}

bool IsSelectionModifierDown()
{
    return g_modifierQuery && g_modifierQuery();
}

} // namespace qm

CPathFrame::CPathFrame() : m_transformFrame(std::make_unique<CTransformFrame>())
{
    Reset();
}

CPathFrame::~CPathFrame() = default;

// The copy gets a transform frame of its own; CopyFrom does not carry over the rect held in the
// other's frame.
CPathFrame::CPathFrame(const CPathFrame& other) : m_transformFrame(std::make_unique<CTransformFrame>())
{
    CopyFrom(other);
}

CPathFrame& CPathFrame::operator=(const CPathFrame& other)
{
    CopyFrom(other);
    return *this;
}

// Leaves the type, the closed flag and the edit mode alone. BuildShape relies on this, as it
// stores the new type before it calls Reset.
void CPathFrame::Reset()
{
    m_handleMode = qm::kHandleModeNodes;
    m_bounds = qm::Rect{};
    m_currentNode = -1;
    m_origin = qm::Point{};
    m_nodes.RemoveAll();
}

void CPathFrame::CopyFrom(const CPathFrame& other)
{
    if (this == &other)
        return;
    m_bounds = other.m_bounds;
    m_nodes.Copy(other.m_nodes);
    m_currentNode = other.m_currentNode;
    m_handleMode = other.m_handleMode;
    m_editMode = other.m_editMode;
    m_origin = other.m_origin;
    m_type = other.m_type;
    m_closed = other.m_closed;
}

// Floats are compared exactly, and selection, current node and modes count as well, so two paths
// of the same shape can still differ.
int CPathFrame::Equals(const CPathFrame& other) const
{
    if (!(m_bounds == other.m_bounds) || m_currentNode != other.m_currentNode || m_handleMode != other.m_handleMode ||
        m_editMode != other.m_editMode || !(m_origin == other.m_origin) || m_type != other.m_type ||
        m_closed != other.m_closed || m_nodes.GetSize() != other.m_nodes.GetSize())
        return 0;
    for (int i = 0; i < m_nodes.GetSize(); ++i) {
        const CPathNode& a = m_nodes[i];
        const CPathNode& b = other.m_nodes[i];
        if (!(a.m_anchor == b.m_anchor) || !(a.m_inControl == b.m_inControl) || !(a.m_outControl == b.m_outControl) ||
            a.m_smooth != b.m_smooth || a.m_selected != b.m_selected)
            return 0;
    }
    return 1;
}

void CPathFrame::SetEditMode(int mode)
{
    // Only the change into transform mode loads the frame from the hit rect; setting the same mode
    // again keeps the rect the frame has by then.
    if (mode == qm::kEditTransform && m_editMode != qm::kEditTransform)
        m_transformFrame->SetRect(CRectF(GetHitRect()));
    m_editMode = mode;
}

qm::Rect CPathFrame::GetHitRect() const
{
    // The bounds may be mirrored after a drag across the opposite edge. Sorting first, so that
    // left 50 and right 10 become 10 and 50, makes the margin widen the rect.
    qm::Rect r{std::min(m_bounds.left, m_bounds.right), std::min(m_bounds.top, m_bounds.bottom),
               std::max(m_bounds.left, m_bounds.right), std::max(m_bounds.top, m_bounds.bottom)};
    r.left -= qm::kHitRectMargin;
    r.top -= qm::kHitRectMargin;
    r.right += qm::kHitRectMargin;
    r.bottom += qm::kHitRectMargin;
    return r;
}

// A which of 0 picks the incoming control, any other value the outgoing one. The index is not
// checked here; callers test it with validIndex first.
CPointF& CPathFrame::control(int index, int which)
{
    CPathNode& n = m_nodes[index];
    return which == 0 ? n.m_inControl : n.m_outControl;
}

const CPointF& CPathFrame::control(int index, int which) const
{
    const CPathNode& n = m_nodes[index];
    return which == 0 ? n.m_inControl : n.m_outControl;
}

// --- nodes ---

void CPathFrame::SetNodes(const CPathNodeArray& nodes)
{
    // Reset clears the current node, so it is remembered here and put back only if the new array
    // still has that index.
    const int current = m_currentNode;
    Reset();
    m_nodes.Copy(nodes);
    UpdateBounds();
    if (validIndex(current))
        m_currentNode = current;
}

void CPathFrame::GetNodes(CPathNodeArray& out) const
{
    out.Copy(m_nodes);
    // The caller receives positions relative to the origin, while the stored nodes stay as they
    // are: with origin (10, 5) a node at (30, 25) is returned as (20, 20).
    const CPointF d(static_cast<float>(-m_origin.x), static_cast<float>(-m_origin.y));
    for (CPathNode& n : out)
        qm::offsetNode(n, d);
}

void CPathFrame::AddNode(float x, float y, const CPointF* controls)
{
    CPathNode n = qm::makeNode(x, y);
    // The array must hold two points, incoming control first. Null leaves both controls on the
    // anchor.
    if (controls) {
        n.m_inControl = controls[0];
        n.m_outControl = controls[1];
    }
    m_nodes.Add(n);
    UpdateBounds();
}

void CPathFrame::InsertNodeOnSegment(int segment, float t)
{
    const int n = m_nodes.GetSize();
    // A closed path of four nodes has four segments, an open one three. With no nodes the count is
    // 0 or -1, so the range test returns before the modulo by n.
    const int segments = m_closed ? n : n - 1;
    if (segment < 0 || segment >= segments)
        return;
    const int next = (segment + 1) % n;
    const CPointF q[4] = {m_nodes[segment].m_anchor, m_nodes[segment].m_outControl, m_nodes[next].m_inControl,
                          m_nodes[next].m_anchor};
    CPointF left[4];
    CPointF right[4];
    SplitBezier(q, left, right, t);
    // Splitting keeps the curve's shape only if the two outer controls shrink with it. They are
    // written before the insertion, which shifts the indices from next upwards.
    m_nodes[segment].m_outControl = left[1];
    m_nodes[next].m_inControl = right[2];
    // On the closing segment next is 0, so the new node becomes node 0 and the old ones move up by
    // one; around the loop it still lies between the former last and first nodes.
    m_nodes.InsertAt(next, qm::makeNode(left[3].x, left[3].y, left[2], right[1]));
    UpdateBounds();
}

// The arc type removes the one node named by index and returns 0. Other types ignore index, remove
// the selected nodes and return -1.
int CPathFrame::DeleteNodes(int index)
{
    if (m_type == qm::kShapeArc) {
        if (!validIndex(index))
            return -1;
        m_nodes.RemoveAt(index);
        const int n = m_nodes.GetSize();
        // The node that moved into the gap becomes current, or the new last one: removing index 2
        // of three nodes leaves two and makes 1 current.
        m_currentNode = n == 0 ? -1 : std::min(index, n - 1);
        UpdateBounds();
        return 0;
    }
    // Runs backwards so that a removal shifts only nodes already visited.
    for (int i = m_nodes.GetSize() - 1; i >= 0; --i) {
        if (m_nodes[i].m_selected)
            m_nodes.RemoveAt(i);
    }
    // The current node's index may now be past the end: handles and hit
    // tests would read outside the array.
    if (!validIndex(m_currentNode))
        m_currentNode = -1;
    UpdateBounds();
    return -1;
}

int CPathFrame::CanDeleteSelectedNodes() const
{
    if (m_type == qm::kShapeArc)
        return 0;
    const int selected = CountSelectedNodes();
    if (selected == 0)
        return 0;
    const int left = m_nodes.GetSize() - selected;
    // A closed path must keep three nodes and an open one two: of four closed nodes one may go,
    // but not two. DeleteNodes does not apply this limit itself, so callers have to ask first.
    return left >= (m_closed ? 3 : 2) ? 1 : 0;
}

int CPathFrame::CountSelectedNodes() const
{
    int count = 0;
    for (const CPathNode& n : m_nodes)
        count += n.m_selected ? 1 : 0;
    return count;
}

int CPathFrame::FirstSelectedNode() const
{
    for (int i = 0; i < m_nodes.GetSize(); ++i) {
        if (m_nodes[i].m_selected)
            return i;
    }
    return -1;
}

void CPathFrame::ClearSelection()
{
    for (CPathNode& n : m_nodes)
        n.m_selected = 0;
}

void CPathFrame::SelectNode(int index)
{
    // Without the modifier the old selection goes even when index names no node, so selecting -1
    // deselects everything.
    if (!qm::IsSelectionModifierDown())
        ClearSelection();
    if (validIndex(index))
        m_nodes[index].m_selected = 1;
}

void CPathFrame::SelectNodesInRect(const qm::Rect& r)
{
    if (!qm::IsSelectionModifierDown())
        ClearSelection();
    for (CPathNode& n : m_nodes) {
        const int32_t x = qm::truncToInt(n.m_anchor.x);
        const int32_t y = qm::truncToInt(n.m_anchor.y);
        // Right and bottom are exclusive, and the edges are not sorted here: a rect with left
        // greater than right selects nothing.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            n.m_selected = 1;
    }
}

// The selected node with the lowest index takes precedence over the current node; the result is -1
// when there is neither.
int CPathFrame::GetActiveNode() const
{
    const int first = FirstSelectedNode();
    return first >= 0 ? first : m_currentNode;
}

void CPathFrame::SetCurrentNode(int index)
{
    m_currentNode = validIndex(index) ? index : -1;
}

// Sets only the flag. The controls stay where they are until AlignOppositeControl or a control
// move brings them into line.
void CPathFrame::SetNodeSmooth(int index, int flag)
{
    if (validIndex(index))
        m_nodes[index].m_smooth = flag;
}

int CPathFrame::IsNodeSmooth(int index) const
{
    return validIndex(index) ? m_nodes[index].m_smooth : 0;
}

float CPathFrame::GetControlLength(int index, int which) const
{
    if (!validIndex(index))
        return 0.0f;
    return (control(index, which) - m_nodes[index].m_anchor).Length();
}

// An index that names no node yields two lengths of 0 and therefore counts as retracted.
int CPathFrame::IsNodeRetracted(int index) const
{
    return GetControlLength(index, 0) <= qm::kRetractedDistance && GetControlLength(index, 1) <= qm::kRetractedDistance
               ? 1
               : 0;
}

void CPathFrame::RetractControls(int index)
{
    if (!validIndex(index))
        return;
    CPathNode& n = m_nodes[index];
    n.m_inControl = n.m_anchor;
    n.m_outControl = n.m_anchor;
    UpdateBounds();
}

void CPathFrame::ExtendControls(int index)
{
    const int n = m_nodes.GetSize();
    if (n < 2 || !validIndex(index))
        return;
    CPathNode& node = m_nodes[index];
    // Adding n before the modulo keeps index 0 from going negative. The neighbours wrap round on
    // open paths as well.
    const CPointF p = m_nodes[(index + n - 1) % n].m_anchor;
    const CPointF q = m_nodes[(index + 1) % n].m_anchor;
    // Points from the next node to the previous one, so the incoming control faces the previous
    // node. With neighbours at (0, 0) and (100, 0), u is (-20, 0): the incoming control lies 20 to
    // the left of the anchor, the outgoing one 20 to the right.
    const CPointF d = p - q;
    if (std::fabs(d.x) > qm::kEpsilon || std::fabs(d.y) > qm::kEpsilon) {
        const CPointF u = d.Scaled(qm::kExtendLength / d.Length());
        node.m_inControl = node.m_anchor + u;
        node.m_outControl = node.m_anchor - u;
    } else {
        // Neighbours at the same place give no direction, as in a path of two nodes, where both
        // are the same node. The x axis is used instead of dividing by a zero length.
        node.m_inControl.x = node.m_anchor.x + qm::kExtendLength;
        node.m_outControl.x = node.m_anchor.x - qm::kExtendLength;
    }
    UpdateBounds();
}

void CPathFrame::AlignOppositeControl(int index, int which)
{
    if (!validIndex(index))
        return;
    const CPointF anchor = m_nodes[index].m_anchor;
    const CPointF v = control(index, which) - anchor;
    CPointF& opposite = control(index, which == 0 ? 1 : 0);
    const float oppositeLength = (opposite - anchor).Length();
    const float length = v.Length();
    // A control on its anchor has no direction to copy, and a retracted opposite control is meant
    // to stay retracted.
    if (oppositeLength <= qm::kEpsilon || length <= qm::kEpsilon)
        return;
    // Only the direction changes, the opposite control keeps its own length. With the anchor at
    // (0, 0), a control at (3, 4) and an opposite length of 10, the opposite control goes to (-6,
    // -8).
    opposite = anchor - v.Scaled(oppositeLength / length);
    UpdateBounds();
}

// --- geometry ---

void CPathFrame::BuildShape(int type, const qm::Rect* rect, float param)
{
    if (!rect)
        return;
    // Stored first because UpdateBounds treats the arc type differently.
    m_type = type;
    // For a type outside this range the existing nodes stay; only the type and the bounds are
    // updated.
    if (type >= qm::kShapeRectangle && type <= qm::kShapeEllipse) {
        Reset();
        const float l = static_cast<float>(rect->left);
        const float t = static_cast<float>(rect->top);
        const float r = static_cast<float>(rect->right);
        const float b = static_cast<float>(rect->bottom);
        const float w = r - l;
        const float h = b - t;
        const float cx = (l + r) * 0.5f;
        const float cy = (t + b) * 0.5f;
        auto add = [this](float x, float y) { m_nodes.Add(qm::makeNode(x, y)); };
        auto addC = [this](float x, float y, CPointF in, CPointF out) { m_nodes.Add(qm::makeNode(x, y, in, out)); };
        switch (type) {
        case qm::kShapeRectangle:
            add(l, t);
            add(r, t);
            add(r, b);
            add(l, b);
            break;
        case qm::kShapeTriangleRight:
            add(l, t);
            add(l, b);
            add(r, (t + b) * 0.5f);
            break;
        case qm::kShapeArrowLeft:
        case qm::kShapeArrowRight:
            // Outline of a left arrow: the tip at mid height, the head up to cx, and a shaft over
            // the middle half of the height, from 25 to 75 when h is 100.
            add(l, cy);
            add(cx, b);
            add(cx, t + 0.75f * h);
            add(r, t + 0.75f * h);
            add(r, t + 0.25f * h);
            add(cx, t + 0.25f * h);
            add(cx, t);
            break;
        case qm::kShapeArrowUp:
        case qm::kShapeArrowDown:
            add(cx, t);
            add(r, cy);
            add(l + 0.75f * w, cy);
            add(l + 0.75f * w, b);
            add(l + 0.25f * w, b);
            add(l + 0.25f * w, cy);
            add(l, cy);
            break;
        case qm::kShapeRoundRect: {
            // The distance from each corner at which its curve begins; the controls lie halfway to
            // the corner. With param 10 the top left curve meets the top edge at l + 10 and has
            // its control at l + 5. Controls left on their anchors keep the sides straight.
            const float k = param;
            const float k2 = param / 2.0f;
            addC(l + k, t, CPointF(l + k2, t), CPointF(l + k, t));
            addC(r - k, t, CPointF(r - k, t), CPointF(r - k2, t));
            addC(r, t + k, CPointF(r, t + k2), CPointF(r, t + k));
            addC(r, b - k, CPointF(r, b - k), CPointF(r, b - k2));
            addC(r - k, b, CPointF(r - k2, b), CPointF(r - k, b));
            addC(l + k, b, CPointF(l + k, b), CPointF(l + k2, b));
            addC(l, b - k, CPointF(l, b - k2), CPointF(l, b - k));
            addC(l, t + k, CPointF(l, t + k), CPointF(l, t + k2));
            break;
        }
        case qm::kShapeBar: {
            // Stays zero when the rect has no extent, which avoids a division by zero; the four
            // corners then fall on one point.
            CPointF u(0.0f, 0.0f);
            if (w != 0.0f || h != 0.0f) {
                const float len = std::sqrt(w * w + h * h);
                u = CPointF(w / len, h / len);
            }
            // Perpendicular to the bar's axis with length param, so param is half the thickness: a
            // horizontal bar with 5 gets corners 5 above and 5 below its axis.
            const CPointF n(-u.y * param, u.x * param);
            const CPointF a(l, t);
            const CPointF e(r, b);
            for (const CPointF& p : {a + n, a - n, e - n, e + n})
                add(p.x, p.y);
            break;
        }
        case qm::kShapeArc:
            // Three points on the circle rather than corners of an outline; UpdateBounds takes the
            // bounds from the circle through them.
            add(static_cast<float>((rect->left + rect->right) / 2), t);
            add(r, b);
            add(l, b);
            break;
        case qm::kShapeEllipse: {
            const float a = w * 0.5f;
            const float bb = h * 0.5f;
            // Comes to 13/24 of the half axis, so 48 gives 24 + 2 = 26. This is close to the
            // factor of about 0.552 commonly used to approximate a quarter circle with one cubic.
            const float ka = a / 2.0f + a / 24.0f;
            const float kb = bb / 2.0f + bb / 24.0f;
            addC(l + a, t, CPointF(l + a - ka, t), CPointF(l + a + ka, t));
            addC(r, t + bb, CPointF(r, t + bb - kb), CPointF(r, t + bb + kb));
            addC(l + a, b, CPointF(l + a + ka, b), CPointF(l + a - ka, b));
            addC(l, t + bb, CPointF(l, t + bb + kb), CPointF(l, t + bb - kb));
            break;
        }
        default:
            break;
        }
        if (type >= qm::kShapeArrowLeft && type <= qm::kShapeArrowDown) {
            // The right and down arrows are the left and up ones turned about
            // the integer centre; all four pass through the same mapping.
            const bool turned = type == qm::kShapeArrowRight || type == qm::kShapeArrowDown;
            const CPointF c(static_cast<float>((rect->left + rect->right) / 2),
                            static_cast<float>((rect->top + rect->bottom) / 2));
            CMatrix3 m;
            m.SetTranslation(CPointF(-c.x, -c.y));
            CMatrix3 rot;
            rot.SetRotation(turned ? 180.0f : 0.0f);
            CMatrix3 back;
            back.SetTranslation(c);
            // A rotation turns about the origin, so the centre has to be moved there before the
            // turn and back after it.
            m.Multiply(rot).Multiply(back);
            for (CPathNode& node : m_nodes) {
                m.Transform(node.m_anchor, node.m_anchor);
                m.Transform(node.m_inControl, node.m_inControl);
                m.Transform(node.m_outControl, node.m_outControl);
            }
        }
    }
    UpdateBounds();
}

void CPathFrame::OffsetNodes(const qm::Point& d)
{
    Offset(d.x, d.y);
}

void CPathFrame::Offset(int dx, int dy)
{
    const CPointF d(static_cast<float>(dx), static_cast<float>(dy));
    for (CPathNode& n : m_nodes)
        qm::offsetNode(n, d);
    UpdateBounds();
}

void CPathFrame::Transform(const CMatrix3& m)
{
    for (CPathNode& n : m_nodes) {
        // Source and destination are the same point here, so CMatrix3::Transform has to read both
        // coordinates before it writes either.
        m.Transform(n.m_anchor, n.m_anchor);
        m.Transform(n.m_inControl, n.m_inControl);
        m.Transform(n.m_outControl, n.m_outControl);
    }
    UpdateBounds();
}

void CPathFrame::UpdateBounds()
{
    const int n = m_nodes.GetSize();
    // An empty path keeps its last bounds, as there is nothing to measure.
    if (n == 0)
        return;
    if (m_type == qm::kShapeArc && n == 3) {
        const qm::Rect c =
            CircleThroughPoints(m_nodes[0].m_anchor, m_nodes[1].m_anchor, m_nodes[2].m_anchor, nullptr, nullptr);
        // Collinear points or too large a circle give an empty rect; the box around the nodes is
        // used then.
        if (c.left != c.right) {
            m_bounds = c;
            return;
        }
    }
    float minX = m_nodes[0].m_anchor.x;
    float maxX = minX;
    float minY = m_nodes[0].m_anchor.y;
    float maxY = minY;
    for (const CPathNode& node : m_nodes) {
        // A Bezier curve stays within the hull of its four points, so including the controls
        // encloses the curve without flattening it, though the box can be larger than the curve.
        for (const CPointF& p : {node.m_anchor, node.m_inControl, node.m_outControl}) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    // The order of the old edges is read before they are overwritten. If right was less than left,
    // the high x goes to left again, so a mirrored frame stays mirrored through later edits.
    const bool mirroredX = m_bounds.right < m_bounds.left;
    const bool mirroredY = m_bounds.bottom < m_bounds.top;
    const int32_t lo_x = qm::truncToInt(minX);
    const int32_t hi_x = qm::truncToInt(maxX);
    const int32_t lo_y = qm::truncToInt(minY);
    const int32_t hi_y = qm::truncToInt(maxY);
    m_bounds.left = (mirroredX ? hi_x : lo_x) - qm::kBoundsMargin;
    m_bounds.right = (mirroredX ? lo_x : hi_x) + qm::kBoundsMargin;
    m_bounds.top = (mirroredY ? hi_y : lo_y) - qm::kBoundsMargin;
    m_bounds.bottom = (mirroredY ? lo_y : hi_y) + qm::kBoundsMargin;
}

void CPathFrame::FlattenToPoints(CPointFArray& out) const
{
    const int n = m_nodes.GetSize();
    if (n == 0)
        return;
    // Covers the segments between consecutive nodes, without the closing one, and appends to
    // whatever out already holds.
    for (int i = 0; i + 1 < n; ++i) {
        const CPointF q[4] = {m_nodes[i].m_anchor, m_nodes[i].m_outControl, m_nodes[i + 1].m_inControl,
                              m_nodes[i + 1].m_anchor};
        out.Add(q[0]);
        FlattenBezier(q, out);
    }
    out.Add(m_nodes[n - 1].m_anchor);
}

qm::Rect CPathFrame::GetNodeSegmentsBounds(int index) const
{
    const int n = m_nodes.GetSize();
    qm::Rect r;
    if (!validIndex(index))
        return r;
    bool first = true;
    // Moving a node changes the segments on both sides of it, which reach to its neighbours. With
    // four nodes, index 0 visits 3, 0 and 1.
    for (int k : {(index + n - 1) % n, index, (index + 1) % n}) {
        const CPathNode& node = m_nodes[k];
        for (const CPointF& p : {node.m_anchor, node.m_inControl, node.m_outControl})
            qm::includePoint(r, first, qm::roundAway(p.x), qm::roundAway(p.y));
    }
    r.left -= qm::kBoundsMargin;
    r.top -= qm::kBoundsMargin;
    r.right += qm::kBoundsMargin;
    r.bottom += qm::kBoundsMargin;
    return r;
}

qm::Rect CPathFrame::GetSelectionBounds() const
{
    qm::Rect r;
    for (int i = 0; i < m_nodes.GetSize(); ++i) {
        if (m_nodes[i].m_selected)
            r = qm::unionRect(r, GetNodeSegmentsBounds(i));
    }
    return r;
}

// --- editing ---

void CPathFrame::MoveNode(int index, float x, float y)
{
    if (!validIndex(index))
        return;
    CPathNode& node = m_nodes[index];
    const CPointF target(x, y);
    if (m_type != qm::kShapeArc) {
        qm::offsetNode(node, target - node.m_anchor);
        // Adding a rounded difference can miss the target by a last digit, so the anchor is set
        // exactly.
        node.m_anchor = target;
        UpdateBounds();
        return;
    }
    // The position before the move is the starting good one, and the node falls back to it if no
    // midpoint gives a circle.
    CPointF good = node.m_anchor;
    node.m_anchor = target;
    auto circleOk = [this]() {
        // Only three nodes define a circle; with any other count each position is accepted.
        return m_nodes.GetSize() != 3 ||
               qm::circleExists(m_nodes[0].m_anchor, m_nodes[1].m_anchor, m_nodes[2].m_anchor);
    };
    if (!circleOk()) {
        // Bisect towards the target until the last position that still
        // defines a circle lies within the resolution of a rejected one.
        CPointF bad = target;
        // Each round halves the gap: a distance of 16 shrinks to 8, 4, 2 and 1, and then the loop
        // ends.
        while ((bad - good).Length() >= qm::kArcMoveResolution) {
            const CPointF mid((good.x + bad.x) / 2.0f, (good.y + bad.y) / 2.0f);
            node.m_anchor = mid;
            if (circleOk())
                good = mid;
            else
                bad = mid;
        }
        // The last position tried may have been a rejected one.
        node.m_anchor = good;
    }
    UpdateBounds();
}

void CPathFrame::MoveControlPoint(int index, int which, float x, float y)
{
    if (!validIndex(index))
        return;
    CPathNode& node = m_nodes[index];
    const CPointF p(x, y);
    CPointF& moved = control(index, which);
    CPointF& opposite = control(index, which == 0 ? 1 : 0);
    // This type keeps the two controls opposite each other whatever the smooth flag says. With the
    // anchor at (0, 0), moving one to (0, 5) puts an opposite control of length 3 at (0, -3).
    if (m_type == qm::kShapeControlPath) {
        CPointF v = node.m_anchor - p;
        const float len = v.Length();
        if (len > qm::kMirrorEpsilon) {
            v = v.Scaled(1.0f / len);
            const float oppositeLength = (opposite - node.m_anchor).Length();
            if (oppositeLength > qm::kMirrorEpsilon)
                opposite = node.m_anchor + v.Scaled(oppositeLength);
        }
    } else if (node.m_smooth) {
        const CPointF oldDir = moved - node.m_anchor;
        const CPointF newDir = p - node.m_anchor;
        const float l = oldDir.Length();
        const float t = newDir.Length();
        if (t > qm::kTurnMinLength && l > qm::kTurnMinLength) {
            // Cosine and sine of the angle through which the dragged arm turned, from the dot and
            // cross products. Going from (10, 0) to (0, 10) about a zero anchor gives 0 and 1,
            // which turns an opposite arm of (-6, 0) into (0, -6) with its length unchanged.
            const float cosA = DotProduct(oldDir, newDir) / (t * l);
            const float sinA = (oldDir.x * newDir.y - oldDir.y * newDir.x) / (t * l);
            if (std::fabs(opposite.x - node.m_anchor.x) < qm::kOnAnchorEpsilon &&
                std::fabs(opposite.y - node.m_anchor.y) < qm::kOnAnchorEpsilon)
                opposite = node.m_anchor + (node.m_anchor - p);
            const CPointF v = opposite - node.m_anchor;
            opposite = node.m_anchor + CPointF(v.x * cosA - v.y * sinA, v.x * sinA + v.y * cosA);
        } else {
            // An arm this short gives no dependable angle, so the node becomes a corner and the
            // opposite control stays put.
            node.m_smooth = 0;
        }
    }
    // Written last, because the turn above is measured from the old position still held in moved.
    moved = p;
    UpdateBounds();
}

void CPathFrame::MoveSelectedNodes(int index, float x, float y)
{
    if (CountSelectedNodes() > 1) {
        if (!validIndex(index))
            return;
        // Taken before the loop, which may move this very node. The whole group shifts by the
        // distance from node index to the mouse, so spacing within it is kept.
        const CPointF d = CPointF(x, y) - m_nodes[index].m_anchor;
        for (CPathNode& n : m_nodes) {
            if (n.m_selected)
                qm::offsetNode(n, d);
        }
        // A group move does not search for a valid circle as MoveNode does; if three arc nodes end
        // up without one, the bounds fall back to the box around the nodes.
        UpdateBounds();
    } else if (index >= 0) {
        MoveNode(index, x, y);
    }
}

void CPathFrame::ScaleByFrameHandle(int handle, int x, int y)
{
    if (handle < 1 || handle > 8)
        return;
    // Which edges follow the mouse: -1 left/top, 1 right/bottom, 0 none.
    static constexpr int kXEdge[9] = {0, -1, 0, 1, 1, 1, 0, -1, -1};
    // Handles run clockwise from the top left corner, 1 to 8, and entry 0 is a filler. Handle 4,
    // the middle of the right side, moves only x.
    static constexpr int kYEdge[9] = {0, -1, -1, -1, 0, 1, 1, 1, 0};
    const qm::Rect old = m_bounds;
    qm::Rect r = old;
    auto moveEdge = [](int32_t& edge, int32_t fixed, int32_t to) {
        // An edge landing on the fixed one would leave a zero extent, from which the next step
        // could get no factor. It goes one unit past instead: left 10 dragged to a right edge at
        // 50 becomes 51.
        if (to == fixed)
            to = to > edge ? fixed + 1 : fixed - 1;
        edge = to;
    };
    if (kXEdge[handle] < 0)
        moveEdge(r.left, r.right, x);
    else if (kXEdge[handle] > 0)
        moveEdge(r.right, r.left, x);
    if (kYEdge[handle] < 0)
        moveEdge(r.top, r.bottom, y);
    else if (kYEdge[handle] > 0)
        moveEdge(r.bottom, r.top, y);

    // An axis of zero extent has no factor: it is left unscaled rather
    // than filled with infinities.
    auto factor = [](int32_t newSize, int32_t oldSize) {
        return oldSize == 0 ? 0.0f : static_cast<float>(newSize) / static_cast<float>(oldSize);
    };
    // A factor of 0 marks an axis this handle does not drive.
    const float fx = kXEdge[handle] ? factor(r.right - r.left, old.right - old.left) : 0.0f;
    const float fy = kYEdge[handle] ? factor(r.bottom - r.top, old.bottom - old.top) : 0.0f;
    const float fixedX = static_cast<float>(kXEdge[handle] < 0 ? old.right : old.left);
    const float fixedY = static_cast<float>(kYEdge[handle] < 0 ? old.bottom : old.top);
    for (CPathNode& n : m_nodes) {
        for (CPointF* p : {&n.m_anchor, &n.m_inControl, &n.m_outControl}) {
            // Scales about the edge that stays: with it at 50 and a factor of 0.5, x = 10 becomes
            // 30. A step across that edge has a negative factor and leaves the nodes alone; once
            // the bounds are mirrored, both sizes are negative and the factor is positive again.
            if (fx > 0.0f)
                p->x = fixedX + fx * (p->x - fixedX);
            if (fy > 0.0f)
                p->y = fixedY + fy * (p->y - fixedY);
        }
    }
    // Stored first so that UpdateBounds sees whether the drag mirrored the frame; the edges
    // themselves are then recomputed from the nodes.
    m_bounds = r;
    UpdateBounds();
}

// --- record ---

void CPathFrame::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        // Reading below depends on this order: type, count, nodes, origin, closed flag. The
        // selected flag is always written, while the reader expects it only from a certain format
        // version on.
        ar << m_type;
        ar << static_cast<int32_t>(m_nodes.GetSize());
        for (const CPathNode& n : m_nodes) {
            ar << n.m_smooth;
            WritePointF(ar, n.m_anchor);
            WritePointF(ar, n.m_inControl);
            WritePointF(ar, n.m_outControl);
            ar << n.m_selected;
        }
        ar << m_origin.x << m_origin.y;
        ar << m_closed;
        return;
    }
    // Everything is read into locals and assigned after the last read, so an exception on the way
    // leaves the path as it was.
    int32_t type = 0;
    ar >> type;
    const int32_t count = ar.readInt32();
    if (count < 0)
        throw qm::ArchiveError("path record: negative node count");
    // Tested before the array is sized, so a damaged count cannot cause a huge allocation. The
    // smaller node size is used, which lets records without the selected flag pass too.
    ar.requireAvailable(static_cast<uint64_t>(count) * qm::kNodeRecordBytesOld);
    const bool hasSelected = qm::CurrentFormatVersion() >= qm::kPathSelectedFlagVersion;
    CPathNodeArray nodes;
    nodes.SetSize(count);
    for (CPathNode& n : nodes) {
        ar >> n.m_smooth;
        ReadPointF(ar, n.m_anchor);
        ReadPointF(ar, n.m_inControl);
        ReadPointF(ar, n.m_outControl);
        if (hasSelected)
            ar >> n.m_selected;
    }
    qm::Point origin;
    ar >> origin.x >> origin.y;
    int32_t closed = 0;
    ar >> closed;
    m_type = type;
    m_nodes.Copy(nodes);
    m_origin = origin;
    m_closed = closed;
    // A current node from before the load may name no node any more.
    if (!validIndex(m_currentNode))
        m_currentNode = -1;
    // The bounds are not part of the record and have to be derived from the loaded nodes.
    UpdateBounds();
}

// --- free functions ---

void SplitBezier(const CPointF q[4], CPointF left[4], CPointF right[4], float t)
{
    auto lerp = [t](const CPointF& a, const CPointF& b) {
        return CPointF(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    };
    // Repeated interpolation between neighbours yields both halves at once. For x values 0, 10,
    // 20, 30 and t = 0.5 the left half is 0, 5, 10, 15 and the right half 15, 20, 25, 30.
    const CPointF p01 = lerp(q[0], q[1]);
    const CPointF p12 = lerp(q[1], q[2]);
    const CPointF p23 = lerp(q[2], q[3]);
    const CPointF p012 = lerp(p01, p12);
    const CPointF p123 = lerp(p12, p23);
    const CPointF mid = lerp(p012, p123);
    // The end points are copied before anything is written, so left or right may be the same array
    // as q.
    const CPointF q0 = q[0];
    const CPointF q3 = q[3];
    left[0] = q0;
    left[1] = p01;
    left[2] = p012;
    left[3] = mid;
    right[0] = mid;
    right[1] = p123;
    right[2] = p23;
    right[3] = q3;
}

std::unique_ptr<CPointF[]> BuildControlPolygon(const CPathNodeArray& nodes, int closed, int* count)
{
    const int n = nodes.GetSize();
    if (n == 0) {
        if (count)
            *count = 0;
        return nullptr;
    }
    const int segments = closed ? n : n - 1;
    // Each segment adds an anchor and two controls, and one final anchor ends the row: four nodes
    // give 13 points when closed and 10 when open. A single open node gives just its anchor.
    const int total = 3 * segments + 1;
    auto out = std::make_unique<CPointF[]>(static_cast<size_t>(total));
    int k = 0;
    for (int i = 0; i < segments; ++i) {
        const int next = (i + 1) % n;
        out[k++] = nodes[i].m_anchor;
        out[k++] = nodes[i].m_outControl;
        out[k++] = nodes[next].m_inControl;
    }
    // A closed path repeats node 0 here so that its last segment has an end point.
    out[k] = closed ? nodes[0].m_anchor : nodes[n - 1].m_anchor;
    if (count)
        *count = total;
    return out;
}

qm::Rect CircleThroughPoints(const CPointF& a, const CPointF& b, const CPointF& c, float* radius, CPointF* centre)
{
    const CPointF m1((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f);
    const CPointF m2((b.x + c.x) / 2.0f, (b.y + c.y) / 2.0f);
    const CPointF d1 = b - a;
    const CPointF d2 = c - b;
    // A second point on the perpendicular bisector of a and b; the two bisectors meet at the
    // centre. For (0, 0), (10, 0) and (10, 10) they cross at (5, 5), with a radius of about 7.07.
    const CPointF e1 = m1 + CPointF(-d1.y, d1.x);
    const CPointF e2 = m2 + CPointF(-d2.y, d2.x);
    CPointF o;
    // Collinear points have parallel bisectors. The outputs are left untouched in that case.
    if (!LineIntersection(m1, e1, m2, e2, o))
        return qm::Rect{};
    const float r = (o - a).Length();
    // Filled before the size test, so a circle that is too large returns an empty rect but still
    // reports its centre and radius.
    if (centre)
        *centre = o;
    if (radius)
        *radius = r;
    // Written as a negation so that a NaN radius is rejected as well.
    if (!(r <= qm::kMaxArcRadius))
        return qm::Rect{};
    const int32_t cx = qm::truncToInt(o.x);
    const int32_t cy = qm::truncToInt(o.y);
    // Centre and radius are truncated separately, which keeps the rect square: centre 5 and radius
    // 7.07 give edges at -2 and 12.
    const int32_t ri = qm::truncToInt(r);
    return qm::Rect{cx - ri, cy - ri, cx + ri, cy + ri};
}
