#pragma once
// A point mapping that bends a whole outline: the art-text envelopes map every
// anchor and control point of a glyph outline through one of these.

#include "geometry/point_f.h"

namespace qm {

class OutlineWarp
{
public:
    virtual ~OutlineWarp() = default;
    // The image of p; called for every point, start points included.
    virtual CPointF MapPoint(const CPointF& p) const = 0;
};

} // namespace qm
