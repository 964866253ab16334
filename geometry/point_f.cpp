/*
 * Implements the arithmetic, bounds and archive transfer of the float value types. Points and
 * vectors are stored as bare floats with no tag or count, so each reader must take them in the
 * order its writer put them. The rectangle functions work on the four edges as given and do not
 * sort them.
 */
#include "geometry/point_f.h"

#include "platform/archive.h"

#include <algorithm>

void CPointF::Normalize()
{
    // The squared length is compared, so the limit corresponds to a length of 1e-8.
    const float len2 = x * x + y * y;
    // Below this the direction is noise; leaving the point alone keeps
    // callers from dividing by (almost) zero.
    if (len2 > 1e-16f) {
        const float len = std::sqrt(len2);
        x /= len;
        y /= len;
    }
}

void ReadPointF(qm::Archive& ar, CPointF& p)
{
    p.x = ar.readFloat();
    p.y = ar.readFloat();
}

void WritePointF(qm::Archive& ar, const CPointF& p)
{
    ar.writeFloat(p.x);
    ar.writeFloat(p.y);
}

void CVector3::Normalize()
{
    const float len2 = x * x + y * y + z * z;
    if (len2 > 1e-16f) {
        const float len = std::sqrt(len2);
        x /= len;
        y /= len;
        z /= len;
    }
}

float DotProduct3(const CVector3& a, const CVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void CrossProduct3(const CVector3& a, const CVector3& b, CVector3& out)
{
    // Through temporaries so that out may be a or b.
    const float cx = a.y * b.z - a.z * b.y;
    const float cy = a.z * b.x - a.x * b.z;
    const float cz = a.x * b.y - a.y * b.x;
    out.x = cx;
    out.y = cy;
    out.z = cz;
}

float Distance3(const CVector3& a, const CVector3& b)
{
    const CVector3 d = a - b;
    return std::sqrt(DotProduct3(d, d));
}

void ReadVector3(qm::Archive& ar, CVector3& v)
{
    v.x = ar.readFloat();
    v.y = ar.readFloat();
    v.z = ar.readFloat();
}

void WriteVector3(qm::Archive& ar, const CVector3& v)
{
    ar.writeFloat(v.x);
    ar.writeFloat(v.y);
    ar.writeFloat(v.z);
}

// Integers beyond 2^24 in magnitude may round here: 16777217 becomes 16777216.
CRectF::CRectF(const qm::Rect& r)
    : left(static_cast<float>(r.left)), right(static_cast<float>(r.right)), top(static_cast<float>(r.top)),
      bottom(static_cast<float>(r.bottom))
{}

void CRectF::SetRect(float l, float t, float r, float b)
{
    left = l;
    right = r;
    top = t;
    bottom = b;
}

// Each edge moves, so the width changes by twice dx. Negative values shrink and can cross the
// edges: width 4 with dx = -3 gives -2.
void CRectF::InflateRect(float dx, float dy)
{
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
}

void CRectF::OffsetRect(qm::Point d)
{
    OffsetRectF(CPointF(static_cast<float>(d.x), static_cast<float>(d.y)));
}

void CRectF::OffsetRectF(const CPointF& d)
{
    left += d.x;
    right += d.x;
    top += d.y;
    bottom += d.y;
}

CRectF RectFOfPoints(const CPointF* points, int count)
{
    CRectF r;
    if (!points || count < 1)
        return r;
    // Starting from the first point rather than from zeros keeps the origin out of the bounds: (5,
    // 5) and (8, 3) give left 5, right 8, top 3, bottom 5.
    r.SetRect(points[0].x, points[0].y, points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) {
        const CPointF& p = points[i];
        if (p.x < r.left)
            r.left = p.x;
        if (p.x > r.right)
            r.right = p.x;
        if (p.y < r.top)
            r.top = p.y;
        if (p.y > r.bottom)
            r.bottom = p.y;
    }
    return r;
}

namespace qm {

// A default rectangle counts as a point at the origin: joined with one spanning 10 to 20 on both
// axes, it gives 0 to 20.
CRectF unionRectF(const CRectF& a, const CRectF& b)
{
    CRectF r;
    r.left = std::min(a.left, b.left);
    r.right = std::max(a.right, b.right);
    r.top = std::min(a.top, b.top);
    r.bottom = std::max(a.bottom, b.bottom);
    return r;
}

} // namespace qm
