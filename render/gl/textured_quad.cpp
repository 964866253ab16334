/*
 * Fills the vertex and index lists of the mesh with two triangles forming a rectangle, either
 * plain or as a brush stamp. The stamp keeps a copy of its built positions, so Build must run
 * before Offset, and each Offset starts from that copy and not from the last shifted place.
 */
#include "render/gl/textured_quad.h"

#include "geometry/matrix3.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

void setQuadIndices(std::vector<uint16_t>& indices)
{
    indices.assign(std::begin(kQuadIndices), std::end(kQuadIndices));
}

} // namespace

int CTexturedQuad::BuildQuad()
{
    const auto l = static_cast<float>(m_rect.left);
    const auto t = static_cast<float>(m_rect.top);
    const auto r = static_cast<float>(m_rect.right);
    const auto b = static_cast<float>(m_rect.bottom);
    const float ul = m_texRect[0];
    const float ur = m_texRect[1];
    const float vt = m_texRect[2];
    const float vb = m_texRect[3];
    m_vertices = {
        {l, t, ul, vt, qm::kQuadVertexExtra},
        {l, b, ul, vb, qm::kQuadVertexExtra},
        {r, b, ur, vb, qm::kQuadVertexExtra},
        {r, t, ur, vt, qm::kQuadVertexExtra},
    };
    setQuadIndices(m_indices);
    return 1;
}

int CBrushStampQuad::Build()
{
    // With the default size of 16 this gives 16 * 0.5 + 3 = 11, a square 22 pixels wide before
    // scaling.
    const float h = m_brushSize * 0.5f + qm::kStampMargin;
    m_vertices = {
        {-h, -h, 0.0f, 0.0f, qm::kQuadVertexExtra},
        {h, -h, 1.0f, 0.0f, qm::kQuadVertexExtra},
        {h, h, 1.0f, 1.0f, qm::kQuadVertexExtra},
        {-h, h, 0.0f, 1.0f, qm::kQuadVertexExtra},
    };
    setQuadIndices(m_indices);

    // Row vectors: the scale acts first, then the turn.
    CMatrix3 m;
    m.SetScale(CPointF(1.0f, m_brushAspect));
    CMatrix3 rotation;
    rotation.SetRotation(m_brushAngle);
    m.Multiply(rotation);
    Transform(m);
    // Offset reads only x and y from this copy, so it can be taken before the texture coordinates
    // are mapped.
    m_savedVertices = m_vertices;

    const float ul = m_texRect[0];
    const float ur = m_texRect[1];
    const float vt = m_texRect[2];
    const float vb = m_texRect[3];
    for (qm::MeshVertex& v : m_vertices) {
        const float u = v.u;
        const float w = v.v;
        v.u = ul + (ur - ul) * u;
        // The v direction is reversed: vertices built at -h start with 0 and get vb, those at h
        // start with 1 and get vt.
        v.v = vt + (vb - vt) * (1.0f - w);
    }
    return 1;
}

void CBrushStampQuad::Offset(const CPointF& p)
{
    const size_t n = std::min(m_savedVertices.size(), m_vertices.size());
    for (size_t i = 0; i < n; ++i) {
        m_vertices[i].x = m_savedVertices[i].x + p.x;
        m_vertices[i].y = m_savedVertices[i].y + p.y;
    }
}
