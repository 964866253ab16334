#pragma once
// Float points, 3-vectors and rectangles: the value types of canvas, window
// and object coordinates. Plain copyable values; single-precision throughout.

#include "platform/int_geometry.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace qm {
class Archive;

// Float to int toward zero, saturating instead of the undefined behaviour of
// a plain cast for values out of range; NaN becomes 0.
inline int32_t truncToInt(float v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
} // namespace qm

class CPointF
{
public:
    // Leaves x and y unset: point arrays are filled right after they are
    // made, and the type stays trivial to copy around in bulk.
    CPointF() = default;
    CPointF(float px, float py) : x(px), y(py) {}

    bool operator==(const CPointF& o) const { return x == o.x && y == o.y; }
    CPointF& operator+=(const CPointF& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    CPointF& operator-=(const CPointF& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    CPointF& operator*=(float f)
    {
        x *= f;
        y *= f;
        return *this;
    }
    // One division, two multiplications: the rounding callers depend on.
    CPointF& operator/=(float f)
    {
        const float inv = 1.0f / f;
        x *= inv;
        y *= inv;
        return *this;
    }
    CPointF Scaled(float f) const { return CPointF(x * f, y * f); }
    float Length() const { return std::sqrt(x * x + y * y); }
    void Normalize();

    // Adds the canvas distance between two window points of a drag (both
    // mapped through the inverse view and truncated). Needs the view, so it
    // lives with the scene form (scene_form.cpp).
    void AddScreenDelta(qm::Point from, qm::Point to);

    float x;
    float y;
};

inline CPointF operator+(const CPointF& a, const CPointF& b)
{
    return CPointF(a.x + b.x, a.y + b.y);
}
inline CPointF operator-(const CPointF& a, const CPointF& b)
{
    return CPointF(a.x - b.x, a.y - b.y);
}
inline CPointF operator/(const CPointF& a, float f)
{
    return CPointF(a.x / f, a.y / f);
}
inline float DotProduct(const CPointF& a, const CPointF& b)
{
    return a.x * b.x + a.y * b.y;
}

// x, y as two float32: 8 bytes.
void ReadPointF(qm::Archive& ar, CPointF& p);
void WritePointF(qm::Archive& ar, const CPointF& p);

class CVector3
{
public:
    CVector3() = default;
    // Callers hand over a homogeneous fourth component (always 1); it is not kept.
    CVector3(float px, float py, float pz, float = 1.0f) : x(px), y(py), z(pz) {}

    // Light and eye positions are compared after float round trips through
    // dialogs, so equality is a tolerance, not exact.
    bool operator==(const CVector3& o) const
    {
        return std::fabs(x - o.x) < 0.0001f && std::fabs(y - o.y) < 0.0001f && std::fabs(z - o.z) < 0.0001f;
    }
    CVector3& operator+=(const CVector3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    CVector3& operator-=(const CVector3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    CVector3& operator*=(float f)
    {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    void Normalize();

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline CVector3 operator-(const CVector3& a, const CVector3& b)
{
    return CVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
float DotProduct3(const CVector3& a, const CVector3& b);
// out = a x b
void CrossProduct3(const CVector3& a, const CVector3& b, CVector3& out);
float Distance3(const CVector3& a, const CVector3& b);

// x, y, z as three float32: 12 bytes.
void ReadVector3(qm::Archive& ar, CVector3& v);
void WriteVector3(qm::Archive& ar, const CVector3& v);

// Kept as left, right, top, bottom: other records copy the four floats raw in
// this order. Never normalised.
class CRectF
{
public:
    CRectF() = default;
    explicit CRectF(const qm::Rect& r);

    // Arguments in integer-rectangle order, stored in field order.
    void SetRect(float l, float t, float r, float b);
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    // Edges inclusive on all four sides.
    bool PtInRect(float x, float y) const { return left <= x && x <= right && top <= y && y <= bottom; }
    CPointF CenterPoint() const { return CPointF((left + right) / 2, (top + bottom) / 2); }
    void InflateRect(float dx, float dy);
    void OffsetRect(qm::Point d);
    void OffsetRectF(const CPointF& d);

    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Bounding rectangle of count >= 1 points, started from the first.
CRectF RectFOfPoints(const CPointF* points, int count);

namespace qm {
// The smallest rectangle holding both (no rule for empty ones: callers skip
// what has no extent).
CRectF unionRectF(const CRectF& a, const CRectF& b);
} // namespace qm
