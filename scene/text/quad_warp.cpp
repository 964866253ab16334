/*
 * Maps points of a rectangle onto a four-cornered shape or along a chain of cubic curves. The
 * first needs Init before MapPoint; the second measures its chain in the constructor, and MapPoint
 * then goes from x to a fraction, a segment, a parameter and the offset point. That MapPoint is
 * const but fills the search trees, so two threads must not map through one object at once.
 */
#include "scene/text/quad_warp.h"

#include "geometry/geometry2d.h"
#include "geometry/path_node.h"

void CQuadWarp::Init(const qm::Rect& rect, const CPointF corners[4])
{
    m_rect = rect;
    for (int i = 0; i < 4; ++i)
        m_corners[i] = corners[i];
}

CPointF CQuadWarp::MapPoint(const CPointF& p) const
{
    const float w = static_cast<float>(m_rect.right - m_rect.left);
    const float h = static_cast<float>(m_rect.bottom - m_rect.top);
    // A rectangle without width or height maps onto its first edge.
    const float u = w != 0.0f ? (p.x - static_cast<float>(m_rect.left)) / w : 0.0f;
    const float v = h != 0.0f ? (p.y - static_cast<float>(m_rect.top)) / h : 0.0f;
    const CPointF &c0 = m_corners[0], &c1 = m_corners[1], &c2 = m_corners[2], &c3 = m_corners[3];
    // In a rectangle 100 x 50 at the origin, p = (25, 25) has u = 0.25 and v = 0.5: a and c lie
    // halfway down the left and right edges, d and b a quarter along the top and bottom.
    const CPointF a = c0 + (c1 - c0).Scaled(v);
    const CPointF c = c3 + (c2 - c3).Scaled(v);
    const CPointF d = c0 + (c3 - c0).Scaled(u);
    const CPointF b = c1 + (c2 - c1).Scaled(u);
    CPointF out;
    LineIntersection(a, c, b, d, out);
    return out;
}

CCurveQuadWarp::CCurveQuadWarp(const CPathNodeArray& nodes, const CRectF& rect) : m_reference(rect)
{
    m_count = nodes.GetSize() > 1 ? nodes.GetSize() - 1 : 0;
    m_lengths = std::make_unique<float[]>(static_cast<size_t>(m_count) + 1);
    m_points = std::make_unique<CPointF[]>(static_cast<size_t>(3 * m_count) + 1);
    m_lengths[0] = 0.0f;
    m_points[0] = nodes.GetSize() > 0 ? nodes[0].m_anchor : CPointF(0.0f, 0.0f);
    m_trees.reserve(static_cast<size_t>(m_count));
    for (int k = 0; k < m_count; ++k) {
        // q[0] is already set: it is the last point of the segment before, or the first anchor.
        CPointF* q = &m_points[static_cast<size_t>(3 * k)];
        q[1] = nodes[k].m_outControl;
        q[2] = nodes[k + 1].m_inControl;
        q[3] = nodes[k + 1].m_anchor;
        m_trees.emplace_back(q);
        m_lengths[static_cast<size_t>(k) + 1] = m_lengths[static_cast<size_t>(k)] + m_trees.back().Length();
    }
    m_fractions.resize(static_cast<size_t>(m_count) + 1);
    // Segments of lengths 30 and 90 give 0, 0.25 and 1. Without length the quotients mean nothing,
    // and MapPoint returns before reading them.
    for (int k = 0; k <= m_count; ++k)
        m_fractions[static_cast<size_t>(k)] =
            m_lengths[static_cast<size_t>(k)] / m_lengths[static_cast<size_t>(m_count)];
    // Corners for anyone who asks the base: the reference rectangle's.
    m_rect = qm::Rect{qm::truncToInt(rect.left), qm::truncToInt(rect.top), qm::truncToInt(rect.right),
                      qm::truncToInt(rect.bottom)};
}

bool CCurveQuadWarp::IsUsable() const
{
    return qm::CurveChainUsable(m_count, m_lengths.get(), m_reference);
}

CPointF CCurveQuadWarp::MapPoint(const CPointF& p) const
{
    if (!IsUsable())
        return p;
    const float f = (p.x - m_reference.left) / m_reference.Width();
    float local = 0.0f;
    // With fractions 0, 0.25 and 1, f = 0.625 falls in segment 1 with local = 0.5.
    const int k = qm::FindCurveSegment(m_count, m_fractions.data(), f, local);
    const float t = m_trees[static_cast<size_t>(k)].ParamAtFraction(local);
    return qm::OffsetAcrossCurve(&m_points[static_cast<size_t>(3 * k)], t, p, m_reference);
}
