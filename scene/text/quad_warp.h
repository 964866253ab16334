#pragma once
// The warps of the art-text envelopes: a rectangle mapped onto a
// four-corner quadrilateral, and a rectangle bent along a chain of cubic
// Bezier segments.

#include "geometry/outline_warp.h"
#include "geometry/point_f.h"
#include "platform/int_geometry.h"
#include "scene/text/bezier_arc_length.h"

#include <memory>
#include <vector>

class CPathNodeArray;

class CQuadWarp : public qm::OutlineWarp
{
public:
    CQuadWarp() = default;
    // Corners c0 top-left, c1 bottom-left, c2 bottom-right, c3 top-right.
    virtual void Init(const qm::Rect& rect, const CPointF corners[4]);
    // (u, v) of p in the rectangle picks a point on the left and right edges
    // (at v) and on the top and bottom edges (at u); the image is where the
    // two lines through them cross (the average of the four for parallel lines).
    CPointF MapPoint(const CPointF& p) const override;

    const qm::Rect& GetRect() const { return m_rect; }
    const CPointF& GetCorner(int i) const { return m_corners[i]; }

protected:
    qm::Rect m_rect;
    CPointF m_corners[4]{};
};

class CCurveQuadWarp : public CQuadWarp
{
public:
    // The open chain of the nodes' segments (segment k: anchor k,
    // out-control k, in-control k + 1, anchor k + 1), each measured with
    // BezierLength, and the reference rectangle whose width spans the chain.
    CCurveQuadWarp(const CPathNodeArray& nodes, const CRectF& rect);

    // PointAlongCurve over the chain.
    CPointF MapPoint(const CPointF& p) const override;

    int GetSegmentCount() const { return m_count; }
    // n + 1 cumulative lengths, the first 0.
    const float* GetLengths() const { return m_lengths.get(); }
    // 3n + 1 control points.
    const CPointF* GetPoints() const { return m_points.get(); }
    const CRectF& GetReference() const { return m_reference; }
    // Whether the chain has length: a chain without length maps nothing.
    bool IsUsable() const;

private:
    int m_count = 0;
    std::unique_ptr<float[]> m_lengths;
    std::unique_ptr<CPointF[]> m_points;
    CRectF m_reference;
    std::vector<float> m_fractions;
    // The arc-length searches of each segment, kept between points: a pure
    // cache, the answers are those of BezierParamAtFraction.
    mutable std::vector<qm::BezierLengthTree> m_trees;
};
