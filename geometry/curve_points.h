#pragma once
// Editable curves y(x) through control points: the brush's pressure and
// speed curves and the tone curves. The smooth curve is a C2 cubic spline
// with centripetal parameter intervals and natural ends, written as Bezier
// nodes and flattened into polylines; CSampledCurve keeps those polylines to
// answer y(x) quickly.

#include "geometry/path_node.h"
#include "geometry/point_f.h"
#include "geometry/point_f_array.h"
#include "platform/int_geometry.h"

#include <cstdint>
#include <vector>

namespace qm {
// A polyline in x order: the curve's sampled form.
struct CurvePolyline
{
    std::vector<CPointF> m_points;
};

constexpr float kCurveDefaultMin = 0.0f;
constexpr float kCurveDefaultMax = 255.0f;
} // namespace qm

class CCurvePoints
{
public:
    CCurvePoints();
    virtual ~CCurvePoints() = default;
    CCurvePoints(const CCurvePoints&) = default;
    CCurvePoints& operator=(const CCurvePoints&) = default;

    void SetPoints(const CPointF* points, int count);
    void GetPoints(CPointFArray& out) const;
    void SetLinear(int linear);
    void SetLimits(float xMin, float xMax, float yMin, float yMax);
    void SetLimitsFromRect(const qm::Rect& r);
    void RescaleX(float newMin, float newMax);
    void RescaleY(float newMin, float newMax);
    void SetRange(float xMin, float xMax, float yMin, float yMax);
    void FlipY();
    void CopyFrom(const CCurvePoints& other);
    int IsEqual(const CCurvePoints& other) const;
    // The new index, or -1 when no neighbouring pair brackets p.x.
    int InsertPoint(const CPointF& p);
    void GetSplineNodes(CPathNodeArray& out) const;
    // Every point clamped into the limits.
    qm::CurvePolyline BuildPolyline() const;

    int GetCount() const { return m_points.GetSize(); }
    const CPointFArray& Points() const { return m_points; }

    CPointFArray m_points;
    float m_xMin = qm::kCurveDefaultMin;
    float m_xMax = qm::kCurveDefaultMax;
    float m_yMin = qm::kCurveDefaultMin;
    float m_yMax = qm::kCurveDefaultMax;
    int32_t m_linear = 0;

protected:
    // Called after every change of the points or the linear flag.
    virtual void pointsChanged() {}
};

class CSampledCurve : public CCurvePoints
{
public:
    CSampledCurve() = default;
    ~CSampledCurve() override;

    void SetPoints(const CPointF* points, int count);
    void CopyFrom(const CCurvePoints& other);
    float Evaluate(float x);
    void RebuildSegments();
    void FreeSegments();

    const std::vector<qm::CurvePolyline>& Segments() const { return m_segments; }

protected:
    void pointsChanged() override { FreeSegments(); }

private:
    std::vector<qm::CurvePolyline> m_segments;
};

// The nodes of the spline through the points (smooth flags 1). Fewer than
// two points, and each pair of coincident neighbours, give straight pieces.
void SplineThroughPoints(const CPointF* points, int count, CPathNodeArray& out);
// Forward elimination and back substitution of a tridiagonal system with two
// right-hand sides, solved in place (diag, rhsX and rhsY are overwritten; the
// solutions end up in rhsX and rhsY). sub[0] and super[n-1] are not used.
void SolveTridiagonal(const double* sub, double* diag, const double* super, double* rhsX, double* rhsY, int n);
// y at x on the polyline; 0 when no piece brackets x. A vertical piece
// answers the y of its first point.
float InterpolatePolyline(const qm::CurvePolyline& segment, float x);
