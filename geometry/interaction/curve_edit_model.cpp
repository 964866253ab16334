/*
 * Finds what lies under a pixel of the curve view and moves the selected point vertically. Hit
 * testing tries the control points before the polyline from BuildPolyline, so a point wins over
 * the curve running through it. A move applies to m_selected and ends with pointsChanged.
 */
#include "geometry/interaction/curve_edit_model.h"

#include <algorithm>
#include <cmath>

int CCurveEditModel::HitTest(qm::Point p, qm::CurveHit& out) const
{
    for (int i = 0; i < m_points.GetSize(); ++i) {
        const int32_t x = qm::truncToInt(m_points[i].x);
        const int32_t y = qm::truncToInt(m_points[i].y);
        // The square is half-open: a point at x 10.7 truncates to 10 and is hit from 6 to 13.
        // Where squares overlap, the lowest index wins.
        if (p.x >= x - qm::kCurvePointHitHalf && p.x < x + qm::kCurvePointHitHalf &&
            p.y >= y - qm::kCurvePointHitHalf && p.y < y + qm::kCurvePointHitHalf) {
            out.m_code = qm::kCurveHitPoint;
            out.m_index = i;
            return out.m_code;
        }
    }
    const qm::CurvePolyline line = BuildPolyline();
    const float px = static_cast<float>(p.x);
    const float py = static_cast<float>(p.y);
    for (size_t i = 0; i + 1 < line.m_points.size(); ++i) {
        const CPointF& a = line.m_points[i];
        const CPointF& b = line.m_points[i + 1];
        if (px < std::min(a.x, b.x) || px > std::max(a.x, b.x))
            continue;
        const float dx = b.x - a.x;
        // Only the vertical gap at px counts. A vertical piece would divide by zero, so its
        // start's y is used.
        const float y = dx == 0.0f ? a.y : a.y + (b.y - a.y) * (px - a.x) / dx;
        if (std::fabs(y - py) < qm::kCurveHitDistance) {
            out.m_code = qm::kCurveHitCurve;
            out.m_point = CPointF(px, y);
            return out.m_code;
        }
    }
    out.m_code = qm::kCurveHitNothing;
    return out.m_code;
}

void CCurveEditModel::SetSelectedY(float y)
{
    if (m_selected < 0 || m_selected >= m_points.GetSize())
        return;
    // std::clamp needs lo <= hi, so the view's edges are ordered first.
    const float lo = static_cast<float>(std::min(m_viewRect.top, m_viewRect.bottom));
    const float hi = static_cast<float>(std::max(m_viewRect.top, m_viewRect.bottom));
    m_points[m_selected].y = std::clamp(y, lo, hi);
    pointsChanged();
}
