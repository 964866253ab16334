/*
 * Converts between points and angles on a dial, negating y because screen rows grow downwards.
 */
#include "ui/controls/angle_dial_math.h"

#include "geometry/angles.h"

#include <cmath>
#include <numbers>

namespace qm {

std::optional<double> DialAngleFromPoint(const Rect& client, Point p)
{
    const int dx = p.x - (client.left + client.right) / 2;
    const int dy = p.y - (client.top + client.bottom) / 2;
    if (dx == 0 && dy == 0)
        return std::nullopt;
    const double d = std::sqrt(double(dx) * dx + double(dy) * dy);
    const double a = std::asin(-dy / d);
    // asin covers just -90 to 90 degrees, so points left of the centre are mirrored: dx = -1, dy =
    // 0 gives 180 - 0 = 180. Straight below, dx = 0, dy = 1 gives -90, which the next step lifts
    // to 270.
    double degrees = (dx >= 0 ? a : std::numbers::pi - a) * kRadToDegDouble;
    if (degrees < 0.0)
        degrees += 360.0;
    // asin rounding can land exactly on 360 for points just below the
    // right-hand horizontal.
    if (degrees >= 360.0)
        degrees -= 360.0;
    return degrees;
}

Point DialWedgeEnd(Point centre, int radius, double degrees)
{
    const double a = degrees / kRadToDegDouble;
    Point end{static_cast<int>(centre.x + radius * std::cos(a) + 0.5),
              static_cast<int>(centre.y - radius * std::sin(a) + 0.5)};
    const Point start{centre.x + radius, centre.y};
    if (end.x == start.x && degrees < 10.0)
        end.y -= 1;
    return end;
}

} // namespace qm
