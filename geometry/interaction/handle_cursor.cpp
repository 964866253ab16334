#include "geometry/interaction/handle_cursor.h"

#include <cmath>

qm::CursorId CursorForHandleAngle(float angle)
{
    // Huge angles would make the loops below spin forever (360 vanishes in
    // their rounding); fmod is exact and leaves ordinary angles alone.
    if (std::fabs(angle) > 3600.0f)
        angle = std::fmod(angle, 360.0f);
    while (angle < 0.0f)
        angle += 360.0f;
    angle += 22.5f;
    while (angle > 360.0f)
        angle -= 360.0f;
    if ((angle >= 0.0f && angle < 45.0f) || (angle >= 180.0f && angle < 225.0f))
        return qm::CursorId::SizeWE;
    if ((angle >= 45.0f && angle < 90.0f) || (angle >= 225.0f && angle < 270.0f))
        return qm::CursorId::SizeNESW;
    if ((angle >= 90.0f && angle < 135.0f) || (angle >= 270.0f && angle < 315.0f))
        return qm::CursorId::SizeNS;
    return qm::CursorId::SizeNWSE;
}
