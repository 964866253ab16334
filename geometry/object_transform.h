#pragma once
// Placement of one canvas object: scale about the local origin, rotation
// about the point at m_offset in the scaled frame, then translation by
// m_position. On the canvas the rotation centre sits at position + offset.

#include "geometry/matrix3.h"
#include "geometry/point_f.h"
#include "platform/int_geometry.h"

namespace qm {
class Archive;
}

class CObjectTransform
{
public:
    CObjectTransform() = default;

    // 44 bytes: position, reserved B, reserved A, scale, rotation, offset
    // (not the field order). A position or offset that is not a finite
    // coordinate in range (qm::kMaxStoredCoordinate), or a non-finite scale
    // or rotation, makes the record unreadable (qm::ArchiveError) and leaves
    // the transform as it was.
    void Serialize(qm::Archive& ar);

    // m = m x object matrix: callers pass identity or what should act first.
    void GetMatrix(CMatrix3& m) const;
    // m = m x object matrix x view matrix (object pixels to window).
    void GetScreenMatrix(CMatrix3& m) const;

    // Mappings through the screen matrix (or the object matrix alone for the
    // NoView form); a non-zero inverse maps the other way. Integer results
    // are truncated toward zero.
    qm::Point MapPoint(qm::Point p, int inverse = 0) const;
    qm::Point MapPointF(const CPointF& p, int inverse = 0) const;
    qm::Point MapPointFNoView(const CPointF& p, int inverse = 0) const;
    CPointF MapPointFExact(const CPointF& p, int inverse = 0) const;

    // Mouse drags, in window coordinates.
    // Moves the rotation centre by the drag without moving the object.
    void MoveOffsetByDrag(qm::Point from, qm::Point to);
    // Adds the angle swept around the position by one drag step.
    void RotateByDrag(qm::Point from, qm::Point to);
    // framePoints: five window points (corners TL, TR, BR, BL of the unrotated
    // frame, then the rotation handle); converted to canvas in place.
    // handle: 0-3 corners, 5-8 edge middles (top, right, bottom, left).
    void ScaleByHandleDrag(CPointF* framePoints, int handle, qm::Point from, qm::Point to);

    CPointF m_position{0.0f, 0.0f};
    CPointF m_offset{0.0f, 0.0f};
    float m_rotation = 0.0f;
    CPointF m_scale{1.0f, 1.0f};
    // Carried through copies and the record; nothing reads them.
    CPointF m_reservedA{0.0f, 0.0f};
    CPointF m_reservedB{0.0f, 0.0f};
};
