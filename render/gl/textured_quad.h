#pragma once
// Textured rectangles drawn through the mesh: an axis-aligned quad with a
// sub-rectangle of texture coordinates (tiles, objects, painter passes), and
// the brush stamp square sized, stretched and turned like the brush tip.

#include "geometry/point_f.h"
#include "geometry/view/textured_mesh.h"
#include "platform/int_geometry.h"

#include <vector>

namespace qm {
// The extra field of quad vertices.
constexpr int32_t kQuadVertexExtra = -1;
// Pixels around the brush tip inside the stamp square.
constexpr float kStampMargin = 3.0f;
// Until the stamp carries its brush record, a brush's defaults.
constexpr float kDefaultBrushSize = 16.0f;
constexpr float kDefaultBrushAspect = 1.0f;
constexpr float kDefaultBrushAngle = 0.0f;
} // namespace qm

class CTexturedQuad : public CTexturedMesh
{
public:
    CTexturedQuad() = default;
    ~CTexturedQuad() override = default;

    // Vertices (l, t), (l, b), (r, b), (r, t) with texture coordinates
    // (ul, vt), (ul, vb), (ur, vb), (ur, vt); triangles 0 1 2, 2 3 0.
    int BuildQuad();
    int Build() override { return BuildQuad(); }

    qm::Rect m_rect;
    // Left u, right u, top v, bottom v.
    float m_texRect[4] = {0.0f, 1.0f, 0.0f, 1.0f};
};

class CBrushStampQuad : public CTexturedMesh
{
public:
    CBrushStampQuad() = default;
    ~CBrushStampQuad() override = default;

    // The square of half-side size/2 + 3 around the origin, scaled by
    // (1, aspect), turned by the angle, saved, and its unit texture
    // coordinates mapped into the texture rect.
    int Build() override;
    // Every vertex at its built position plus p; nothing before a build.
    void Offset(const CPointF& p);

    // What the stamp takes from its brush: tip width, height/width ratio and
    // rotation in degrees.
    float m_brushSize = qm::kDefaultBrushSize;
    float m_brushAspect = qm::kDefaultBrushAspect;
    float m_brushAngle = qm::kDefaultBrushAngle;
    float m_texRect[4] = {0.0f, 1.0f, 0.0f, 1.0f};

private:
    std::vector<qm::MeshVertex> m_savedVertices;
};
