#pragma once
// Free 2-D routines shared by the outline editors, the transform frame, the
// ellipse approximation and the stroke code. Single-precision throughout;
// the tolerances 1e-6 and 0.999999 keep end-point touches out of "crossing".

#include "geometry/point_f.h"
#include "platform/int_geometry.h"

#include <cstdint>

// Each coordinate truncated toward zero.
qm::Point PointFToPoint(const CPointF& p);
CPointF PointToPointF(const qm::Point& p);

float DistanceXY(float x1, float y1, float x2, float y2);
float PointDistance(const qm::Point& a, const qm::Point& b);
float PointToPointFDistance(const qm::Point& a, const CPointF& b);
float PointFDistance(const CPointF& a, const CPointF& b);
float SqrtF(float v);

// 1 and the crossing when segment s (sx0, sy0)-(sx1, sy1) and segment p0-p1
// cross strictly inside both (parameters in (1e-6, 0.999999)); else 0.
int SegmentsCrossStrict(float sx0, float sy0, float sx1, float sy1, const CPointF& p0, const CPointF& p1, CPointF& out);
// 1 and the crossing of the lines p0p1 and p2p3; for (nearly) parallel lines
// 0 with out the average of the four points.
int LineIntersection(const CPointF& p0, const CPointF& p1, const CPointF& p2, const CPointF& p3, CPointF& out);
// 1 when the segments cross with both parameters in [1e-6, 0.999999]. The
// lines' crossing is written whenever they are not parallel; parallel lines
// write nothing.
int SegmentIntersection(const CPointF& p0, const CPointF& p1, const CPointF& p2, const CPointF& p3, CPointF& out);
// Distance from p to segment ab; the nearest point goes to nearest. A segment
// of zero length is its end point a.
float PointToSegmentDistance(const CPointF& p, const CPointF& a, const CPointF& b, CPointF& nearest);

// Coordinates times f, each rounded half away from zero.
void ScaleRect(qm::Rect& r, float f);
void ScalePoint(qm::Point& p, int factor);

// De Casteljau split of a cubic at t: the control points of [0, t] or [t, 1].
// out may alias c.
void BezierSplitLeft(const CPointF c[4], CPointF out[4], float t);
void BezierSplitRight(const CPointF c[4], CPointF out[4], float t);
// Control points are (t, value) pairs of a cubic Bezier function with t in
// [t0, t1]; returns its first root found in that range, or -1.
float BezierClipRoot(const CPointF c[4], float t0, float t1);
// Nearest point to p on the quadratic B0 B1 B2 (written to out) and its distance.
float NearestPointOnQuadBezier(const CPointF& p, const CPointF& b0, const CPointF& b1, const CPointF& b2, CPointF& out);

void FillDwords(uint32_t* dst, uint32_t value, int count);

// 1 when (x, y) lies strictly inside the triangle, either winding; points on
// an edge and degenerate triangles give 0.
int PointInTriangle(const CPointF tri[3], float x, float y);
