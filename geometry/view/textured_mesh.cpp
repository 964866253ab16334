/*
 * Moves, draws and measures an indexed triangle mesh whose vertices and indices are filled in
 * elsewhere. Transform rewrites the stored positions, so later Draw and bounds calls see the moved
 * mesh and repeated transforms add up. Both bounds functions start from the first vertex and grow
 * the rectangle over the rest.
 */
#include "geometry/view/textured_mesh.h"

#include "geometry/object_transform.h"
#include "platform/gl_api.h"

#include <algorithm>
#include <cmath>

namespace {

// r must already hold a real point; starting from an all-zero rectangle would pull the origin into
// the bounds.
void extend(qm::Rect& r, int32_t x, int32_t y)
{
    r.left = std::min(r.left, x);
    r.right = std::max(r.right, x);
    r.top = std::min(r.top, y);
    r.bottom = std::max(r.bottom, y);
}

} // namespace

void CTexturedMesh::Transform(const CMatrix3& m)
{
    for (qm::MeshVertex& v : m_vertices) {
        CPointF p(v.x, v.y);
        m.Transform(p, p);
        v.x = p.x;
        v.y = p.y;
    }
}

void CTexturedMesh::Draw(const uint8_t* color)
{
    qm::GlApi& gl = qm::CurrentGl();
    if (color)
        gl.color4ub(color[2], color[1], color[0], color[3]);
    else
        gl.color4ub(255, 255, 255, 255);
    const size_t count = m_vertices.size();
    gl.begin(qm::kGlTriangles);
    // An incomplete triple at the end is ignored. A bad index drops its whole triangle, so the
    // batch stays a multiple of three vertices.
    for (size_t t = 0; t + 3 <= m_indices.size(); t += 3) {
        const uint16_t* tri = &m_indices[t];
        if (tri[0] >= count || tri[1] >= count || tri[2] >= count)
            continue;
        for (int k = 0; k < 3; ++k) {
            const qm::MeshVertex& v = m_vertices[tri[k]];
            gl.texCoord2f(v.u, v.v);
            gl.vertex2f(v.x, v.y);
        }
    }
    gl.end();
}

qm::Rect CTexturedMesh::GetBounds(const CObjectTransform& t) const
{
    qm::Rect r;
    if (m_vertices.empty())
        return r;
    const qm::Point first = t.MapPointFNoView(CPointF(m_vertices[0].x, m_vertices[0].y));
    r = qm::Rect{first.x, first.y, first.x, first.y};
    for (size_t i = 1; i < m_vertices.size(); ++i) {
        const qm::Point p = t.MapPointFNoView(CPointF(m_vertices[i].x, m_vertices[i].y));
        extend(r, p.x, p.y);
    }
    return r;
}

qm::Rect CTexturedMesh::GetVertexBounds() const
{
    qm::Rect r;
    if (m_vertices.empty())
        return r;
    const int32_t x0 = qm::truncToInt(m_vertices[0].x);
    const int32_t y0 = qm::truncToInt(m_vertices[0].y);
    r = qm::Rect{x0, y0, x0, y0};
    // Two vertices at x = 2.7 give left 2 and right 3, because only the first one is truncated.
    for (size_t i = 1; i < m_vertices.size(); ++i)
        extend(r, qm::truncToInt(std::round(m_vertices[i].x)), qm::truncToInt(std::round(m_vertices[i].y)));
    return r;
}
