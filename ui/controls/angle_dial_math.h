#pragma once
// Geometry of the numeric edit's angle dial: the angle of a point around the
// dial's centre and the wedge's end point. 0 degrees points right, angles
// grow counter-clockwise (90 up, 180 left, 270 down).

#include "platform/int_geometry.h"

#include <optional>

namespace qm {

// The angle in [0, 360) of the point (client coordinates) around the centre
// ((left + right) / 2, (top + bottom) / 2); nothing at the centre itself.
std::optional<double> DialAngleFromPoint(const Rect& client, Point p);

// End of the wedge's second radial: (round(cx + r cos a), round(cy - r sin a)),
// rounding by adding 0.5 and truncating. When it falls in the start radial's
// pixel column (cx + r) and the angle is below 10 degrees it moves up one
// pixel, so that a tiny angle shows a thin wedge instead of a full disc.
Point DialWedgeEnd(Point centre, int radius, double degrees);

} // namespace qm
