#pragma once
// The newest points of the current brush-tool drag and the stroke
// directions taken from them: the stampers turn each dab along the curve
// the hand is drawing rather than along the last, jittery mouse step.

#include "geometry/point_f.h"
#include "geometry/point_f_array.h"

// The tangent of the cubic P0 (start anchor), P1 (its outgoing control), P2
// (the end's incoming control), P3 (end anchor) at t. A segment whose
// controls sit on their anchors has no derivative there; it answers (0, 1)
// when P0 and P2 share x, else P3 - P0.
CPointF BezierTangentAt(const CPointF& p0, const CPointF& p1, const CPointF& p2, const CPointF& p3, float t);
// One coordinate of the cubic's derivative at t.
float BezierDerivative(float a, float b, float c, float d, float t);

namespace qm {

// A new point drops the oldest first once the history holds more than this.
constexpr int kStrokeHistoryKeep = 10;
constexpr int kStrokeHistoryMaxPoints = kStrokeHistoryKeep + 1;

// The history of one drag: the newest points in drag order, at most
// kStrokeHistoryMaxPoints. The drag that owns it writes it; the stampers
// read it as an argument, so rendering an outline never picks up the
// direction of a drag that happens to run meanwhile.
void beginStrokeHistory(CPointFArray& history, CPointF start);
void appendStrokeHistory(CPointFArray& history, CPointF point);
// Empties it and lets its memory go: the next drag starts afresh.
void endStrokeHistory(CPointFArray& history);

// Fitting errors of the direction estimate: the drag loop and the outline
// stroker see differently noisy input.
constexpr float kStrokeFitError = 28.0f;
constexpr float kPathFitError = 128.0f;
// Below this a segment has no direction of its own.
constexpr float kMinSegmentLength = 0.001f;

// Degrees in [0, 360) of the vector (x, y): 0 along +x, 90 along +y (down on
// the canvas). A zero vector gives 90.
float directionAngle(CPointF v);
// The direction at the end of the Bezier chain fitted to points within
// error, in degrees; false when the fit yields fewer than minNodes nodes.
bool tangentAngleOfPoints(const CPointFArray& points, float error, int minNodes, float& angle);

// The turn from one direction to another the short way round, in
// (-180, 180]: from 350 to 10 is +20, not -340.
float shortestTurn(float from, float to);
// The same direction in [0, 360).
float wrapDegrees(float angle);
// The direction a fraction t of the short turn from one direction to the
// other, in [0, 360).
float turnToward(float from, float to, float t);

struct StrokeAngles
{
    float current = 0.0f;
    float previous = 0.0f;
};

// The direction of the segment being stamped (current) and at the end of
// the one before (previous), from the drag's history when it holds two
// points or more, else from the segment itself (end towards start).
// firstSegment makes previous equal current: in every case when
// firstAlways is set, otherwise only when the history had no drag.
StrokeAngles strokeAngles(const CPointFArray& history, CPointF start, CPointF end, float previousIn, float historyError,
                          bool firstSegment, bool firstAlways);

} // namespace qm
