#pragma once
// One editable cubic Bezier path in canvas coordinates with everything its
// interactive editor needs: node selection, the current node, handle and
// edit modes and a transform frame for free transformation. It builds the
// predefined figure shapes fitted into a rectangle, edits nodes and control
// points, hit-tests and draws itself (through the GL seam, or into a wxDC for
// repaint snapshots) and reads and writes its archive record.

#include "geometry/interaction/transform_frame.h"
#include "geometry/matrix3.h"
#include "geometry/path_node.h"
#include "geometry/point_f.h"
#include "geometry/point_f_array.h"
#include "platform/int_geometry.h"

#include <cstdint>
#include <memory>

class wxDC;

namespace qm {
class Archive;

// Shape types of CPathFrame::BuildShape and of the stored record.
constexpr int kShapeRectangle = 0;
constexpr int kShapeTriangleRight = 1;
constexpr int kShapeArrowLeft = 2;
constexpr int kShapeArrowRight = 3;
constexpr int kShapeArrowUp = 4;
constexpr int kShapeArrowDown = 5;
constexpr int kShapeRoundRect = 6;
constexpr int kShapeBar = 7;
constexpr int kShapeArc = 8;
constexpr int kShapeEllipse = 9;
constexpr int kShapeFreeCurve = 10;
constexpr int kShapeUnused = 11;
constexpr int kShapeControlPath = 12;

// Edit modes.
constexpr int kEditAddNodes = 0;
constexpr int kEditSelectNodes = 1;
constexpr int kEditControls = 2;
constexpr int kEditTransform = 3;

// Handle modes.
constexpr int kHandleModeFrame = 0;
constexpr int kHandleModeNodes = 1;

// The record's selected flags exist from this format version on.
constexpr int kPathSelectedFlagVersion = 57;

// Hit codes of CPathFrame::HitTest.
constexpr int kHitOutside = 10;
constexpr int kHitAnchor = 11;
constexpr int kHitControl = 12;
constexpr int kHitFrameHandle = 13;
constexpr int kHitSegment = 14;
constexpr int kHitNothing = 15;

// Half sizes of the handle squares.
constexpr int32_t kAnchorHandleHalf = 4;
constexpr int32_t kControlHandleHalf = 3;
constexpr int32_t kFrameHandleHalf = 4;
// Hit tests answer only inside the bounds grown by this much.
constexpr int32_t kHitRectMargin = 8;
// UpdateBounds grows the box of the points by this much.
constexpr int32_t kBoundsMargin = 2;
// Distance within which a segment counts as hit.
constexpr float kSegmentHitTolerance = 4.0f;

// Process-wide colours of path drawing (ARGB); the scene's system settings
// carry them between runs.
constexpr uint32_t kDefaultPathLineColor = 0xFF0000FFu;
constexpr uint32_t kDefaultPathSelectedColor = 0xFFFF0000u;
extern uint32_t g_pathLineColor;
extern uint32_t g_pathSelectedColor;

// Whether a click adds to the node selection (Shift or Ctrl held). Pure code
// cannot ask the keyboard, so the program installs the query
// (wxSelectionModifierDown, with its other hooks); without one nothing is
// held.
using ModifierQuery = bool (*)();
void SetSelectionModifierQuery(ModifierQuery query);
bool IsSelectionModifierDown();
// Defined in qm_geometry_interaction_wx: asks wx for the Shift and Ctrl keys.
bool wxSelectionModifierDown();

// What a hit test found; each code writes the fields it names.
struct PathHit
{
    int32_t m_index = -1;
    int32_t m_selector = -1;
    float m_param = 0.0f;
};
} // namespace qm

class CPathFrame
{
public:
    CPathFrame();
    virtual ~CPathFrame();
    // Copies as CopyFrom does; each copy owns a fresh transform frame.
    CPathFrame(const CPathFrame& other);
    CPathFrame& operator=(const CPathFrame& other);

    virtual void MoveNode(int index, float x, float y);
    virtual void MoveControlPoint(int index, int which, float x, float y);
    // Empties the path and returns to node handles; type and closed flag stay.
    virtual void Reset();

    void CopyFrom(const CPathFrame& other);
    int Equals(const CPathFrame& other) const;

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    int IsClosed() const { return m_closed; }
    void SetClosed(int closed) { m_closed = closed; }
    int GetHandleMode() const { return m_handleMode; }
    void SetHandleMode(int mode) { m_handleMode = mode; }
    int GetEditMode() const { return m_editMode; }
    void SetEditMode(int mode);
    const qm::Rect& GetBounds() const { return m_bounds; }
    qm::Rect GetHitRect() const;
    qm::Point GetOrigin() const { return m_origin; }
    void SetOrigin(qm::Point origin) { m_origin = origin; }
    CTransformFrame* GetTransformFrame() const { return m_transformFrame.get(); }

    // --- nodes ---
    void SetNodes(const CPathNodeArray& nodes);
    void GetNodes(CPathNodeArray& out) const;
    // The nodes as held, origin included.
    const CPathNodeArray& Nodes() const { return m_nodes; }
    int GetNodeCount() const { return m_nodes.GetSize(); }
    // controls: in- and out-control, or null for both on the anchor.
    void AddNode(float x, float y, const CPointF* controls);
    void InsertNodeOnSegment(int segment, float t);
    int DeleteNodes(int index);
    int CanDeleteSelectedNodes() const;
    int CountSelectedNodes() const;
    int FirstSelectedNode() const;
    void ClearSelection();
    void SelectNode(int index);
    void SelectNodesInRect(const qm::Rect& r);
    int GetActiveNode() const;
    int GetCurrentNode() const { return m_currentNode; }
    void SetCurrentNode(int index);
    void SetNodeSmooth(int index, int flag);
    int IsNodeSmooth(int index) const;
    float GetControlLength(int index, int which) const;
    int IsNodeRetracted(int index) const;
    void RetractControls(int index);
    void ExtendControls(int index);
    void AlignOppositeControl(int index, int which);

    // --- geometry ---
    void BuildShape(int type, const qm::Rect* rect, float param);
    void OffsetNodes(const qm::Point& d);
    void Offset(int dx, int dy);
    void Transform(const CMatrix3& m);
    void UpdateBounds();
    void FlattenToPoints(CPointFArray& out) const;
    qm::Rect GetNodeSegmentsBounds(int index) const;
    qm::Rect GetSelectionBounds() const;

    // --- editing ---
    void MoveSelectedNodes(int index, float x, float y);
    void ScaleByFrameHandle(int handle, int x, int y);

    // --- hit testing ---
    qm::Point GetPoint(int index, int which) const;
    qm::Rect GetHandleRect(int index, int which) const;
    qm::Point GetFrameHandlePoint(int handle) const;
    qm::Rect GetFrameHandleRect(int handle) const;
    int HitTest(qm::Point pt, qm::PathHit& out) const;
    // out[0] node, out[1] control (0 in, 1 out); 1 on a hit.
    int HitTestAllControls(int* out, qm::Point pt) const;

    // --- drawing ---
    // Through the GL seam; clip is accepted and not used.
    void Draw(const qm::Rect* clip, int withHandles) const;
    // The live path drawn with a plain white pen into dc, clipped to rect.
    // Inverting drawing does not exist on every platform, so the caller
    // erases it by repainting rather than by drawing it again. With atOrigin
    // the rectangle's top-left is drawn at (0, 0).
    void DrawXor(wxDC* dc, const qm::Rect* rect, const void* atOrigin);
    // Straight into dc; with offset the path is moved by minus rect's top-left.
    void DrawGdi(wxDC* dc, const qm::Rect* rect, int offset);

    void Serialize(qm::Archive& ar);

protected:
    // The controls of the current node's neighbourhood that edit mode 0
    // shows and hit-tests, in test order; each as (node, which).
    int currentNodeCandidates(int node, int out[4][2]) const;
    bool validIndex(int index) const { return index >= 0 && index < m_nodes.GetSize(); }
    CPointF& control(int index, int which);
    const CPointF& control(int index, int which) const;
    // Draws with every point moved by shift.
    void drawGdiAt(wxDC& dc, qm::Point shift) const;

    int32_t m_type = qm::kShapeFreeCurve;
    CPathNodeArray m_nodes;
    qm::Point m_origin;
    int32_t m_closed = 0;
    qm::Rect m_bounds;
    int32_t m_currentNode = -1;
    int32_t m_handleMode = qm::kHandleModeNodes;
    // Node editing without the transform frame until an owner says otherwise,
    // so temporary paths draw closed sub-paths with their closing segment.
    int32_t m_editMode = qm::kEditSelectNodes;
    std::unique_ptr<CTransformFrame> m_transformFrame;
};

// De Casteljau split at t: left runs from q[0] to the split point, right from
// there to q[3].
void SplitBezier(const CPointF q[4], CPointF left[4], CPointF right[4], float t);
// For each segment its start anchor, out-control and the next in-control,
// then the final anchor (node 0 again when closed): 3 s + 1 points. Null and
// count 0 for no nodes.
std::unique_ptr<CPointF[]> BuildControlPolygon(const CPathNodeArray& nodes, int closed, int* count);
// Bounding rectangle of the circle through three points; (0, 0, 0, 0) when
// there is none (collinear points) or its radius exceeds 1000.
qm::Rect CircleThroughPoints(const CPointF& a, const CPointF& b, const CPointF& c, float* radius, CPointF* centre);

// The parameter in [t0, t1] of a point of the cubic within about tolerance of
// pt, or a negative value.
float NearestBezierParam(CPointF pt, const CPointF q[4], float tolerance, float t0, float t1);
// The first segment hit strictly inside (0.001 < t < 0.999): 1 with its
// control points, index and t; else 0.
int FindSegmentHit(const CPathNodeArray& nodes, int closed, qm::Point pt, CPointF q[4], int* segment, float* t);
