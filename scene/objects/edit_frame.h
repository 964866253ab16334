#pragma once
// The edit part of a canvas object: window-space copies of its editable
// paths (one path tracker per kind of edit), the drag state the canvas tools
// keep, and the frame corners that the handles, hit tests and drags are
// computed from. "Sync" copies from the object into the frame through the
// object's screen matrix.

#include "geometry/interaction/path_tracker.h"
#include "geometry/point_f.h"

#include <cstdint>

class CGraphObject;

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

    // The curve tracker := the owner's first sub-path (nodes and closed
    // flag) in window coordinates. Nothing when the outline has no sub-path.
    void SyncCurverPath(int reset);
    // The outline tracker := the owner's mask path in window coordinates.
    void SyncOutlinePath(int reset);

    CEditHandleState m_handleState;
    CPathTracker m_frameTracker;
    CPathTracker m_curveTracker;
    CPathTracker m_outlineTracker;
    CPathTracker m_textTracker;

private:
    CGraphObject& m_owner;
};
