// The edit frame drawn over the rendered canvas in window pixels, through
// the GL seam: handles, the frame's corner brackets and the paths the tools
// edit. Everything the frame draws inverts what lies under it (white with
// (1 - destination) blending), so it shows on any picture.
#include "geometry/matrix3.h"
#include "geometry/scene_form.h"
#include "geometry/view/gl_overlay.h"
#include "platform/gl_api.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/graph_object.h"
#include "scene/objects/object_ids.h"

namespace {

constexpr int kWhite = static_cast<int>(0xFFFFFFFFu);
constexpr int kInverting = 1;

void invertingWhite(qm::GlApi& gl)
{
    gl.color4ub(255, 255, 255, 255);
    gl.blendFunc(qm::kGlOneMinusDstColor, qm::kGlZero);
}

void line(qm::GlApi& gl, const CPointF& a, const CPointF& b)
{
    gl.begin(qm::kGlLines);
    gl.vertex2f(a.x, a.y);
    gl.vertex2f(b.x, b.y);
    gl.end();
}

} // namespace

void CObjectEditFrame::Draw(const qm::FrameDrawState& state, const qm::Rect& client)
{
    const unsigned plan = qm::PlanFrameDraw(m_owner, state);
    if (plan & qm::kPaintHandles)
        DrawFrameHandles();
    if (plan & qm::kPaintOutline)
        DrawFrameOutline();
    if (plan & qm::kPaintCurvePath)
        DrawCurverPath(client);
    if (plan & qm::kPaintTextPath)
        DrawTextPath(client);
    if (plan & qm::kPaintContours)
        DrawFigureContours();
    if (plan & qm::kPaintMaskPath)
        DrawOutlinePath(client);
    // The extraction tool draws its own outlines after the frame.
    if ((plan & qm::kPaintExtractOutlines) && state.drawToolOutlines)
        state.drawToolOutlines(client);
}

void CObjectEditFrame::DrawFrameHandles() const
{
    qm::Point h[qm::kHandleCount];
    qm::FrameHandlePoints(m_owner, h);
    for (int i = 0; i < qm::kRotationCentreHandle; ++i) {
        const qm::Rect r{h[i].x - qm::kHandleHalfSize, h[i].y - qm::kHandleHalfSize, h[i].x + qm::kHandleHalfSize,
                         h[i].y + qm::kHandleHalfSize};
        GlFrameRect(r, kWhite, kInverting);
    }
    const qm::Point c = h[qm::kRotationCentreHandle];
    GlDrawCircle(CPointF(static_cast<float>(c.x), static_cast<float>(c.y)), qm::kCentreHandleHalfSize, kWhite,
                 kInverting);
    const qm::Point frame[5] = {h[1], h[2], h[3], h[0], h[1]};
    qm::GlApi& gl = qm::CurrentGl();
    invertingWhite(gl);
    GlXorPolyline(frame);
    // The arm from the middle of the right edge to the rotation handle.
    const qm::Point arm[2] = {h[6], h[qm::kRotationHandle]};
    GlXorPolyline(arm);
}

void CObjectEditFrame::DrawFrameOutline() const
{
    CPointF corners[5];
    GetFrameCorners(corners);
    qm::GlApi& gl = qm::CurrentGl();
    invertingWhite(gl);
    for (const qm::FrameLine& l : qm::FrameOutlineLines(corners))
        line(gl, l.from, l.to);
}

void CObjectEditFrame::DrawCurverPath(const qm::Rect& client) const
{
    if (m_owner.m_kind == qm::kKindCurver)
        m_curveTracker.Draw(&client, 1);
}

void CObjectEditFrame::DrawTextPath(const qm::Rect& client) const
{
    if (m_owner.m_kind == qm::kKindText && m_owner.UsesArrangePath())
        m_textTracker.Draw(&client, 1);
}

void CObjectEditFrame::DrawOutlinePath(const qm::Rect& client)
{
    m_outlineTracker.SetClosed(1);
    m_outlineTracker.Draw(&client, 1);
}

void CObjectEditFrame::DrawFigureContours() const
{
    if (m_owner.m_kind != qm::kKindFigureText)
        return;
    CMatrix3 toWindow;
    m_owner.m_transform.GetScreenMatrix(toWindow);
    CMatrix3 view;
    GetSceneForm()->GetViewMatrix(view);
    m_contours.DrawEditPoints(toWindow, view);
}
