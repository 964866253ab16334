/*
 * Turns a size, ratio, edge count, roundness and direction into a closed outline, and stores and
 * loads those numbers. BuildGeometry derives the inner radius, has BuildStarPath compute the ring
 * of nodes and wraps it in a fresh compound shape. SetSize, or SetParameters without rebuild,
 * changes only the numbers, so the outline keeps its old form until BuildGeometry runs.
 */
#include "scene/objects/star_object.h"

#include "geometry/interaction/path_frame.h"
#include "geometry/shapes/compound_shape.h"
#include "platform/archive.h"
#include "scene/objects/object_ids.h"

#include <cmath>

namespace {

constexpr float kHalfTurnDegrees = 180.0f;

} // namespace

CStarObject::CStarObject()
{
    m_kind = qm::kKindStar;
}

CStarObject::CStarObject(const CPathFrame& path, const CPaintBrush& toolBrush) : CCurverObject(path, 1, toolBrush)
{
    m_kind = qm::kKindStar;
}

std::unique_ptr<CGraphObject> CStarObject::Clone() const
{
    return std::make_unique<CStarObject>(*this);
}

void CStarObject::SetParameters(float ratio, int edgeCount, float roundness, float direction, int rebuild)
{
    m_ratio = ratio;
    m_edgeCount = edgeCount;
    m_roundness = roundness;
    m_direction = direction;
    if (rebuild) {
        BuildGeometry();
        markChanged();
    }
}

void BuildStarPath(CPathFrame& path, const CPointF& centre, float outer, float inner, int edgeCount, float roundness,
                   float direction)
{
    const int n = edgeCount;
    CPathNodeArray nodes;
    // A star needs at least one point; fewer leaves an empty outline rather
    // than dividing by zero.
    if (n >= 1) {
        const float step = qm::kStarPi / static_cast<float>(n);
        nodes.SetSize(2 * n);
        for (int i = 0; i < 2 * n; ++i) {
            const float r = (i % 2 == 0) ? inner : outer;
            // The terms are fractions of a half turn, and 0.5 puts node 0 at 90 degrees. With n =
            // 5 and direction 0, node 5, an outer one, is at 270 degrees: centre + (0, -outer).
            const float angle =
                qm::kStarPi * (static_cast<float>(i) / static_cast<float>(n) + direction / kHalfTurnDegrees + 0.5f);
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            CPathNode& node = nodes[i];
            node.m_anchor = centre + CPointF(c * r, s * r);
            if (roundness != 0.0f) {
                // r * step is the arc between neighbouring nodes at radius r: r = 100, n = 5 and
                // roundness 0.5 give arms of about 31.4.
                const float h = r * step * roundness;
                node.m_inControl = node.m_anchor + CPointF(h * s, -h * c);
                node.m_outControl = node.m_anchor + CPointF(-h * s, h * c);
            } else {
                node.m_inControl = node.m_anchor;
                node.m_outControl = node.m_anchor;
            }
            node.m_smooth = 0;
            node.m_selected = 0;
        }
    }
    path.SetNodes(nodes);
    path.SetClosed(1);
}

void CStarObject::BuildGeometry()
{
    CPathFrame path;
    // cos(pi / n) x size is the distance from the centre to the middle of a regular n-gon's edge,
    // so with ratio 1 and no roundness the even nodes lie on straight edges. For n = 5 and size
    // 100 that is about 80.9.
    const float inner =
        m_edgeCount >= 1 ? std::cos(qm::kStarPi / static_cast<float>(m_edgeCount)) * m_ratio * m_size : 0.0f;
    BuildStarPath(path, CPointF(0.0f, 0.0f), m_size, inner, m_edgeCount, m_roundness, m_direction);
    m_outline = std::make_unique<CCompoundShape>();
    m_outline->AddPath(path, path.IsClosed());
}

void CStarObject::Serialize(qm::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeFloat(m_referencePoint.x);
        ar.writeFloat(m_referencePoint.y);
        ar.writeFloat(m_size);
        ar.writeFloat(m_ratio);
        ar.writeInt32(m_edgeCount);
        ar.writeFloat(m_roundness);
        ar.writeFloat(m_direction);
        CGraphObject::Serialize(ar);
        return;
    }
    CPointF reference;
    reference.x = ar.readFloat();
    reference.y = ar.readFloat();
    const float size = ar.readFloat();
    const float ratio = ar.readFloat();
    const int32_t edges = ar.readInt32();
    const float roundness = ar.readFloat();
    const float direction = ar.readFloat();
    // The members are assigned after this call, so an archive error thrown here leaves the star's
    // parameters as they were.
    CGraphObject::Serialize(ar);
    m_referencePoint = reference;
    m_size = size;
    m_ratio = ratio;
    m_edgeCount = edges;
    m_roundness = roundness;
    m_direction = direction;
}
