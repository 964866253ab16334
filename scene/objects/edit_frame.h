#pragma once
// The edit part of a canvas object: window-space copies of its editable
// paths (one path tracker per kind of edit), the drag state the canvas tools
// keep, and the frame corners that the handles, hit tests and drags are
// computed from. "Sync" copies from the object into the frame through the
// object's screen matrix; "Apply" copies back through its inverse. Drags
// change the object's placement by a mouse step between two window points.
// Drawing (GL) lives in edit_frame_draw_gl.cpp.

#include "geometry/interaction/path_tracker.h"
#include "geometry/point_f.h"
#include "platform/int_geometry.h"
#include "scene/objects/palette_ids.h"
#include "scene/text/contour_path.h"

#include <cstdint>
#include <functional>
#include <vector>

class CGraphObject;

namespace qm {

// What CObjectEditFrame::Draw shows for a tool (bits of FramePaint).
enum FramePaintBits : unsigned
{
    kPaintNothing = 0,
    kPaintHandles = 1u << 0,
    kPaintOutline = 1u << 1,
    kPaintCurvePath = 1u << 2,
    kPaintTextPath = 1u << 3,
    kPaintContours = 1u << 4,
    kPaintMaskPath = 1u << 5,
    kPaintExtractOutlines = 1u << 6,
};

// What the draw decision depends on besides the object.
struct FrameDrawState
{
    // The current palette entry and, for a tool group, its current sub-tool
    // id (the entry's own id otherwise).
    int toolId = 0;
    int subToolId = 0;
    // The window holds the mouse capture (a drag is in progress).
    bool captured = false;
    // The current tool edits this object in place (CScene::IsToolEditing).
    bool toolEditing = false;
    // The object is the picture's first selected object.
    bool firstSelected = true;
    // Draws the current tool's own outlines (kPaintExtractOutlines); unset
    // when there is no tool.
    std::function<void(const Rect& client)> drawToolOutlines = {};
};

// The bits of FramePaintBits to draw for the object under that state.
unsigned PlanFrameDraw(const CGraphObject& object, const FrameDrawState& state);

// One straight line of the frame outline, in window pixels.
struct FrameLine
{
    CPointF from;
    CPointF to;
};
// The corner brackets of the frame: per edge a stub of at most 8 pixels
// from its start and the rest from 8 pixels before its end (an edge up to
// 16 pixels long is drawn whole).
std::vector<FrameLine> FrameOutlineLines(const CPointF corners[4]);

// Palette ids of the tools the frame draws for.
constexpr int kToolCurveGroup = 311;
constexpr int kToolTextGroup = 319;
constexpr int kToolFrameOnlyA = 333;
constexpr int kToolFrameOnlyB = 412;
constexpr int kToolShapeGroup = 511;
constexpr int kToolMaskGroup = 611;
// Edge stubs of the frame outline.
constexpr float kFrameStubLength = 8.0f;
// Text path types by arrangement mode (mode 1: along a path).
constexpr int kTextPathTypeAlong = 8;
constexpr int kTextPathTypeOther = 10;
// A curve keeps at least this many nodes under deletion (more than two),
// a mask outline more than three, a text path more than one unselected.
constexpr int kMinCurveNodesToDelete = 3;
constexpr int kMinOutlineNodesToDelete = 4;

} // namespace qm

// Drag state the canvas tools read and write.
struct CEditHandleState
{
    int32_t m_mode = 0;
    int32_t m_reserved = 0;
    int32_t m_hitHandle = -1;
    int32_t m_hitNode = -1;
    int32_t m_flag = 1;
    CPathTracker m_tracker;
};

class CObjectEditFrame
{
public:
    // The frame tracker is a control path (type 12) in edit mode 1; the
    // other trackers start empty.
    explicit CObjectEditFrame(CGraphObject& owner);
    CObjectEditFrame(const CObjectEditFrame&) = delete;
    CObjectEditFrame& operator=(const CObjectEditFrame&) = delete;

    CGraphObject& GetOwner() const { return m_owner; }

    // Window points: 0-3 the corners (left top, right top, right bottom,
    // left bottom) of the owner's outline bounds through its screen matrix;
    // 4 the rotation handle, 15 pixels beyond the middle of the right edge
    // along the top edge.
    void GetFrameCorners(CPointF out[5]) const;

    // --- object to frame ------------------------------------------------------
    // The curve tracker := the owner's first sub-path (nodes and closed
    // flag) in window coordinates. Nothing when the outline has no sub-path.
    void SyncCurverPath(int reset);
    // The outline tracker := the owner's mask path in window coordinates.
    void SyncOutlinePath(int reset);
    // The text tracker := the owner's arrangement path (text kinds), open,
    // type 8 along a path (arrangement mode 1), else 10. Nothing for kinds
    // without text.
    void SyncTextPath(int reset);
    // The contours := a copy of the figure text's; nothing for other kinds.
    void SyncFigureContours();

    // --- frame to object --------------------------------------------------------
    // The curve tracker through the inverse screen matrix becomes the
    // owner's path with the tracker's closed flag (curve kinds only).
    void ApplyCurverPath();
    // The outline tracker (with its edit mode) becomes the owner's mask path.
    void ApplyOutlinePath();
    // The text tracker becomes the owner's arrangement path (text kinds).
    void ApplyTextPath();
    // The contours back into the figure-text object. A frame that never
    // took the object's contours (one made afresh by a copy or a load) has
    // nothing to give and leaves them. True when the object changed.
    bool ApplyFigureContours();

    // --- drags (window points); each re-syncs the kind's paths and marks the
    // picture modified --------------------------------------------------------
    void DragMove(qm::Point from, qm::Point to);
    // Moves the rotation centre.
    void DragPivot(qm::Point from, qm::Point to);
    // Rotates by the angle swept around the rotation centre.
    void DragRotate(qm::Point from, qm::Point to);
    // Scales by dragging handle 0-3 (corners) or 5-8 (edge middles).
    void DragScale(int handle, qm::Point from, qm::Point to);

    // --- node edits -------------------------------------------------------------
    // A curve with an active node and more than two nodes loses that node,
    // as one undo step (a snapshot pair through the owner's host).
    void DeleteCurverPoint();
    // The text path's active node goes while more than one unselected node
    // remains; then the path is applied and the owner invalidated.
    void DeleteTextPathPoint();
    // clear: the mask outline loses every node; else its active node goes
    // while more than three remain. Then applied, invalidated, modified.
    void EditOutlinePath(int clear);
    // The selected contour points of the first selected figure text go.
    void DeleteFigurePoints();
    // Whether the first selected figure text has a deletable contour point.
    int HasFigureSelection() const;

    // --- drawing (GL, window pixels; edit_frame_draw_gl.cpp) ----------------------
    // What PlanFrameDraw says for the state, within the window's client area.
    void Draw(const qm::FrameDrawState& state, const qm::Rect& client);
    void DrawFrameHandles() const;
    void DrawFrameOutline() const;
    void DrawCurverPath(const qm::Rect& client) const;
    void DrawTextPath(const qm::Rect& client) const;
    void DrawOutlinePath(const qm::Rect& client);
    void DrawFigureContours() const;

    CEditHandleState m_handleState;
    CPathTracker m_frameTracker;
    CPathTracker m_curveTracker;
    CPathTracker m_outlineTracker;
    CPathTracker m_textTracker;
    // A figure text's contours as the figure-edit tool edits them; a change
    // redraws the canvas.
    CContourPath m_contours;

private:
    // After a drag: the kind's paths again and the picture modified.
    void afterDrag();
    bool isFirstSelected() const;
    // The tracker's path through the owner's inverse screen matrix.
    CPathFrame toObject(const CPathFrame& tracker) const;

    CGraphObject& m_owner;
    bool m_contoursSynced = false;
};
