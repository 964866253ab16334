/*
 * Keeps an unrotated rectangle plus an angle about its centre, and turns mouse drags on its
 * handles into scale and rotation matrices. Hit testing and drawing both derive their points from
 * GetHandlePoints, so what is drawn and what can be grabbed stay in step. Each drag call updates
 * the rectangle or the angle and leaves in m_matrix the matrix of that one step, not a running
 * total, so it has to be picked up before the next drag call. Scaling and rotation both keep the
 * centre fixed; only the move methods shift it.
 */
#include "geometry/interaction/transform_frame.h"

#include "geometry/angles.h"
#include "geometry/geometry2d.h"
#include "geometry/scene_form.h"
#include "geometry/view/gl_overlay.h"
#include "platform/gl_api.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float kMinDirectionLength = 1e-8f;
constexpr float kMinSide = 0.1f;
constexpr float kMaxScale = 100.0f;
constexpr float kMinScale = 0.001f;
constexpr float kMinDragRadius = 1e-6f;
constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);

CMatrix3 translation(float x, float y)
{
    CMatrix3 m;
    m.SetTranslation(CPointF(x, y));
    return m;
}

CMatrix3 rotation(float degrees)
{
    CMatrix3 m;
    m.SetRotation(degrees);
    return m;
}

CPointF toPointF(qm::Point p)
{
    return CPointF(static_cast<float>(p.x), static_cast<float>(p.y));
}

// The float form's scale: capped at 100, kept at least 0.001 away from zero.
// A frame without width or height has no ratio to scale by.
float clampedScale(float ratio)
{
    if (!std::isfinite(ratio))
        return 1.0f;
    if (ratio > kMaxScale)
        return kMaxScale;
    // The sign survives, so a mirrored frame stays mirrored: -0.0004 becomes -0.001, while 0
    // becomes 0.001.
    if (std::fabs(ratio) < kMinScale)
        return ratio < 0.0f ? -kMinScale : kMinScale;
    return ratio;
}

} // namespace

void CTransformFrame::SetRect(const CRectF& r)
{
    m_rect = r;
    // The angle belongs to the previous rectangle; a new one starts axis-aligned.
    m_angle = 0.0f;
}

// Multiply appends a step, so the corners are moved to the origin, turned and moved back. They
// come out as left-top, right-top, right-bottom, left-bottom, named by their place before the
// turn. The fifth point is the rotation handle.
void CTransformFrame::GetFramePoints(CPointF out[5], int screenUnits) const
{
    const CPointF c = m_rect.CenterPoint();
    CMatrix3 m = translation(-c.x, -c.y);
    m.Multiply(rotation(m_angle));
    m.Multiply(translation(c.x, c.y));
    m.Transform(CPointF(m_rect.left, m_rect.top), out[0]);
    m.Transform(CPointF(m_rect.right, m_rect.top), out[1]);
    m.Transform(CPointF(m_rect.right, m_rect.bottom), out[2]);
    m.Transform(CPointF(m_rect.left, m_rect.bottom), out[3]);

    CPointF u = out[1] - out[0];
    const float len = u.Length();
    // A frame without width has no direction along its top edge; u then stays near zero and the
    // rotation handle falls on the middle of the right side instead of dividing by zero.
    if (len >= kMinDirectionLength)
        u /= len;
    float distance = qm::kRotateHandleDistance;
    if (screenUnits) {
        CMatrix3 inv;
        GetSceneForm()->GetInverseViewMatrix(inv);
        // Subtracting the mapped origin cancels the view's translation and leaves only its scale.
        // At a view scale of 2 the distance is halved here, so the handle keeps its distance on
        // screen.
        distance = inv.Apply(CPointF(qm::kRotateHandleDistance, 0.0f)).x - inv.Apply(CPointF(0.0f, 0.0f)).x;
    }
    out[4] = CPointF((out[1].x + out[2].x) / 2.0f + u.x * distance, (out[1].y + out[2].y) / 2.0f + u.y * distance);
}

void CTransformFrame::GetHandlePoints(CPointF out[qm::kFrameHandleCount], int screenUnits) const
{
    // Fills indices 0 to 4; the loop then adds the side middles as 5 top, 6 right, 7 bottom and 8
    // left, which is the numbering the switches on handle rely on.
    GetFramePoints(out, screenUnits);
    for (int i = 0; i < 4; ++i) {
        const CPointF& a = out[i];
        const CPointF& b = out[(i + 1) % 4];
        out[5 + i] = CPointF((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f);
    }
}

// Returns 1 with a handle index on a handle, 1 with handle -1 inside the frame, and 0 with handle
// -1 elsewhere. Handles are tried in index order, so where boxes overlap on a small frame a corner
// wins over a side.
int CTransformFrame::HitTest(const CMatrix3& view, qm::Point mouse, int& handle, int screenUnits) const
{
    CPointF pts[qm::kFrameHandleCount];
    GetHandlePoints(pts, screenUnits);
    for (CPointF& p : pts)
        view.Transform(p, p);
    for (int i = 0; i < qm::kFrameHandleCount; ++i) {
        const int32_t px = qm::truncToInt(pts[i].x);
        const int32_t py = qm::truncToInt(pts[i].y);
        // The target reaches a full handle size to each side of the point, twice as far as the box
        // Draw paints.
        if (mouse.x >= px - m_handleSizeX && mouse.x < px + m_handleSizeX && mouse.y >= py - m_handleSizeY &&
            mouse.y < py + m_handleSizeY) {
            handle = i;
            return 1;
        }
    }
    handle = -1;
    // Strictly inside the four sides: two triangles split along a diagonal
    // would miss the points on it, the frame's centre among them.
    const CPointF m(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
    int above = 0;
    int below = 0;
    for (int i = 0; i < 4; ++i) {
        const CPointF a = pts[i] - m;
        const CPointF b = pts[(i + 1) % 4] - m;
        const float c = a.x * b.y - a.y * b.x;
        above += c > 1e-6f;
        below += c < -1e-6f;
    }
    // All four cross products must share a sign, and either sign will do because a mirrored frame
    // runs the other way round. In a square from 0 to 10, the point (5,5) gives 50 four times;
    // (0,5) gives one 0 and counts as outside.
    return above == 4 || below == 4 ? 1 : 0;
}

qm::CursorId CTransformFrame::CursorForHandle(int hit, int handle) const
{
    // Opposite handles share a cursor since they pull along the same axis. The angle passed on can
    // be negative or beyond a full turn, because m_angle is never wrapped.
    const float e = -m_angle;
    switch (handle) {
    case 0:
    case 2:
        return CursorForHandleAngle(e + 135.0f);
    case 1:
    case 3:
        return CursorForHandleAngle(e + 45.0f);
    case 5:
    case 7:
        return CursorForHandleAngle(e + 90.0f);
    case 6:
    case 8:
        return CursorForHandleAngle(e);
    case qm::kFrameRotateHandle:
        return qm::CursorId::Rotate;
    default:
        return hit == 1 ? qm::CursorId::SizeAll : qm::CursorId::None;
    }
}

void CTransformFrame::Draw(const CMatrix3& view, qm::Point offset, int screenUnits) const
{
    if (m_rect.Width() == 0.0f || m_rect.Height() == 0.0f)
        return;
    CPointF pts[qm::kFrameHandleCount];
    GetHandlePoints(pts, screenUnits);
    for (CPointF& p : pts) {
        view.Transform(p, p);
        p.x += static_cast<float>(offset.x);
        p.y += static_cast<float>(offset.y);
    }
    qm::GlApi& gl = qm::CurrentGl();
    gl.color4ub(255, 255, 255, 255);
    // With white as the source colour this blending inverts what lies beneath.
    gl.blendFunc(qm::kGlOneMinusDstColor, qm::kGlZero);
    // m_visible governs the outline only; the handles are drawn either way. Corner 1 is repeated
    // to close the strip.
    if (m_visible) {
        gl.begin(qm::kGlLineStrip);
        for (int i : {1, 2, 3, 0, 1})
            gl.vertex2f(pts[i].x, pts[i].y);
        gl.end();
    }
    const int32_t hx = m_handleSizeX / 2;
    const int32_t hy = m_handleSizeY / 2;
    for (const CPointF& p : pts) {
        const int32_t px = qm::truncToInt(p.x);
        const int32_t py = qm::truncToInt(p.y);
        GlFrameRect(qm::Rect{px - hx, py - hy, px + hx, py + hy}, kWhite, 1);
    }
}

void CTransformFrame::DragHandle(int handle, qm::Point from, qm::Point to, CMatrix3* p)
{
    dragHandle(handle, toPointF(from), toPointF(to), p, true);
}

void CTransformFrame::DragHandleF(int handle, const CPointF& from, const CPointF& to, CMatrix3* p)
{
    dragHandle(handle, from, to, p, false);
}

void CTransformFrame::dragHandle(int handle, const CPointF& from, const CPointF& to, CMatrix3* p, bool integerForm)
{
    // The drag is turned back into the rectangle's unrotated axes, so dx always runs along its
    // width and dy along its height.
    const CPointF d = rotation(-m_angle).Apply(to - from);
    const float dx = d.x;
    const float dy = d.y;
    CRectF r = m_rect;
    // Each case moves the opposite side by the same amount the other way, which keeps the centre
    // in place and changes the size by twice the drag. Handle 6 with dx 10 turns a side from 0 to
    // 100 into -10 to 110, so sx is 1.2.
    switch (handle) {
    case 1:
        r.right += dx, r.top += dy, r.left -= dx, r.bottom -= dy;
        break;
    case 2:
        r.right += dx, r.bottom += dy, r.left -= dx, r.top -= dy;
        break;
    case 3:
        r.left += dx, r.bottom += dy, r.right -= dx, r.top -= dy;
        break;
    case 5:
        r.top += dy, r.bottom -= dy;
        break;
    case 6:
        r.right += dx, r.left -= dx;
        break;
    case 7:
        r.bottom += dy, r.top -= dy;
        break;
    case 8:
        r.left += dx, r.right -= dx;
        break;
    default:
        r.left += dx, r.top += dy, r.right -= dx, r.bottom -= dy;
        break;
    }

    const float oldW = m_rect.Width();
    const float oldH = m_rect.Height();
    float sx = 1.0f;
    float sy = 1.0f;
    // The forms differ once a side is dragged past its opposite. With a width of 100, handle 6 and
    // dx -60, the integer form swaps the sides and scales by 0.2; the float form keeps the width
    // of -20 and mirrors with -0.2.
    if (integerForm) {
        if (r.left > r.right)
            std::swap(r.left, r.right);
        if (r.top > r.bottom)
            std::swap(r.top, r.bottom);
        if (oldW > 0.0f && r.Width() != oldW)
            sx = r.Width() / oldW;
        if (oldH > 0.0f && r.Height() != oldH)
            sy = r.Height() / oldH;
    } else {
        sx = clampedScale(r.Width() / oldW);
        sy = clampedScale(r.Height() / oldH);
    }
    // A side collapsing to (nearly) nothing could never be scaled back.
    if (std::fabs(r.Width()) < kMinSide || std::fabs(r.Height()) < kMinSide) {
        // Both axes are reset together, so the rectangle and the matrix agree that nothing
        // changed.
        sx = sy = 1.0f;
        r = m_rect;
    }
    m_rect = r;

    const CPointF c = m_rect.CenterPoint();
    // Scaling has to happen along the frame's own sides, so the core turns them onto the axes,
    // scales, and turns back.
    CMatrix3 core = rotation(-m_angle);
    CMatrix3 scale;
    scale.SetScale(CPointF(sx, sy));
    core.Multiply(scale);
    core.Multiply(rotation(m_angle));
    setStep(core, c, p);
}

void CTransformFrame::DragRotate(qm::Point from, qm::Point to, qm::Point offset, CMatrix3* p)
{
    dragRotate(toPointF(from), toPointF(to), offset, p);
}

void CTransformFrame::DragRotateF(const CPointF& from, const CPointF& to, qm::Point offset, CMatrix3* p)
{
    dragRotate(from, to, offset, p);
}

void CTransformFrame::dragRotate(const CPointF& from, const CPointF& to, qm::Point offset, CMatrix3* p)
{
    const CPointF centre = m_rect.CenterPoint();
    // The offset is where the frame appears to the mouse, so it shifts only the centre the angle
    // is measured from; the matrix still turns about the unshifted centre.
    const CPointF c = centre + toPointF(offset);
    const CPointF a = from - c;
    const CPointF b = to - c;
    const float la = a.Length();
    const float lb = b.Length();
    float delta = 0.0f;
    // A mouse point on the centre has no direction: that step turns nothing.
    if (la >= kMinDragRadius && lb >= kMinDragRadius && std::isfinite(la) && std::isfinite(lb)) {
        // Rounding can push a right-angle step just past 1, where asin is NaN.
        const float s = std::clamp((b.y * a.x - b.x * a.y) / la / lb, -1.0f, 1.0f);
        // The cross product over both lengths is the sine of the turn: from (10,0) to (0,10) about
        // the origin gives 1, hence 90 degrees. asin cannot report more than that, so from and to
        // must be close together, as successive mouse positions are.
        delta = std::asin(s) * qm::kRadToDeg;
    }
    m_angle += delta;
    setStep(rotation(delta), centre, p);
}

// m_matrix = [p] * translate(-centre) * core * translate(centre) * [p^-1].
void CTransformFrame::setStep(const CMatrix3& core, const CPointF& centre, CMatrix3* p)
{
    CMatrix3 m;
    if (p)
        m = *p;
    m.Multiply(translation(-centre.x, -centre.y));
    m.Multiply(core);
    m.Multiply(translation(centre.x, centre.y));
    if (p) {
        // The caller's matrix is inverted in place, after its original value was copied into m, so
        // it holds the inverse on return.
        p->Invert();
        m.Multiply(*p);
    }
    m_matrix = m;
}

void CTransformFrame::Move(qm::Point d)
{
    // Only the rectangle moves; m_matrix keeps the last scale or rotation step and does not
    // describe the move.
    m_rect.OffsetRect(d);
}

void CTransformFrame::MoveF(const CPointF& d)
{
    m_rect.OffsetRectF(d);
}
