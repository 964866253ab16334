#include "geometry/object_transform.h"

#include "geometry/angles.h"
#include "geometry/scene_form.h"
#include "platform/archive.h"

#include <algorithm>
#include <cmath>

namespace {

CPointF toPointF(qm::Point p)
{
    return CPointF(static_cast<float>(p.x), static_cast<float>(p.y));
}

// Window point to canvas, truncated as every drag step expects.
qm::Point windowToCanvas(qm::Point p)
{
    CMatrix3 inv;
    GetSceneForm()->GetInverseViewMatrix(inv);
    return inv.TransformPoint(p);
}

} // namespace

void CObjectTransform::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        WritePointF(ar, m_position);
        WritePointF(ar, m_reservedB);
        WritePointF(ar, m_reservedA);
        WritePointF(ar, m_scale);
        ar.writeFloat(m_rotation);
        WritePointF(ar, m_offset);
    } else {
        ReadPointF(ar, m_position);
        ReadPointF(ar, m_reservedB);
        ReadPointF(ar, m_reservedA);
        ReadPointF(ar, m_scale);
        m_rotation = ar.readFloat();
        ReadPointF(ar, m_offset);
    }
}

void CObjectTransform::GetMatrix(CMatrix3& m) const
{
    CMatrix3 t;
    t.SetScale(m_scale);
    m.Multiply(t);
    t.SetTranslation(CPointF(-m_offset.x, -m_offset.y));
    m.Multiply(t);
    t.SetRotation(m_rotation);
    m.Multiply(t);
    t.SetTranslation(m_offset);
    m.Multiply(t);
    t.SetTranslation(m_position);
    m.Multiply(t);
}

void CObjectTransform::GetScreenMatrix(CMatrix3& m) const
{
    GetMatrix(m);
    CMatrix3 view;
    GetSceneForm()->GetViewMatrix(view);
    m.Multiply(view);
}

qm::Point CObjectTransform::MapPoint(qm::Point p, int inverse) const
{
    CMatrix3 m;
    GetScreenMatrix(m);
    if (inverse)
        m.Invert();
    return m.TransformPoint(p);
}

qm::Point CObjectTransform::MapPointF(const CPointF& p, int inverse) const
{
    const CPointF r = MapPointFExact(p, inverse);
    return qm::Point{qm::truncToInt(r.x), qm::truncToInt(r.y)};
}

qm::Point CObjectTransform::MapPointFNoView(const CPointF& p, int inverse) const
{
    CMatrix3 m;
    GetMatrix(m);
    if (inverse)
        m.Invert();
    const CPointF r = m.Apply(p);
    return qm::Point{qm::truncToInt(r.x), qm::truncToInt(r.y)};
}

CPointF CObjectTransform::MapPointFExact(const CPointF& p, int inverse) const
{
    CMatrix3 m;
    GetScreenMatrix(m);
    if (inverse)
        m.Invert();
    return m.Apply(p);
}

void CObjectTransform::MoveOffsetByDrag(qm::Point from, qm::Point to)
{
    const CPointF a = toPointF(windowToCanvas(from));
    const CPointF b = toPointF(windowToCanvas(to));

    CMatrix3 before;
    GetMatrix(before);

    // The offset lives in the unrotated (scaled) frame.
    CMatrix3 unrotate;
    unrotate.SetRotation(-m_rotation);
    m_offset += unrotate.Apply(b) - unrotate.Apply(a);

    // Re-derive the position so that the matrix's translation, and with it
    // the object on the canvas, stays where it was.
    CMatrix3 r;
    r.SetRotation(m_rotation);
    m_position.x = m_offset.x * (r.m0 - 1.0f) + m_offset.y * r.m3 + before.m6;
    m_position.y = m_offset.y * (r.m4 - 1.0f) + m_offset.x * r.m1 + before.m7;
}

void CObjectTransform::RotateByDrag(qm::Point from, qm::Point to)
{
    const CPointF a = toPointF(windowToCanvas(from)) - m_position;
    const CPointF b = toPointF(windowToCanvas(to)) - m_position;
    const float la = a.Length();
    const float lb = b.Length();
    // A drag point on the position has no direction: no angle to add.
    if (!(la >= 1e-6f) || !(lb >= 1e-6f))
        return;
    float s = (b.y * a.x - b.x * a.y) / la / lb;
    // Rounding can push a right-angle step just past 1, where asin is NaN.
    s = std::clamp(s, -1.0f, 1.0f);
    m_rotation += std::asin(s) * qm::kRadToDeg;
}

// Only where the drag ends matters: the scale is solved from the target alone.
void CObjectTransform::ScaleByHandleDrag(CPointF* framePoints, int handle, [[maybe_unused]] qm::Point from,
                                         qm::Point to)
{
    const CPointF target = toPointF(windowToCanvas(to));

    CMatrix3 inv;
    GetSceneForm()->GetInverseViewMatrix(inv);
    for (int i = 0; i < 5; ++i)
        inv.Transform(framePoints[i], framePoints[i]);

    CMatrix3 toLocal;
    GetMatrix(toLocal);
    if (!toLocal.Invert())
        return;
    CPointF local[4];
    for (int i = 0; i < 4; ++i)
        local[i] = toLocal.Apply(framePoints[i]);

    int b = 0;
    if (handle >= 0 && handle <= 3)
        b = handle;
    else if (handle >= 5 && handle <= 8)
        b = handle - 5;
    const int o = (b + 2) % 4;

    CPointF c = target;
    const CPointF edgeMid = (framePoints[b] + framePoints[(b + 1) % 4]).Scaled(0.5f);
    if (handle == 5 || handle == 7)
        c.x = edgeMid.x;
    else if (handle == 6 || handle == 8)
        c.y = edgeMid.y;

    CMatrix3 r;
    r.SetRotation(m_rotation);
    const CPointF& co = framePoints[o];
    const float w = local[o].x - local[b].x;
    const float h = local[o].y - local[b].y;
    const float f = co.x - c.x;
    const float g = co.y - c.y;

    // Cramer's rule on
    //   sx * (w * m0) + sy * (h * m3) = f
    //   sx * (w * m1) + sy * (h * m4) = g
    const float a11 = w * r.m0, a12 = h * r.m3;
    const float a21 = w * r.m1, a22 = h * r.m4;
    const float det = a11 * a22 - a12 * a21;
    // A frame with no width or height cannot say how much to scale by.
    if (!(std::fabs(det) >= 1e-6f))
        return;
    const float sx = (f * a22 - a12 * g) / det;
    const float sy = (a11 * g - f * a21) / det;
    if (!std::isfinite(sx) || !std::isfinite(sy))
        return;

    // Keep a scale that was dragged almost flat invertible.
    auto awayFromZero = [](float v) {
        if (v != 0.0f && std::fabs(v) < 0.001f)
            return v < 0.0f ? -0.001f : 0.001f;
        return v;
    };
    if (handle != 5 && handle != 7)
        m_scale.x = awayFromZero(sx);
    if (handle != 6 && handle != 8)
        m_scale.y = awayFromZero(sy);

    // Solve for the position that keeps the rotation centre K and the
    // opposite corner in place: pos * R = C_o - (L_o * S) * R - K * (I - R).
    const CPointF k = m_position + m_offset;
    const CPointF q(local[o].x * m_scale.x, local[o].y * m_scale.y);
    const CPointF qr(q.x * r.m0 + q.y * r.m3, q.x * r.m1 + q.y * r.m4);
    const CPointF kr(k.x * r.m0 + k.y * r.m3, k.x * r.m1 + k.y * r.m4);
    const CPointF v = co - qr - (k - kr);
    // R is a pure rotation (determinant 1): its inverse is the adjugate.
    m_position = CPointF(v.x * r.m4 - v.y * r.m3, -v.x * r.m1 + v.y * r.m0);
    m_offset = k - m_position;
}
