#pragma once
// The decoration passes beyond plain masks: the smeared and projected shadow
// masks, which draw through the current renderer (without one the target
// stays as it was), and the brush stamped along the outline.

#include "geometry/point_f.h"
#include "platform/int_geometry.h"

#include <cstdint>

class CCompoundShape;
class CMaskBuffer;
class CPaintBrush;
class CPixelBuffer;

namespace qm {

void smearShadowMask(const CMaskBuffer& source, CMaskBuffer& target, float distance, float angle);
void projectShadowMask(const CMaskBuffer& source, CMaskBuffer& target, const Rect& region, const CVector3& castPoint);
void stampBrushShape(const CCompoundShape& shape, CPaintBrush& brush, CPixelBuffer& target, uint8_t* coverage,
                     CPointF origin);

} // namespace qm
