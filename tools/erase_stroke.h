#pragma once
// The erase tool's engine: dabs of the brush's erase tip (the tip inverted:
// 0 erases fully, 255 keeps) at every pixel step of a drag, lowering the
// alpha of the pixels under the tip and the selection mask. A pixel erased
// to alpha 0 becomes transparent black.

#include "platform/int_geometry.h"
#include "render/stamping/brush_stamping.h"

#include <cstdint>

class CMaskBuffer;
class CPainterObject;
class CPaintBrush;
class CPixelBuffer;

// One dab of the erase tip centred on p in the width x height pixels, under
// the mask (null: open). Where the mask value m is not 0 and the tip keeps
// k, the alpha is scaled by f / 255 with f = k where m is 255, else
// (255 - m) + k x m / 255 (both rounded). True when a pixel's alpha changed.
bool EraseDab(const CMaskBuffer& tip, qm::Point p, uint32_t* pixels, const uint8_t* mask, int width, int height);

// One segment in 0-based buffer coordinates: with first a dab at start, then
// one at every line point up to (not including) end. The pressure runs from
// pressure.start at start to pressure.end at end and sizes the tip when the
// brush's pressure flag is set. True when a dab changed a pixel.
bool EraseStroke(CPixelBuffer& pixels, const uint8_t* mask, CPaintBrush& brush, qm::Point start, qm::Point end,
                 int first, qm::PressurePair pressure);

// The same for a paint object, start and end canvas-window client points:
// the changed rectangle is recorded into the registered undo captures,
// flagged for upload and returned (0-based buffer coordinates). The erase
// tips are built when missing.
qm::Rect EraseSegment(CPainterObject& painter, CPaintBrush& brush, qm::Point start, qm::Point end, int first,
                      qm::PressurePair pressure);
