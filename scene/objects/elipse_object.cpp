/*
 * Builds the outline of an ellipse, arc or pie from its angles, flags and stored size, and writes
 * those values ahead of the shared record. The outline does not follow a changed angle or flag by
 * itself; Rebuild has to run afterwards. Loading does without Rebuild, because the shared record
 * brings the outline along.
 */
#include "scene/objects/elipse_object.h"

#include "geometry/interaction/ellipse_arc_approx.h"
#include "geometry/interaction/path_frame.h"
#include "geometry/shapes/compound_shape.h"
#include "platform/archive.h"
#include "platform/version_record.h"
#include "scene/objects/object_ids.h"

namespace {

constexpr float kFullTurn = 360.0f;

} // namespace

CElipseObject::CElipseObject()
{
    m_kind = qm::kKindElipse;
}

std::unique_ptr<CGraphObject> CElipseObject::Clone() const
{
    return std::make_unique<CElipseObject>(*this);
}

void CElipseObject::SetPosition(const CPointF& p)
{
    m_transform.m_position = p;
    // With a zero offset the object turns about its position itself.
    m_transform.m_offset = CPointF(0.0f, 0.0f);
}

void CElipseObject::Rebuild(const qm::Rect* rect)
{
    if (rect) {
        m_width = rect->right - rect->left;
        m_height = rect->bottom - rect->top;
    }
    // The mean is an integer: 101 by 50 gives a circle of 75. m_width and m_height keep the given
    // size, so a rebuild with the flag cleared returns to the ellipse.
    const int mean = (m_width + m_height) / 2;
    const int w = m_circle ? mean : m_width;
    const int h = m_circle ? mean : m_height;
    CPathFrame path;
    path.SetClosed(1);
    BuildEllipsePath(qm::Rect{0, 0, w, h}, kFullTurn - m_startAngle, m_pie, kFullTurn - m_endAngle, path);
    m_outline = std::make_unique<CCompoundShape>();
    m_outline->AddPath(path, path.IsClosed());
    if (rect)
        GetTreeItem();
    markChanged();
}

void CElipseObject::Serialize(qm::Archive& ar)
{
    // The circle flag came with format version 62. While an older version
    // is in force (a data file stores and loads under 60) it is neither
    // written nor read, so that writer and reader agree.
    const bool hasCircle = qm::CurrentFormatVersion() >= qm::kEllipseCircleFormatVersion;
    if (ar.isStoring()) {
        ar.writeFloat(m_startAngle);
        ar.writeFloat(m_endAngle);
        ar.writeInt32(m_pie);
        ar.writeInt32(m_width);
        ar.writeInt32(m_height);
        if (hasCircle)
            ar.writeInt32(m_circle);
        CGraphObject::Serialize(ar);
        return;
    }
    // Held in locals until the shared record is in; if that throws, the ellipse's own fields are
    // still untouched.
    const float start = ar.readFloat();
    const float end = ar.readFloat();
    const int32_t pie = ar.readInt32();
    const int32_t width = ar.readInt32();
    const int32_t height = ar.readInt32();
    const int32_t circle = hasCircle ? ar.readInt32() : 0;
    CGraphObject::Serialize(ar);
    m_startAngle = start;
    m_endAngle = end;
    m_pie = pie;
    m_width = width;
    m_height = height;
    m_circle = circle;
}
