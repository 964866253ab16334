#pragma once
// What a curve control needs on top of the control points: hit tests in
// view pixels, dragging the selected point and drawing into a wxDC.

#include "geometry/curve_points.h"
#include "platform/int_geometry.h"

#include <cstdint>

class wxDC;

namespace qm {
// Hit kinds of CCurveEditModel::HitTest.
constexpr int kCurveHitPoint = 0;
constexpr int kCurveHitCurve = 1;
constexpr int kCurveHitNothing = 2;
// Half size of a control point's hit square; the curve counts as hit within
// this vertical distance.
constexpr int32_t kCurvePointHitHalf = 4;
constexpr float kCurveHitDistance = 8.0f;
// Half size of a drawn control point square.
constexpr int32_t kCurvePointDrawHalf = 2;

constexpr uint32_t ColorRef(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

struct CurveHit
{
    int32_t m_code = kCurveHitNothing;
    int32_t m_index = -1;
    CPointF m_point{0.0f, 0.0f};
};
} // namespace qm

class CCurveEditModel : public CCurvePoints
{
public:
    CCurveEditModel() = default;

    void SetViewRect(const qm::Rect& r) { m_viewRect = r; }
    // Red polyline, blue squares around the control points (filled for the
    // selected one).
    void Draw(wxDC& dc) const;
    // The hit kind; out receives it with the point index or the curve point.
    int HitTest(qm::Point p, qm::CurveHit& out) const;
    // The selected point's y, clamped to the view rectangle's vertical extent.
    void SetSelectedY(float y);

    // COLORREF for the owning control.
    int32_t m_color = static_cast<int32_t>(qm::ColorRef(0, 255, 0));
    qm::Rect m_viewRect;
    int32_t m_selected = -1;
};
