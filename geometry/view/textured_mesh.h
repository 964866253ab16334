#pragma once
// A small triangle mesh that draws the bound GL texture mapped onto its
// triangles: the rendered image of an object, a texture tile, a brush stamp.
// Subclasses fill vertices and indices in Build(); the mesh itself stores,
// transforms, measures and draws them.

#include "geometry/matrix3.h"
#include "platform/int_geometry.h"

#include <cstdint>
#include <vector>

class CObjectTransform;

class CDrawPrimitive
{
public:
    virtual ~CDrawPrimitive() = default;
    virtual void Transform(const CMatrix3& m) = 0;
    // color: four bytes B, G, R, A, or null for opaque white.
    virtual void Draw(const uint8_t* color) = 0;
    virtual qm::Rect GetBounds(const CObjectTransform& t) const = 0;
};

namespace qm {
struct MeshVertex
{
    float x;
    float y;
    float u;
    float v;
    // Set by the quads (to -1); nothing here reads it.
    int32_t extra;
};
} // namespace qm

class CTexturedMesh : public CDrawPrimitive
{
public:
    CTexturedMesh() = default;

    // Positions through m (CMatrix3::Transform); texture coordinates stay.
    void Transform(const CMatrix3& m) override;
    // glColor4ub(R, G, B, A) (white when null), then one GL_TRIANGLES batch
    // sending each corner's texture coordinate before its position.
    // Triangles with an index past the vertices are skipped.
    void Draw(const uint8_t* color) override;
    // Positions mapped with the object matrix (no view), truncated.
    qm::Rect GetBounds(const CObjectTransform& t) const override;
    // The unmapped positions: the first truncated, the others rounded half
    // away from zero. Both bounds are (0, 0, 0, 0) without vertices.
    qm::Rect GetVertexBounds() const;
    // Fills the mesh; 1 on success. The plain mesh has nothing to build.
    virtual int Build() { return 1; }

    int GetVertexCount() const { return static_cast<int>(m_vertices.size()); }
    int GetTriangleCount() const { return static_cast<int>(m_indices.size() / 3); }

    std::vector<qm::MeshVertex> m_vertices;
    // Three per triangle.
    std::vector<uint16_t> m_indices;
};
