#pragma once
// The top/bottom taper of an outline: every anchor and control point of a
// shape is pulled toward or away from the vertical and horizontal centre
// lines of a reference rectangle, more the further it sits from the middle.

#include "geometry/point_f.h"
#include "platform/int_geometry.h"

class CTrapezoidWarp
{
public:
    virtual void Init(float amountX, float amountY, const qm::Rect& reference);
    // A zero-width or zero-height reference leaves points where they are.
    virtual CPointF Map(const CPointF& p) const;
    virtual ~CTrapezoidWarp() = default;

protected:
    float m_amountX = 0.0f;
    float m_amountY = 0.0f;
    qm::Rect m_rect;
};
