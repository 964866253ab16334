#pragma once
// The rotatable rectangle with nine handles that the user drags to scale or
// rotate a selection, a path in free-transform mode or a floating piece of
// pixels. It finds the handle under the mouse, picks the cursor for the
// handle as rotated on screen, draws itself inverting what lies underneath,
// and turns every drag step into a matrix that its owner applies.
//
// Handles: 0-3 corners (left, top), (right, top), (right, bottom),
// (left, bottom), rotated by the angle about the centre; 4 the rotation
// handle beyond the right edge; 5-8 the middles of the top, right, bottom and
// left edges; -1 inside the frame.

#include "geometry/interaction/handle_cursor.h"
#include "geometry/matrix3.h"
#include "geometry/point_f.h"
#include "platform/int_geometry.h"

#include <cstdint>

namespace qm {
constexpr int kFrameHandleCount = 9;
constexpr int kFrameRotateHandle = 4;
// Distance of the rotation handle beyond the right edge.
constexpr float kRotateHandleDistance = 15.0f;
constexpr int32_t kFrameHandleHalfSize = 6;
} // namespace qm

class CTransformFrame
{
public:
    CTransformFrame() = default;

    // Resets the angle; the step matrix is left as it was.
    void SetRect(const CRectF& r);
    // Corners 0-3 and the rotation handle, canvas coordinates. With
    // screenUnits the handle's distance is 15 window pixels of the current view.
    void GetFramePoints(CPointF out[5], int screenUnits) const;
    // All nine handle points, canvas coordinates.
    void GetHandlePoints(CPointF out[qm::kFrameHandleCount], int screenUnits) const;

    // 1 with the handle index, 1 with -1 inside the frame, 0 (index -1)
    // elsewhere. Handles win over the inside; the lower index wins.
    int HitTest(const CMatrix3& view, qm::Point mouse, int& handle, int screenUnits) const;
    // Sets the system cursor for the handle; 1 when one was set.
    int SetCursor(int hit, int handle) const;
    // The cursor SetCursor would set; None when it sets none.
    qm::CursorId CursorForHandle(int hit, int handle) const;
    void Draw(const CMatrix3& view, qm::Point offset, int screenUnits) const;

    // Resize by dragging a handle; the step matrix scales about the centre
    // along the frame's axes, with p (when given) put around it; p is
    // inverted in place. A side that would fall below 0.1 leaves the
    // frame alone and gives an identity scale.
    void DragHandle(int handle, qm::Point from, qm::Point to, CMatrix3* p = nullptr);
    void DragHandleF(int handle, const CPointF& from, const CPointF& to, CMatrix3* p = nullptr);
    // Rotate about the centre; offset moves the centre into the coordinates
    // of the mouse points. A step from or to the centre itself turns nothing.
    void DragRotate(qm::Point from, qm::Point to, qm::Point offset, CMatrix3* p = nullptr);
    void DragRotateF(const CPointF& from, const CPointF& to, qm::Point offset, CMatrix3* p = nullptr);

    void Move(qm::Point d);
    void MoveF(const CPointF& d);
    void MapPoint(const CPointF& in, CPointF& out) const { m_matrix.Transform(in, out); }

    float m_angle = 0.0f;
    // The last drag step's transform.
    CMatrix3 m_matrix;
    CRectF m_rect;
    int32_t m_handleSizeX = qm::kFrameHandleHalfSize;
    int32_t m_handleSizeY = qm::kFrameHandleHalfSize;
    // Draw the outline; the handles are always drawn.
    int32_t m_visible = 1;

private:
    void dragHandle(int handle, const CPointF& from, const CPointF& to, CMatrix3* p, bool integerForm);
    void dragRotate(const CPointF& from, const CPointF& to, qm::Point offset, CMatrix3* p);
    void setStep(const CMatrix3& core, const CPointF& centre, CMatrix3* p);
};
