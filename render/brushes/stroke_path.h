#pragma once
// The processor side of a whole-outline brush stroke: where the dabs go
// along the sub-paths, and how the two read-backs of the stroke (coverage,
// then colour blended over black) become straight colour.

#include "geometry/point_f.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CCompoundShape;

namespace qm {

// Every sub-path's cubic segments (closed ones joined back to the first
// node) measured together; c = trunc(length / spacing) dabs evenly step
// length / c apart from the first node on. A sub-path shorter than one
// spacing gets none.
std::vector<CPointF> strokeDabPositions(const CCompoundShape& outline, float spacing);

// out = the alpha of coverage with the colour of colour divided by it
// (colour x 255 / alpha, at most 255); 0 where the alpha is 0.
void straightenStrokeColour(const uint32_t* coverage, const uint32_t* colour, uint32_t* out, size_t count);

} // namespace qm
