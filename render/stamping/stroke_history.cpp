/*
 * Keeps the recent points of a drag and turns them into two stroke directions in degrees, current
 * and previous. strokeAngles fits a Bezier chain to the points and takes the tangent at its end,
 * once with the whole history and once without the newest point. With fewer than two points it
 * works from the segment's own start and end instead. The turn helpers move between two such
 * angles the short way round.
 */
#include "render/stamping/stroke_history.h"

#include "geometry/angles.h"
#include "geometry/bezier_fit.h"
#include "geometry/path_node.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFullTurnDegrees = 360.0f;
constexpr float kHalfTurnDegrees = 180.0f;
// The fit that gives the previous direction must leave a real bend behind
// the newest point: a single cubic only echoes the current direction.
constexpr int kMinNodesForPrevious = 3;
constexpr int kMinNodesForTangent = 2;

// acos of a cosine that float rounding may have pushed just past +-1.
float safeAcos(float c)
{
    return std::acos(std::clamp(c, -1.0f, 1.0f));
}

// acos covers only half a circle, so the sign of y picks the half: cosine 0 gives 90 with y = 1
// and 270 with y = -1.
float angleFromCosine(float cosine, float y)
{
    float a = safeAcos(cosine);
    if (y < 0.0f)
        a = qm::kTwoPi - a;
    return a * qm::kRadToDeg;
}

} // namespace

CPointF BezierTangentAt(const CPointF& p0, const CPointF& p1, const CPointF& p2, const CPointF& p3, float t)
{
    if (p0 == p1 && p2 == p3) {
        if (p0.x == p2.x)
            return CPointF(0.0f, 1.0f);
        return p3 - p0;
    }
    return CPointF(BezierDerivative(p0.x, p1.x, p2.x, p3.x, t), BezierDerivative(p0.y, p1.y, p2.y, p3.y, t));
}

float BezierDerivative(float a, float b, float c, float d, float t)
{
    const float u = 1.0f - t;
    // At t = 1 only 3 * (d - c) is left, so the tangent at a segment's end depends on its last
    // control and anchor alone.
    return 3.0f * (u * u * (b - a) + 2.0f * t * u * (c - b) + t * t * (d - c));
}

namespace qm {

void beginStrokeHistory(CPointFArray& history, CPointF start)
{
    history.RemoveAll();
    history.Add(start);
}

void appendStrokeHistory(CPointFArray& history, CPointF point)
{
    // Tested before adding: at 10 points the history grows to 11, at 11 the oldest goes first, so
    // 11 is the ceiling.
    if (history.GetSize() > kStrokeHistoryKeep)
        history.RemoveAt(0);
    history.Add(point);
}

void endStrokeHistory(CPointFArray& history)
{
    history = CPointFArray();
}

float directionAngle(CPointF v)
{
    const float length = v.Length();
    // Negated so that a NaN length lands here too, instead of being divided by.
    if (!(length > 0.0f))
        return angleFromCosine(0.0f, v.y);
    return angleFromCosine(v.x / length, v.y);
}

float shortestTurn(float from, float to)
{
    // fmod keeps the sign of its first argument, hence both corrections: 10 to 350 leaves 340 and
    // becomes -20.
    float turn = std::fmod(to - from, kFullTurnDegrees);
    if (turn > kHalfTurnDegrees)
        turn -= kFullTurnDegrees;
    else if (turn <= -kHalfTurnDegrees)
        turn += kFullTurnDegrees;
    return turn;
}

float wrapDegrees(float angle)
{
    angle = std::fmod(angle, kFullTurnDegrees);
    if (angle < 0.0f)
        angle += kFullTurnDegrees;
    // -tiny + 360 rounds to 360 itself.
    return angle < kFullTurnDegrees ? angle : 0.0f;
}

float turnToward(float from, float to, float t)
{
    // Halfway from 350 to 10 is 350 + 0.5 * 20 = 360, which wraps to 0.
    return wrapDegrees(from + t * shortestTurn(from, to));
}

bool tangentAngleOfPoints(const CPointFArray& points, float error, int minNodes, float& angle)
{
    CPathNodeArray nodes;
    PointsToBezierPath(points, nodes, error);
    const int n = nodes.GetSize();
    // Two nodes are the floor whatever the caller asks, because the last two are indexed below. On
    // false the angle is left untouched.
    if (n < std::max(minNodes, kMinNodesForTangent))
        return false;
    const CPathNode& a = nodes[n - 2];
    const CPathNode& b = nodes[n - 1];
    CPointF tangent = BezierTangentAt(a.m_anchor, a.m_outControl, b.m_inControl, b.m_anchor, 1.0f);
    tangent.Normalize();
    angle = angleFromCosine(tangent.x, tangent.y);
    return true;
}

StrokeAngles strokeAngles(const CPointFArray& history, CPointF start, CPointF end, float previousIn, float historyError,
                          bool firstSegment, bool firstAlways)
{
    StrokeAngles r;
    const int count = history.GetSize();
    if (count >= 2) {
        if (!tangentAngleOfPoints(history, historyError, kMinNodesForTangent, r.current))
            r.current = 0.0f;
        // Stands as the answer when the shorter history is too small or its fit has fewer than
        // three nodes.
        r.previous = r.current;
        if (count >= 3) {
            // The history without its newest point (at most ten points).
            CPointFArray older;
            for (int i = 0; i + 1 < count; ++i)
                older.Add(history[i]);
            float previous = 0.0f;
            if (tangentAngleOfPoints(older, kStrokeFitError, kMinNodesForPrevious, previous))
                r.previous = previous;
        }
        if (firstSegment && firstAlways)
            r.previous = r.current;
        return r;
    }
    const CPointF back = start - end;
    // A segment too short to have a direction keeps the caller's earlier one.
    r.current = back.Length() < kMinSegmentLength ? previousIn : directionAngle(back);
    r.previous = firstSegment ? r.current : previousIn;
    return r;
}

} // namespace qm
