#pragma once
// Least-squares fitting of cubic Bezier chains to free-hand input (mouse or
// tablet points): chord-length parameters, least-squares control lengths
// along fixed end tangents, Newton reparameterisation and recursive splitting
// at the worst point, with a hook test that splits where the curve bulges
// between two neighbouring points and a limit on the number of cubics. All
// of it in double precision.

#include "geometry/path_node.h"
#include "geometry/point_f_array.h"

namespace qm {

struct FitPoint
{
    double x = 0.0;
    double y = 0.0;
};

struct FitCubic
{
    FitPoint p[4];
};

// The largest maxCurves accepted.
constexpr unsigned kFitMaxCurvesLimit = 0x1ffffff;

} // namespace qm

// Fits pts within error (a squared distance) with at most maxCurves cubics
// written to out. Returns the number of cubics, 0 when fewer than two
// distinct points remain (NaN points and repeats of the previous point are
// dropped), -1 on bad arguments or when more than maxCurves would be needed.
int FitBezierCurve(qm::FitCubic* out, const qm::FitPoint* pts, int n, double error, unsigned maxCurves);
// The recursive core. Zero tangents are estimated from the points. When
// splitIndices is given, entry k - 1 receives the input index at which cubic
// k - 1 ends and cubic k begins.
int FitCubicRecursive(qm::FitCubic* out, int* splitIndices, const qm::FitPoint* pts, int n, qm::FitPoint t1,
                      qm::FitPoint t2, double error, unsigned maxCurves);
// Replaces nodes by the fitted chain (one node more than cubics); leaves
// them as they were when no cubic results.
void PointsToBezierPath(const CPointFArray& points, CPathNodeArray& nodes, float error);
