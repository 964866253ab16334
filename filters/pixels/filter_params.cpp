/*
 * Builds, copies and compares the set of four tone curves one curve at a time, leaving the work on
 * each to CSampledCurve; construction runs every curve through the same reset that callers can use
 * later.
 */
#include "filters/pixels/filter_params.h"

namespace qm {

CurveAdjustParams::CurveAdjustParams()
{
    for (CSampledCurve& curve : curves)
        ResetCurve(curve);
}

CurveAdjustParams::CurveAdjustParams(const CurveAdjustParams& other)
{
    for (int i = 0; i < kCurveCount; ++i)
        curves[i].CopyFrom(other.curves[i]);
}

CurveAdjustParams& CurveAdjustParams::operator=(const CurveAdjustParams& other)
{
    // Assigning a record to itself skips the loop, so CopyFrom is never handed its own curve.
    if (this != &other)
        for (int i = 0; i < kCurveCount; ++i)
            curves[i].CopyFrom(other.curves[i]);
    return *this;
}

bool CurveAdjustParams::operator==(const CurveAdjustParams& other) const
{
    for (int i = 0; i < kCurveCount; ++i)
        if (!curves[i].IsEqual(other.curves[i]))
            return false;
    return true;
}

void CurveAdjustParams::ResetCurve(CSampledCurve& curve)
{
    curve.SetLimitsFromRect(qm::Rect{0, 0, 255, 255});
    const CPointF identity[] = {{0.0f, 0.0f}, {255.0f, 255.0f}};
    // The 2 is the length of identity and must change with it.
    curve.SetPoints(identity, 2);
}

} // namespace qm
