#include "scene/objects/edit_frame.h"

#include "geometry/matrix3.h"
#include "geometry/shapes/compound_shape.h"
#include "scene/objects/graph_object.h"
#include "scene/objects/object_ids.h"

namespace {

// After new nodes, a tracker showing its transform frame gets one built
// around them: leaving edit mode 3 and entering it again rebuilds it.
void rebuildTransformFrame(CPathTracker& tracker, int reset)
{
    if (reset && tracker.GetEditMode() == qm::kTransformFrameEditMode) {
        tracker.SetEditMode(qm::kFrameTrackerEditMode);
        tracker.SetEditMode(qm::kTransformFrameEditMode);
    }
}

void toWindow(const CGraphObject& owner, CPathFrame& path)
{
    CMatrix3 m;
    owner.m_transform.GetScreenMatrix(m);
    path.Transform(m);
}

} // namespace

CObjectEditFrame::CObjectEditFrame(CGraphObject& owner) : m_owner(owner)
{
    m_frameTracker.SetType(qm::kFrameTrackerPathType);
    m_frameTracker.SetEditMode(qm::kFrameTrackerEditMode);
}

void CObjectEditFrame::GetFrameCorners(CPointF out[5]) const
{
    qm::Rect b{0, 0, 0, 0};
    if (m_owner.m_outline)
        b = m_owner.m_outline->GetBounds();
    CMatrix3 m;
    m_owner.m_transform.GetScreenMatrix(m);
    const float l = static_cast<float>(b.left);
    const float t = static_cast<float>(b.top);
    const float r = static_cast<float>(b.right);
    const float btm = static_cast<float>(b.bottom);
    out[0] = m.Apply(CPointF(l, t));
    out[1] = m.Apply(CPointF(r, t));
    out[2] = m.Apply(CPointF(r, btm));
    out[3] = m.Apply(CPointF(l, btm));
    CPointF along = out[1] - out[0];
    along.Normalize();
    out[4] = (out[1] + out[2]).Scaled(0.5f) + along.Scaled(qm::kRotationHandleDistance);
}

void CObjectEditFrame::SyncCurverPath(int reset)
{
    if (!m_owner.m_outline || m_owner.m_outline->GetSubPaths().IsEmpty())
        return;
    const CSubPath& first = *m_owner.m_outline->GetSubPaths()[0];
    CPathNodeArray nodes;
    if (first.m_nodes)
        nodes.Copy(*first.m_nodes);
    m_curveTracker.SetNodes(nodes);
    m_curveTracker.SetClosed(first.m_closed);
    toWindow(m_owner, m_curveTracker);
    rebuildTransformFrame(m_curveTracker, reset);
}

void CObjectEditFrame::SyncOutlinePath(int reset)
{
    m_outlineTracker.CopyFrom(m_owner.m_mask.m_path);
    toWindow(m_owner, m_outlineTracker);
    rebuildTransformFrame(m_outlineTracker, reset);
}
