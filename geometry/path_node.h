#pragma once
// One node of a cubic Bezier path: the anchor the path passes through and the
// control points of the segments arriving at and leaving it. Segment i of a
// path runs from node i through its out-control and node i+1's in-control to
// node i+1.

#include "geometry/growable_array.h"
#include "geometry/point_f.h"

#include <cstdint>

struct CPathNode
{
    CPointF m_anchor;
    CPointF m_inControl;
    CPointF m_outControl;
    // 1: dragging one control turns the other with it; 0: a corner.
    int32_t m_smooth;
    int32_t m_selected;
};
static_assert(sizeof(CPathNode) == 32, "nodes are 32 bytes in arrays and records");

// Nodes created by growing the array are zero-filled: corners, unselected,
// every point at (0, 0).
class CPathNodeArray : public qm::GrowableArray<CPathNode>
{};
