#pragma once
// The growable array of float points that outline, ellipse, selection and
// flattening routines collect their points in.

#include "geometry/growable_array.h"
#include "geometry/point_f.h"

class CPointFArray : public qm::GrowableArray<CPointF>
{};
