#pragma once
// The star or regular polygon (kind "star"): a ring of 2n vertices
// alternating between the inner and the outer radius, optionally rounded,
// rebuilt from its parameters.

#include "scene/objects/curver_object.h"

#include <cstdint>

class CPathFrame;

namespace qm {
// pi as the star geometry takes it (single precision).
constexpr float kStarPi = 3.1415925f;
} // namespace qm

class CStarObject : public CCurverObject
{
public:
    CStarObject();
    // The curve made from path (stroke width 1), kind "star".
    CStarObject(const CPathFrame& path, const CPaintBrush& toolBrush);
    CStarObject(const CStarObject&) = default;

    std::unique_ptr<CGraphObject> Clone() const override;
    // reference point, size, ratio, edge count, roundness, direction, then
    // the shared record.
    void Serialize(qm::Archive& ar) override;

    void SetSize(float size) { m_size = size; }
    // With rebuild set, the outline is rebuilt and changed is set.
    void SetParameters(float ratio, int edgeCount, float roundness, float direction, int rebuild);
    // The outline := the closed ring of 2 x edge count vertices: inner
    // radius cos(pi / n) x ratio x size on even vertices, size on odd ones,
    // vertex i at the angle pi x (i / n + direction / 180 + 0.5); with a
    // roundness its control arms lie along the ring's tangent, r x pi / n x
    // roundness long.
    void BuildGeometry();

    float m_ratio = 1.0f;
    // The outer radius; set by the creator (0 until then).
    float m_size = 0.0f;
    int32_t m_edgeCount = 5;
    float m_roundness = 0.0f;
    float m_direction = 0.0f;
    // Stored and loaded with the record; nothing else reads it.
    CPointF m_referencePoint{0.0f, 0.0f};
};

// path := the closed ring of 2 x edgeCount corner nodes around centre,
// inner radius on even nodes and outer on odd ones, node i at the angle
// pi x (i / n + direction / 180 + 0.5); with a roundness each node's
// handles lie along the ring's tangent, radius x pi / n x roundness long.
// Fewer than one edge leaves the path empty.
void BuildStarPath(CPathFrame& path, const CPointF& centre, float outer, float inner, int edgeCount, float roundness,
                   float direction);
